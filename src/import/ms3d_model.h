// A binary MS3D model (version 4) as its file holds it: vertices,
// triangles, groups, materials, joints with their keyframes, and the
// optional comment and extra sections. Every field read is kept, including
// the ones the importer has no use for.
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "base/str.h"
#include "math/matrix.h"
#include "math/vec.h"
#include "math/vec4.h"

namespace MV {
namespace MS3D {
// Fixed 8-bit text fields keep one byte more than the file, so that a
// field filled to its end is still terminated.
struct msVertex {
  Byte flags = 0;
  Vec  pos{0, 0, 0};
  I8   bone = -1; // -1 none
  Byte references = 0;
  I8   extra_bones[3] = {-1, -1, -1};
  Byte weights[3] = {};   // percent; all 0 without the extra section
  Int  extra = 0;
};

struct msTriangle {
  UShort flags = 0;
  UShort vertex[3] = {};
  Vec    normal[3] = {};
  Flt    s[3] = {}, t[3] = {};
  Byte   smoothing = 0, group = 0;
};

struct msGroup {
  Byte         flags = 0;
  Char8        name[33] = {};
  Mems<UShort> triangles;
  I8           material = -1; // -1 none
  Str8         comment;
};

struct msMaterial {
  Char8 name[33] = {};
  Vec4  ambient{0, 0, 0, 0}, diffuse{0, 0, 0, 0}, specular{0, 0, 0, 0}, emissive{0, 0, 0, 0};
  Flt   shininess = 0, transparency = 0;
  Byte  mode = 0;
  Char8 texture[129] = {}, alpha_map[129] = {};
  Str8  comment;
};

struct msKey {
  Flt time = 0; // in frames once read
  Vec value{0, 0, 0};
};

struct msJoint {
  Byte        flags = 0;
  Char8       name[33] = {}, parent_name[33] = {};
  Vec         rotation{0, 0, 0}, position{0, 0, 0};
  Mems<msKey> rotation_keys, position_keys;
  Int         parent = -1;        // an earlier joint, or -1
  Matrix      local{1.0f};        // rest pose relative to the parent
  Matrix      absolute{1.0f};     // rest pose in model space
  Str8        comment;
  Vec         color{0, 0, 0};
};

// The rotation of the angles (radians about x, y and z), as the format
// builds it for joints and their rotation keys.
Matrix3 AngleMatrix(const Vec& angles);

struct msModel {
  Mems<msVertex>   vertices;
  Mems<msTriangle> triangles;
  Mems<msGroup>    groups;
  Mems<msMaterial> materials;
  Flt              fps = 24, current_time = 1;
  Int              total_frames = 30;
  Mems<msJoint>    joints;
  Str8             comment;
  Flt              joint_size = 1;
  Int              transparency_mode = 0;
  Flt              alpha_ref = 0.5f;

  virtual ~msModel() {}

  // Reads the file straight from disk (not through the paks), after emptying
  // what an earlier load left. False when it cannot be opened or its tag or
  // version is wrong; a file cut short still loads, what it lacks left at
  // zero, and records that would start past its end are not made. Joints are
  // set up afterwards: parents, rest local and absolute matrices.
  Bool load(const Str& name);

 private:
  void reset(); // the values before reading
};
} // namespace MS3D
} // namespace MV
