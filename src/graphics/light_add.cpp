// Accepting a light for the frame: not finite, too weak, off screen or submitted while
// the renderer gathers the objects of one forward light, it is dropped;
// else it joins FrameLights with its screen rectangle and the frame's
// shadow decision.
#include <cmath>
#include <cstring>

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "math/ball.h"

namespace MV {
namespace {
// NaN strengths fail too.
Bool Strong(Flt strength) { return strength > LIGHT_EPS; }

// Every field of the value (they are all floats); a NaN or infinite one
// would reach the shaders, the rectangles and the light order.
template <typename T> Bool Finite(const T& value) {
  static_assert(sizeof(T) % sizeof(Flt) == 0);
  Flt f[sizeof(T) / sizeof(Flt)];
  std::memcpy(f, &value, sizeof(T));
  for (Flt x : f)
    if (!std::isfinite(x)) return false;
  return true;
}

// Shadows need a shadow mode, a shader model that can draw them with the
// renderer in use (model 2 only deferred or with stencil volumes), a
// renderer other than the simple one, and a perspective view.
Bool ShadowAllowed(Bool wanted) {
  const SHADOW_MODE  mode = D.shadowMode();
  const RENDER_TYPE  type = Renderer.curType;
  return mode != SHADOW_NONE && wanted &&
         !(D.shaderModel() == SM_2 && type != RT_DEFERRED && mode != SHADOW_STENCIL) && type != RT_SIMPLE &&
         D.viewFovMode() < FOV_ORTHO_Y;
}

// The new record, or null while the renderer gathers for one forward light.
Light* NewLight(Int kind, const Rect& rect, Ptr light_src) {
  if (Renderer.lightGather) return null;
  Light& l = FrameLights.New();
  l = Light();
  l.kind = kind;
  l.rect = rect;
  l.light_src = light_src;
  return &l;
}

void SetShadow(Light& l, Flt shadow) {
  l.shadow = ShadowAllowed(shadow > 0.01f);
  l.shadow_opacity = l.shadow ? Sat(shadow) : 0;
}
} // namespace

void LightDir::add(Bool shadow, Ptr light_src) const {
  if (!Finite(*this) || !Strong(color.max())) return;
  Light* l = NewLight(LIGHT_DIR, MainViewport.rect, light_src);
  if (!l) return;
  l->dir = *this;
  l->shadow = ShadowAllowed(shadow);
  l->shadow_opacity = l->shadow ? 1.0f : 0.0f;
}

void LightPoint::add(Flt shadow, Ptr light_src) const {
  Rect rect;
  if (!Finite(*this) || !Strong(power * color.max()) || !ToScreenRect(Ball(range(), pos), rect)) return;
  Light* l = NewLight(LIGHT_POINT, rect, light_src);
  if (!l) return;
  l->point = *this;
  SetShadow(*l, shadow);
}

void LightSqr::add(Flt shadow, Ptr light_src) const {
  Rect rect;
  if (!Finite(*this) || !Strong(range * color.max()) || !ToScreenRect(Ball(range, pos), rect)) return;
  Light* l = NewLight(LIGHT_SQR, rect, light_src);
  if (!l) return;
  l->sqr = *this;
  SetShadow(*l, shadow);
}

void LightCone::add(Flt shadow, Ptr light_src, Image* image, Flt image_scale, const Color& image_color,
                    Flt image_specular) const {
  Rect rect;
  if (!Finite(*this) || !Strong(pyramid.h * color.max()) || !ToScreenRect(pyramid, rect)) return;
  Light* l = NewLight(LIGHT_CONE, rect, light_src);
  if (!l) return;
  l->cone = *this;
  l->image = image;
  l->image_scale = image_scale;
  l->image_color = image_color;
  l->image_specular = image_specular;
  SetShadow(*l, shadow);
}
} // namespace MV
