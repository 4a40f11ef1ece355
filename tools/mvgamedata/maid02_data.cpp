// Jovita's part of the house, in the yard north of it, away from the
// day's first rounds: her body (Mary's, on a skeleton with her points
// "tray", "RightHandPoint", "LeftHandPoint" and "PhotoPoint"), her actions
// under "Anim/maid02/" with the events her script reads, the tray (its
// "plates" part), the basket that takes the rat poison, the duster, the
// rat poison, the usable triggers of the day-7 puzzle ("puzzlePhoto",
// "ratpoison", "padlock"; the padlock is Mary's), the camera markers
// "maid02" (the dive's fixed view) and "Maid02Photo", her waypoints
// "maid02" (her dusting walk), "Maid02foodloop" and "balcony", her humming
// and the landing's sound (the landing's large dust cloud is the items').
#include <cstdio>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/waypoint.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char HOUSE_WORLD[] = "World/world.world"; // the house's world
constexpr char BODY[] = "Obj/Characters/maid02", CLOTH[] = "Mtrl/House/cloth.mtrl", WOOD[] = "Mtrl/House/wood.mtrl";
const Vec      JOVITA_YARD(16, 0.1f, 18); // her dusting walk starts here and runs east

// Her points on Mary's bones (0 "Body", 2 "Head").
struct PointDef {
  const char* name;
  Vec         pos;
  Byte        bone;
};
const PointDef JOVITA_POINTS[] = {{"tray", Vec(0, 1.05f, 0.35f), 0},
                           {"RightHandPoint", Vec(0.3f, 1.0f, 0.2f), 0},
                           {"LeftHandPoint", Vec(-0.3f, 1.0f, 0.2f), 0},
                           {"PhotoPoint", Vec(0, 1.55f, 0.3f), 2}};

// Her actions and walks, with the events her script reads. An action's
// time runs once its second of fade-in is over, so the photo's events lie
// within its length less that second; the lean is held.
struct AnimDef {
  const char* name;
  Flt         length;
  bool        loop;
  std::initializer_list<std::pair<const char*, Flt>> events;
};
const AnimDef JOVITA_ANIMS[] = {
    {"dust", 2, false, {}},
    {"takeTray", 1.5f, false, {}},
    {"photo", 4, false, {{"attachPhoto", 0.5f}, {"speak", 1.2f}, {"detachPhoto", 2.4f}}},
    {"lean", 6, false, {{"DiveEnd", 4.5f}}},
    {"carry", 1, true, {{"step", 0.5f}}},
    {"carryonehand", 1, true, {}},
};

struct ItemRow {
  const char* name;
  const char* model; // under "Obj/Items/"
  Box         box;
  Flt         weight;
};
// (The rat poison she watches for is the butler's pocket item.)
const ItemRow ITEMS_OF_HERS[] = {
    {"bBasket", "bBasket", Box(Vec(-0.2f, 0, -0.15f), Vec(0.2f, 0.25f, 0.15f)), 3},
    {"duster", "duster", Box(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.45f, 0.03f)), 2},
};

bool WriteJovitaBody(Out& out) {
  Skeleton skel = *Skeletons.require(u"Obj/Characters/maid01.skel");
  for (const PointDef& d : JOVITA_POINTS) {
    SkelPoint& p = skel.points.New();
    std::snprintf(p.name, sizeof(p.name), "%s", d.name);
    p.pos = d.pos;
    p.bone = d.bone;
  }
  const std::string base = BODY;
  if (!out.done(base + ".skel", skel.save(out.path(base + ".skel")))) return false;
  Mesh m;
  MeshPtr mary;
  mary.require(u"Obj/Characters/maid01.mesh");
  m.create(&*mary, 1);
  m.skeleton(Skeletons.require(Str((base + ".skel").c_str())));
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", PhysBodyPtr().require(u"Obj/Characters/maid01.phys")->save(out.path(base + ".phys")));
}

bool WriteJovitaActions(Out& out) {
  for (const AnimDef& d : JOVITA_ANIMS) {
    Animation a;
    a._length = d.length;
    a.loop(d.loop);
    AnimKeys& k = a.getBone("Body");
    k.poss.setNum(2);
    k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
    k.poss[1] = {d.length / 2, Vec(0, 0.03f, 0), Vec(0, 0, 0)};
    for (const auto& [event, at] : d.events) a.events.New().set(event, at);
    const std::string file = std::string("Anim/maid02/") + d.name + ".anim";
    if (!out.done(file, a.save(out.path(file)))) return false;
  }
  return true;
}

bool WriteJovitaProps(Out& out) {
  if (!WriteNamedBoxModel(out, "Obj/Items/tray",
                          {{"board", Box(Vec(-0.25f, 0, -0.18f), Vec(0.25f, 0.02f, 0.18f))},
                           {"plates", Box(Vec(-0.18f, 0.02f, -0.12f), Vec(0.18f, 0.08f, 0.12f)), CLOTH}},
                          WOOD))
    return false;
  Game::ObjParams tray;
  ItemTemplate(tray, "Obj/Items/tray", u"tray", 3);
  tray.sortParams();
  if (!out.done("Obj/Items/tray.obj", tray.save(out.path("Obj/Items/tray.obj")))) return false;
  for (const ItemRow& r : ITEMS_OF_HERS) {
    const std::string model = std::string("Items/") + r.model, file = "Obj/" + model + ".obj";
    if (!WriteBoxModel(out, model.c_str(), WOOD, r.box)) return false;
    Game::ObjParams o;
    ItemTemplate(o, "Obj/" + model, Str(r.name), r.weight);
    // The basket of the food service is complete once the poison is in it.
    if (std::string(r.name) == "bBasket") NewParam(o, u"usedItem", PARAM_STR).text = u"ratpoison";
    o.sortParams();
    if (!out.done(file, o.save(out.path(file)))) return false;
  }
  return true;
}

