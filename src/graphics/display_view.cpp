// The screen space and the current 3D view: the main viewport, the
// conversions between screen space, pixels and texture
// coordinates, the aspect of the screen, the 2D coordinates constant and the
// level-of-detail terms that follow the field of view.
// Section index: views; aspect; conversions; levels of detail.
#include <cmath>

#include "base/app.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/shader_param.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

// --- views --------------------------------------------------------------------------------------
Display& Display::view(const RectI& rect, Flt from, Flt range, const Vec2& fov, FOV_MODE mode) {
  if (mode > FOV_ORTHO_XY) mode = FOV_ORTHO_XY;
  // 1-2.
  DisplayViewport& v = MainViewport;
  {
    // The lock covers only the viewport and the device; the fields below are written after it is
    // released.
    CritSectLock guard(lock);
    v.set(rect, from, range, fov, mode);
    v.apply();
    v.setCoords();
    v.setShader(true);
  }
  // 3.
  _viewRect = v.rect;
  _viewRectI = v.recti;
  _viewFrom = v.from;
  _viewRange = v.range;
  _viewFovX = v.fov.x;
  _viewFovY = v.fov.y;
  _viewFovMode = v.fov_mode;
  // Keeps the angle as the caller gave it, on the axis the mode names, while the fields above take
  // what the viewport made of the request.
  _viewFov = (mode == FOV_X || mode == FOV_ORTHO_X) ? fov.x : fov.y;
  // 4. The camera's screen projection: tangent (or half size) over the
  // view's half extent in screen units.
  Flt hx = _w, hy = _h, ux = _unscaledW, uy = _unscaledH;
  // Example: on a 1600 pixel wide screen with _w 1.6, a view 800 pixels wide has kx 0.5 and a half
  // extent of 0.8. Without valid sizes the full extents stay, which avoids a division by zero.
  if (_x > 0 && _y > 0 && v.recti.w() > 0 && v.recti.h() > 0) {
    Flt kx = Flt(v.recti.w()) / _x, ky = Flt(v.recti.h()) / _y;
    hx *= kx;
    hy *= ky;
    ux *= kx;
    uy *= ky;
  }
  _projFactor.set(v.fov_tan.x / hx, v.fov_tan.y / hy);
  _projFactorUnscaled.set(v.fov_tan.x / ux, v.fov_tan.y / uy);
  // 5.
  coordsUpdate();
  // Must follow step 3, as it reads the new _viewFovY and _viewFovMode.
  lodUpdate();
  return *this;
}

Display& Display::view(const Rect& rect, Flt from, Flt range, const Vec2& fov, FOV_MODE mode) {
  return view(screenToPixel(rect), from, range, fov, mode);
}
Display& Display::viewRect(const RectI* rect) {
  return view(rect ? *rect : RectI(0, 0, _x, _y), _viewFrom, _viewRange, Vec2(_viewFovX, _viewFovY), _viewFovMode);
}
Display& Display::viewRect(const Rect& rect) {
  RectI r = screenToPixel(rect);
  return viewRect(&r);
}
Display& Display::viewFrom(Flt from) {
  // _viewRectI goes in by reference and is overwritten in step 3, so view() must not read its rect
  // argument after that.
  return view(_viewRectI, from, _viewRange, Vec2(_viewFovX, _viewFovY), _viewFovMode);
}
Display& Display::viewRange(Flt range) {
  return view(_viewRectI, _viewFrom, range, Vec2(_viewFovX, _viewFovY), _viewFovMode);
}
Display& Display::viewFov(Flt fov, FOV_MODE mode) { return view(_viewRectI, _viewFrom, _viewRange, Vec2(fov), mode); }
Display& Display::viewForceSquarePixel(Bool on) {
  if (on != _viewForceSquarePixel) {
    _viewForceSquarePixel = on;
    view(_viewRectI, _viewFrom, _viewRange, Vec2(_viewFovX, _viewFovY), _viewFovMode);
  }
  return *this;
}

void Display::coordsUpdate() {
  ShaderParam* p = _created ? FindShaderParam("Coords") : null;
  const RectI& r = MainViewport.recti;
  if (!p || r.w() <= 0 || r.h() <= 0) return;
  // scale() / _unscaledW equals 1 / _w, so x from -_w to _w becomes -1 to 1. The 1 / vw and 1 / vh
  // terms below are half a pixel in that space, the offset Direct3D 9 needs to line texels up with
  // pixels.
  Flt vw = Flt(r.w()), vh = Flt(r.h()), sx = scale() / _unscaledW, sy = scale() / _unscaledH;
  if (!MainViewport.partial) {
    p->set(Vec4(sx, sy, -1 / vw, 1 / vh));
  } else {
    // Screen coordinates keep addressing the same place of the whole target.
    Flt kx = Renderer.resW / vw, ky = Renderer.resH / vh;
    Flt cx = MainViewport.center.x, cy = MainViewport.center.y;
    // Example for the left half of a 1600 pixel target with _w 1.6: kx is 2, sx 0.625 and cx -0.8,
    // so x -1.6 maps to -1 and x 0 to 1, before the half pixel shift.
    p->set(Vec4(kx * sx, ky * sy, -kx * cx * sx - 1 / vw, -ky * cy * sy + 1 / vh));
  }
}

// --- aspect -----------------------------------------------------------------------------------------
static Flt DesktopAspect() {
  Int dw = App.desktopW(), dh = App.desktopH();
  return dw > 0 && dh > 0 ? Flt(dw) / dh : 1.3333334f;
}

