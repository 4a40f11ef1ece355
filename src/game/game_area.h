// Game::Area::Data: the custom data a game keeps with one world area. Like
// an object it may ask for its own draws in the prepare pass (bit
// 1 << RENDER_MODE: blend, palette, palette 1); the lists call them.
#pragma once
#include "base/types.h"

namespace MV {
struct Vec;
namespace Game {
struct Area {
  struct Data {
    virtual ~Data();
    virtual UInt customDrawPrepare(); // none
    virtual void customDrawBlend() {}
    virtual void customDrawPalette() {}
    virtual void customDrawPalette1() {}
  };
};

// Files the data's custom draws by its mask; the blend record is sorted by
// the area's centre at the camera's height.
void DrawPrepareArea(Area::Data& data, const Vec& centre);
} // namespace Game
} // namespace MV
