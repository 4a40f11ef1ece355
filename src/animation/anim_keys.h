// AnimKeys: the keyframes of one animated track (an animation's root or one
// of its bones): five arrays of time-stamped keys, each with a tangent for
// cubic Hermite interpolation, their evaluation at a time and the editing
// operations importers and the editor apply to tracks.
#pragma once
#include "base/mems.h"
#include "math/orient.h"
#include "math/vec4.h"

namespace MV {
struct File;
struct Skeleton;

// The parameters of one evaluation.
struct AnimParams {
  Bool loop = false;   // the time is already wrapped into 0..length
  Bool linear = false; // lerp instead of Hermite
  Bool replace = false;
  Flt  length = 0, time = 0, blend = 1, blendInv = 0;
};

struct AnimKeys {
  struct Orn { Flt time; Orient orn, tan; };
  struct Rot { Flt time; AxisRoll rot, tan; };
  struct Pos { Flt time; Vec pos, tan; };
  struct Scale { Flt time; Vec scale, tan; };
  struct Vec4Key { Flt time; Vec4 value, tan; };

  Mems<Orn>     orns;
  Mems<Rot>     rots;
  Mems<Pos>     poss;
  Mems<Scale>   scales;
  Mems<Vec4Key> vec4s;

  Bool is() const { return orns.elms() || rots.elms() || poss.elms() || scales.elms() || vec4s.elms(); }
  AnimKeys& del();

  // The track at p.time; false (out untouched) when the array has no keys.
  // A looping track of length 0 is evaluated as not looping. 4-component
  // values are always lerped.
  Bool orn(Orient& out, const AnimParams& p) const;
  Bool rot(AxisRoll& out, const AnimParams& p) const;
  Bool pos(Vec& out, const AnimParams& p) const;
  Bool scale(Vec& out, const AnimParams& p) const;
  Bool vec4(Vec4& out, const AnimParams& p) const;

  AnimKeys& sortFrames();
  AnimKeys& setTangents(Bool loop);
  AnimKeys& optimize(Flt orn_tol, Flt pos_tol, Flt scale_tol, Flt vec4_tol);
  AnimKeys& clip(Flt start, Flt end, Bool loop, Bool linear);
  AnimKeys& offsetTime(Flt offset, Flt length);
  AnimKeys& reverse(Flt length);
  AnimKeys& scaleTime(Flt factor);
  AnimKeys& scale(Flt factor); // position values and tangents
  AnimKeys& mirrorX();
  // On the plane normal to axis 0 (x), 1 (y) or 2 (z): that component of the
  // positions negated, the orientations and rotations turned to match
  // (axis 0 is mirrorX); twice on one axis restores the keys.
  AnimKeys& mirror(Int axis);
  // bone -1 is the root track.
  AnimKeys& convertRotToOrn(const Skeleton& skel, Int bone, Bool loop);
  AnimKeys& convertOrnToRot(const Skeleton& skel, Int bone, Bool loop);

  // The track block of animation files: five u16 counts, then the keys.
  Bool saveData(File& f) const;
  // The blocks of file versions 3 (orientation, rotation, position), 4 (and
  // scales of one Flt per axis) and 5; counts are checked against the bytes
  // left before anything is allocated.
  Bool loadData(File& f, UInt version);
};

static_assert(sizeof(AnimKeys::Orn) == 52 && sizeof(AnimKeys::Rot) == 36 && sizeof(AnimKeys::Pos) == 28 &&
              sizeof(AnimKeys::Scale) == 28 && sizeof(AnimKeys::Vec4Key) == 36);

// Key records are field-by-field readers and writers shared with the old
// animation file versions.
Bool GetKey(File& f, AnimKeys::Orn& k);
Bool GetKey(File& f, AnimKeys::Rot& k);
Bool GetKey(File& f, AnimKeys::Pos& k);
Bool GetKey(File& f, AnimKeys::Scale& k);
Bool GetKey(File& f, AnimKeys::Vec4Key& k);

// Wraps a looping time into 0..length (negative times forward).
inline Flt WrapTime(Flt t, Flt length) { return length > 0 ? length * (t / length - std::floor(t / length)) : t; }
} // namespace MV
