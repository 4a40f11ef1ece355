// VtxFull: one vertex with every value a vertex can carry, for building,
// clipping and interpolating vertices. It has no flag and no duplicate index.
#pragma once
#include "math/color.h"
#include "math/vec.h"

namespace MV {
struct Matrix;
struct Matrix3;
struct MeshBase;

struct VtxFull {
  Vec   pos, nrm, tan, bin, hlp; // position, normal, tangent, binormal, second position
  Vec2  tex0, tex1, tex2;        // texture coordinate sets
  Color color;
  VecB4 material;                // weights of the four material slots
  VecB4 matrix;                  // bone indices
  Flt   blend, size;             // weight of matrix.x; point size

  // Every value zeroed, then those the mesh holds for vertex i (when i is a vertex).
  VtxFull& from(const MeshBase& mesh, Int i);
  // Writes the values the mesh holds into its vertex i (nothing when i is not
  // a vertex); a vertex written this way is its own duplicate. The vertex
  // flag byte is left alone.
  void to(MeshBase& mesh, Int i) const;
  // The vertex at fraction s from a to b: values linear, the three directions
  // normalised again, colour and material weights blended per byte (rounded,
  // clamped), each bone index the larger of the two.
  VtxFull& lerp(const VtxFull& a, const VtxFull& b, Flt s);
  // a*w.x + b*w.y + c*w.z the same way; each bone index the largest of three.
  VtxFull& lerp(const VtxFull& a, const VtxFull& b, const VtxFull& c, const Vec& w);
  // Positions by m, directions by o, without normalising.
  VtxFull& mul(const Matrix& m, const Matrix3& o);
};
} // namespace MV
