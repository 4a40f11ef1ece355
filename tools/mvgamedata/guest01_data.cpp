// Gene's corner in the yard's east, off the player's and the other
// characters' walks: his chair "geneChair" before the television
// "diningtv", his glass "guestglass" on it and his wine "guestwine" (his
// evening drink's bottle) on the floor beside it, and two steps away the stove
// "Oven" (a fixed item that takes the knob "ovenKnob": with it the gas is
// open) with its gas emitter "Gas". His body is Mary's skeleton with the
// parts his script shows and hides ("head", "cigarette", "burnhead"); his
// sit-down holds the glass between "attach" and "detach" around "clipIn",
// his light (action 1) has "smoke", "light", "showCig", "lightOut" and
// "hideCig". His walk "guest01" goes back and forth between the chair
// (point 0) and the stove (point 1). The matches he waits for lie on the
// house's table (item_data.cpp).
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeletons.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "graphics/particles.h"
#include "math/shape.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl", CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char SIT_ANIM[] = "Anim/guest01/sit.anim", LIGHT_ANIM[] = "Anim/guest01/light.anim";
// A short walk: the default run has him reach the stove within its day.
const Vec CHAIR_AT(29, 0.05f, 14), OVEN_AT(29, 0.05f, 11.2f);
const Vec WALK[] = {Vec(29, 0.1f, 13.3f), Vec(29, 0.1f, 12)}; // by the chair, by the stove

// An animation of the body bone lowered by `drop` over its length, with
// its events.
bool WriteEventAnimation(Out& out, const char* name, Flt length, Flt drop,
                         std::initializer_list<std::pair<const char*, Flt>> events) {
  Animation a;
  a._length = length;
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length, Vec(0, -drop, 0), Vec(0, 0, 0)};
  for (const auto& [event, at] : events) a.events.New().set(event, at);
  return out.done(name, a.save(out.path(name)));
}

// His body: Mary's skeleton and capsule, his head and the cigarette and
// burnt head his script switches.
bool WriteGeneModel(Out& out) {
  const std::string base = "Obj/Characters/guest01";
  Mesh              m;
  m.create(4);
  Part(m.parts[0], "body", Box(Vec(-0.25f, 0, -0.15f), Vec(0.25f, 1.45f, 0.15f)), CLOTH, true);
  Part(m.parts[1], "head", Box(Vec(-0.12f, 1.45f, -0.12f), Vec(0.12f, 1.75f, 0.12f)), WALL, true);
  Part(m.parts[2], "cigarette", Box(Vec(-0.005f, 1.55f, 0.12f), Vec(0.005f, 1.56f, 0.2f)), WALL, true);
  Part(m.parts[3], "burnhead", Box(Vec(-0.13f, 1.45f, -0.13f), Vec(0.13f, 1.76f, 0.13f)), WOOD, true);
  m.setBox();
  m.skeleton(Skeletons.require(u"Obj/Characters/maid01.skel"));
  PhysBodyPtr body;
  body.require(u"Obj/Characters/maid01.phys");
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", body->save(out.path(base + ".phys")));
}

// The gas, his cigarette's smoke and the stove's flame.
bool WriteParticles(Out& out) {
  const struct {
    const char* name;
    const char* image;
    Color       color;
    Int         count;
    Flt         radius, life;
    Vec         velocity;
  } defs[] = {
      {"particle/gas.particle", "particle/smoke.gfx", Color(200, 220, 200, 40), 12, 0.3f, 2.5f, Vec(0, 0.2f, 0)},
      {"particle/cigaretteSmoke.particle", "particle/smoke.gfx", Color(200, 200, 200, 120), 8, 0.05f, 1.5f,
       Vec(0, 0.3f, 0)},
      {"particle/ovenlight.particle", "particle/fire.gfx", Color(255, 140, 40, 230), 10, 0.04f, 0.4f, Vec(0, 0.2f, 0)},
  };
  for (const auto& d : defs) {
    ImagePtr image;
    image.require(Str(d.image));
    Particles p;
    p.create(image, d.color, d.count, d.radius, d.life);
    p.reborn = true;
    p.vel_constant = d.velocity;
    p.source(Shape(Vec(0, 0, 0)));
    if (!out.done(d.name, p.save(out.path(d.name), false))) return false;
  }
  return true;
}

bool WriteItem(Out& out, const char* model, const char16_t* name, Flt weight, const char16_t* usedItem) {
  Game::ObjParams o;
  ItemTemplate(o, std::string("Obj/Items/") + model, name, weight);
  if (usedItem) NewParam(o, u"usedItem", PARAM_STR).text = usedItem;
  o.sortParams();
  const std::string file = std::string("Obj/Items/") + model + ".obj";
  return out.done(file, o.save(out.path(file)));
}
} // namespace

