// MeshRender: the drawable form of a mesh part - one buffer of interleaved
// vertices, one index buffer of triangles, the declaration describing the
// vertices, and for skinned parts split by bones, the bone table of each
// split.
//
// Sections: bone splits - the render (buffers, building, optimising, copies,
// in-place edits). Building lives in mesh_render_create.cpp, optimising in
// mesh_render_optimize.cpp, the rest in mesh_render.cpp.
#pragma once
#include "base/mems.h"
#include "graphics/vtx_buf.h"

namespace MV {
struct Box;
struct File;
struct MeshBase;
struct Vec;
struct Vec2;
struct VtxFormat;

// The bones one split of a render mesh draws with (stored raw in files).
struct BoneSplit {
  Byte bone[256]; // skeleton bone index of each local bone index
  Int  vtxs;      // vertices of the split
  Int  tris;      // triangles of the split
  Int  bones;     // local bones in use, at most 60
};
static_assert(sizeof(BoneSplit) == 268);

struct MeshRender {
  // Vertex components in layout order, each present when its flag is in
  // vtx_flag: VTX_POS, VTX_NRM, VTX_TAN, VTX_BIN, VTX_HLP, VTX_TEX0, VTX_TEX1,
  // VTX_TEX2, VTX_MATRIX, VTX_BLEND, VTX_SIZE, VTX_MATERIAL, VTX_COLOR.
  static constexpr UInt VTX_FLAG_MASK = 0xB80001FF;
  // Bone indices a vertex may use before the part is split by bones.
  static constexpr Byte MAX_UNSPLIT_BONE = 59;

  // 1: compressed normals and tangents (4 bytes each); 2: those packed as
  // signed bytes (older data, converted on load); 4: bone indices local to
  // their split.
  Byte storage = 0;
  Int  tri_count = 0;
  UInt vtx_flag = 0;
  VtxBuf vb;
  IndBuf ib;              // 16-bit indices when there are at most 65536 vertices
  Mems<BoneSplit> splits; // their count is the split count; vertices and triangles follow in split order
  VtxFormat* vtx_decl = null; // shared, owned by the declaration map

  MeshRender() = default;
  MeshRender(const MeshRender&) = delete;
  ~MeshRender() { del(); }

  Bool is() const { return vtxs() || tri_count; }
  Int  vtxs() const { return vb.vtxs(); }
  Int  tris() const { return tri_count; }

  // Byte offset of a component inside the vertex, or -1 when absent. Of
  // several flags the first present component in layout order wins; in
  // compressed vertices VTX_TAN and VTX_BIN both name the packed tangent.
  Int vtxOfs(UInt flag) const;

  // Empty buffers for vtxs vertices with the components of flag and 3*tris
  // indices, and the declaration; false (and the render deleted) when one of
  // them cannot be made.
  Bool create(Int vtxs, Int tris, UInt flag, Bool compress);
  // The buffers from base with the components of flag that base has, its
  // quads as two triangles each; a skinned part using bone indices above
  // MAX_UNSPLIT_BONE is split by bones first. False (the render deleted)
  // when buffers cannot be made or filled.
  Bool create(const MeshBase& base, UInt flag, Bool optimize, Bool compress);
  Bool createRaw(const MeshBase& base, UInt flag, Bool optimize, Bool compress); // never split
  // Vertices and triangles reordered for the vertex cache (within each
  // split); false with the buffers unchanged when that cannot be done.
  Bool optimize();
  // A static copy of src; false (the render deleted) when a buffer cannot be made.
  Bool operator=(const MeshRender& src);
  MeshRender& del();

  // Drawing (mesh_render_draw.cpp): set binds the buffers and the
  // declaration; drawRaw draws every triangle at once; draw does the same
  // without splits, else each split's range after uploading its bones and
  // committing the current technique, then the full bone set again.
  const MeshRender& set() const;
  void drawRaw() const;
  void draw() const;
  // draw for the model editor, highlighting one skeleton bone: the shader's
  // "BoneHighlight" (when it has one) is the bone's place in each split's
  // bone list plus one, 0 for a split without it (without splits: bone + 1).
  void drawBoneHighlight(Int bone) const;
  // The "BoneHighlight" value of a split for a skeleton bone.
  Int boneHighlight(Int split, Int bone) const;

  // The box of the positions; false without positions or readable vertices.
  Bool getBox(Box& box) const;
  // Texture coordinate set `index` (0..2) of every vertex moved, scaled or
  // rotated in place; nothing for another index, an absent set, or when the
  // vertices cannot be locked.
  void texMove(const Vec2& move, Byte index);
  void texScale(const Vec2& scale, Byte index);
  void texRotate(Flt angle, Byte index);
  // Positions (and helper positions) times scale plus move.
  void scaleMove(const Vec& scale, const Vec& move);
  // Older stored data to the current form: signed packed normals and
  // tangents to unsigned, skeleton bone indices of split parts to local.
  void fixLegacy();

  // --- files (mesh_render_file.cpp): the "MSHR" body, written as version 4 ---
  Bool saveData(File& f) const; // false when a byte could not be written
  // Versions 0 to 4; false, with the render deleted, for another version or
  // damaged data.
  Bool loadData(File& f);
  Bool save(File& f) const; // "MSHR" and the body
  Bool load(File& f);       // another tag deletes the render and fails
};
} // namespace MV
