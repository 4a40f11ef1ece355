// Limiting the frame's lights to the display's maxLights (the directional
// and the nearest to the camera's look-at point kept) and fading newly
// added lights in across frames.
#include <algorithm>

#include "base/global_order.h"
#include "base/time.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/light_draw.h"
#include "graphics/light_pass.h"

namespace MV {
namespace {
struct LightPriority {
  Flt priority;
  Int index;
};
// Only while limiting; kept to spare the allocations.
Memc<LightPriority> LightPriorities;
MV_GLOBAL_ORDER(GlobalOrder::LIGHTS_KEPT) Memc<Light> LightsKept;

// Ascending; equal priorities keep the submission order.
Bool Before(const LightPriority& a, const LightPriority& b) {
  return a.priority < b.priority || (a.priority == b.priority && a.index < b.index);
}

void Limit(Int max) {
  const Int n = FrameLights.elms();
  LightPriorities.setNum(n);
  LightPriority* p = LightPriorities.data();
  const Light*   lights = FrameLights.data();
  const Vec      at = Cam.at;
  for (Int i = 0; i < n; i++) {
    const Light& l = lights[i];
    // Directional lights first (0..1 below the others' 1 and more), the strongest first.
    p[i].priority = l.kind == LIGHT_DIR ? 1 - l.dir.color.max() : Dist2(at, l.pos()) + 1;
    p[i].index = i;
  }
  std::partial_sort(p, p + max, p + n, Before);
  LightsKept.setNum(max);
  Light* kept = LightsKept.data();
  for (Int i = 0; i < max; i++) kept[i] = lights[p[i].index];
  FrameLights.setNum(max);
  std::copy(kept, kept + max, FrameLights.data());
}

void Fade(Light& l, Flt fade) {
  switch (l.kind) {
    case LIGHT_DIR: l.dir.color *= fade; break;
    case LIGHT_POINT: l.point.power *= fade; break;
    case LIGHT_SQR: l.sqr.range *= fade; break;
    case LIGHT_CONE: l.cone.pyramid.h *= fade; break;
    default: break;
  }
}
} // namespace

void LightPrioritiesDel() {
  LightPriorities.del();
  LightsKept.del();
}

void LimitLights() {
  if (!FrameLights.elms() || !D.maxLights()) return;
  if (D.maxLights() > MAX_LIGHTS) D.maxLights(MAX_LIGHTS);
  const Int max = D.maxLights();
  if (FrameLights.elms() > max) Limit(max);
  // At most MAX_LIGHTS lights remain, so the new table holds them all.
  LightFadeTableClass next;
  const Flt grow = 3 * Time.rd();
  for (Int i = FrameLights.elms() - 1; i >= 0; i--) {
    Light& l = FrameLights[i];
    if (!l.light_src) continue;
    const Flt fade = Sat(grow + LightFadeTable.find(l.light_src));
    Fade(l, fade);
    next.fades[next.num++] = LightFade{fade, l.light_src};
  }
  LightFadeTable = next;
}

void DirLightFirst() {
  if (FrameLights.elms() <= 1) return;
  for (Int i = FrameLights.elms() - 1; i >= 0; i--)
    if (FrameLights[i].kind == LIGHT_DIR) {
      if (i) std::swap(FrameLights[i], FrameLights[0]);
      return;
    }
}
} // namespace MV
