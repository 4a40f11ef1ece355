// Small helpers shared by the shape generators: resolution rules and the
// flag sets each generator keeps.
#pragma once
#include "mesh/mesh_base.h"

namespace MV::ShapeUtil {
// The vertex arrays the grid-based generators make themselves.
constexpr UInt FRAME_TEX = VTX_NRM | VTX_TAN | VTX_BIN | VTX_TEX0;
constexpr UInt TEX_ANY = VTX_TEX0 | VTX_TEX1 | VTX_TEX2;

// A resolution argument: negative takes the default, below the minimum is raised.
inline Int Res(Int value, Int def, Int min) {
  if (value < 0) value = def;
  return value < min ? min : value;
}
// A resolution without a default: anything below the minimum is raised.
inline Int Res(Int value, Int min) { return value < min ? min : value; }

// Tangents and binormals from the texture coordinates, as flags ask.
inline void FrameFromTex(MeshBase& m, UInt flags) {
  if (flags & VTX_TAN) m.setTangents();
  if (flags & VTX_BIN) m.setBinormals();
}
} // namespace MV::ShapeUtil
