// Viewports: the rectangle and field of view of one view, made current on
// the device with the shader constants that turn screen positions into view
// rays, texture coordinates and depths.
#include <cmath>

#include "graphics/display.h"
#include "graphics/frustum.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "platform/d3d9/d3d9.h"

namespace MV {
namespace D9 = Platform::D3D9;

DisplayViewport& DisplayViewport::setRect(const RectI& r) {
  const Int w = Renderer.resW, h = Renderer.resH;
  // The start stays on an existing pixel, at most w - 1, while the end may equal w because it is
  // exclusive. With w = 1280, an x range of 1300 to 1400 becomes 1279 to 1280, one column.
  recti.min.x = Max(0, Min(r.min.x, w - 1));
  recti.min.y = Max(0, Min(r.min.y, h - 1));
  recti.max.x = Min(Max(r.max.x, recti.min.x), w);
  recti.max.y = Min(Max(r.max.y, recti.min.y), h);
  if (recti.max.x < recti.min.x) recti.max.x = recti.min.x; // a zero-sized target
  if (recti.max.y < recti.min.y) recti.max.y = recti.min.y;
  return *this;
}

DisplayViewport& DisplayViewport::set(const RectI& r, Flt from, Flt range, const Vec2& fov, FOV_MODE mode) {
  // The unsigned cast turns negative values into huge ones, so a mode out of range on either side
  // ends as FOV_ORTHO_XY, which takes fov as given.
  if (UInt(mode) > UInt(FOV_ORTHO_XY)) mode = FOV_ORTHO_XY;
  // 1.
  setRect(r);
  partial = recti.min.x != 0 || recti.min.y != 0 || recti.max.x != Renderer.resW || recti.max.y != Renderer.resH;
  // 2.
  this->from = from;
  this->range = range;
  fov_mode = mode;
  rect = Renderer.pixelToScreen(recti);
  center.set((rect.min.x + rect.max.x) * 0.5f, (rect.min.y + rect.max.y) * 0.5f);
  // 3.
  const Flt aspect = (D.viewForceSquarePixel() ? 1.0f : D.pixelAspect()) * Flt(recti.max.x - recti.min.x) /
                     Flt(recti.max.y - recti.min.y);
  // 4.
  switch (mode) {
    // The tangent of the half angle scales with the aspect, not the angle itself: a fov.y of 90
    // degrees at 16:9 gives tan 45 = 1, then atan(1.778) = 60.6, so fov.x is about 121 degrees.
    case FOV_Y: this->fov.set(2 * std::atan(std::tan(fov.y / 2) * aspect), fov.y); break;
    case FOV_X: this->fov.set(fov.x, 2 * std::atan(std::tan(fov.x / 2) / aspect)); break;
    case FOV_ORTHO_Y: this->fov.set(aspect * fov.y, fov.y); break;
    case FOV_ORTHO_X: this->fov.set(fov.x, fov.x / aspect); break;
    default: this->fov = fov; break; // FOV_XY, FOV_ORTHO_XY
  }
  // 5.
  if (perspective()) {
    fov_sin.set(std::sin(this->fov.x / 2), std::sin(this->fov.y / 2));
    fov_cos.set(std::cos(this->fov.x / 2), std::cos(this->fov.y / 2));
    fov_tan.set(fov_sin.x / fov_cos.x, fov_sin.y / fov_cos.y);
  } else {
    // Orthographic views put their half extents here, so setCoords can use the same formulas for
    // both kinds of view. fov_sin and fov_cos keep their earlier values.
    fov_tan = this->fov;
  }
  return *this;
}

// The pixel offset (-1/w, 1/h) is half a pixel left and up, since clip space is 2 units wide: at w
// = 1280 one pixel is 2/1280. For an orthographic view setShader reads this offset back, so apply
// has to run before it.
void DisplayViewport::apply() const {
  // 1.
  if (this != &CurrentViewport) CurrentViewport = *this;
  // 2.
  RectI p = recti;
  SuperSampleRect(p, Renderer.rtSuperSample());
  // 3.
  const D9::DWORD w = D9::DWORD(Max(p.max.x - p.min.x, 0)), h = D9::DWORD(Max(p.max.y - p.min.y, 0));
  if (D3D) {
    D9::D3DVIEWPORT9 v{D9::DWORD(p.min.x), D9::DWORD(p.min.y), w, h, 0, 1};
    D3D->SetViewport(&v);
  }
  // 4.
  if (MainShader.PixelOffset) MainShader.PixelOffset->set(Vec2(-1.0f / Flt(w), 1.0f / Flt(h)));
  // 5.
  Renderer.drawPartial = partial;
}

void ProjMatrixSend() {
  if (!MainShader.MatrixProj) return;
  const Matrix4& m = ProjMatrix;
  // Only these eight numbers reach the shader. The other elements are zero because setShader
  // clears all four rows before filling them.
  const Vec4     v[2] = {Vec4(m.x.x, m.y.y, m.z.z, m.z.w), Vec4(m.pos.x, m.pos.y, m.pos.z, m.pos.w)};
  MainShader.MatrixProj->set(v, 2);
}

void DisplayViewport::setShader(Bool frustum) const {
  // 1.
  const Flt far = range * (Int(D.shadowMode()) == 2 ? 16.0f : 1.0f); // shadow mode 2: stencil volumes reach beyond the range
  // 2.
  Matrix4& m = ProjMatrix;
  m.x.zero();
  m.y.zero();
  m.z.zero();
  m.pos.zero();
  Flt near;
  if (perspective()) {
    m.x.x = 1 / fov_tan.x;
    m.y.y = 1 / fov_tan.y;
    m.z.w = 1;
    m.pos.w = 0;
    near = from;
    // Together with pos.z below, this maps depth near to 0 and far to 1 after the divide by w.
    // With near 0.1 and far 100, z.z is 1.001 and pos.z is -0.1001, so z = 0.1 gives 0 and z = 100
    // gives 100 / 100 = 1.
    m.z.z = far / (far - near);
  } else {
    m.x.x = 1 / fov.x;
    m.y.y = 1 / fov.y;
    m.z.w = 0;
    m.pos.w = 1;
    near = 0;
    m.z.z = 1 / (far - near);
  }
  m.pos.z = -m.z.z * near;
  // 3. Orthographic views send the half-pixel shift with the matrix only.
  if (MainShader.MatrixProj) {
    // An orthographic w is 1 for every point, so a plain translation shifts the whole picture by
    // the same half pixel.
    if (!perspective() && MainShader.PixelOffset && MainShader.PixelOffset->data) {
      const Flt* o = reinterpret_cast<const Flt*>(MainShader.PixelOffset->data);
      m.pos.x = o[0];
      m.pos.y = o[1];
    }
    ProjMatrixSend();
    // The shift is taken out again once sent, so later readers of ProjMatrix get the unshifted
    // projection.
    m.pos.x = m.pos.y = 0;
  }
  // 4.
  if (frustum) Frustum.set();
}

void DisplayViewport::setCoords() const {
  if (!MainShader.Viewport) return;
  const Flt W = Flt(Renderer.rtW), H = Flt(Renderer.rtH);
  RectI     p = recti;
  SuperSampleRect(p, Renderer.rtSuperSample());
  const Flt x0 = Flt(p.min.x), y0 = Flt(p.min.y), x1 = Flt(p.max.x), y1 = Flt(p.max.y);
  const Flt wf = (x1 - x0) / W, hf = (y1 - y0) / H, g = x0 / W, h = y0 / H;
  const Vec2& t = fov_tan;
  // Row 3 turns 0..1 across the viewport into a view ray, and row 4 does the same from
  // whole-target coordinates. For the right half of a target, g and wf are 0.5, so row 4's x scale
  // is 4t and its offset -3t: 0.5 gives -t and 1 gives t. Row 5 turns clip positions into target
  // coordinates with a half-texel shift. The half texels in rows 0 and 1 give the centres of the
  // viewport's outermost texels.
  const Vec4  rows[6] = {
      Vec4(from, range, (x0 + 0.5f) / W, (y0 + 0.5f) / H),
      Vec4((x1 - 0.5f) / W, (y1 - 0.5f) / H, (x0 + x1) / 2 / W, (y0 + y1) / 2 / H),
      Vec4(wf, hf, wf / t.x, hf / t.y),
      Vec4(2 * t.x, -2 * t.y, -t.x, t.y),
      Vec4(2 * t.x / wf, -2 * t.y / hf, -2 * t.x * (g / wf + 0.5f), 2 * t.y * (h / hf + 0.5f)),
      Vec4(wf / 2, -hf / 2, wf / 2 + g + 0.5f / W, hf / 2 + h + 0.5f / H),
  };
  MainShader.Viewport->set(rows, 6);
}
} // namespace MV
