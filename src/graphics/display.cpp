#include "graphics/display.h"

#include "base/cache.h"

namespace MV {
DisplayViewport MainViewport;
Matrix4 ProjMatrix;
Display D; // after the view record and the projection, which its constructor sets

// --- DisplayViewport ----------------------------------------------------------------------
DisplayViewport& DisplayViewport::set(Flt from, Flt range, const Vec2& fov, FOV_MODE mode) {
  this->from = from;
  this->range = range;
  fov_mode = mode;
  center.zero(); // the middle of the whole screen
  Flt aspect = D.w() / D.h();
  switch (mode) {
    case FOV_Y: this->fov.set(2 * std::atan(std::tan(fov.y * 0.5f) * aspect), fov.y); break;
    case FOV_X: this->fov.set(fov.x, 2 * std::atan(std::tan(fov.x * 0.5f) / aspect)); break;
    case FOV_ORTHO_Y: this->fov.set(aspect * fov.y, fov.y); break;
    case FOV_ORTHO_X: this->fov.set(fov.x, fov.x / aspect); break;
    default: this->fov = fov; break; // FOV_XY, FOV_ORTHO_XY
  }
  if (perspective()) {
    fov_sin.set(std::sin(this->fov.x * 0.5f), std::sin(this->fov.y * 0.5f));
    fov_cos.set(std::cos(this->fov.x * 0.5f), std::cos(this->fov.y * 0.5f));
    fov_tan = fov_sin / fov_cos;
  } else {
    fov_tan = this->fov; // the angles' sines and cosines are not used
  }
  return *this;
}

void DisplayViewport::setProjMatrix() const {
  Matrix4& m = ProjMatrix;
  m.x.zero(); m.y.zero(); m.z.zero(); m.pos.zero();
  Flt near;
  if (perspective()) {
    m.x.x = 1 / fov_tan.x;
    m.y.y = 1 / fov_tan.y;
    m.z.w = 1;
    m.pos.w = 0;
    near = from;
    m.z.z = range / (range - near);
  } else {
    m.x.x = 1 / fov.x;
    m.y.y = 1 / fov.y;
    m.z.w = 0;
    m.pos.w = 1;
    near = 0;
    m.z.z = 1 / (range - near);
  }
  m.pos.z = -m.z.z * near;
}

// --- Display ------------------------------------------------------------------------------
Display::Display() {
  view(_viewFrom, _viewRange, Vec2(_viewFov), _viewFovMode);
  SetCacheDisplayLock(&lock); // caches give it up while they wait
}
Display::~Display() { SetCacheDisplayLock(null); }

void Display::view(Flt from, Flt range, const Vec2& fov, FOV_MODE mode) {
  if (mode > FOV_ORTHO_XY) mode = FOV_ORTHO_XY;
  MainViewport.set(from, range, fov, mode).setProjMatrix();
  _viewFrom = MainViewport.from;
  _viewRange = MainViewport.range;
  _viewFovX = MainViewport.fov.x;
  _viewFovY = MainViewport.fov.y;
  _viewFovMode = MainViewport.fov_mode;
  _viewFov = (mode == FOV_X || mode == FOV_ORTHO_X) ? fov.x : fov.y;
}

Display& Display::viewFrom(Flt from) {
  view(from, _viewRange, Vec2(_viewFovX, _viewFovY), _viewFovMode);
  return *this;
}
Display& Display::viewRange(Flt range) {
  view(_viewFrom, range, Vec2(_viewFovX, _viewFovY), _viewFovMode);
  return *this;
}
Display& Display::viewFov(Flt fov, FOV_MODE mode) {
  view(_viewFrom, _viewRange, Vec2(fov), mode);
  return *this;
}
Display& Display::grassRange(Flt range) {
  _grassRange = Max(range, 0.0f);
  return *this;
}
} // namespace MV
