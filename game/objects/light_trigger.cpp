// LightTrigger: its box and the point lights it keeps.
#include "objects/light_trigger.h"

#include "base/memc.h"
#include "game/obj_matrix.h"
#include "game/world_manager.h"
#include "objects/obj_light_point.h"
#include "ui/debug_menu.h"

using namespace MV;

void LightTrigger::create(Game::ObjParams& p) {
  // A box and nothing else: a body of its template would stand in the way.
  _scale = p.scale();
  placed(Game::UnitAxes(p.matrixFinal()));
  const Matrix m = p.matrixFinal();
  const Vec    half = Vec(m.x.length(), m.y.length(), m.z.length()) * 0.5f, c = p.centerFinal();
  box = Box(c - half, c + half);
}

Bool LightTrigger::update() {
  if (!GetDebugMenu().volumetricLights) return true;
  Memc<Game::Obj*> found;
  Game::World.objGet(found, box, PLAYER_TYPE);
  if (!found.elms()) return true;
  Game::World.objGet(found, box, POINT_LIGHT_TYPE);
  for (Int i = 0; i < found.elms(); i++)
    if (ObjLightPoint* l = dynamic_cast<ObjLightPoint*>(found[i])) l->kept = true;
  return true;
}
