#include "graphics/light.h"

namespace MV {
Light CurrentLight;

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
} // namespace MV
