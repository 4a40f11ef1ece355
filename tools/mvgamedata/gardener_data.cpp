// Antonio's lawn east of the shed, off every other walk: his body (its
// "head" a part of its own, which the lawnmower takes) with the
// points his script reads ("LawnMower" where he holds the mower, "HeadPoint"
// where he bleeds), his actions under "Anim/gardener/" (1 the fall at the
// broken mower with its "dust", 3 rising, 4 the flower bed, 5 kneeling
// down, 6 kneeling), the lawnmower, the jerry can and the three rocks, the
// three usable triggers in the lawn that take the rocks ("rock" where the
// mower passes just after point 1 of his walk "gardener"), the flower bed
// "Gardener_flower", the grass emitter's template "Obj/gardener_grass.obj"
// and the sounds of the mower and his whistle.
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
constexpr char WOOD[] = "Mtrl/House/wood.mtrl";
constexpr char WORLD_FOLDER[] = "World/world.world";
constexpr char GRASS_PARTICLES[] = "particle/gardgrass.particle";
// His walk north along the lawn; the mower is 0.9 ahead of him at 0.5 up.
const Vec WALK[] = {Vec(25, 0.1f, 1.5f), Vec(25, 0.1f, 5), Vec(25, 0.1f, 11)};
const Vec ROCK_AT(25, 0.6f, 6.4f); // "rock": passed by the mower after point 1
const Vec FLOWERS[] = {Vec(22.5f, 0.1f, 12.5f), Vec(23.5f, 0.1f, 12.5f)};

struct Prop {
  const char* name;   // the item's "name", its model "Items/<name>"
  Int         weight;
  Box         box;
  Vec         at;     // where it lies
};
const Prop PROPS[] = {
    {"lawnmower", 3, Box(Vec(-0.3f, -0.2f, -0.4f), Vec(0.3f, 0.2f, 0.4f)), Vec(25, 0.25f, 2.4f)},
    {"jerry_can", 2, Box(Vec(-0.1f, 0, -0.15f), Vec(0.1f, 0.35f, 0.15f)), Vec(21.6f, 0.05f, 6)},
    {"rock", 2, Box(Vec(-0.08f, 0, -0.08f), Vec(0.08f, 0.1f, 0.08f)), Vec(22.2f, 0.05f, 2)},
    {"rock2", 2, Box(Vec(-0.08f, 0, -0.08f), Vec(0.08f, 0.1f, 0.08f)), Vec(22.2f, 0.05f, 2.5f)},
    {"rock3", 2, Box(Vec(-0.08f, 0, -0.08f), Vec(0.08f, 0.1f, 0.08f)), Vec(22.2f, 0.05f, 3)},
};
// Where each rock goes: "rock" in the mower's path, the others beside it.
const struct {
  const char16_t* item;
  Vec             at;
} ROCK_SPOTS[] = {{u"rock", ROCK_AT}, {u"rock2", Vec(24.4f, 0.05f, 6.4f)}, {u"rock3", Vec(25.6f, 0.05f, 6.4f)}};

// His actions: a pose of the body bone over `length` seconds with its events.
bool WriteAction(Out& out, const std::string& name, Flt length, Bool loop,
                 std::initializer_list<std::pair<const char*, Flt>> events) {
  Animation a;
  a._length = length;
  a.loop(loop);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length / 2, Vec(0, -0.3f, 0), Vec(0, 0, 0)};
  for (const auto& ev : events) a.events.New().set(ev.first, ev.second);
  return out.done(name, a.save(out.path(name)));
}

// The grass the mower throws: a short-lived green spray its script aims.
bool WriteGrass(Out& out) {
  Particles p;
  p.create(ImagePtr().require(u"particle/smoke.gfx"), Color(70, 150, 40, 200), 16, 0.04f, 0.6f);
  p.vel_random = 0.5f;
  if (!out.done(GRASS_PARTICLES, p.save(out.path(GRASS_PARTICLES), false))) return false;
  Game::ObjParams o;
  o.type(true, "OBJ_PARTICLES");
  NewParam(o, u"particles", PARAM_STR).text = Str(GRASS_PARTICLES);
  o.sortParams();
  return out.done("Obj/gardener_grass.obj", o.save(out.path("Obj/gardener_grass.obj")));
}
} // namespace

