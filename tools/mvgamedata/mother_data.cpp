// Nancy's part of the world, in its south area and off the player's and
// the others' walks: her body ("Obj/Characters/Mother", Mary's skeleton
// with the parts "normal" and "gore") with her four actions, her walk
// "mother_start", her night patrol "nightMom", her day-10 way
// "motherNight10" (point 0 by her television chair, point 1 where she
// fetches the flashlight) and the bench's "MotherSit" (point 0 her seat,
// point 1 where the player stands). Her chores: the toy box, the trash can
// and the two laundry baskets (item triggers) with what goes into them, the
// toothbrush (fixed, the toothpaste used on it) and the earrings. Day 10:
// the television "motherTv" with its antenna before the chair
// "motherChair". Day 16: the bench "mother_parkbench", the compressor (the
// air hose used on it) with its plug "compPlugin" and the socket taking
// it, the nail gun (the nails combined into it), the wire "nailgunwire"
// that hooks onto it and the place it is laid. Her death's nail and blood,
// her scream at the janitor's and the bench's sounds. The fuse she waits
// for is the shack's (world_objects_data.cpp).
#include <string>
#include <vector>

#include "animation/animation.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "graphics/color.h"
#include "graphics/particles.h"
#include "math/box.h"
#include "math/shape.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl", CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char NAIL[] = "obj/special/nail.obj";
// Her actions: 1 the patrol's stop (held), 2 and 3 her walk's tidying and
// looking about (3 also the flashlight fetched), 4 her scream.
constexpr const char* ACTIONS[4] = {"Anim/Mother/stop.anim", "Anim/Mother/tidy.anim", "Anim/Mother/look.anim",
                                    "Anim/Mother/scream.anim"};
const Vec HOME(2, 0, 50); // the south-west corner of her place (the world's south area)

Vec At(Flt x, Flt y, Flt z) { return HOME + Vec(x, y, z); }

const Vec CHAIR_AT = At(2, 0.05f, 9), BENCH_AT = At(8, 0.05f, 11);

struct WayRow {
  const char*      name;
  Int              loopMode;
  std::vector<Vec> points;
};
std::vector<Vec> Row(Int n, const Vec& from, const Vec& step) {
  std::vector<Vec> v;
  for (Int i = 0; i < n; i++) v.push_back(from + step * Flt(i));
  return v;
}
const WayRow WAYS[] = {
    {"mother_start", Game::WAYPOINT_LOOP,
     {At(1, 0.1f, 2), At(3, 0.1f, 2), At(5, 0.1f, 2), At(7, 0.1f, 2), At(7, 0.1f, 3.5f), At(3, 0.1f, 3.5f)}},
    // Eighteen points: the door "yellow01" opens at point 9, her stop is at 16.
    {"nightMom", Game::WAYPOINT_LOOP, Row(18, At(0.5f, 0.1f, 0.5f), Vec(0.6f, 0, 0))},
    // Point 5 is where the Driver waits with her on day 10.
    {"motherNight10", Game::WAYPOINT_PING_PONG,
     {CHAIR_AT + Vec(0, 0.05f, -0.5f), At(4, 0.1f, 8.5f), At(6, 0.1f, 8.5f), At(8, 0.1f, 8.5f), At(10, 0.1f, 8.5f),
      At(10, 0.1f, 7)}},
    {"MotherSit", Game::WAYPOINT_SINGLE, {BENCH_AT + Vec(0, 0.05f, -0.5f), BENCH_AT + Vec(0, 0.05f, -2.5f)}},
};

