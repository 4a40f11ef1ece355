// Mesh: levels, copies and unions, boxes, transforms with box upkeep, hiding
// parts by name, and the bone map.
#include <cstring>
#include <utility>

#include "base/text_compare.h"
#include "graphics/display.h"
#include "math/matrix.h"
#include "math/matrix3.h"
#include "mesh/mesh.h"
#include "mesh/mesh_group.h"

namespace MV {
// The arrays release themselves, but the bone map is a raw block and needs the explicit Free
// inside del.
Mesh::~Mesh() {
  del();
}

// Brings the mesh back to its default state so it can be filled again. The skeleton is not owned,
// so its pointer is only dropped.
Mesh& Mesh::del() {
  parts.del();
  dist2 = 0;
  box.zero();
  lod_center.zero();
  _skeleton = null;
  extra_lods.del();
  Free(bone_map);
  bone_map_elms = 0;
  return *this;
}

Mesh& Mesh::create(Int parts) {
  del();
  // The parameter hides the member of the same name, hence this->.
  this->parts.setNum(parts);
  return *this;
}

// --- bone map -------------------------------------------------------------------------------------
Byte Mesh::boneMapParent(Int i) const { return static_cast<const MeshBoneMapEntry*>(bone_map)[i].parent; }
// The name pool starts right after the last entry, so the entry count is needed to find it. The
// index is not checked: i must lie in 0..bone_map_elms-1.
CChar8* Mesh::boneMapName(Int i) const {
  const MeshBoneMapEntry* e = static_cast<const MeshBoneMapEntry*>(bone_map);
  return reinterpret_cast<CChar8*>(e + bone_map_elms) + e[i].name;
}
// The size is not stored but added up from the names, which works because setBoneMap packs them
// without gaps. Names "ab" and "c" give two entries plus 3 + 2 bytes.
Int Mesh::boneMapSize() const {
  if (!bone_map_elms) return 0;
  Int pool = 0;
  for (Int i = 0; i < bone_map_elms; i++) pool += Int(std::strlen(boneMapName(i))) + 1;
  return bone_map_elms * Int(sizeof(MeshBoneMapEntry)) + pool;
}
// The names may point into the current map, as they do in boneRename, so the old block is freed
// only after everything is copied out of it. A num of 0 or less leaves an empty map.
void Mesh::setBoneMap(const Byte* parents, CChar8* const* names, Int num) {
  Ptr block = null;
  if (num > 0) {
    Int pool = 0;
    for (Int i = 0; i < num; i++) pool += Int(std::strlen(names[i])) + 1;
    block = Alloc(UIntPtr(num) * sizeof(MeshBoneMapEntry) + UIntPtr(pool));
    MeshBoneMapEntry* e = static_cast<MeshBoneMapEntry*>(block);
    Char8* text = reinterpret_cast<Char8*>(e + num);
    Int ofs = 0;
    for (Int i = 0; i < num; i++) {
      e[i].parent = parents[i];
      // Offsets count bytes from the start of the pool: for "ab" and "c" they are 0 and 3, since
      // the terminator is stored too.
      e[i].name = ofs;
      Int len = Int(std::strlen(names[i])) + 1;
      std::memcpy(text + ofs, names[i], UIntPtr(len));
      ofs += len;
    }
  }
  Free(bone_map);
  bone_map = block;
  bone_map_elms = num > 0 ? num : 0;
}

// Only one entry is renamed, the last one that matches. The whole block is rebuilt because a name
// of another length shifts the offsets of those behind it.
Bool Mesh::boneRename(const Str8& src, const Str8& dest) {
  for (Int i = bone_map_elms - 1; i >= 0; i--)
    if (Equal(boneMapName(i), src())) {
      Memc<Byte> parents;
      Memc<CChar8*> names;
      for (Int j = 0; j < bone_map_elms; j++) {
        parents.New() = boneMapParent(j);
        names.New() = j == i ? dest() : boneMapName(j);
      }
      setBoneMap(&parents[0], &names[0], bone_map_elms); // builds the new block before freeing the old
      return true;
    }
  return false;
}

// --- levels ---------------------------------------------------------------------------------------
MeshLod& Mesh::newLod() {
  // The distance is read before the array grows, because growing may move the level it is read
  // from. The new level starts with the distance of the one before it.
  Flt d = lod(lods() - 1).dist2;
  MeshLod& l = extra_lods(extra_lods.elms());
  l.dist2 = d;
  return l;
}

namespace {
// MeshLod cannot be copied, so two levels trade contents in place. This also works between level
// 0, which is part of the Mesh object, and a level in extra_lods.
void SwapLods(MeshLod& a, MeshLod& b) {
  Flt d = a.dist2;
  a.dist2 = b.dist2;
  b.dist2 = d;
  // Mems moves bitwise; swapping the two records' bytes swaps the lists.
  alignas(Mems<MeshPart>) unsigned char tmp[sizeof(Mems<MeshPart>)];
  std::memcpy(tmp, static_cast<void*>(&a.parts), sizeof(tmp));
  std::memcpy(static_cast<void*>(&a.parts), static_cast<void*>(&b.parts), sizeof(tmp));
  std::memcpy(static_cast<void*>(&b.parts), tmp, sizeof(tmp));
}
} // namespace

// Level 0 is no array element and cannot be taken out, so the emptied level is swapped to the end
// and dropped there. Removing 0 of levels 0, 1, 2 turns the old 1 into 0 and the old 2 into 1. An
// index out of range does nothing.
Mesh& Mesh::removeLod(Int i) {
  if (i < 0 || i >= lods()) return *this;
  if (!extra_lods.elms()) { // the only level
    // The qualified call empties the level only; Mesh::del would also clear the box, the skeleton
    // and the bone map.
    MeshLod::del();
    return *this;
  }
  lod(i).del();
  for (Int j = i; j + 1 < lods(); j++) SwapLods(lod(j), lod(j + 1));
  extra_lods.remove(extra_lods.elms() - 1);
  return *this;
}

Mesh& Mesh::setLods(Int total) {
  // total includes level 0, which cannot go away, so a total of 1 or less just removes the extra
  // levels.
  extra_lods.setNum(total > 1 ? total - 1 : 0);
  return *this;
}

// The mean of the vertex and triangle ratios of a to b: 50 of 100 vertices and 30 of 100 triangles
// give 0.4. A zero count in b makes that ratio 1, and an invalid index returns 0.
Flt Mesh::lodRatio(Int a, Int b) const {
  if (a < 0 || a >= lods() || b < 0 || b >= lods()) return 0;
  const MeshLod &la = lod(a), &lb = lod(b);
  Int bv = lb.vtxs(), bt = lb.trisTotal();
  Flt rv = bv ? Flt(la.vtxs()) / bv : 1, rt = bt ? Flt(la.trisTotal()) / bt : 1;
  return (rv + rt) * 0.5f;
}

// The search runs from the farthest level and takes the first whose dist2 is reached, so the
// distances should rise with the index. With extra levels at 100 and 400, a squared distance of
// 250 picks level 1. Level 0 is the fallback and its own dist2 is not looked at.
Int Mesh::getDrawLodI(const Matrix& m) const {
  if (!extra_lods.elms()) return 0;
  Flt d = GetLodDist2(lod_center, m);
  for (Int i = extra_lods.elms() - 1; i >= 0; i--)
    if (extra_lods[i].dist2 <= d) return i + 1;
  return 0;
}
MeshLod& Mesh::getDrawLod(const Matrix& m) { return lod(getDrawLodI(m)); }

// Measures level 0 only, the extra levels do not count. Without any vertices both box and centre
// become zero.
Bool Mesh::setBox() {
  if (getBox(box)) {
    lod_center = box.center();
    return true;
  }
  box.zero();
  lod_center.zero();
  return false;
}

// --- copies ---------------------------------------------------------------------------------------
Mesh& Mesh::create(Mesh& src, UInt flag) {
  // Deleting first would destroy the source, so a copy onto itself only restricts the data in
  // place.
  if (&src == this) return keepOnly(flag);
  del();
  setLods(src.lods());
  for (Int i = 0; i < lods(); i++) {
    MeshLod &d = lod(i), &s = src.lod(i);
    d.dist2 = s.dist2;
    d.parts.setNum(s.parts.elms());
    for (Int p = 0; p < s.parts.elms(); p++) d.parts[p].create(s.parts[p], flag);
  }
  box = src.box;
  lod_center = src.lod_center;
  _skeleton = src._skeleton;
  // Entries hold offsets, not pointers, so the block can be copied as plain bytes and stays valid
  // at its new address.
  if (src.bone_map_elms) {
    Int size = src.boneMapSize();
    bone_map = Alloc(UIntPtr(size));
    std::memcpy(bone_map, src.bone_map, UIntPtr(size));
    bone_map_elms = src.bone_map_elms;
  }
  return *this;
}

// Joins the level 0 parts of all the sources; their extra levels are left out. Skeleton and bone
// map come from the first mesh alone, so the vertex bone indexes of the others should fit that
// map.
Mesh& Mesh::create(const Mesh* meshes, Int num, UInt flag) {
  if (!meshes || num <= 0) return del();
  Mesh temp;
  Int total = 0;
  for (Int i = 0; i < num; i++) total += meshes[i].parts.elms();
  temp.parts.setNum(total);
  const Mesh& first = meshes[0];
  temp.box = first.box;
  temp.lod_center = first.lod_center;
  temp._skeleton = first._skeleton;
  if (first.bone_map_elms) {
    Int size = first.boneMapSize();
    temp.bone_map = Alloc(UIntPtr(size));
    std::memcpy(temp.bone_map, first.bone_map, UIntPtr(size));
    temp.bone_map_elms = first.bone_map_elms;
  }
  Int at = 0;
  for (Int i = 0; i < num; i++) {
    const Mesh& m = meshes[i];
    temp.box |= m.box;
    for (Int p = 0; p < m.parts.elms(); p++) temp.parts[at++].create(m.parts[p], flag);
  }
  // A single source keeps its own level centre, which need not be the middle of its box.
  if (num > 1) temp.lod_center = temp.box.center();
  // The sources may include this mesh: replace only now.
  swap(temp);
  return *this;
}

Mesh& Mesh::create(MeshGroup& group, UInt flag) { return create(group.meshes.data(), group.meshes.elms(), flag); }

// Member by member: the arrays exchange their blocks, so every part and
// buffer changes owner with its record and nothing is copied.
void Mesh::swap(Mesh& other) {
  static_assert(sizeof(Mesh) == 104, "a new Mesh member must be exchanged");
  std::swap(dist2, other.dist2);
  parts.swap(other.parts);
  std::swap(box, other.box);
  std::swap(lod_center, other.lod_center);
  std::swap(_skeleton, other._skeleton);
  extra_lods.swap(other.extra_lods);
  std::swap(bone_map, other.bone_map);
  std::swap(bone_map_elms, other.bone_map_elms);
}

// --- adding and removing --------------------------------------------------------------------------
namespace {
// The first part replaces the box instead of joining it, since the zero box of an empty mesh would
// pull in the origin: a part spanning 5..6 would give 0..6.
void AddBox(Mesh& mesh, const Box& b, Bool only) {
  if (only) mesh.box = b;
  else mesh.box |= b;
  mesh.lod_center = mesh.box.center();
}
} // namespace

Mesh& Mesh::add(MeshBase& src) {
  MeshPart& p = parts(parts.elms());
  p.base.create(src, ~0u);
  Box b(Vec(0, 0, 0));
  p.base.getBox(b);
  // The new part is already counted here, so a count of 1 means the mesh was empty before.
  AddBox(*this, b, parts.elms() == 1);
  return *this;
}

Mesh& Mesh::add(MeshPart& src) {
  // Growing the parts moves them: src inside this mesh is found again by index.
  const Int n = parts.elms(), own = &src >= parts.data() && &src < parts.data() + n ? Int(&src - parts.data()) : -1;
  MeshPart& p = parts(n);
  p.create(own >= 0 ? parts[own] : src, ~0u);
  Box b(Vec(0, 0, 0));
  p.base.getBox(b);
  AddBox(*this, b, parts.elms() == 1);
  return *this;
}

// Adds level 0 parts only. Counts are taken before growing, so adding a mesh to itself doubles its
// parts and ends; its box stays, as the copies fill the same space.
Mesh& Mesh::add(Mesh& src) {
  Int had = parts.elms(), n = src.parts.elms();
  if (&src == this) {
    parts.setNum(had + n);
    for (Int i = 0; i < n; i++) parts[had + i].create(parts[i], ~0u);
    return *this;
  }
  parts.setNum(had + n);
  for (Int i = 0; i < n; i++) parts[had + i].create(src.parts[i], ~0u);
  AddBox(*this, src.box, had == 0);
  return *this;
}

Mesh& Mesh::remove(Int i, Bool setBox) {
  // The unsigned comparison rejects negative indexes together with those past the end.
  if (UInt(i) >= UInt(parts.elms())) return *this;
  parts.remove(i);
  // Passing false skips the measuring, so a caller removing several parts can call setBox once at
  // the end.
  if (setBox) this->setBox();
  return *this;
}

// --- transforms -----------------------------------------------------------------------------------
namespace {
// Every level, from the last extra level down to level 0.
template <typename Fn> void EachLevel(Mesh& mesh, Fn fn) {
  for (Int l = mesh.lods() - 1; l >= 0; l--) fn(mesh.lod(l));
}

// One axis of the box and the level centre after a mirror along it.
void MirrorAxis(Flt& min, Flt& max, Flt& center) {
  // The old min is kept because min is overwritten first. A range of 1..3 with centre 2 becomes
  // -3..-1 with centre -2, still in order.
  Flt old_min = min;
  min = -max;
  max = -old_min;
  center = -center;
}
} // namespace

// Box and level centre get the same change as the vertices, here and in the transforms below, so
// nothing has to be measured again.
Mesh& Mesh::move(const Vec& v) {
  EachLevel(*this, [&v](MeshLod& lod) { lod.move(v); });
  box += v;
  lod_center += v;
  return *this;
}
Mesh& Mesh::scale(const Vec& s) {
  EachLevel(*this, [&s](MeshLod& lod) { lod.scale(s); });
  box *= s;
  lod_center *= s;
  return *this;
}
Mesh& Mesh::scaleMove(const Vec& s, const Vec& m) {
  EachLevel(*this, [&s, &m](MeshLod& lod) { lod.scaleMove(s, m); });
  box.min = box.min * s + m;
  box.max = box.max * s + m;
  lod_center = lod_center * s + m;
  return *this;
}

// The level forms change editable data only; callers rebuild the renders.
Mesh& Mesh::transform(const Matrix3& m) {
  EachLevel(*this, [&m](MeshLod& lod) { lod.transform(m); });
  box *= m;
  lod_center = lod_center * m;
  return *this;
}
Mesh& Mesh::transform(const Matrix& m) {
  EachLevel(*this, [&m](MeshLod& lod) { lod.transform(m); });
  box *= m;
  lod_center = lod_center * m;
  return *this;
}

// Finds a scale and offset per axis that carry the stored box onto the target, so the box must be
// up to date. For 2..4 onto 10..20 the scale is 5 and the offset 10 - 2 * 5 = 0.
Mesh& Mesh::setSize(const Box& target) {
  auto axis = [](Flt cmin, Flt cmax, Flt tmin, Flt tmax, Flt& s, Flt& m) {
    Flt ext = cmax - cmin;
    s = ext >= 0.000035f ? (tmax - tmin) / ext : 0; // a flat axis collapses onto the target's min
    m = tmin - cmin * s;
  };
  Vec s, m;
  axis(box.min.x, box.max.x, target.min.x, target.max.x, s.x, m.x);
  axis(box.min.y, box.max.y, target.min.y, target.max.y, s.y, m.y);
  axis(box.min.z, box.max.z, target.min.z, target.max.z, s.z, m.z);
  return scaleMove(s, m);
}

Mesh& Mesh::mirrorX() {
  EachLevel(*this, [](MeshLod& lod) { lod.mirrorX(); });
  MirrorAxis(box.min.x, box.max.x, lod_center.x);
  return *this;
}
Mesh& Mesh::mirrorY() {
  EachLevel(*this, [](MeshLod& lod) { lod.mirrorY(); });
  MirrorAxis(box.min.y, box.max.y, lod_center.y);
  return *this;
}
Mesh& Mesh::mirrorZ() {
  EachLevel(*this, [](MeshLod& lod) { lod.mirrorZ(); });
  MirrorAxis(box.min.z, box.max.z, lod_center.z);
  return *this;
}
Mesh& Mesh::fromZUpRightHanded() {
  EachLevel(*this, [](MeshLod& lod) { lod.fromZUpRightHanded(); });
  auto conv = [](const Vec& v) { return Vec(-v.x, v.z, -v.y); };
  lod_center = conv(lod_center);
  Vec a = conv(box.min), b = conv(box.max);
  // x and z change sign, so their converted max is the new min: x 1..2 becomes -2..-1. y comes
  // from the old z unnegated and keeps its order.
  box.min = Vec(b.x, a.y, b.z);
  box.max = Vec(a.x, b.y, a.z);
  return *this;
}

// --- hiding ---------------------------------------------------------------------------------------
Mesh& Mesh::hideAll() { EachLevel(*this, [](MeshLod& lod) { lod.hideAll(); }); return *this; }
Mesh& Mesh::showAll() { EachLevel(*this, [](MeshLod& lod) { lod.showAll(); }); return *this; }
// The single name is passed as a list of one; the parameter's address stays valid for the whole
// call.
Mesh& Mesh::hide(CChar8* name) { return hide(&name, 1); }
Mesh& Mesh::show(CChar8* name) { return show(&name, 1); }
Mesh& Mesh::hide(CChar8* const* names, Int num) {
  EachLevel(*this, [=](MeshLod& lod) { lod.hide(names, num); });
  return *this;
}
Mesh& Mesh::show(CChar8* const* names, Int num) {
  EachLevel(*this, [=](MeshLod& lod) { lod.show(names, num); });
  return *this;
}
} // namespace MV
