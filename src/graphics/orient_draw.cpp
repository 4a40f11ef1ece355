// The draw of placed orientations (declared with OrientP): an arrow of 3D
// lines.
#include "graphics/vtx_ind_buf.h"
#include "math/orient.h"

namespace MV {
void OrientP::draw(const Color& color) const {
  Vec d = dir * 0.05f, c = cross() * 0.05f, tip = pos + d * 3;
  const Vec lines[16] = {pos, pos + d + c * 0.25f, pos, pos + d - c * 0.25f, pos, pos + d + c * 0.5f,
                         pos, pos + d - c * 0.5f,  tip, pos + d + c * 0.5f,  tip, pos + d - c * 0.5f,
                         tip, pos,                 pos, pos + perp * 0.02f};
  VI.color(color);
  VI.setType(VI_3D_FLAT, VI_LINE);
  if (Vec* v = static_cast<Vec*>(VI.addVtx(16)))
    for (Int i = 0; i < 16; i++) v[i] = lines[i];
  VI.end();
}
} // namespace MV