// Her items: name, model, weight class, the item used on it, what it
// combines into, whether it must be combined first, its icon (transparent:
// none), its box.
struct ItemRow {
  const char* name;
  const char* model;
  Int         weight;
  const char* usedItem;
  const char* combineTo;
  bool        needsCombine;
  Color       icon;
  Box         box;
};
const Box SMALL(Vec(-0.05f, 0, -0.05f), Vec(0.05f, 0.1f, 0.05f));
const ItemRow NANCY_ITEMS[] = {
    {"toy", "Items/toy", 2, nullptr, nullptr, false, Color(0, 0, 0, 0), SMALL},
    {"trash", "Items/trashbag", 2, nullptr, nullptr, false, Color(0, 0, 0, 0), Box(Vec(-0.15f, 0, -0.15f), Vec(0.15f, 0.35f, 0.15f))},
    {"whiteclothes", "Items/whiteclothes", 2, nullptr, nullptr, false, Color(0, 0, 0, 0), Box(Vec(-0.15f, 0, -0.1f), Vec(0.15f, 0.05f, 0.1f))},
    {"coloredclothes", "Items/coloredclothes", 2, nullptr, nullptr, false, Color(0, 0, 0, 0), Box(Vec(-0.15f, 0, -0.1f), Vec(0.15f, 0.05f, 0.1f))},
    {"toothbrush", "Items/toothbrush", 3, "toothpaste", nullptr, false, Color(0, 0, 0, 0), Box(Vec(-0.01f, 0, -0.08f), Vec(0.01f, 0.02f, 0.08f))},
    {"toothpaste", "Items/toothpaste", 1, nullptr, nullptr, false, Color(230, 230, 240, 255), SMALL},
    {"earings", "Items/earings", 1, nullptr, nullptr, false, Color(230, 200, 60, 255), Box(Vec(-0.02f, 0, -0.02f), Vec(0.02f, 0.02f, 0.02f))},
    {"antenna", "Items/antenna", 2, nullptr, nullptr, false, Color(0, 0, 0, 0), Box(Vec(-0.15f, 0, -0.02f), Vec(0.15f, 0.3f, 0.02f))},
    {"compressor", "Items/compressor", 4, "airhose", nullptr, false, Color(0, 0, 0, 0), Box(Vec(-0.25f, 0, -0.2f), Vec(0.25f, 0.45f, 0.2f))},
    {"airhose", "Items/airhose", 1, nullptr, nullptr, false, Color(40, 40, 40, 255), SMALL},
    {"compPlugin", "Items/compPlugin", 2, nullptr, nullptr, false, Color(0, 0, 0, 0), Box(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.05f, 0.03f))},
    {"nailgun", "Items/nailgun", 2, nullptr, nullptr, true, Color(0, 0, 0, 0), Box(Vec(-0.04f, 0, -0.15f), Vec(0.04f, 0.2f, 0.15f))},
    {"nails", "Items/nails", 1, nullptr, "nailgun", false, Color(150, 150, 160, 255), SMALL},
};

// Where each goes (several toys and clothes of one template).
struct PlaceRow {
  const char* name;
  Vec         at;
};
const PlaceRow PLACES[] = {
    {"toy", At(1, 0.05f, 6)},          {"toy", At(1.4f, 0.05f, 6.3f)},    {"toy", At(1.8f, 0.05f, 6)},
    {"toy", At(2.2f, 0.05f, 6.3f)},    {"toy", At(2.6f, 0.05f, 6)},       {"trash", At(5, 0.05f, 6)},
    {"whiteclothes", At(8, 0.05f, 6)}, {"whiteclothes", At(8, 0.1f, 6)},  {"whiteclothes", At(8, 0.15f, 6)},
    {"whiteclothes", At(8, 0.2f, 6)},  {"whiteclothes", At(8, 0.25f, 6)}, {"coloredclothes", At(8.6f, 0.05f, 6)},
    {"coloredclothes", At(8.6f, 0.1f, 6)}, {"coloredclothes", At(8.6f, 0.15f, 6)},
    {"coloredclothes", At(8.6f, 0.2f, 6)}, {"coloredclothes", At(8.6f, 0.25f, 6)},
    {"toothbrush", At(11, 0.8f, 2)},   {"toothpaste", At(11.3f, 0.8f, 2)}, {"earings", At(11, 0.05f, 5)},
    {"antenna", CHAIR_AT + Vec(0, 0.95f, 2.2f)}, {"compressor", BENCH_AT + Vec(2, 0, 0)},
    {"airhose", BENCH_AT + Vec(3, 0, -2)}, {"compPlugin", BENCH_AT + Vec(2.5f, 0, 0)},
    {"nailgun", BENCH_AT + Vec(2, 0, -1.5f)}, {"nails", BENCH_AT + Vec(3, 0, -1)},
};

