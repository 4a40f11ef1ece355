/*
 * Finds a surface number for what a downward ray met and turns it into the path of a sound file.
 * The number is the user_type of one material, so a caller passes the result of GroundKindOf on to
 * FootstepSound or BicycleSoundOf. No state is kept between calls, and no sound is loaded or
 * played here.
 */
#include "player/ground_sounds.h"

#include "game/world_manager.h"
#include "math/vec2.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/item_object.h"
#include "objects/static_object.h"
#include "objects/world_classes.h"

using namespace MV;

namespace {
// Part 0 speaks for the whole mesh. A null mesh, a mesh without parts and a part without a
// material all give 0, which sounds as concrete.
Int KindOfMesh(const MeshPtr& mesh) {
  if (!mesh || !mesh->parts.elms()) return 0;
  const Material* m = mesh->parts[0].material(0)();
  return m ? m->user_type : 0;
}
} // namespace

Int GroundKindOf(Game::Obj* hit, const Vec& at, Bool items) {
  if (auto* s = dynamic_cast<StaticObject*>(hit)) return KindOfMesh(s->mesh());
  if (auto* w = dynamic_cast<Wall*>(hit)) return KindOfMesh(w->mesh());
  if (items)
    if (auto* it = dynamic_cast<ItemObject*>(hit)) return KindOfMesh(it->mesh());
  // A null hit fails every cast above and ends here too, as does an item when items is false.
  const Material* m = Game::World.hmMaterial(Vec2(at.x, at.z))();
  return m ? m->user_type : 0;
}

Str FootstepSound(Int kind, Bool run, Int n) {
  const char* ground = nullptr;
  switch (kind) {
    case 0:
    case 5: ground = "_concrete_0"; break;
    case 1: ground = "_gravel_0"; break;
    case 2: ground = "_grass_0"; break;
    case 3: ground = "_wood_0"; break;
    case 4: ground = "_carpet_0"; break;
    case 6: ground = "_tile_0"; break;
    case 9: return S + "sound/sfx/movement/walk_snow_0" + n + ".wav";
    default: return Str();
  }
  // Kind 3 with run set and n = 2 gives "sound/sfx/movement/run_wood_02.wav".
  return S + "sound/sfx/movement/" + (run ? "run" : "walk") + ground + n + ".wav";
}

Str BicycleSoundOf(Int kind, const Str& current) {
  switch (kind) {
    case 0:
    case 5:
    case 6: return u"sound/sfx/movement/bike_tiles.wav";
    case 1:
    case 2: return u"sound/sfx/movement/bike_gravel.wav";
    case 3: return u"sound/sfx/movement/bike_wood.wav";
    case 4: return u"sound/sfx/movement/bike_carpet.wav";
    case 9: return u"sound/sfx/movement/bike_snow.wav";
    default: return current;
  }
}
