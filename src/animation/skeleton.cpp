// Skeleton: lookups, geometry and hierarchy editing. The file form is in
// skeleton_file.cpp, the cache in skeletons.cpp.
//
// Sections: bones; lookups; geometry; hierarchy; nearest bones.
#include "animation/skeleton.h"

#include "animation/skeletons.h"
#include "base/exit.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "math/box.h"
#include "math/edge.h"
#include "math/matrix.h"

namespace MV {
// --- bones ---
SkelBone& SkelBone::transform(const Matrix& m) {
  // The transformed axis carries any scaling, so length takes its factor before dir is normalised:
  // a uniform scale of 2 stretches dir to length 2 and turns a bone of 0.3 into 0.6.
  pos *= m;
  dir *= m.orn();
  perp *= m.orn();
  length *= dir.length();
  dir.normalize();
  Orient o(dir, perp);
  o.fixPerp();
  perp = o.perp;
  return *this;
}

SkelBone& SkelBone::setFromTo(const Vec& from, const Vec& to) {
  pos = from;
  dir = to - from;
  length = dir.length();
  dir.normalize();
  Orient o(dir, perp);
  o.fixPerp();
  perp = o.perp;
  return *this;
}

Skeleton::Skeleton() { skelAnims.setLoadUser(SkelAnim::Load, this); }
// Delegating gives the copy a cache whose loader points at itself, not at src.
Skeleton::Skeleton(const Skeleton& src) : Skeleton() { *this = src; }
Skeleton& Skeleton::operator=(const Skeleton& src) {
  if (this == &src) return *this;
  skelAnims.del();
  bones = src.bones;
  points = src.points;
  return *this;
}

Skeleton& Skeleton::del() {
  skelAnims.del();
  bones.del();
  points.del();
  return *this;
}

// --- lookups ---
Int Skeleton::findBoneI(CChar8* name) const {
  for (Int i = bones.elms() - 1; i >= 0; i--)
    if (Equal(bones[i].name, name)) return i;
  return -1;
}
Int Skeleton::findPointI(CChar8* name) const {
  for (Int i = points.elms() - 1; i >= 0; i--)
    if (Equal(points[i].name, name)) return i;
  return -1;
}
SkelBone* Skeleton::findBone(CChar8* name) const {
  Int i = findBoneI(name);
  return i >= 0 ? &bones[i] : null;
}
SkelPoint* Skeleton::findPoint(CChar8* name) const {
  Int i = findPointI(name);
  return i >= 0 ? &points[i] : null;
}

// The message names the file only for skeletons held by the cache.
[[noreturn]] static void NotFound(const Skeleton& skel, CChar8* what, CChar8* name) {
  Str m = what;
  m += " \"";
  m += name ? name : "";
  m += "\" not found in skeleton";
  if (CChar* file = Skeletons.name(&skel)) {
    m += " \"";
    m += file;
    m += "\"";
  }
  m += ".";
  Exit(m);
}
Int Skeleton::getBoneI(CChar8* name) const {
  Int i = findBoneI(name);
  if (i < 0) NotFound(*this, "Bone", name);
  return i;
}
Int Skeleton::getPointI(CChar8* name) const {
  Int i = findPointI(name);
  if (i < 0) NotFound(*this, "Point", name);
  return i;
}

// --- geometry ---
Skeleton& Skeleton::move(const Vec& v) {
  for (Int i = 0; i < bones.elms(); i++) bones[i].pos += v;
  for (Int i = 0; i < points.elms(); i++) points[i].pos += v;
  return *this;
}

Skeleton& Skeleton::scale(const Vec& s) {
  for (Int i = 0; i < bones.elms(); i++) {
    SkelBone& b = bones[i];
    b.pos *= s;
    b.dir *= s;
    b.perp *= s;
    // Each bone is stretched by its own direction: a scale of (1, 1, 2) doubles a bone along z and
    // leaves one along x as long as before.
    b.length *= b.dir.length();
    b.dir.normalize();
    Orient o(b.dir, b.perp);
    o.fixPerp();
    b.perp = o.perp;
  }
  for (Int i = 0; i < points.elms(); i++) {
    OrientP o = points[i].orientP();
    o *= s;
    points[i].orientP(o);
  }
  return *this;
}

Skeleton& Skeleton::transform(const Matrix& m) {
  for (Int i = 0; i < bones.elms(); i++) bones[i].transform(m);
  for (Int i = 0; i < points.elms(); i++) {
    OrientP o = points[i].orientP();
    o.transform(m, false); // normalises dir and perp
    points[i].orientP(o);
  }
  return *this;
}

// f must preserve lengths and right angles, since nothing is normalised afterwards and the bone
// lengths stay as they are.
template <typename F> static void EachFrame(Skeleton& s, F f) {
  for (Int i = 0; i < s.bones.elms(); i++) f(s.bones[i].dir), f(s.bones[i].perp), f(s.bones[i].pos);
  for (Int i = 0; i < s.points.elms(); i++) f(s.points[i].dir), f(s.points[i].perp), f(s.points[i].pos);
}
Skeleton& Skeleton::mirrorX() { EachFrame(*this, [](Vec& v) { v.x = -v.x; }); return *this; }
Skeleton& Skeleton::mirrorY() { EachFrame(*this, [](Vec& v) { v.y = -v.y; }); return *this; }
Skeleton& Skeleton::mirrorZ() { EachFrame(*this, [](Vec& v) { v.z = -v.z; }); return *this; }
Skeleton& Skeleton::fromZUpRightHanded() {
  EachFrame(*this, [](Vec& v) { v.fromZUpRightHanded(); });
  return *this;
}

// --- hierarchy ---
// A parent byte that names no bone is the virtual root (255).
static Int ParentOf(const Skeleton& s, Int i) {
  Byte p = s.bones[i].parent;
  return p < s.bones.elms() ? p : 255;
}

Int Skeleton::hierarchyDistance(Int a, Int b) const {
  const Int n = bones.elms();
  if (UInt(a) >= UInt(n)) a = 255;
  if (UInt(b) >= UInt(n)) b = 255;
  Int B = b;
  // b climbs one step per outer pass while a climbs its whole chain, so the first meeting is the
  // nearest common ancestor: two children of one bone meet at i = 1, j = 1, distance 2. The limit
  // of 255 steps ends the search even when parent bytes form a loop.
  for (Int i = 0; i < 255; i++) {
    Int A = a;
    for (Int j = 0; j < 255; j++) {
      if (A == B) return i + j;
      if (A == 255) break;
      A = ParentOf(*this, A);
    }
    if (B == 255) break;
    B = ParentOf(*this, B);
  }
  return 255;
}

// Parent and bone bytes index the table directly, 255 included, so it needs at least 256 entries.
static void Remap(Skeleton& s, const Memc<Byte>& table) {
  for (Int i = 0; i < s.bones.elms(); i++) s.bones[i].parent = table[s.bones[i].parent];
  for (Int i = 0; i < s.points.elms(); i++) s.points[i].bone = table[s.points[i].bone];
}

Skeleton& Skeleton::removeBone(Int i, Memc<Byte>* remap) {
  const Int  n = bones.elms();
  Memc<Byte> table;
  table.setNum(Max(n, 256));
  // With four bones and bone 1, a child of bone 0, removed, the table starts 0, 0, 1, 2 and holds
  // 255 from there on. It is built before the removal because it needs the removed bone's parent,
  // whose own index drops by one if it lay above i.
  if (UInt(i) < UInt(n)) {
    for (Int k = 0; k < table.elms(); k++)
      table[k] = k < i ? Byte(k) : k == i ? bones[i].parent : k < n ? Byte(k - 1) : Byte(255);
    // A parent byte past the bones keeps meaning none.
    if (table[i] != 255 && table[i] >= n) table[i] = 255;
    else if (table[i] != 255 && table[i] > i) table[i] = Byte(table[i] - 1);
    bones.remove(i);
    Remap(*this, table);
  } else {
    for (Int k = 0; k < table.elms(); k++) table[k] = Byte(k);
  }
  if (remap) *remap = table;
  return *this;
}

// Lists a bone ahead of its descendants, siblings in index order. The walk starts from bones with
// parent 255, so those in a parent loop are not reached.
static void CollectChildren(const Skeleton& s, Int parent, Memc<Byte>& list, Memc<Bool>& taken) {
  for (Int i = 0; i < s.bones.elms(); i++)
    if (!taken[i] && s.bones[i].parent == parent) {
      taken[i] = true;
      list.New() = Byte(i);
      CollectChildren(s, i, list, taken);
    }
}

SkelBone& Skeleton::getBoneNew(Int i) {
  if (i >= bones.elms()) bones.setNum(i + 1);
  return bones[i];
}

Skeleton& Skeleton::sortBones(Memc<Byte>* remap) {
  const Int  n = bones.elms();
  Memc<Byte> list;
  Memc<Bool> taken;
  taken.setNum(n);
  for (Int i = 0; i < n; i++) taken[i] = false;
  CollectChildren(*this, 255, list, taken);
  Memc<Byte> table;
  table.setNum(Max(n, 256));
  for (Int k = 0; k < table.elms(); k++) table[k] = 255;
  Mems<SkelBone> sorted;
  sorted.setNum(list.elms());
  // table is the inverse of list: if bone 0 is the child of bone 1, list is 1, 0, so old 1 becomes
  // 0, old 0 becomes 1, and the child's parent byte turns from 1 into 0.
  for (Int k = 0; k < list.elms(); k++) {
    sorted[k] = bones[list[k]];
    table[list[k]] = Byte(k);
  }
  bones = sorted;
  Remap(*this, table);
  if (remap) *remap = table;
  return *this;
}

// Parents must come before children, the order sortBones gives: each length is zeroed on its own
// turn, then grows to the farthest child joint measured along the bone's direction.
Skeleton& Skeleton::setBoneLengths() {
  const Int n = bones.elms();
  for (Int i = 0; i < n; i++) {
    SkelBone& b = bones[i];
    b.length = 0;
    Int p = ParentOf(*this, i);
    if (p != 255) {
      SkelBone& parent = bones[p];
      Flt       d = Dot(b.pos - parent.pos, parent.dir);
      if (d > parent.length) parent.length = d;
    }
  }
  Flt sum = 0;
  Int count = 0;
  for (Int i = 0; i < n; i++)
    if (bones[i].length) sum += bones[i].length, count++;
  Flt avg;
  if (count) avg = sum / count;
  else if (!n) avg = 0.3f;
  else {
    // No bone got a length from a child, so the size comes from the spread of the joints: 8% of
    // the diagonal of their box.
    Box box;
    box.min = box.max = bones[0].pos;
    for (Int i = 1; i < n; i++) box.include(bones[i].pos);
    avg = box.size().length() * 0.08f;
  }
  avg = Max(avg, 0.0002f);
  // Bones with no useful length, such as leaves, copy their parent's, which the loop has already
  // settled when parents come first. An average of 0.4 puts the threshold at 0.02.
  const Flt min = Max(avg * 0.05f, 0.0002f);
  for (Int i = 0; i < n; i++)
    if (bones[i].length <= min) {
      Int p = ParentOf(*this, i);
      bones[i].length = p != 255 ? bones[p].length : avg;
    }
  return *this;
}

// --- nearest bones ---
void Skeleton::nearestBones(const Vec& pos, Flt* weight, Byte* matrix, Int pair_mode) const {
  Int best = -1, second = -1;
  Flt best_d = 0, second_d = 0;
  for (Int i = bones.elms() - 1; i >= 0; i--) {
    const SkelBone& b = bones[i];
    Flt d = Dot(pos - b.pos, b.dir);
    // Cut where the weight computed below would reach 0: with length 1 and frac 0.3 the blend zone
    // is 0.3 long, so the weight is 0 at d = -0.15, 0.5 at the joint and 1 at 0.15.
    if (d < -0.5f * b.frac * b.length) continue;
    if (DistPointStr(pos, b.pos, b.dir) > b.width * b.length * 2.5f) continue;
    Flt dist = DistPointEdge(pos, b.pos, b.to());
    if (best < 0 || dist < best_d) {
      second = best, second_d = best_d;
      best = i, best_d = dist;
    } else if (second < 0 || dist < second_d) {
      second = i, second_d = dist;
    }
  }
  // With no bone in reach the vertex stays on matrix 0, the root, at full weight. The caller's
  // matrix array needs room for four bytes.
  matrix[0] = matrix[1] = matrix[2] = matrix[3] = 0;
  Flt w = 1;
  if (best >= 0) {
    Bool related = second >= 0 && (ParentOf(*this, best) == second || ParentOf(*this, second) == best);
    if (second < 0 || related || !pair_mode) {
      // The larger index is taken as the child, which holds only while parents precede children.
      Int bone = related ? Max(best, second) : best;
      Int parent = related ? Min(best, second) : ParentOf(*this, bone);
      const SkelBone& b = bones[bone];
      matrix[0] = Byte(bone + 1);
      matrix[1] = parent == 255 ? 0 : Byte(parent + 1);
      Flt span = b.frac * b.length;
      w = span > 0 ? Sat(Dot(pos - b.pos, b.dir) / span + 0.5f) : 1;
    } else {
      // The nearer bone takes the larger share.
      matrix[0] = Byte(best + 1);
      matrix[1] = Byte(second + 1);
      Flt sum = best_d + second_d;
      // Distances 1 and 3 give the nearer bone 1 - 1/4 = 0.75.
      w = sum > 0 ? 1 - best_d / sum : 0.5f;
    }
  }
  if (weight) *weight = w;
}
} // namespace MV
