// The draw of placed orientations (declared with OrientP): an arrow of 3D
// lines.
#include "graphics/draw_help.h"
#include "math/orient.h"

namespace MV {
void OrientP::draw(const Color& color) const {
  Vec d = dir * 0.05f, c = cross() * 0.05f, tip = pos + d * 3;
  DrawCorners<Vec>(color, VI_LINE, {pos, pos + d + c * 0.25f, pos, pos + d - c * 0.25f, pos, pos + d + c * 0.5f,
                                    pos, pos + d - c * 0.5f,  tip, pos + d + c * 0.5f,  tip, pos + d - c * 0.5f,
                                    tip, pos,                 pos, pos + perp * 0.02f});
}
} // namespace MV