bool WriteJovitaWaypoint(Out& out, const char* name, const std::vector<Vec>& points) {
  Game::Waypoint w;
  for (const Vec& p : points) w.New(p);
  w.loopMode = Game::WAYPOINT_PING_PONG; // she walks them back and forth
  w.updateTotalLengths();
  const std::string file = std::string(HOUSE_WORLD) + "/Game/Waypoint/" + name;
  return out.done(file, w.save(out.path(file)));
}

// "maid02": 16 points east along the yard (dusting at 11 and 14, waiting
// at 10); "Maid02foodloop": 43 points round a loop north of it (the tray
// at 14, the table at 34, back at 42); "balcony": 6 points to the rail.
bool WriteJovitaWalks(Out& out) {
  std::vector<Vec> walk, loop, balcony;
  for (Int i = 0; i < 16; i++) walk.push_back(JOVITA_YARD + Vec(0.5f * Flt(i), 0, 0));
  for (Int i = 0; i < 43; i++) {
    const Flt t = Flt(i) / 43 * PI2;
    loop.push_back(JOVITA_YARD + Vec(4 + 3.5f * Cos(t), 0, 3 + 1.5f * Sin(t)));
  }
  for (Int i = 0; i < 6; i++) balcony.push_back(JOVITA_YARD + Vec(0.5f * Flt(i), 0, 6.5f));
  return WriteJovitaWaypoint(out, "maid02", walk) && WriteJovitaWaypoint(out, "Maid02foodloop", loop) &&
         WriteJovitaWaypoint(out, "balcony", balcony);
}

bool WriteJovitaSounds(Out& out) {
  return WriteToneSound(out, "Sound/VoiceOvers_en/vo_woman_humming.wav", 600) &&
         WriteToneSound(out, "Sound/VoiceOvers_en/vo_woman_humming2.wav", 700) &&
         WriteToneSound(out, "sound/sfx/effect_fall_to_grass.ogg", 400);
}
} // namespace

bool WriteMaid02Models(Out& out) {
  return WriteJovitaBody(out) && WriteJovitaActions(out) && WriteJovitaProps(out) && WriteJovitaWalks(out) && WriteJovitaSounds(out);
}

void HouseMaid02(std::vector<Game::AreaObj>& v, Int& n) {
  Game::AreaObj jovita = Placed(++n, "OBJ_CHR", "Characters/maid02", JOVITA_YARD);
  NewParam(jovita, u"name", PARAM_STR).text = u"Maid02";
  const char16_t* const ACTIONS[6][2] = {{u"action1", u"Anim/maid02/dust.anim"},
                                         {u"action2", u"Anim/maid02/dust.anim"},
                                         {u"action3", u"Anim/maid02/dust.anim"},
                                         {u"action4", u"Anim/maid02/takeTray.anim"},
                                         {u"action5", u"Anim/maid02/photo.anim"},
                                         {u"action6", u"Anim/maid02/lean.anim"}};
  for (const auto& a : ACTIONS) NewParam(jovita, a[0], PARAM_STR).text = a[1];
  NewParam(jovita, u"mc", PARAM_BOOL).value.b = true;
  jovita.sortParams();
  v.push_back(jovita);
  // The tray at point 14 of the food loop, the basket by the table (point 34).
  v.push_back(FromTemplate(++n, "Obj/Items/tray.obj", JOVITA_YARD + Vec(4 + 3.5f * Cos(14.0f / 43 * PI2), 0.75f,
                                                                 3 + 1.5f * Sin(14.0f / 43 * PI2) - 0.6f)));
  v.push_back(FromTemplate(++n, "Obj/Items/bBasket.obj", JOVITA_YARD + Vec(4 + 3.5f * Cos(34.0f / 43 * PI2), 0,
                                                                    3 + 1.5f * Sin(34.0f / 43 * PI2) + 0.6f)));
  v.push_back(FromTemplate(++n, "Obj/Items/duster.obj", JOVITA_YARD + Vec(0, 0, -0.6f)));
  v.push_back(FromTemplate(++n, "Obj/Items/ratpoison.obj", JOVITA_YARD + Vec(1, 0, -1.2f)));
  // The day-7 puzzle's triggers, closed but in the parallel world (her
  // set-up enables the poison's and the padlock's).
  const char* const TRIGGERS[3] = {"puzzlePhoto", "ratpoison", "padlock"};
  for (Int i = 0; i < 3; i++) {
    Game::AreaObj t = Placed(++n, "OBJ_USABLE_TRIGGER", "Outside/fusebox", JOVITA_YARD + Vec(2 + Flt(i), 0.9f, -1.5f));
    NewParam(t, u"item", PARAM_STR).text = Str(TRIGGERS[i]);
    t.sortParams();
    v.push_back(t);
  }
  // The dive's fixed view looks down from above the rail; the photo's shot
  // looks at her first point from the side.
  const struct {
    const char* name;
    Vec         at;
    Flt         angle;
  } MARKERS[] = {{"maid02", JOVITA_YARD + Vec(1, 4, 4), PI}, {"Maid02Photo", JOVITA_YARD + Vec(-2, 1.6f, 0), PI_2}};
  for (const auto& m : MARKERS) v.push_back(CameraMarker(++n, m.name, m.at, m.angle, 0));
}
} // namespace MVGameData
