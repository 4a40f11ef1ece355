// SplitPart: one bone split while a render mesh is being divided so that no
// draw uses more bone matrices than the shader holds - which skeleton bones
// the split uses, and the bones a candidate face would add.
#pragma once
#include "base/types.h"

namespace MV {
struct SplitPart {
  static constexpr Int MAX_BONES = 60; // bone matrices one draw can use

  Int  bones = 0;      // bones used by the split
  UInt new_bones = 0;  // bones of the face under test not yet used
  Bool used[256] = {}; // per skeleton bone
  Byte new_bone[16] = {};

  // Lists the bones (bytes 0 and 1 of each of the n vertex bone words, last
  // vertex first) the split lacks; whether they still fit. More than 16 new
  // bones end the program: a face brings at most 8.
  Bool addTemp(const UInt* vtx_matrix, Int n);
  // Marks the bones of the n vertex bone words as used, counting new ones.
  void add(const UInt* vtx_matrix, Int n);
};
} // namespace MV