// The item triggers of her chores: name, the items they count, where.
const struct {
  const char* name;
  const char* item;
  Vec         at;
} CHORE_TRIGGERS[] = {{"toybox", "toy", At(2, 0.05f, 4.8f)},
                      {"trashcan", "trash", At(5, 0.05f, 4.8f)},
                      {"whiteClothes", "whiteclothes", At(8, 0.05f, 4.8f)},
                      {"coloredClothes", "coloredclothes", At(9.5f, 0.05f, 4.8f)}};

bool WriteAnim(Out& out, const std::string& name, Flt length, bool loop) {
  Animation a;
  a._length = length;
  a.loop(loop);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length / 2, Vec(0, -0.1f, 0), Vec(0, 0, 0)};
  return out.done(name, a.save(out.path(name)));
}

// The blood of her death, on the HUD's blood drop (the second burst comes
// with the deputy's, written before hers).
bool WriteBlood(Out& out) {
  const struct {
    const char* name;
    Int         count;
    Flt         radius, life;
    Vec         vel;
  } ROWS[] = {{"particle/bloodburst.particle", 24, 0.04f, 0.8f, Vec(0, 0.5f, 0)},
              {"particle/bloodburst3.particle", 30, 0.05f, 1.0f, Vec(0, 0.8f, 0)},
              {"particle/bloodSpray4.particle", 20, 0.03f, 1.5f, Vec(0, 0, 1)}};
  for (const auto& r : ROWS) {
    Particles p;
    p.create(ImagePtr().require(u"particle/blood.gfx"), Color(160, 10, 10, 255), r.count, r.radius, r.life);
    p.vel_constant = r.vel;
    p.accel = Vec(0, -3, 0);
    p.vel_random = 0.6f;
    p.source(Shape(Vec(0, 0, 0)));
    if (!out.done(r.name, p.save(out.path(r.name), false))) return false;
  }
  return true;
}

// The nail: a debris piece on a thin box, kept on contact.
bool WriteNail(Out& out) {
  if (!WriteBoxModel(out, "Special/nail", WALL, Box(Vec(-0.005f, -0.005f, -0.04f), Vec(0.005f, 0.005f, 0.04f))))
    return false;
  Game::ObjParams o;
  o.type(true, "OBJ_DEBRIS");
  o.mesh(true, MeshPtr().require(u"Obj/Special/nail.mesh"));
  o.phys(true, PhysBodyPtr().require(u"Obj/Special/nail.phys"));
  NewParam(o, u"colDestroy", PARAM_BOOL).value.b = false;
  o.sortParams();
  return out.done(NAIL, o.save(out.path(NAIL)));
}

bool WriteItems(Out& out) {
  for (const ItemRow& r : NANCY_ITEMS) {
    const std::string base = std::string("Obj/") + r.model;
    if (!WriteBoxModel(out, r.model, r.weight == 3 ? WOOD : CLOTH, r.box)) return false;
    if (r.icon.a && !WriteItemIcon(out, base + ".ico.gfx", r.icon)) return false;
    Game::ObjParams o;
    ItemTemplate(o, base, Str(r.name), Flt(r.weight));
    if (r.usedItem) NewParam(o, u"usedItem", PARAM_STR).text = Str(r.usedItem);
    if (r.combineTo) {
      NewParam(o, u"combineTo", PARAM_STR).text = Str(r.combineTo);
      NewParam(o, u"combinedName", PARAM_STR).text = Str(r.combineTo);
    }
    if (r.needsCombine) NewParam(o, u"needsCombine", PARAM_BOOL).value.b = true;
    o.sortParams();
    const std::string file = std::string("Obj/Items/") + r.name + ".obj";
    if (!out.done(file, o.save(out.path(file)))) return false;
  }
  return true;
}
} // namespace