bool WriteGuest01Models(Out& out, const std::string& world) {
  if (!WriteGeneModel(out) || !WriteParticles(out) ||
      !WriteEventAnimation(out, SIT_ANIM, 1.5f, 0.45f, {{"attach", 0.5f}, {"clipIn", 1}, {"detach", 1.2f}}) ||
      !WriteEventAnimation(out, LIGHT_ANIM, 3, 0.02f,
                           {{"smoke", 0.4f}, {"light", 0.6f}, {"showCig", 0.8f}, {"lightOut", 1.4f}, {"hideCig", 2}}) ||
      !WriteBoxModel(out, "Items/guestglass", WALL, Box(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.12f, 0.03f))) ||
      !WriteBoxModel(out, "Items/oven", WALL, Box(Vec(-0.3f, 0, -0.3f), Vec(0.3f, 0.9f, 0.3f))) ||
      !WriteBoxModel(out, "Items/ovenKnob", WOOD, Box(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.03f, 0.03f))) ||
      !WriteItemIcon(out, "Obj/Items/ovenKnob.ico.gfx", Color(60, 60, 60, 255)) ||
      !WriteBoxModel(out, "Items/guestwine", WALL, Box(Vec(-0.04f, 0, -0.04f), Vec(0.04f, 0.3f, 0.04f))) ||
      !WriteItem(out, "guestglass", u"guestglass", 2, nullptr) || !WriteItem(out, "guestwine", u"guestwine", 2, nullptr) ||
      !WriteItem(out, "oven", u"Oven", 3, u"ovenKnob") ||
      !WriteItem(out, "ovenKnob", u"ovenKnob", 1, nullptr))
    return false;
  Game::Waypoint w;
  for (const Vec& p : WALK) w.New(p);
  w.loopMode = Game::WAYPOINT_PING_PONG;
  w.updateTotalLengths();
  const std::string file = world + "/Game/Waypoint/guest01";
  return out.done(file, w.save(out.path(file)));
}

void HouseGuest01(std::vector<Game::AreaObj>& v, Int& n) {
  const auto named = [&](Game::AreaObj o, const char16_t* name) {
    NewParam(o, u"name", PARAM_STR).text = name;
    o.sortParams();
    v.push_back(o);
    return o;
  };
  Game::AreaObj chair = Placed(++n, "OBJ_STATIC", "House/chair", CHAIR_AT);
  NewParam(chair, u"chair", PARAM_BOOL).value.b = true;
  NewParam(chair, u"chairAnim", PARAM_STR).text = SIT_ANIM;
  NewParam(chair, u"chairLoopAnim", PARAM_STR).text = u"Anim/maid01/sitloop.anim";
  NewParam(chair, u"ignoreEnemys", PARAM_BOOL).value.b = true;
  named(chair, u"geneChair");
  // Before the chair, facing it; off until his day switches it on.
  Game::AreaObj tv = Placed(++n, "OBJ_USABLE_ANIMATED", "House/Tv", CHAIR_AT + Vec(0, 0, 2.2f), PI);
  NewParam(tv, u"animUsed", PARAM_STR).text = u"Anim/usable/open.anim";
  NewParam(tv, u"animUsedB", PARAM_STR).text = u"Anim/usable/close.anim";
  named(tv, u"diningtv");
  v.push_back(FromTemplate(++n, "Obj/Items/guestglass.obj", CHAIR_AT + Vec(0.35f, 0.9f, 0)));
  v.push_back(FromTemplate(++n, "Obj/Items/oven.obj", OVEN_AT));
  v.push_back(FromTemplate(++n, "Obj/Items/ovenKnob.obj", OVEN_AT + Vec(0.8f, 0, 0.5f)));
  Game::AreaObj gas = Placed(++n, "OBJ_PARTICLES", nullptr, OVEN_AT + Vec(0, 0.95f, 0));
  NewParam(gas, u"particles", PARAM_STR).text = u"particle/gas.particle";
  named(gas, u"Gas");
  Game::AreaObj gene = Placed(++n, "OBJ_CHR", "Characters/guest01", WALK[0]);
  NewParam(gene, u"behaviorType", PARAM_INT).value.i = 2;
  NewParam(gene, u"action1", PARAM_STR).text = LIGHT_ANIM;
  named(gene, u"Guest01");
}

// His wine on the floor beside the chair (placed after the house's others:
// their ids stay).
void HouseGuest01Wine(std::vector<Game::AreaObj>& v, Int& n) {
  v.push_back(FromTemplate(++n, "Obj/Items/guestwine.obj", CHAIR_AT + Vec(0.45f, 0, -0.3f)));
}
} // namespace MVGameData
