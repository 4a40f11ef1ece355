// The debug draws of bones, skeletons and posed skeletons: 3D lines.
#include "animation/cskeleton.h"
#include "graphics/draw_help.h"
#include "math/color.h"

namespace MV {
void SkelBone::draw(const Color& color) const {
  // Splits the bone at frac of its length and puts a square ring of corners there. With dir and
  // perp perpendicular unit vectors, length 2 and width 0.1 give P and C a length of 0.141, so
  // each corner lies 0.2 (width * length) off the axis.
  const Vec mid = pos + dir * (length * frac), P = perp * (width * length * 0.70710678f), C = Cross(dir, P);
  const Vec a = mid + P + C, b = mid + P - C, c = mid - P - C, d = mid - P + C, end = to();
  // The last pair, from pos along P, marks which way perp points.
  DrawCorners<Vec>(color, VI_LINE, {end, a, end, b, end, c, end, d, pos, a, pos, b, pos, c, pos, d,
                                    a, b, b, c, c, d, d, a, pos, pos + P});
}

void Skeleton::draw(const Color& bone_color, const Color& point_color) const {
  if (bone_color.a)
    for (Int i = 0; i < bones.elms(); i++) bones[i].draw(bone_color);
  if (point_color.a)
    for (Int i = 0; i < points.elms(); i++) points[i].orientP().draw(point_color);
}

void CSkeleton::draw(const Color& bone_color, const Color& point_color) const {
  if (!_skeleton) return;
  if (bone_color.a)
    for (Int i = 0, n = Min(_bones.elms(), _skeleton->bones.elms()); i < n; i++) {
      // A copy is transformed, so the shared skeleton keeps its own pose.
      SkelBone b = _skeleton->bones[i];
      b.transform(_bones[i].matrix()).draw(bone_color);
    }
  if (point_color.a)
    for (Int i = 0; i < _points.elms(); i++) _points[i].draw(point_color);
}
} // namespace MV
