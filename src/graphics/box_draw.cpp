// The draws of boxes and oriented boxes (declared with them): 3D quads or
// lines through the batcher, by the corner numbering of Box::toCorners.
#include <initializer_list>

#include "graphics/vtx_ind_buf.h"
#include "math/obox.h"

namespace MV {
namespace {
// Forward, back, right, left, up and down.
constexpr Byte FACES[6][4] = {{7, 6, 4, 5}, {2, 3, 1, 0}, {3, 7, 5, 1}, {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};
// The edges along x, y and z.
constexpr Byte EDGES[3][4][2] = {{{0, 1}, {2, 3}, {4, 5}, {6, 7}},
                                 {{0, 2}, {1, 3}, {4, 6}, {5, 7}},
                                 {{0, 4}, {1, 5}, {2, 6}, {3, 7}}};

// The outline goes through the edges of the axes in the order given.
void Draw(const Vec (&c)[8], const Color& color, Bool fill, std::initializer_list<Int> axes) {
  VI.color(color);
  if (fill)
    for (const auto& f : FACES) VI.quad(c[f[0]], c[f[1]], c[f[2]], c[f[3]]);
  else
    for (Int axis : axes)
      for (const auto& e : EDGES[axis]) VI.line(c[e[0]], c[e[1]]);
  VI.end();
}
} // namespace

void Box::draw(const Color& color, Bool fill) const {
  Vec c[8];
  toCorners(c);
  Draw(c, color, fill, {0, 1, 2});
}

void OBox::draw(const Color& color, Bool fill) const {
  Vec c[8];
  toCorners(c);
  Draw(c, color, fill, {2, 0, 1});
}
} // namespace MV
