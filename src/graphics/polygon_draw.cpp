// The debug draws of polygons (declared in math/polygon.h): the sides as
// lines, the corners as dots.
#include "graphics/vtx_ind_buf.h"
#include "math/polygon.h"

namespace MV {
namespace {
template <typename Of>
void DrawPolyT(const Memc<Vec>& poly, const Color& edge_color, const Color& vtx_color, Of of) {
  const Int n = poly.elms();
  if (!n) return;
  if (edge_color.a) {
    VI.color(edge_color);
    VI.line(of(poly[0]), of(poly[n - 1]));
    for (Int i = n - 1; i >= 1; i--) VI.line(of(poly[i]), of(poly[i - 1]));
    VI.end();
  }
  if (vtx_color.a) {
    VI.color(vtx_color);
    for (Int i = 0; i < n; i++) VI.dot(of(poly[i]), 0.007f);
    VI.end();
  }
}
} // namespace

void DrawPoly2D(const Memc<Vec>& poly, const Color& edge_color, const Color& vtx_color) {
  DrawPolyT(poly, edge_color, vtx_color, [](const Vec& v) { return v.xy(); });
}
void DrawPoly(const Memc<Vec>& poly, const Color& edge_color, const Color& vtx_color) {
  DrawPolyT(poly, edge_color, vtx_color, [](const Vec& v) { return v; });
}
} // namespace MV
