// The reading phase of ImportDAE: one reader per element kind, each called
// positioned on its element (delivered by FileXml::level, not yet entered).
// A reader enters the element, walks its items in document order and skips
// every child it does not handle with its whole content. Names, ids, sids,
// semantics, symbols and keywords compare without regard to case.
#pragma once
#include "import/dae_document.h"

namespace MV {
struct FileXml;

// Elements nested deeper than this are skipped whole, so no document can
// exhaust the stack of the readers or of the passes that walk the records.
constexpr Int DAE_MAX_DEPTH = 256;

// ---- Text helpers ----
// A reference without its leading "#".
Str  DaeRef(const Str& ref);
Int  DaeSemantic(const Str& name); // DAE_SEMANTIC
// Enter the element and take its words.
Str  ReadDaeText(FileXml& x); // the first word, empty when none
void ReadDaeInts(FileXml& x, Memc<Int>& out);
void ReadDaeFlts(FileXml& x, Memc<Flt>& out);
void ReadDaeNames(FileXml& x, Memc<Str8>& out);
Flt  ReadDaeFlt(FileXml& x);  // first word, 0 when none
Vec  ReadDaeVec(FileXml& x);  // first three words, missing ones 0
Vec4 ReadDaeVec4(FileXml& x); // first four words, missing ones 0
// Rows of a 4x4 matrix: word k to row k/4, column k%4; columns 0-2 the axes
// (row r gives component r), column 3 the position; the bottom row and any
// extra words ignored; missing words keep the identity.
Matrix ReadDaeMatrix(FileXml& x);

// ---- Readers ----
// The whole document after "COLLADA" was delivered: the libraries in order.
void ReadDaeDocument(FileXml& x, DaeDocument& doc);
void ReadDaeAsset(FileXml& x, DaeDocument& doc);
void ReadDaeVisualScene(FileXml& x, DaeDocument& doc, DaeVisualScene& scene);
void ReadDaeNode(FileXml& x, DaeDocument& doc, DaeNode& node, DaeNode* parent, Int depth);
void ReadDaeInstance(FileXml& x, DaeInstance& inst);
void ReadDaeGeometry(FileXml& x, DaeGeometry& geo);
void ReadDaeMesh(FileXml& x, DaeMesh& mesh);
void ReadDaeSource(FileXml& x, DaeSource& src);
// An "input" against the given sources; vertices (may be null) resolves a
// VERTEX input into a copy of that vertices element's first input.
void ReadDaeInput(FileXml& x, DaeInput& in, const DaeIdList<DaeSource>& sources, const Memb<DaeVertices>* vertices);
void ReadDaeImage(FileXml& x, DaeImage& img);
void ReadDaeMaterial(FileXml& x, DaeMaterial& mtrl);
void ReadDaeEffect(FileXml& x, DaeEffect& fx);
// dae_skin.cpp
void ReadDaeController(FileXml& x, DaeController& ctrl);
// dae_animation.cpp; anim_end of the document grows with the channel times.
void ReadDaeAnimation(FileXml& x, DaeDocument& doc, DaeAnimation& anim, Int depth);
} // namespace MV
