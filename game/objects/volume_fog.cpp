// volumeFog: its parameters, the box it draws, the saved record.
#include "objects/volume_fog.h"

#include "file/file.h"
#include "game/param.h"
#include "graphics/fog.h"
#include "graphics/renderer.h"
#include "objects/environment_presets.h"
#include "objects/param_number.h"

using namespace MV;

void volumeFog::create(Game::ObjParams& p) {
  if (const Param* v = p.findParam("col")) color = v->asColor();
  // Reset first, so creating again without the parameter does not keep an earlier weather.
  weatherType = NO_WEATHER;
  if (const Param* v = p.findParam("weatherType")) weatherType = ParamNumber(*v);
  fogMatrix = p.matrixFinal();
  size = p.scale3();
}

// A size of (4, 3, 2) at (10, 0, 5) spans x 8 to 12, y 0 to 3 and z 4 to 6.
OBox volumeFog::box() const {
  const Vec& at = fogMatrix.pos;
  const Vec  half(size.x * 0.5f, 0, size.z * 0.5f);
  return OBox(Box(Vec(at.x - half.x, at.y, at.z - half.z), Vec(at.x + half.x, at.y + size.y, at.z + half.z)),
              MatrixIdentity);
}

void volumeFog::drawFog() {
  if (Renderer() != RM_BLEND || GetEnvironmentPresets().weatherKind != weatherType) return;
  // Colour bytes become fractions: an alpha of 51 gives a density of 0.2.
  FogDraw(box(), color.a / 255.0f, Vec(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f));
}

Bool volumeFog::save(File& f) {
  if (!Game::Static::save(f)) return false;
  f.put(&color, 4);
  f << fogMatrix;
  f << size;
  f.putInt(weatherType);
  return f.writeOK();
}

Bool volumeFog::load(File& f) {
  if (!Game::Static::load(f)) return false;
  Color  c;
  Matrix m;
  Vec    s;
  Int    w;
  // Read into locals and assigned together, so a short record leaves the fog's own fields
  // untouched, though the base state has already been loaded. The order must match save.
  if (!f.get(&c, 4) || !f.get(&m, sizeof(Matrix)) || !f.get(&s, sizeof(Vec)) || !f.get(&w, 4)) return false;
  color = c, fogMatrix = m, size = s, weatherType = w;
  return true;
}
