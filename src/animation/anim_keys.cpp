// AnimKeys: evaluation, tangents, key reduction, clipping and the other
// track edits. The file blocks are in anim_keys_file.cpp.
//
// Sections: key access; evaluation; tangents; reduction; clipping; time and
// value edits; rotation <-> orientation.
#include "animation/anim_keys.h"

#include <algorithm>

#include "animation/skeleton.h"

namespace MV {
namespace {
// --- key access ---
// The value of each key kind as the interpolation sees it.
Orient Value(const AnimKeys::Orn& k) { return k.orn; }
// A rotation key is handled as four plain numbers, the axis in x, y, z and the roll in w, so the
// templates below need no case of their own for it. The length of the axis is the angle of the
// turn, so interpolating the axis interpolates the angle too.
Vec4   Value(const AnimKeys::Rot& k) { return k.rot.v4(); }
Vec    Value(const AnimKeys::Pos& k) { return k.pos; }
Vec    Value(const AnimKeys::Scale& k) { return k.scale; }
Vec4   Value(const AnimKeys::Vec4Key& k) { return k.value; }
Orient Tangent(const AnimKeys::Orn& k) { return k.tan; }
Vec4   Tangent(const AnimKeys::Rot& k) { return k.tan.v4(); }
Vec    Tangent(const AnimKeys::Pos& k) { return k.tan; }
Vec    Tangent(const AnimKeys::Scale& k) { return k.tan; }
Vec4   Tangent(const AnimKeys::Vec4Key& k) { return k.tan; }
void SetValue(AnimKeys::Orn& k, const Orient& v) { k.orn = v; }
void SetValue(AnimKeys::Rot& k, const Vec4& v) { k.rot.axis = Vec(v.x, v.y, v.z), k.rot.roll = v.w; }
void SetValue(AnimKeys::Pos& k, const Vec& v) { k.pos = v; }
void SetValue(AnimKeys::Scale& k, const Vec& v) { k.scale = v; }
void SetValue(AnimKeys::Vec4Key& k, const Vec4& v) { k.value = v; }
void SetTangent(AnimKeys::Orn& k, const Orient& v) { k.tan = v; }
void SetTangent(AnimKeys::Rot& k, const Vec4& v) { k.tan.axis = Vec(v.x, v.y, v.z), k.tan.roll = v.w; }
void SetTangent(AnimKeys::Pos& k, const Vec& v) { k.tan = v; }
void SetTangent(AnimKeys::Scale& k, const Vec& v) { k.tan = v; }
void SetTangent(AnimKeys::Vec4Key& k, const Vec4& v) { k.tan = v; }

template <typename V> V Interp(const V& p, const V& q, Flt f, const V& pt, const V& qt, Bool linear) {
  return linear ? p + (q - p) * f : LerpTan(p, q, f, pt, qt);
}
// Orientations interpolate dir and perp apart and are made orthonormal again.
Orient Interp(const Orient& p, const Orient& q, Flt f, const Orient& pt, const Orient& qt, Bool linear) {
  // Halfway between dir (1, 0, 0) and (0, 1, 0) a lerp gives (0.5, 0.5, 0), of length 0.71, and
  // perp drifts on its own. Without fix() the result would scale and skew whatever it orients.
  Orient o(Interp(p.dir, q.dir, f, pt.dir, qt.dir, linear), Interp(p.perp, q.perp, f, pt.perp, qt.perp, linear));
  o.fix();
  return o;
}
template <typename K> auto InterpKeys(const K& p, const K& q, Flt f, Bool linear) {
  return Interp(Value(p), Value(q), f, Tangent(p), Tangent(q), linear);
}

// --- evaluation ---
// Where the track stands at p.time: false for no keys; else either one key
// (a == b, taken as stored) or keys a -> b with fraction f.
template <typename K> Bool Locate(const Mems<K>& keys, const AnimParams& p, Int& a, Int& b, Flt& f) {
  const Int n = keys.elms();
  if (!n) return false;
  f = 0;
  // A lone key holds for every time, looping or not.
  if (n == 1) return a = b = 0, true;
  const Flt t = p.time, first = keys[0].time, last = keys[n - 1].time;
  if (t <= first || t >= last) {
    // Length 0 would wrap by dividing by it: such a track does not loop.
    if (!p.loop || !(p.length > 0)) {
      // Without a loop the track holds its first key before the start and its last key after the
      // end.
      a = b = t <= first ? 0 : n - 1;
      return true;
    }
    // In a loop the gap between the last key and the first is one more segment, running over the
    // end of the track. With length 2 and keys from 0.5 to 1.5 the span is 1: time 1.75 gives f =
    // 0.25 and time 0.25 gives f = 0.75.
    a = n - 1, b = 0;
    Flt span = p.length - last + first;
    // The span is 0 when the keys reach from 0 to length exactly; f then stays 0 and the last
    // key's value is used.
    if (span != 0) f = (t >= last ? t - last : p.length - last + t) / span;
    return true;
  }
  // The search ends with lo at the first key later than t. For times 0, 1, 2, 3 and t = 1 it ends
  // at 2, so the pair is 1 -> 2 with f = 0: a time right on a key begins the segment after it. The
  // keys must be in time order.
  Int lo = 0, hi = n - 1;
  while (lo <= hi) {
    Int m = (lo + hi) / 2;
    if (t < keys[m].time) hi = m - 1;
    else lo = m + 1;
  }
  // first < t < last keeps lo inside 1..n-1 for ordered times; a NaN time
  // (in the keys or asked for) could leave it outside.
  lo = Mid(lo, 1, n - 1);
  a = lo - 1, b = lo;
  Flt d = keys[b].time - keys[a].time;
  if (d != 0) f = (t - keys[a].time) / d;
  return true;
}

// out is written only on success, so a caller can fill it with a default beforehand. A single
// located key is copied as stored, without passing through interpolation or fix().
template <typename K, typename V> Bool Evaluate(const Mems<K>& keys, const AnimParams& p, Bool linear, V& out) {
  Int a, b;
  Flt f;
  if (!Locate(keys, p, a, b, f)) return false;
  out = a == b ? Value(keys[a]) : InterpKeys(keys[a], keys[b], f, linear);
  return true;
}

// --- tangents ---
Orient TangentOf(const Orient& prev, const Orient& next) {
  return Orient(GetTangentDir(prev.dir, next.dir), GetTangentDir(prev.perp, next.perp));
}
Vec  TangentOf(const Vec& prev, const Vec& next) { return GetTangent(prev, next); }
Vec4 TangentOf(const Vec4& prev, const Vec4& next) { return GetTangent(prev, next); }

// The argument serves only to pick the overload; its value is ignored.
Orient Zero(const Orient&) { return Orient().zero(); }
Vec    Zero(const Vec&) { return Vec(0, 0, 0); }
Vec4   Zero(const Vec4&) { return Vec4(0, 0, 0, 0); }

// Each tangent comes from the values of the two neighbours, not from the key's own value or any
// key time. With four keys in a loop, key 0 uses keys 3 and 1; without a loop, keys 0 and 3 lack a
// neighbour and get a zero tangent. The array must already be in time order.
template <typename K> void Tangents(Mems<K>& keys, Bool loop) {
  const Int n = keys.elms();
  for (Int k = 0; k < n; k++) {
    Int prev = k - 1, next = k + 1;
    if (prev < 0) prev = loop ? n - 1 : -1;
    if (next >= n) next = loop ? 0 : -1;
    auto tan = Zero(Value(keys[k]));
    if (n > 1 && prev >= 0 && next >= 0) tan = TangentOf(Value(keys[prev]), Value(keys[next]));
    SetTangent(keys[k], tan);
  }
}

// --- reduction ---
Flt Distance(const AnimKeys::Pos& a, const AnimKeys::Pos& b) { return Dist2(a.pos, b.pos); }
// An orientation differs by the larger of its two angles, so a pure roll, which leaves dir alone,
// still counts through perp.
Flt Distance(const AnimKeys::Orn& a, const AnimKeys::Orn& b) {
  return Max(AbsAngleBetween(a.orn.dir, b.orn.dir), AbsAngleBetween(a.orn.perp, b.orn.perp));
}
// The axis that differs most decides: (1, 1, 1) against (1.1, 0.8, 1) gives 0.2.
Flt Distance(const AnimKeys::Scale& a, const AnimKeys::Scale& b) { return (a.scale - b.scale).abs().max(); }
Flt Distance(const AnimKeys::Vec4Key& a, const AnimKeys::Vec4Key& b) { return (a.value - b.value).abs().max(); }

// Drops inner keys that lie within tol of up to two neighbours on either side. The second
// neighbours keep a slow drift alive: for values 0, 1, 2, 3 and tol 1, key 1 is within 1 of both
// direct neighbours but 2 away from key 3, so it stays. After a removal i is not advanced, because
// the next key has moved into its place.
template <typename K, typename Neutral> void Reduce(Mems<K>& keys, Flt tol, Neutral neutral) {
  for (Int i = 1; i < keys.elms() - 1;) {
    const Int n = keys.elms();
    Flt d = Max(Distance(keys[i], keys[i - 1]), Distance(keys[i], keys[i + 1]));
    if (i >= 2) d = Max(d, Distance(keys[i], keys[i - 2]));
    if (i + 2 < n) d = Max(d, Distance(keys[i], keys[i + 2]));
    if (d <= tol) keys.remove(i);
    else i++;
  }
  if (keys.elms() == 3 && Max(Distance(keys[1], keys[0]), Distance(keys[1], keys[2])) <= tol) keys.remove(1);
  // Two keys that agree become one constant key, the earlier of the two.
  if (keys.elms() == 2 && Distance(keys[0], keys[1]) <= tol) keys.remove(1);
  // A lone key of neutral value is dropped as well, leaving the array empty, and evaluating it
  // then returns false.
  if (keys.elms() == 1 && neutral(keys[0])) keys.remove(0);
}

// --- clipping ---
template <typename K> void ClipEnds(Mems<K>& keys, Flt start, Flt end, Bool linear) {
  // A single key has no segment to cut; ShiftInto later clamps its time into the range.
  const Int n = keys.elms();
  if (n < 2) return;
  Int d = -1, g = -1;
  // Scanning backwards leaves d at the first key past end and g at the last key before start,
  // given keys in time order.
  for (Int i = n - 1; i >= 0; i--) {
    if (keys[i].time > end) d = i;
    if (g < 0 && keys[i].time < start) g = i;
  }
  // Equal key times give fraction 0 rather than dividing by zero.
  auto fraction = [](Flt at, Flt t0, Flt t1) { return t1 != t0 ? Sat((at - t0) / (t1 - t0)) : 0.0f; };
  // The first key past end becomes the boundary key, unless the key before it already lies within
  // 0.05 of end. With end = 2 and keys at 1.5 and 2.5, the key at 2.5 takes the value at fraction
  // 0.5 and moves to 2; a key at 1.96 would do instead.
  if (d >= 0 && !(d > 0 && keys[d - 1].time >= end - 0.05f)) {
    if (d > 0) SetValue(keys[d], InterpKeys(keys[d - 1], keys[d], fraction(end, keys[d - 1].time, keys[d].time), linear));
    // The time changes only after the value is computed, since the fraction needs the old time.
    keys[d].time = end;
  }
  // The same at the start, reading a neighbour that may have just been moved to end. Linear keys 0
  // at time 0 and 40 at time 4, clipped to 1..2, first give 20 at time 2, then fraction 0.5
  // between 0 and 20 gives 10 at time 1.
  if (g >= 0 && !(g + 1 < n && keys[g + 1].time <= start + 0.05f)) {
    if (g + 1 < n)
      SetValue(keys[g], InterpKeys(keys[g], keys[g + 1], fraction(start, keys[g].time, keys[g + 1].time), linear));
    keys[g].time = start;
  }
  for (Int i = keys.elms() - 1; i >= 0; i--)
    if (keys[i].time < start || keys[i].time > end) keys.remove(i);
}

// Makes start the new time 0. Clipping to 1..3 moves a key at 1.5 to 0.5, and a lone key at 5,
// which ClipEnds leaves alone, to 2.
template <typename K> void ShiftInto(Mems<K>& keys, Flt start, Flt end) {
  for (Int i = 0; i < keys.elms(); i++) keys[i].time = Mid(keys[i].time, start, end) - start;
}

// std::sort is not stable, so keys of equal time may end up in either order.
template <typename K> void SortKeys(Mems<K>& keys) {
  std::sort(keys.data(), keys.data() + keys.elms(), [](const K& a, const K& b) { return a.time < b.time; });
}

// Mirroring the times turns their order round, so the array is reversed to keep them ascending:
// with length 2, times 0, 0.5, 2 become 2, 1.5, 0 and are stored as 0, 1.5, 2.
template <typename K> void ReverseKeys(Mems<K>& keys, Flt length) {
  for (Int i = 0; i < keys.elms(); i++) keys[i].time = length - keys[i].time;
  std::reverse(keys.data(), keys.data() + keys.elms());
}

// f is called with five different array types, so callers pass a generic lambda.
template <typename F> void EachArray(AnimKeys& k, F f) { f(k.orns), f(k.rots), f(k.poss), f(k.scales), f(k.vec4s); }
} // namespace

AnimKeys& AnimKeys::del() {
  orns.del(), rots.del(), poss.del(), scales.del(), vec4s.del();
  return *this;
}

Bool AnimKeys::orn(Orient& out, const AnimParams& p) const { return Evaluate(orns, p, p.linear, out); }
Bool AnimKeys::rot(AxisRoll& out, const AnimParams& p) const {
  Vec4 v;
  if (!Evaluate(rots, p, p.linear, v)) return false;
  out.axis = Vec(v.x, v.y, v.z), out.roll = v.w;
  return true;
}
Bool AnimKeys::pos(Vec& out, const AnimParams& p) const { return Evaluate(poss, p, p.linear, out); }
Bool AnimKeys::scale(Vec& out, const AnimParams& p) const { return Evaluate(scales, p, p.linear, out); }
Bool AnimKeys::vec4(Vec4& out, const AnimParams& p) const { return Evaluate(vec4s, p, true, out); }

AnimKeys& AnimKeys::sortFrames() {
  EachArray(*this, [](auto& keys) { SortKeys(keys); });
  return *this;
}

// Overwrites the stored tangents of all five arrays, so it belongs after any change to key values
// or key order.
AnimKeys& AnimKeys::setTangents(Bool loop) {
  EachArray(*this, [loop](auto& keys) { Tangents(keys, loop); });
  return *this;
}

// Distance for positions is squared, so their tolerance is squared too: 0.0002 becomes 0.00000004.
// Rotation keys are not reduced.
AnimKeys& AnimKeys::optimize(Flt orn_tol, Flt pos_tol, Flt scale_tol, Flt vec4_tol) {
  const Flt pos_tol2 = pos_tol * pos_tol;
  Reduce(poss, pos_tol2, [pos_tol2](const Pos& k) { return Dist2(k.pos, Vec(0, 0, 0)) <= pos_tol2; });
  // A lone orientation key is kept whatever its value, as the neutral test refuses each one.
  Reduce(orns, orn_tol, [](const Orn&) { return false; });
  // The neutral scale value is 0 on every axis here, while a neutral 4-component value is 1 in
  // every component.
  Reduce(scales, scale_tol, [scale_tol](const Scale& k) { return Abs(k.scale).max() <= scale_tol; });
  Reduce(vec4s, vec4_tol, [vec4_tol](const Vec4Key& k) { return Abs(k.value - Vec4(1, 1, 1, 1)).max() <= vec4_tol; });
  return *this;
}

// The order matters: the ends are cut in the old times, then the times are shifted, and the
// tangents are rebuilt once the boundary keys have their new values. Swapped bounds are accepted.
AnimKeys& AnimKeys::clip(Flt start, Flt end, Bool loop, Bool linear) {
  if (start > end) std::swap(start, end);
  EachArray(*this, [&](auto& keys) { ClipEnds(keys, start, end, linear); });
  EachArray(*this, [&](auto& keys) { ShiftInto(keys, start, end); });
  setTangents(loop);
  return optimize(0.001f, 0.0002f, 0.0002f, 0.01f);
}

// --- time and value edits ---
AnimKeys& AnimKeys::offsetTime(Flt offset, Flt length) {
  // Length 0 has nothing to wrap into: the times are only shifted.
  EachArray(*this, [&](auto& keys) {
    // With length 2 and offset 0.5, a key at 1.8 wraps to 0.3 and so falls before keys it used to
    // follow, which is why the arrays are sorted afterwards.
    for (Int i = 0; i < keys.elms(); i++) keys[i].time = WrapTime(keys[i].time + offset, length);
  });
  return sortFrames();
}

AnimKeys& AnimKeys::reverse(Flt length) {
  EachArray(*this, [&](auto& keys) { ReverseKeys(keys, length); });
  return *this;
}

AnimKeys& AnimKeys::scaleTime(Flt factor) {
  EachArray(*this, [&](auto& keys) {
    // A positive factor keeps the keys in order, so no sorting follows.
    for (Int i = 0; i < keys.elms(); i++) keys[i].time *= factor;
  });
  return *this;
}

AnimKeys& AnimKeys::scale(Flt factor) {
  // A Hermite curve is linear in its values and tangents together, so scaling both by one factor
  // scales the whole path without changing its shape.
  for (Int i = 0; i < poss.elms(); i++) poss[i].pos *= factor, poss[i].tan *= factor;
  return *this;
}

AnimKeys& AnimKeys::mirrorX() {
  for (Int i = 0; i < orns.elms(); i++) orns[i].orn.mirrorX(), orns[i].tan.mirrorX();
  for (Int i = 0; i < rots.elms(); i++)
    for (AxisRoll* r : {&rots[i].rot, &rots[i].tan}) r->axis.y = -r->axis.y, r->axis.z = -r->axis.z, r->roll = -r->roll;
  for (Int i = 0; i < poss.elms(); i++) poss[i].pos.x = -poss[i].pos.x, poss[i].tan.x = -poss[i].tan.x;
  return *this;
}

AnimKeys& AnimKeys::mirror(Int axis) {
  // As an unsigned number a negative axis becomes huge, so one comparison rejects both ends of the
  // range.
  if (UInt(axis) > 2) return *this;
  for (Int i = 0; i < orns.elms(); i++) orns[i].orn.mirror(axis), orns[i].tan.mirror(axis);
  // A rotation axis is a pseudo-vector: mirrored, its components along the
  // plane flip and the one across it stays, and every turn runs the other way.
  for (Int i = 0; i < rots.elms(); i++)
    for (AxisRoll* r : {&rots[i].rot, &rots[i].tan}) {
      // For axis 1 an axis of (1, 2, 3) becomes (-1, 2, -3). Its length, the angle, is unchanged.
      for (Int c = 0; c < 3; c++)
        if (c != axis) r->axis[c] = -r->axis[c];
      r->roll = -r->roll;
    }
  for (Int i = 0; i < poss.elms(); i++) poss[i].pos[axis] = -poss[i].pos[axis], poss[i].tan[axis] = -poss[i].tan[axis];
  return *this;
}

// --- rotation <-> orientation ---
AnimKeys& AnimKeys::convertRotToOrn(const Skeleton& skel, Int bone, Bool loop) {
  // Nothing is touched when there are no rotation keys or the bone index is invalid; otherwise any
  // orientation keys present are replaced.
  if (!rots.elms() || (bone != -1 && UInt(bone) >= UInt(skel.bones.elms()))) return *this;
  orns.setNum(rots.elms());
  const SkelBone* b = bone >= 0 ? &skel.bones[bone] : null;
  // A bone without a parent stores 255, which fails this range test in a skeleton of up to 255
  // bones.
  const SkelBone* parent = b && b->parent < skel.bones.elms() ? &skel.bones[b->parent] : null;
  const Matrix3   P = parent ? Matrix3(parent->orient()) : Matrix3(1);
  for (Int i = 0; i < rots.elms(); i++) {
    const Rot& r = rots[i];
    Orn&       o = orns[i];
    o.time = r.time;
    Vec axis = r.rot.axis;
    // normalize() returns the former length, which is the angle: (0, 0, 0.5) is a turn of 0.5
    // about z. At angle 0 the axis has no direction, so the turn is skipped below.
    Flt angle = axis.normalize();
    Matrix3 m;
    if (!b) {
      m.setRotateZ(r.rot.roll);
      if (angle) m.rotate(axis, angle);
      o.orn = Orient(m);
    } else {
      Orient B = b->orient();
      // The key's axis is relative to the parent, while the bone's own orientation is in the
      // skeleton's space. The axis is brought there by P, and the result is divided by P again so
      // that the stored key is relative to the parent.
      if (parent) axis *= P;
      // The roll about the bone's direction comes first and the turn about the axis second;
      // swapping them would give another orientation.
      m.setRotate(B.dir, r.rot.roll);
      if (angle) m.rotate(axis, angle);
      B.transform(m, false);
      if (parent) B /= P;
      o.orn = B;
    }
  }
  rots.del();
  // The loop fills only times and orientations; the tangents of the new keys get their values
  // here.
  return setTangents(loop);
}

AnimKeys& AnimKeys::convertOrnToRot(const Skeleton& skel, Int bone, Bool loop) {
  if (!orns.elms() || (bone != -1 && UInt(bone) >= UInt(skel.bones.elms()))) return *this;
  // start is the pose the rotations are measured from: identity for the root, otherwise the bone's
  // skeleton orientation made relative to its parent, the same space the orientation keys use.
  Orient start;
  start.identity();
  if (bone >= 0) {
    const SkelBone& b = skel.bones[bone];
    start = b.orient();
    if (b.parent < skel.bones.elms()) start /= Matrix3(skel.bones[b.parent].orient());
  }
  rots.setNum(orns.elms());
  for (Int i = 0; i < orns.elms(); i++) {
    rots[i].time = orns[i].time;
    rots[i].rot.from(start, orns[i].orn);
  }
  orns.del();
  return setTangents(loop);
}
} // namespace MV
