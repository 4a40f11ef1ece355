// Fabius's part of the world, in its far area and off the player's
// and the others' walks: his body ("Obj/Characters/Grandfather", Mary's
// skeleton) with his reading (action 1) and his kneeling at the final place
// (action 5), his mumbling, and his waypoints - "grandfatherRoom" (and
// "grandfather1", the same round) with its stops at points 1 and 2 (beside
// each other), 4 and 7, "gfday9", "cutscene10b" where he waits for the
// player (and the player's places in the scenes there), "grandfather4"
// with his reading place at point 4 and "grandfather_final" with his place
// at point 2. Beside his room the
// cellar chamber: the locked door "hatch", the shackles the strap is used
// on with the strapped look "straps" (its "ring"), the four candles the
// matches light (their flame's particles and shape), the four cups with
// their usable triggers (the fourth only in the parallel world until the
// wine fills its cup), and the knife. The piano "flygel" is Ivor's.
#include <set>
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
#include "math/shape.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl", CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char READ_ANIM[] = "Anim/Grandfather/read.anim", KNEEL_ANIM[] = "Anim/Grandfather/kneel.anim";
const Vec      ROOM(57, 0, 35);   // his room's south-west corner (the world's far area)
const Vec      CELLAR(60, 0, 35); // the chamber's south-west corner (within the same area)

const std::vector<Vec> ROUND = {ROOM + Vec(0.5f, 0.1f, 0.5f), ROOM + Vec(2, 0.1f, 0.5f),  ROOM + Vec(2.3f, 0.1f, 0.7f),
                                ROOM + Vec(2.5f, 0.1f, 1.5f), ROOM + Vec(2.5f, 0.1f, 2.5f), ROOM + Vec(2, 0.1f, 3),
                                ROOM + Vec(1.2f, 0.1f, 3),    ROOM + Vec(0.5f, 0.1f, 3.2f)};
const struct {
  const char*      name;
  Int              loopMode;
  std::vector<Vec> points;
} WAYS[] = {
    {"grandfatherRoom", Game::WAYPOINT_LOOP, ROUND},
    {"grandfather1", Game::WAYPOINT_LOOP, ROUND},
    {"gfday9", Game::WAYPOINT_SINGLE, {ROOM + Vec(1.5f, 0.1f, 2)}},
    // His waiting place by the straps, where Wayne lies too; the scenes
    // there put the player at points 1 to 3, a little way off.
    {"cutscene10b", Game::WAYPOINT_SINGLE,
     {ROOM + Vec(3.2f, 0.1f, 0.5f), ROOM + Vec(3.5f, 0.1f, 2.5f), ROOM + Vec(4.1f, 0.1f, 2.7f),
      ROOM + Vec(2.9f, 0.1f, 2.5f)}},
    {"grandfather4", Game::WAYPOINT_SINGLE,
     {CELLAR + Vec(0.5f, 0.1f, 0.5f), CELLAR + Vec(1, 0.1f, 1), CELLAR + Vec(1.5f, 0.1f, 1.5f),
      CELLAR + Vec(2, 0.1f, 2), CELLAR + Vec(2.5f, 0.1f, 2.5f)}},
    {"grandfather_final", Game::WAYPOINT_SINGLE,
     {CELLAR + Vec(2.5f, 0.1f, 3), CELLAR + Vec(2, 0.1f, 3.5f), CELLAR + Vec(1.5f, 0.1f, 4),
      CELLAR + Vec(1, 0.1f, 4.5f)}},
};

