/*
 * Holds the frame's light globals and answers queries on a Light. Its kind selects the union
 * member to read, so the two must agree. InitLightGlobals resets the shared lists and the shadow
 * atlas.
 */
#include "graphics/light.h"

#include "base/global_order.h"
#include "graphics/light_pass.h"
#include "graphics/shadow_draw.h"

namespace MV {
Light               CurrentLight;
MV_GLOBAL_ORDER(GlobalOrder::LIGHT_LISTS) Memc<Light> FrameLights;
LightFadeTableClass LightFadeTable;

// Solves power / d^2 = 8/255 for d; power 8 gives sqrt(255), about 15.97.
Flt LightPoint::range() const { return Sqrt(power * 31.874998f); }

Vec Light::pos() const {
  switch (kind) {
    case LIGHT_POINT: return point.pos;
    case LIGHT_SQR: return sqr.pos;
    case LIGHT_CONE: return cone.pyramid.pos;
    default: return Vec(0, 0, 0);
  }
}

Flt Light::range() const {
  switch (kind) {
    case LIGHT_POINT: return point.range();
    case LIGHT_SQR: return sqr.range;
    case LIGHT_CONE: return cone.pyramid.h;
    default: return 0;
  }
}

Flt Light::vol() const {
  switch (kind) {
    case LIGHT_DIR: return dir.vol;
    case LIGHT_POINT: return point.vol;
    case LIGHT_SQR: return sqr.vol;
    case LIGHT_CONE: return cone.vol;
    default: return 0;
  }
}

Flt LightFadeTableClass::find(Ptr light_src) const {
  for (Int i = 0; i < num; i++)
    if (fades[i].light_src == light_src) return fades[i].fade;
  return 0;
}

void InitLightGlobals() {
  FrameLights.del();
  LightPrioritiesDel();
  // Entries past num are not searched, so this alone forgets every fade.
  LightFadeTable.num = 0;
  ShadowAtlasInit();
}
} // namespace MV