Display& Display::aspectMode(ASPECT_MODE mode) {
  // The unsigned comparison also catches negative values, which become ASPECT_SMALLER.
  Int m = UInt(mode) > ASPECT_SMALLER ? ASPECT_SMALLER : mode;
  if (m != _aspectMode) {
    _aspectMode = m;
    // No computed aspect is 0, so this gets aspectDisplay() past its test for an unchanged value.
    _aspectDisplay = 0;
    aspectDisplay(_aspectDisplayWant);
  }
  return *this;
}

Display& Display::aspectDisplay(Flt a) {
  // 1.
  _aspectDisplayWant = a >= 0 ? a : 0;
  Flt aspect = a > 0.0002f ? a : DesktopAspect();
  // 2.
  if (aspect == _aspectDisplay) return *this;
  _aspectDisplay = aspect;
  if (!_created) return *this;
  // 3.
  Flt d = DesktopAspect(), m = _x > 0 && _y > 0 ? Flt(_x) / _y : d;
  // In a window the pixel shape comes from the desktop. With a desktop of 1.7778 on a display of
  // 1.6, an 800x600 window gives 1.3333 / 1.7778 * 1.6 = 1.2.
  Flt g = _full ? aspect : m / d * aspect;
  switch (_aspectMode) {
    case ASPECT_Y: _unscaledH = 1; _unscaledW = g; break;
    case ASPECT_X: _unscaledW = 1; _unscaledH = 1 / g; break;
    default:
      // The shorter half extent becomes 1: g 0.75 gives a width of 1 and a height of 1.3333.
      if (g >= 1) { _unscaledH = 1; _unscaledW = g; }
      else { _unscaledW = 1; _unscaledH = 1 / g; }
      break;
  }
  // 4.
  Flt old_w = _w, old_h = _h;
  _w = _unscaledW / scale();
  _h = _unscaledH / scale();
  _screenAspect = _unscaledW / _unscaledH;
  _pixelAspect = _full ? aspect / m : aspect / d;
  // 5.
  screenChanged(old_w, old_h);
  return *this;
}

// The view is set first so that the callbacks find it already matching the new size. They are
// skipped when there was no earlier size to convert from.
void Display::screenChanged(Flt old_w, Flt old_h) {
  view(RectI(0, 0, _x, _y), _viewFrom, _viewRange, Vec2(_viewFovX, _viewFovY), _viewFovMode);
  if (old_w > 0 && old_h > 0) {
    if (GraphicsDisplayHooks.guiScreenChanged) GraphicsDisplayHooks.guiScreenChanged(old_w, old_h);
    if (screenChangedFunc) screenChangedFunc(old_w, old_h);
  }
}

// --- conversions -------------------------------------------------------------------------------------
RectI Display::screenToPixel(const Rect& r) const {
  Flt kx = _x / (2 * _w), ky = _y / (2 * _h);
  // Rounds outward so that partly covered pixels are included, and flips y because pixel rows
  // count downwards. With _w 1.6 and _x 1600, x from 0 to 0.101 becomes 800 to 851.
  return RectI(Floor((r.min.x + _w) * kx), Floor((_h - r.max.y) * ky), Ceil((r.max.x + _w) * kx),
               Ceil((_h - r.min.y) * ky));
}
Rect Display::pixelToScreen(const Rect& r) const {
  Vec2 lu = pixelToScreen(Vec2(r.min.x, r.max.y)), rd = pixelToScreen(Vec2(r.max.x, r.min.y));
  return Rect(lu.x, lu.y, rd.x, rd.y);
}
Rect Display::pixelToScreen(const RectI& r) const {
  return pixelToScreen(Rect(Flt(r.min.x), Flt(r.min.y), Flt(r.max.x), Flt(r.max.y)));
}
void Display::screenAlignToPixel(Vec2& s) const {
  screenAlignToPixelX(s.x);
  // The small offset settles near-ties upwards on the screen: with _h 1 and _y 1000, s.y 0.499
  // gives row 250.5, which becomes 250 and so 0.5.
  Int py = Round((_h - s.y) * _y / (2 * _h) - 0.001f);
  s.y = _h * (1 - 2 * Flt(py) / _y);
}
// Only the top left corner is aligned; the whole rectangle moves by the same amount, so its size
// is kept.
void Display::screenAlignToPixel(Rect& r) const {
  Vec2 corner(r.min.x, r.max.y), aligned = corner;
  screenAlignToPixel(aligned);
  Vec2 d = aligned - corner;
  r.min += d;
  r.max += d;
}

// --- levels of detail ------------------------------------------------------------------------------------
void Display::lodUpdate() {
  Flt c = _viewFovMode < FOV_ORTHO_Y ? 2.4f / PI : 1.4f, s = _viewFovY * c;
  // Squared because GetLodDist2() works with squared distances. A perspective angle of 1.0472
  // gives 0.8 and then 0.64.
  _lodFovScale = s * s;
  for (Int i = 0; i < 4; i++) _lodFactorsView[i] = _lodFactors[i] * _lodFovScale;
  lodSetCurrent();
}

void Display::lodSetCurrent() {
  // Picks 0 for a normal view, 1 for a mirror, 2 for shadows and 3 for both. The result is stored,
  // so this must run again when the mirror state or render mode changes.
  _lodCurrent = _lodFactorsView[(Renderer.mirror() ? 1 : 0) + (Renderer() == RM_SHADOW ? 2 : 0)];
}

Flt GetLodDist2(const Vec& pos, const Matrix& m) {
  // Divides by the squared length of the x axis, which must not be zero and stands for the scale
  // of all axes. With factor 0.64, scale 2 and distance 10 the result is 0.64 / 4 * 100 = 16.
  Flt r = D.lodCurrent() / Dot(m.x, m.x);
  // In an orthographic view distance does not change the apparent size, so it is left out.
  if (D.viewFovMode() >= FOV_ORTHO_Y) return r;
  return r * Dist2(pos * m, CamMatrix.pos);
}
} // namespace MV