// The cellar's items: name, model, weight class, the item used on it, what
// it combines (with the name it then gives), whether it must be filled
// first, its icon (transparent: none), its box and where it lies.
struct PropRow {
  const char* name;
  const char* model;
  Int         weight;
  const char* usedItem;
  const char* combineTo;
  bool        needsCombine;
  Color       icon;
  Box         box;
  Vec         at;
};
const Box CUP(Vec(-0.05f, 0, -0.05f), Vec(0.05f, 0.12f, 0.05f)), CANDLE(Vec(-0.06f, 0, -0.06f), Vec(0.06f, 0.25f, 0.06f));
const PropRow PROPS[] = {
    {"GrandfatherKnife", "Items/GrandfatherKnife", 2, nullptr, nullptr, false, Color(0, 0, 0, 0),
     Box(Vec(-0.015f, 0, -0.12f), Vec(0.015f, 0.02f, 0.12f)), CELLAR + Vec(3, 0.8f, 2.5f)},
    {"shackles", "Items/shackles", 3, "strap", nullptr, false, Color(0, 0, 0, 0),
     Box(Vec(-0.3f, 0, -0.1f), Vec(0.3f, 0.1f, 0.1f)), CELLAR + Vec(3.5f, 0.5f, 1)},
    {"candles1", "Items/candles", 3, "matches", nullptr, false, Color(0, 0, 0, 0), CANDLE, CELLAR + Vec(0.3f, 0.05f, 3.7f)},
    {"candles2", "Items/candles", 3, "matches", nullptr, false, Color(0, 0, 0, 0), CANDLE, CELLAR + Vec(3.7f, 0.05f, 3.7f)},
    {"candles3", "Items/candles", 3, "matches", nullptr, false, Color(0, 0, 0, 0), CANDLE, CELLAR + Vec(3.7f, 0.05f, 0.3f)},
    {"candles4", "Items/candles", 3, "matches", nullptr, false, Color(0, 0, 0, 0), CANDLE, CELLAR + Vec(0.3f, 0.05f, 0.3f)},
    {"cup1", "Items/ritualcup", 2, nullptr, nullptr, false, Color(0, 0, 0, 0), CUP, CELLAR + Vec(0.6f, 0.05f, 2)},
    {"cup2", "Items/ritualcup", 2, nullptr, nullptr, false, Color(0, 0, 0, 0), CUP, CELLAR + Vec(0.8f, 0.05f, 2)},
    {"cup3", "Items/ritualcup", 2, nullptr, nullptr, false, Color(0, 0, 0, 0), CUP, CELLAR + Vec(1, 0.05f, 2)},
    {"cup4", "Items/ritualcup", 2, nullptr, nullptr, true, Color(0, 0, 0, 0), CUP, CELLAR + Vec(1.2f, 0.05f, 2)},
    {"strap", "Items/strap", 2, nullptr, nullptr, false, Color(0, 0, 0, 0), Box(), CELLAR + Vec(3, 0.05f, 0.5f)},
    {"wine", "Items/wine", 1, nullptr, "cup4", false, Color(120, 20, 30, 255),
     Box(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.15f, 0.03f)), ROOM + Vec(0.3f, 0.05f, 2)},
};
// Where each cup goes on the altar.
const Vec CUP_PLACES[4] = {CELLAR + Vec(1.5f, 0.8f, 2.4f), CELLAR + Vec(1.7f, 0.8f, 2.4f),
                           CELLAR + Vec(1.9f, 0.8f, 2.4f), CELLAR + Vec(2.1f, 0.8f, 2.4f)};

bool WriteAnim(Out& out, const std::string& name, Flt length, bool loop) {
  Animation a;
  a._length = length;
  a.loop(loop);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {length / 2, Vec(0, -0.3f, 0), Vec(0, 0, 0)};
  return out.done(name, a.save(out.path(name)));
}

// The candles' flame: its particles and the shape they rise from.
bool WriteFlame(Out& out) {
  ImagePtr image;
  image.require(u"particle/fire.gfx");
  Particles p;
  p.create(image, Color(255, 170, 60, 230), 8, 0.02f, 0.5f);
  p.reborn = true;
  p.vel_constant = Vec(0, 0.15f, 0);
  p.source(Shape(Vec(0, 0, 0)));
  return out.done("particle/candles.particle", p.save(out.path("particle/candles.particle"), false)) &&
         WriteNamedBoxModel(out, "scene/cellar/cellar_chamber/candles/particlemesh",
                            {{"flame", Box(Vec(-0.01f, 0.25f, -0.01f), Vec(0.01f, 0.28f, 0.01f))}}, CLOTH);
}

