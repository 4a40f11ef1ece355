// Game::Obj: the base of the world's objects as the renderer's lists see
// them. In the prepare pass an object says which of its own draws it wants
// (bit 1 << RENDER_MODE each); the lists call those draws at their passes.
// The bases draw nothing: the object kinds override what they need.
#pragma once
#include "base/types.h"

namespace MV {
struct Vec;
namespace Game {
struct Obj {
  virtual ~Obj();
  virtual UInt drawPrepare(); // the custom draws wanted; none
  virtual void drawSolid() {}
  virtual void drawAmbient() {}
  virtual void drawOverlay() {}
  virtual void drawPalette() {}
  virtual void drawPalette1() {}
  virtual void drawOutline() {}
  virtual void drawBehind() {}
  virtual void drawBlend() {}
};

// Files the object's custom draws into the lists by its drawPrepare mask
// (the blend record at `pos`); nothing while object callbacks are suppressed.
void DrawPrepareObj(Obj& obj, const Vec& pos);
} // namespace Game
} // namespace MV
