// The value types of the physics runtime's interface: scalars, vectors,
// 3×3 matrices whose columns are the axes, poses and bounds.
#pragma once
#include <cstdint>

namespace Platform::PhysX {
typedef uint8_t  NxU8;
typedef uint16_t NxU16;
typedef uint32_t NxU32;
typedef int32_t  NxI32;
typedef float    NxReal;

typedef NxU16 NxCollisionGroup; // shape collision groups, 0..31
typedef NxU16 NxActorGroup;     // actor groups of the contact pair flags
typedef NxU16 NxDominanceGroup; // 0..31
typedef NxU16 NxMaterialIndex;  // 0 is the scene's default material

struct NxVec3 {
  NxReal x = 0, y = 0, z = 0;
  constexpr NxVec3() = default;
  constexpr NxVec3(NxReal x, NxReal y, NxReal z) : x(x), y(y), z(z) {}
  bool operator==(const NxVec3& o) const { return x == o.x && y == o.y && z == o.z; }
};

// M[row][column]; column c is axis c of the frame (x, y, z).
struct NxMat33 {
  NxReal M[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  NxVec3 column(int c) const { return NxVec3(M[0][c], M[1][c], M[2][c]); }
  void setColumn(int c, const NxVec3& v) { M[0][c] = v.x; M[1][c] = v.y; M[2][c] = v.z; }
};

// A pose: the orientation, then the position t.
struct NxMat34 {
  NxMat33 M;
  NxVec3  t;
};

struct NxBounds3 {
  NxVec3 min, max;
};

// A spring toward targetValue, with a damper (joint springs, wheel suspensions).
struct NxSpringDesc {
  NxReal spring = 0, damper = 0, targetValue = 0;
  constexpr NxSpringDesc() = default;
  constexpr NxSpringDesc(NxReal s, NxReal d = 0, NxReal t = 0) : spring(s), damper(d), targetValue(t) {}
};
} // namespace Platform::PhysX
