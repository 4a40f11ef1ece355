// McGuffin's yard in the world's south area, off every walk of the house:
// his body (the characters' bones with "headPoint"; the parts "head" and
// "hat" his death takes off, "Jacket" and "BodyHide" his days hide), his
// actions under "Anim/cop01/" (1 smoking, held; 2 a look around), the
// yard light "yardLight" (a breakable lamp, the butchery lamp's model and
// pieces, with a cone light of the same name under it) by his night watch
// "nightcop", the dinner table of day 6 with his place "police01", the
// garage walk "cop_tocarage" to the driver's place (read from his waypoint
// "driverStart") with the marker "copToCarage1" by its second point, the
// cigarette, its smoke and his head as templates, the dinner guests'
// murmur and the two blood bursts of his death.
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "graphics/particles.h"
#include "math/box.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char BODY[] = "Obj/Characters/cop01";
constexpr char LAMP_MODEL[] = "House/butchery_lamp", LAMP_PIECES[] = "Obj/House/butchery_lamp.destruct";
constexpr char SMOKE_ANIM[] = "Anim/cop01/smoke.anim", LOOK_ANIM[] = "Anim/cop01/look.anim";
// His night watch: point 0 where he smokes, 1 where the broken light sends
// him, 2 where he looks around.
const Vec NIGHTCOP[] = {Vec(6, 0.1f, 38), Vec(8, 0.1f, 40), Vec(10, 0.1f, 40)};
const Vec LIGHT_AT(6, 3, 36.5f);                       // over point 0, south of it
const Vec TABLE_AT(8, 0.05f, 44.5f);                   // the dinner table
const Vec DINNER[] = {Vec(6.9f, 0.1f, 44.5f), Vec(8, 0.1f, 44.5f)}; // his chair's place, facing the table
const Vec GARAGE_FROM(12, 0.1f, 36);                   // the walk's first point, in his yard

bool WriteAction(Out& out, const char* name, Flt length, bool loop) {
  Animation a;
  a._length = length;
  a.loop(loop);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length / 2, Vec(0, -0.02f, 0.02f), Vec(0, 0, 0)};
  return out.done(name, a.save(out.path(name)));
}

bool WriteTemplate(Out& out, const std::string& file, Game::ObjParams& o) {
  o.sortParams();
  return out.done(file, o.save(out.path(file)));
}

// The garage walk: nine points from his yard to the driver's place, whose
// first point is read from the driver's own waypoint.
bool WriteGarageWalk(Out& out, const std::string& world) {
  Game::Waypoint driver;
  if (!driver.load(out.path(world + "/Game/Waypoint/driverStart")) || !driver.points.elms()) {
    out.error = "the driver's waypoint \"driverStart\" is needed for the detective's garage walk";
    return false;
  }
  const Vec      to = driver.points[0].pos + Vec(-2, 0, 0);
  std::vector<Vec> points;
  for (Int i = 0; i < 9; i++) points.push_back(GARAGE_FROM + (to - GARAGE_FROM) * (Flt(i) / 8));
  return WriteWalk(out, world, "cop_tocarage", std::span<const Vec>(points.data(), points.size()));
}
} // namespace

bool WritePolice01Models(Out& out, const std::string& world) {
  if (!WriteCharacterBody(out, BODY, {"body", "head", "hat", "Jacket", "BodyHide"}, {{"headPoint", Vec(0, 1.7f, 0.1f)}}) ||
      !WriteAction(out, SMOKE_ANIM, 3, true) || !WriteAction(out, LOOK_ANIM, 2, false) ||
      !WriteBoxModel(out, "Characters/cop01/head", CLOTH, Box(Vec(-0.12f, 0, -0.12f), Vec(0.12f, 0.25f, 0.12f))) ||
      !WriteToneSound(out, "Sound/sfx/sfx_crowd.wav", 400))
    return false;
  // The cigarette ("obj/special/cig.obj") comes with the winter scenes, his
  // death's two blood bursts with the mother's and the deputy's data.
  Game::ObjParams head, smoke;
  ItemTemplate(head, "Obj/Characters/cop01/head", u"copHead", 2);
  smoke.type(true, "OBJ_PARTICLES");
  NewParam(smoke, u"particles", PARAM_STR).text = u"particle/cigaretteSmoke.particle";
  if (!WriteTemplate(out, "Characters/cop01/head.obj", head) ||
      !WriteTemplate(out, "obj/special/cigsmoke.obj", smoke))
    return false;
  return WriteWalk(out, world, "nightcop", {NIGHTCOP[0], NIGHTCOP[1], NIGHTCOP[2]}) &&
         WriteWalk(out, world, "police01", {DINNER[0], DINNER[1]}) && WriteGarageWalk(out, world);
}

void HousePolice01(std::vector<Game::AreaObj>& v, Int& n) {
  // The yard light over his watch and its light below it.
  Game::AreaObj lamp = Placed(++n, "OBJ_DESTRUCTIBLE", LAMP_MODEL, LIGHT_AT);
  NewParam(lamp, u"destruct", PARAM_STR).text = Str(LAMP_PIECES);
  v.push_back(WithText(lamp, u"name", u"yardLight"));
  Game::AreaObj light = Placed(++n, "OBJ_LIGHT_CONE", nullptr, LIGHT_AT - Vec(0, 0.1f, 0));
  light.scale(true, Vec(6));
  NewParam(light, u"color", PARAM_VEC).value.v = Vec(1, 0.95f, 0.8f);
  NewParam(light, u"cast_shadows", PARAM_BOOL).value.b = false;
  v.push_back(WithText(light, u"name", u"yardLight"));
  // The dinner table, and the marker over the garage walk's second point.
  v.push_back(WithText(Placed(++n, "OBJ_STATIC", "House/table", TABLE_AT), u"name", u"dinnerTable"));
  v.push_back(CameraMarker(++n, "copToCarage1", GARAGE_FROM + Vec(1, 2.5f, -2), 0, 0));
  // He stands at his watch's first point (out of play until the night).
  Game::AreaObj cop = Placed(++n, "OBJ_CHR", "Characters/cop01", NIGHTCOP[0]);
  NewParam(cop, u"action1", PARAM_STR).text = Str(SMOKE_ANIM);
  NewParam(cop, u"action2", PARAM_STR).text = Str(LOOK_ANIM);
  v.push_back(WithText(cop, u"name", u"Police01"));
}
} // namespace MVGameData