bool WriteMotherModels(Out& out, const std::string& world) {
  if (!WriteCharacterBody(out, "Obj/Characters/Mother", {"normal", "gore"}, {})) return false;
  const Flt lengths[4] = {2, 2, 2, 1.5f};
  for (Int i = 0; i < 4; i++)
    if (!WriteAnim(out, ACTIONS[i], lengths[i], i == 0)) return false;
  if (!WriteItems(out) || !WriteNail(out) || !WriteBlood(out) ||
      !WriteBoxModel(out, "House/parkbench", WOOD, Box(Vec(-0.8f, 0, -0.25f), Vec(0.8f, 0.5f, 0.25f))) ||
      !WriteBoxModel(out, "House/socket", WALL, Box(Vec(-0.05f, 0, -0.02f), Vec(0.05f, 0.08f, 0.02f))) ||
      !WriteToneSound(out, "Sound/VoiceOvers_en/vo_nancy_21.wav", 400) ||
      !WriteToneSound(out, "sound/sfx/ui_chore_done.wav", 150) ||
      !WriteToneSound(out, "sound/sfx/sfx_electric_blackout.wav", 250) ||
      !WriteToneSound(out, "Sound/Sfx/sfx_extinquish.wav", 200))
    return false;
  for (const WayRow& w : WAYS)
    if (!WriteWalk(out, world, w.name, w.points, w.loopMode)) return false;
  return true;
}

void HouseMother(std::vector<Game::AreaObj>& v, Int& n) {
  const auto named = [&](Game::AreaObj o, const char16_t* param, const char* value) {
    NewParam(o, param, PARAM_STR).text = Str(value);
    o.sortParams();
    v.push_back(o);
  };
  // She starts at her walk's first point.
  Game::AreaObj nancy = Placed(++n, "OBJ_CHR", "Characters/Mother", WAYS[0].points[0]);
  NewParam(nancy, u"behaviorType", PARAM_INT).value.i = 2;
  const char16_t* const ACTION_PARAMS[4] = {u"action1", u"action2", u"action3", u"action4"};
  for (Int i = 0; i < 4; i++) NewParam(nancy, ACTION_PARAMS[i], PARAM_STR).text = Str(ACTIONS[i]);
  named(nancy, u"name", "Mother");
  for (const PlaceRow& p : PLACES) v.push_back(FromTemplate(++n, (std::string("Obj/Items/") + p.name + ".obj").c_str(), p.at));
  for (const auto& t : CHORE_TRIGGERS) {
    Game::AreaObj o = Placed(++n, "OBJ_TRIGGER", "Outside/trigger_box", t.at);
    NewParam(o, u"item", PARAM_STR).text = Str(t.item);
    named(o, u"name", t.name);
  }
  // Day 10: the chair before the television.
  const auto chair = [&](const char* name, const char* model, const Vec& at) {
    Game::AreaObj c = Placed(++n, "OBJ_STATIC", model, at);
    NewParam(c, u"chair", PARAM_BOOL).value.b = true;
    NewParam(c, u"chairAnim", PARAM_STR).text = u"Anim/maid01/sit.anim";
    NewParam(c, u"chairLoopAnim", PARAM_STR).text = u"Anim/maid01/sitloop.anim";
    NewParam(c, u"ignoreEnemys", PARAM_BOOL).value.b = true;
    named(c, u"name", name);
  };
  chair("motherChair", "House/chair", CHAIR_AT);
  Game::AreaObj tv = Placed(++n, "OBJ_USABLE_ANIMATED", "House/Tv", CHAIR_AT + Vec(0, 0, 2.2f), PI);
  NewParam(tv, u"animUsed", PARAM_STR).text = u"Anim/usable/open.anim";
  NewParam(tv, u"animUsedB", PARAM_STR).text = u"Anim/usable/close.anim";
  named(tv, u"name", "motherTv");
  // Day 16: the bench, the socket taking the plug, the wire and the nail
  // gun's place before her.
  chair("mother_parkbench", "House/parkbench", BENCH_AT);
  named(Placed(++n, "OBJ_USABLE_TRIGGER", "House/socket", BENCH_AT + Vec(3.5f, 0.5f, 0.5f)), u"item", "compPlugin");
  Game::AreaObj wire = Placed(++n, "OBJ_WIRE", "Outside/wire", BENCH_AT + Vec(2, 0, -0.7f));
  NewParam(wire, u"attachItem", PARAM_STR).text = u"nailgun";
  named(wire, u"name", "nailgunwire");
  named(Placed(++n, "OBJ_USABLE_TRIGGER", "Items/nailgun", BENCH_AT + Vec(0.5f, 0.5f, -1)), u"item", "nailgun");
}
} // namespace MVGameData
