// Shared by the code editor's fuzz targets: the character tables and the
// keywords (and the code parser) set up once per process, script text from
// the input bytes, the string library of names the editor's records refer to
// by index, and the check that a message points into the source's tokens.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "base/char.h"
#include "base/str_library.h"
#include "edit/code/class_members.h"
#include "edit/code/code_parser.h"
#include "edit/code/keywords.h"
#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "fuzz_util.h"

namespace MVFuzz {
inline void SetupEditCode() {
  static const bool done = [] {
    MV::InitChars();
    MV::SetUpKeywords();
    return true;
  }();
  (void)done;
}

// The character tables, keywords and the code parser for whole sources.
inline void SetupEditCodeParser() {
  static const bool done = [] {
    SetupEditCode();
    MV::Edit::UseCodeParser();
    return true;
  }();
  (void)done;
}

// The bytes as script text: one character per byte (zero bytes dropped),
// '\n' between lines.
inline void SourceFromBytes(MV::Edit::Source& src, const uint8_t* data, size_t size) {
  MV::Str line;
  for (size_t i = 0; i <= size; i++) {
    if (i == size || data[i] == '\n') {
      src.lines.New().setText(line);
      line.clear();
    } else if (data[i]) {
      line += MV::Char(data[i]);
    }
  }
}

// A whole source from the input: a flags byte (bit 1: C++ source), then
// script text; parsed, with the class member lists built and the functions
// it declares gathered.
inline void ParseSourceFuncs(MV::Edit::Source& src, MV::Memc<MV::SymbolPtr>& funcs, const uint8_t* data, size_t size) {
  src.cpp = data[0] & 2;
  src.active = true;
  SourceFromBytes(src, data + 1, size - 1);
  src.parse(0, -1);
  MV::BuildClassMemberLists();
  for (MV::Int i = 0; i < src.decls.elms(); i++)
    if (src.decls[i] && src.decls[i]->type == MV::SYMBOL_FUNC) funcs.New() = src.decls[i]();
}

// Whether `token` is one of the source's tokens.
template <typename Token> bool IsSourceToken(const MV::Edit::Source& src, const Token& token) {
  for (MV::Int t = 0; t < src.tokens.elms(); t++)
    if (src.tokens[t] == token) return true;
  return false;
}

// A library of `names`, made once by the caller and kept for the whole run.
inline MV::StrLibrary* NewNameLibrary(std::initializer_list<MV::CChar*> names) {
  SetupEditCode();
  MV::Memc<MV::Str> list;
  for (MV::CChar* n : names) list.New() = n;
  return new MV::StrLibrary(list, true);
}
} // namespace MVFuzz
