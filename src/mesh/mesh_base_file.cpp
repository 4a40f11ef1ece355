// "MSHB" bodies: written as version 1, read in versions 0 and 1. The reader
// trusts nothing: every count is checked against the bytes left before
// anything is allocated, indices must name existing vertices, and damaged
// adjacency is dropped rather than kept.
// Section index: layout; writing; reading; by name.
#include <cstring>

#include "base/exit.h"
#include "base/index_group.h"
#include "base/path.h"
#include "base/str.h"
#include "file/file.h"
#include "mesh/mesh.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_file.h"

namespace MV {
namespace {
constexpr UInt MSHB_VERSION = 1;

// --- layout -----------------------------------------------------------------------------------
// The raw arrays in body order: which group, its flag bit, bytes per element.
struct RawArray {
  Int  group;
  UInt bit;
  Int  size;
};
constexpr RawArray RAW[] = {
    {0, VTX_POS, 12},      {0, VTX_NRM, 12},   {0, VTX_TAN, 12},      {0, VTX_BIN, 12},
    {0, VTX_HLP, 12},      {0, VTX_TEX0, 8},   {0, VTX_TEX1, 8},      {0, VTX_TEX2, 8},
    {0, VTX_MATRIX, 4},    {0, VTX_BLEND, 4},  {0, VTX_SIZE, 4},      {0, VTX_MATERIAL, 4},
    {0, VTX_COLOR, 4},     {0, VTX_FLAG, 1},   {1, EDGE_NRM, 12},     {2, TRI_NRM, 12},
    {3, QUAD_NRM, 12},     {1, EDGE_FLAG, 1},  {2, TRI_FLAG, 1},      {3, QUAD_FLAG, 1},
    {1, EDGE_ID, 8},       {2, TRI_ID, 8},     {3, QUAD_ID, 8},
};
// The packed arrays in body order: group, bit, values per element, and
// whether the values are vertex indices (else adjacency, always 32 bits).
struct PackedArray {
  Int  group;
  UInt bit;
  Int  per;
  Bool vtx;
};
constexpr PackedArray PACKED[] = {
    {1, EDGE_IND, 2, true},       {2, TRI_IND, 3, true},        {3, QUAD_IND, 4, true},
    {1, EDGE_ADJ_FACE, 2, false}, {2, TRI_ADJ_FACE, 3, false},  {3, QUAD_ADJ_FACE, 4, false},
    {2, TRI_ADJ_EDGE, 3, false},  {3, QUAD_ADJ_EDGE, 4, false},
};

Ptr ArrayOf(MeshBase& m, Int group, UInt bit) {
  MeshGroupView g = MeshGroupOf(m, group);
  for (Int a = 0; a < g.arrays; a++)
    if (g.bits[a] == bit) return g.array[a];
  return nullptr;
}
Int Count(const MeshBase& m, Int group) {
  return group == 0 ? m.vtxs() : group == 1 ? m.edges() : group == 2 ? m.tris() : m.quads();
}

// Whether every adjacency value is -1 or names an element that exists.
Bool AdjacencyValid(MeshBase& m, UInt bit, const Int* v, Int n) {
  const Bool edge_codes = bit == TRI_ADJ_EDGE || bit == QUAD_ADJ_EDGE;
  for (Int i = 0; i < n; i++) {
    const Int x = v[i];
    if (x == -1) continue;
    if (edge_codes) {
      if (x < 0 || x >= m.edges()) return false;
    } else if (x >= 0) {
      if (x >= m.tris()) return false;
    } else if (Int(UInt(x) & ~SIGN_BIT) >= m.quads()) {
      return false;
    }
  }
  return true;
}
} // namespace

// --- writing ----------------------------------------------------------------------------------
Bool MeshBase::saveData(File& f) const {
  MeshBase& self = const_cast<MeshBase&>(*this); // the views only read here
  const UInt stored = flag() & ~VTX_DUP;
  f.cmpUIntV(MSHB_VERSION);
  f.putUInt(stored);
  f.putInt(vtxs()).putInt(edges()).putInt(tris()).putInt(quads());
  for (const RawArray& a : RAW)
    if (stored & a.bit) f.put(ArrayOf(self, a.group, a.bit), Count(*this, a.group) * a.size);
  Bool ok = true;
  for (const PackedArray& a : PACKED)
    if (stored & a.bit)
      ok &= SavePackedInts(f, static_cast<const Int*>(ArrayOf(self, a.group, a.bit)), Count(*this, a.group) * a.per,
                           a.vtx ? vtxs() : 0);
  return ok && f.writeOK();
}

Bool MeshBase::save(File& f) const {
  f.putUInt(MSHB_TAG);
  return saveData(f);
}

Bool MeshBase::save(const Str& name) const {
  File f;
  if (!f.writeTry(name)) return false;
  const Bool ok = save(f);
  return f.close() && ok;
}

// --- reading ----------------------------------------------------------------------------------
Bool MeshBase::loadData(File& f) {
  del();
  if (f.left() < 1) return false;
  const UInt ver = f.decUIntV();
  if (ver > 1) return false;
  if (ver == 0) f.skip(1);
  if (f.left() < 20) return false;
  const UInt stored = f.getUInt() & ~VTX_DUP;
  Int counts[4];
  for (Int& c : counts) c = f.getInt();
  for (Int c : counts)
    if (c < 0) return false;
  // Every element must be backed by bytes in what is left before any room is
  // made: a group with elements keeps at least one of its arrays (the writer
  // never stores a count without one; positions would otherwise be made for
  // vertices the file holds nothing of).
  I64  need = 0;
  Bool backed[4] = {false, false, false, false};
  for (const RawArray& a : RAW)
    if (stored & a.bit) {
      need += I64(counts[a.group]) * a.size;
      backed[a.group] = true;
    }
  for (const PackedArray& a : PACKED)
    if (stored & a.bit) backed[a.group] = true;
  for (Int g = 0; g < 4; g++)
    if (counts[g] && !backed[g]) return false;
  for (const PackedArray& a : PACKED)
    if (stored & a.bit) need += 1 + I64(counts[a.group]) * a.per;
  if (need > f.left()) return false;
  if ((counts[1] && !(stored & EDGE_IND)) || (counts[2] && !(stored & TRI_IND)) || (counts[3] && !(stored & QUAD_IND)))
    return false;

  create(counts[0], counts[1], counts[2], counts[3], stored);
  if (counts[0] && !(stored & VTX_POS)) std::memset(vtx.pos(), 0, size_t(counts[0]) * sizeof(Vec));
  for (const RawArray& a : RAW)
    if (stored & a.bit)
      if (!f.get(ArrayOf(*this, a.group, a.bit), counts[a.group] * a.size)) return del(), false;
  if (ver == 0 && vtx.color())
    for (Int i = 0; i < vtxs(); i++) std::swap(vtx.color(i).r, vtx.color(i).b);

  Bool adjacency_ok = true;
  for (const PackedArray& a : PACKED) {
    if (!(stored & a.bit)) continue;
    Int* v = static_cast<Int*>(ArrayOf(*this, a.group, a.bit));
    const Int n = counts[a.group] * a.per;
    if (!LoadPackedInts(f, v, n)) return del(), false;
    if (a.vtx) {
      for (Int i = 0; i < n; i++)
        if (UInt(v[i]) >= UInt(counts[0])) return del(), false;
    } else {
      adjacency_ok &= AdjacencyValid(*this, a.bit, v, n);
    }
  }
  if (!adjacency_ok) exclude(ADJ_ALL);
  return true;
}

Bool MeshBase::load(File& f, CChar* path) {
  if (f.left() < 4) return del(), false;
  switch (f.getUInt()) {
    case MSHB_TAG: return loadData(f);
    case MESH_TAG: {
      Mesh mesh;
      if (!mesh.loadData(f, path)) return del(), false;
      create(static_cast<MeshLod&>(mesh), ~0u, false);
      return true;
    }
    default: return del(), false;
  }
}

// --- by name ----------------------------------------------------------------------------------
Bool MeshBase::load(const Str& name) {
  File f;
  if (!f.readTry(name)) return del(), false;
  return load(f, GetPath(name));
}

MeshBase& MeshBase::operator=(const Str& name) {
  if (!load(name)) Exit(name);
  return *this;
}
} // namespace MV