bool WriteGardenerModels(Out& out) {
  if (!WriteCharacterBody(out, "Obj/Characters/gardener", {"body", "head"},
                          {{"LawnMower", Vec(0, 0.5f, 0.9f)}, {"HeadPoint", Vec(0, 1.65f, 0.1f)}}))
    return false;
  for (const Prop& p : PROPS) {
    const std::string model = std::string("Items/") + p.name;
    if (!WriteBoxModel(out, model.c_str(), WOOD, p.box)) return false;
    Game::ObjParams o;
    ItemTemplate(o, "Obj/" + model, Str(p.name), Flt(p.weight));
    if (std::string(p.name) == "lawnmower") NewParam(o, u"telekine", PARAM_BOOL).value.b = true;
    o.sortParams();
    const std::string file = "Obj/" + model + ".obj";
    if (!out.done(file, o.save(out.path(file)))) return false;
  }
  if (!WriteBoxModel(out, "Outside/rockMark", WOOD, Box(Vec(-0.2f, 0, -0.2f), Vec(0.2f, 0.02f, 0.2f))) ||
      !WriteAction(out, "Anim/gardener/break.anim", 1.5f, false, {{"dust", 0.8f}}) ||
      !WriteAction(out, "Anim/gardener/rise.anim", 1, false, {}) ||
      !WriteAction(out, "Anim/gardener/flowers.anim", 2, true, {}) ||
      !WriteAction(out, "Anim/gardener/kneel.anim", 1, false, {}) ||
      !WriteAction(out, "Anim/gardener/kneeling.anim", 2, true, {}) || !WriteGrass(out) ||
      !WriteToneSound(out, "sound/sfx/object_lawnmower.ogg", 900) ||
      !WriteToneSound(out, "sound/sfx/object_lawnmower_break.ogg", 500) ||
      !WriteToneSound(out, "Sound/VoiceOvers_en/vo_antonio_whistle.wav", 700))
    return false;
  return WriteWalk(out, WORLD_FOLDER, "gardener", {WALK[0], WALK[1], WALK[2]}, Game::WAYPOINT_PING_PONG) &&
         WriteWalk(out, WORLD_FOLDER, "Gardener_flower", {FLOWERS[0], FLOWERS[1]}, Game::WAYPOINT_SINGLE);
}

void HouseGardener(std::vector<Game::AreaObj>& v, Int& n) {
  Game::AreaObj c = Placed(++n, "OBJ_CHR", "Characters/gardener", WALK[0]);
  NewParam(c, u"name", PARAM_STR).text = u"Gardener";
  NewParam(c, u"behaviorType", PARAM_INT).value.i = 0; // walking his waypoint
  const char16_t* const ACTIONS[6] = {u"Anim/gardener/break.anim", u"Anim/gardener/kneel.anim",
                                      u"Anim/gardener/rise.anim",  u"Anim/gardener/flowers.anim",
                                      u"Anim/gardener/kneel.anim", u"Anim/gardener/kneeling.anim"};
  for (Int i = 0; i < 6; i++) {
    Char name[8] = u"action0";
    name[6] = Char(u'0' + i + 1);
    NewParam(c, name, PARAM_STR).text = ACTIONS[i];
  }
  c.sortParams();
  v.push_back(c);
  for (const Prop& p : PROPS) v.push_back(FromTemplate(++n, (std::string("Obj/Items/") + p.name + ".obj").c_str(), p.at));
  for (const auto& r : ROCK_SPOTS) {
    Game::AreaObj t = Placed(++n, "OBJ_USABLE_TRIGGER", "Outside/rockMark", r.at);
    NewParam(t, u"item", PARAM_STR).text = r.item;
    t.sortParams();
    v.push_back(t);
  }
}
} // namespace MVGameData
