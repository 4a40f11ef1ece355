#include "options_look.h"

#include "graphics/image.h"

using namespace MV;

namespace MVGameData {
namespace {
// A dark, half-clear box with a light frame `frame` pixels wide; with
// `mark`, a light square in its middle (the ticked check box).
bool WriteBox(Out& out, const std::string& name, Int w, Int h, Int frame, Bool mark) {
  Image img;
  if (!img.createSoftTry(w, h, 1, IMAGE_R8G8B8A8)) return out.done(name, false);
  const Color edge(225, 215, 190, 255), fill(25, 20, 15, 170), tick(235, 225, 200, 255);
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) {
      const Bool onFrame = x < frame || y < frame || x >= w - frame || y >= h - frame;
      const Bool inMark = mark && x >= w / 4 && x < w - w / 4 && y >= h / 4 && y < h - h / 4;
      img.color(x, y, onFrame ? edge : inMark ? tick : fill);
    }
  return out.saveTexture(name, img);
}
} // namespace

bool WriteOptionsLook(Out& out) {
  return WriteBox(out, "gui/text/button.gfx", 64, 16, 1, false) &&
         WriteBox(out, "gui/text/checkbox1.gfx", 16, 16, 2, false) &&
         WriteBox(out, "gui/text/checkbox2.gfx", 16, 16, 2, true);
}
} // namespace MVGameData
