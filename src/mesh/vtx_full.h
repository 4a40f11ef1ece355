// VtxFull: one vertex with every value a vertex can carry, for building,
// clipping and interpolating vertices.
#pragma once
#include "math/color.h"
#include "math/vec.h"

namespace MV {
struct MeshBase;

struct VtxFull {
  Vec   pos, nrm, tan, bin, hlp; // position, normal, tangent, binormal, second position
  Vec2  tex0, tex1, tex2;        // texture coordinate sets
  Color color;
  VecB4 material;                // weights of the four material slots
  VecB4 matrix;                  // bone indices
  Flt   blend, size;             // weight of the first bone index; point size

  // The vertex at fraction s from a to b: values linear, the three directions
  // normalised again, colour and material weights blended per byte (rounded),
  // each bone index the larger of the two.
  VtxFull& lerp(const VtxFull& a, const VtxFull& b, Flt s);
  // Writes the values the mesh holds into its vertex i (nothing when i is not a vertex).
  void to(MeshBase& mesh, Int i) const;
};
} // namespace MV
