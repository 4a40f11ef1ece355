// The draws of boxes and oriented boxes (declared with them): 3D quads or
// lines through the batcher, by the corner numbering of Box::toCorners.
#include "graphics/vtx_ind_buf.h"
#include "math/obox.h"

namespace MV {
namespace {
// Forward, back, right, left, up and down.
constexpr Byte FACES[6][4] = {{7, 6, 4, 5}, {2, 3, 1, 0}, {3, 7, 5, 1}, {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};
// The edges along x, y and z.
constexpr Byte EDGES_X[4][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}};
constexpr Byte EDGES_Y[4][2] = {{0, 2}, {1, 3}, {4, 6}, {5, 7}};
constexpr Byte EDGES_Z[4][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}};

void Faces(const Vec (&c)[8]) {
  for (const auto& f : FACES) VI.quad(c[f[0]], c[f[1]], c[f[2]], c[f[3]]);
}
void Lines(const Vec (&c)[8], const Byte (&edges)[4][2]) {
  for (const auto& e : edges) VI.line(c[e[0]], c[e[1]]);
}
} // namespace

void Box::draw(const Color& color, Bool fill) const {
  Vec c[8];
  toCorners(c);
  VI.color(color);
  if (fill) Faces(c);
  else {
    Lines(c, EDGES_X);
    Lines(c, EDGES_Y);
    Lines(c, EDGES_Z);
  }
  VI.end();
}

void OBox::draw(const Color& color, Bool fill) const {
  Vec c[8];
  toCorners(c);
  VI.color(color);
  if (fill) Faces(c);
  else {
    Lines(c, EDGES_Z);
    Lines(c, EDGES_X);
    Lines(c, EDGES_Y);
  }
  VI.end();
}
} // namespace MV