bool WriteProps(Out& out) {
  // The strap (hidden once strapped on) and the strapped look with its ring.
  if (!WriteNamedBoxModel(out, "Obj/Items/strap",
                          {{"strap", Box(Vec(-0.3f, 0, -0.02f), Vec(0.3f, 0.01f, 0.02f))},
                           {"buckle", Box(Vec(0.28f, 0, -0.03f), Vec(0.32f, 0.02f, 0.03f)), WALL}},
                          CLOTH) ||
      !WriteNamedBoxModel(out, "Obj/Cellar/straps",
                          {{"straps", Box(Vec(-0.3f, 0, -0.1f), Vec(0.3f, 0.12f, 0.1f))},
                           {"ring", Box(Vec(-0.05f, 0.12f, -0.05f), Vec(0.05f, 0.2f, 0.05f)), WALL}},
                          CLOTH))
    return false;
  std::set<std::string> models = {"Obj/Items/strap"};
  for (const PropRow& p : PROPS) {
    const std::string base = std::string("Obj/") + p.model;
    if (models.insert(base).second) {
      if (!WriteBoxModel(out, p.model, p.weight == 3 ? WOOD : WALL, p.box)) return false;
      if (p.icon.a && !WriteItemIcon(out, base + ".ico.gfx", p.icon)) return false;
    }
    Game::ObjParams o;
    ItemTemplate(o, base, Str(p.name), Flt(p.weight));
    if (p.usedItem) NewParam(o, u"usedItem", PARAM_STR).text = Str(p.usedItem);
    if (p.combineTo) {
      NewParam(o, u"combineTo", PARAM_STR).text = Str(p.combineTo);
      NewParam(o, u"combinedName", PARAM_STR).text = Str(p.combineTo);
    }
    if (p.needsCombine) NewParam(o, u"needsCombine", PARAM_BOOL).value.b = true;
    o.sortParams();
    const std::string file = std::string("Obj/Items/") + p.name + ".obj";
    if (!out.done(file, o.save(out.path(file)))) return false;
  }
  return true;
}
} // namespace

bool WriteGrandfatherModels(Out& out, const std::string& world) {
  if (!WriteCharacterBody(out, "Obj/Characters/Grandfather", {"body"}, {}) || !WriteAnim(out, READ_ANIM, 4, true) ||
      !WriteAnim(out, KNEEL_ANIM, 2, false) || !WriteFlame(out) || !WriteProps(out) ||
      !WriteToneSound(out, "Sound/VoiceOvers_en/vo_male_mumbling.wav", 300))
    return false;
  for (const auto& w : WAYS) {
    Game::Waypoint wp;
    for (const Vec& p : w.points) wp.New(p);
    wp.loopMode = w.loopMode;
    wp.updateTotalLengths();
    const std::string file = world + "/Game/Waypoint/" + w.name;
    if (!out.done(file, wp.save(out.path(file)))) return false;
  }
  return true;
}

void HouseGrandfather(std::vector<Game::AreaObj>& v, Int& n) {
  Game::AreaObj fabius = Placed(++n, "OBJ_CHR", "Characters/Grandfather", ROUND[0]);
  NewParam(fabius, u"name", PARAM_STR).text = u"Grandfather";
  NewParam(fabius, u"behaviorType", PARAM_INT).value.i = 2;
  NewParam(fabius, u"action1", PARAM_STR).text = READ_ANIM;
  NewParam(fabius, u"action5", PARAM_STR).text = KNEEL_ANIM;
  fabius.sortParams();
  v.push_back(fabius);
  for (const PropRow& p : PROPS) v.push_back(FromTemplate(++n, (std::string("Obj/Items/") + p.name + ".obj").c_str(), p.at));
  for (Int i = 0; i < 4; i++) {
    Game::AreaObj t = Placed(++n, "OBJ_USABLE_TRIGGER", "Items/ritualcup", CUP_PLACES[i]);
    NewParam(t, u"item", PARAM_STR).text = S + "cup" + (i + 1);
    // The fourth cup's place shows only in the parallel world until the
    // cup is filled.
    NewParam(t, u"disabled", PARAM_BOOL).value.b = i < 3;
    t.sortParams();
    v.push_back(t);
  }
  Game::AreaObj straps = Placed(++n, "OBJ_STATIC", "Cellar/straps", CELLAR + Vec(3.5f, 0.4f, 1));
  NewParam(straps, u"name", PARAM_STR).text = u"straps";
  straps.sortParams();
  v.push_back(straps);
  Game::AreaObj hatch = Placed(++n, "OBJ_DOOR", "House/door", CELLAR + Vec(-0.5f, 0.05f, 2), PI_2);
  NewParam(hatch, u"name", PARAM_STR).text = u"hatch";
  NewParam(hatch, u"locked", PARAM_BOOL).value.b = true;
  hatch.sortParams();
  v.push_back(hatch);
}
} // namespace MVGameData
