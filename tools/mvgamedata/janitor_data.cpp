// Ivor's corner of the yard behind the house's south wall, away from the
// others' walks and the player's: his body ("Obj/Characters/janitor01", Mary's with "RightHandPoint"
// and his wrench, exploding head and blood parts), his animations with the
// events his script reads, the props of his day-3 room (the bottle, the
// plunger and the notepad the pencil is used on) and the grand piano
// "flygel" the wrench is used on (his death's large dust cloud is the
// items'), his mumbling and the piano's fixing noises, and his three waypoints:
// "janitor01" from his room's door past his seat (1) to the piano (7) and
// round again, "janitor02" and "janitor03" his working places.
#include <string>
#include <utility>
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
constexpr char WALL[] = "Mtrl/House/wall.mtrl", WOOD[] = "Mtrl/House/wood.mtrl", CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char BODY[] = "Obj/Characters/janitor01";
const Vec      ROOM(8, 0, 24); // the middle of his corner

// His animations under "Anim/janitor01/": the walking set, then his
// actions (by number in the template) with their events.
struct AnimRow {
  const char* name;
  Flt         length;
  bool        loop, steps;
  std::vector<std::pair<const char*, Flt>> events;
};
const AnimRow ANIMS[] = {
    {"idle", 1, true, false, {}},
    {"stand", 1, true, false, {}},
    {"walk", 1, true, true, {}},
    {"run", 1, true, true, {}},
    {"plunger", 2, false, false, {}},                                                      // action 1
    {"drink", 4, false, false, {{"attachBottle", 1.2f}, {"sit", 1.5f}, {"detachBottle", 3.5f}}}, // action 2
    {"fix_piano", 3, false, false, {{"startFixing", 1.2f}, {"startLoop", 2.0f}}},         // action 3
    {"rise", 3, false, false, {{"continue", 2.2f}}},                                      // action 5
    {"work", 2, true, false, {}},                                                          // action 6
    {"fix_piano_loop", 1, true, false, {}},
};
const char* const ACTIONS[6] = {"plunger", "drink", "fix_piano", "idle", "rise", "work"};

// His props: name, model, weight class, the item used on it, icon colour
// (transparent: none), where it lies.
struct PropRow {
  const char* name;
  const char* model;
  Int         weight;
  const char* usedItem;
  Color       icon;
  Box         box;
  Vec         at;
};
const PropRow PROPS[] = {
    {"vkbottle", "Items/vkbottle", 2, nullptr, Color(0, 0, 0, 0), Box(Vec(-0.04f, 0, -0.04f), Vec(0.04f, 0.3f, 0.04f)),
     ROOM + Vec(-1.2f, 0.8f, -0.6f)},
    {"plunger", "Items/plunger", 2, nullptr, Color(0, 0, 0, 0), Box(Vec(-0.06f, 0, -0.06f), Vec(0.06f, 0.6f, 0.06f)),
     ROOM + Vec(-2.4f, 0.05f, -0.8f)},
    {"notepad", "Items/notepad", 3, "pencil", Color(0, 0, 0, 0), Box(Vec(-0.1f, 0, -0.07f), Vec(0.1f, 0.02f, 0.07f)),
     ROOM + Vec(-1.5f, 0.8f, 0.2f)},
    {"pencil", "Items/pencil", 1, nullptr, Color(200, 170, 60, 255),
     Box(Vec(-0.005f, 0, -0.08f), Vec(0.005f, 0.01f, 0.08f)), ROOM + Vec(3, 0.05f, 4)},
    {"flygel", "House/flygel", 3, "wrench", Color(0, 0, 0, 0), Box(Vec(-0.8f, 0, -0.7f), Vec(0.8f, 1.0f, 0.7f)),
     ROOM + Vec(4, 0.05f, 0)},
    {"wrench", "Items/wrench", 1, nullptr, Color(150, 150, 160, 255),
     Box(Vec(-0.02f, 0, -0.1f), Vec(0.02f, 0.02f, 0.1f)), ROOM + Vec(2, 0.05f, 4)},
};

// The waypoints: "janitor01" loops from the room's door (0) past his seat
// (1) to under the piano (7); the working places only give a place and a
// facing.
struct WayRow {
  const char*                name;
  Int                        loopMode;
  std::initializer_list<Vec> points;
};
const WayRow WAYS[] = {
    {"janitor01", Game::WAYPOINT_LOOP,
     {ROOM + Vec(-0.5f, 0.1f, 1.5f), ROOM + Vec(-2, 0.1f, 0), ROOM + Vec(-1, 0.1f, 1.5f), ROOM + Vec(0, 0.1f, 1.5f),
      ROOM + Vec(1, 0.1f, 1.5f), ROOM + Vec(2, 0.1f, 1.5f), ROOM + Vec(2.5f, 0.1f, 1), ROOM + Vec(3, 0.1f, 0),
      ROOM + Vec(1.5f, 0.1f, 2.5f)}},
    {"janitor02", Game::WAYPOINT_SINGLE, {ROOM + Vec(0, 0.1f, 4), ROOM + Vec(0, 0.1f, 5)}},
    {"janitor03", Game::WAYPOINT_SINGLE, {ROOM + Vec(-3, 0.1f, 4), ROOM + Vec(-3, 0.1f, 5)}},
};

bool WriteBody(Out& out) {
  // Mary's skeleton with his right hand's point.
  Skeleton skel = *Skeletons.require(u"Obj/Characters/maid01.skel");
  SkelPoint& hand = skel.points.New();
  std::snprintf(hand.name, sizeof(hand.name), "%s", "RightHandPoint");
  hand.pos = Vec(0.28f, 1.0f, 0.15f);
  hand.dir = Vec(0, 0, 1);
  hand.perp = Vec(0, 1, 0);
  hand.bone = 0;
  const std::string base(BODY);
  if (!out.done(base + ".skel", skel.save(out.path(base + ".skel")))) return false;
  Skeleton* saved = Skeletons.require(Str((base + ".skel").c_str()));
  MeshPtr   maid;
  maid.require(u"Obj/Characters/maid01.mesh");
  Mesh m;
  m.create(4);
  m.parts[0].create(maid->parts[0]);
  Part(m.parts[1], "janitorwrench", Box(Vec(0.25f, 0.9f, 0.1f), Vec(0.3f, 1.1f, 0.2f)), WALL, true);
  Part(m.parts[2], "ExploHead", Box(Vec(-0.15f, 1.5f, -0.15f), Vec(0.15f, 1.8f, 0.15f)), CLOTH, true);
  Part(m.parts[3], "Blood", Box(Vec(-0.2f, 1.3f, 0.15f), Vec(0.2f, 1.5f, 0.16f)), CLOTH, true);
  m.setBox();
  m.skeleton(saved);
  PhysBodyPtr phys;
  phys.require(u"Obj/Characters/maid01.phys");
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", phys->save(out.path(base + ".phys")));
}

bool WriteAnims(Out& out) {
  for (const AnimRow& r : ANIMS) {
    Animation a;
    a._length = r.length;
    a.loop(r.loop);
    AnimKeys& k = a.getBone("Body");
    k.poss.setNum(2);
    k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
    k.poss[1] = {r.length / 2, Vec(0, 0.02f, 0), Vec(0, 0, 0)};
    if (r.steps) a.events.New().set("step", 0.5f);
    for (const auto& [event, at] : r.events) a.events.New().set(event, at);
    const std::string name = std::string("Anim/janitor01/") + r.name + ".anim";
    if (!out.done(name, a.save(out.path(name)))) return false;
  }
  return true;
}

bool WriteProps(Out& out) {
  for (const PropRow& p : PROPS) {
    const std::string base = std::string("Obj/") + p.model;
    if (!WriteBoxModel(out, p.model, p.model[0] == 'H' ? WOOD : WALL, p.box)) return false;
    if (p.icon.a && !WriteItemIcon(out, base + ".ico.gfx", p.icon)) return false;
    Game::ObjParams o;
    ItemTemplate(o, base, Str(p.name), Flt(p.weight));
    if (p.usedItem) NewParam(o, u"usedItem", PARAM_STR).text = Str(p.usedItem);
    o.sortParams();
    const std::string file = base + ".obj";
    if (!out.done(file, o.save(out.path(file)))) return false;
  }
  return true;
}

bool WriteSounds(Out& out) {
  for (const char* v : {"vo_ivor_mumbling", "vo_ivor_mumbling2"})
    if (!WriteToneSound(out, std::string("Sound/VoiceOvers_en/") + v + ".wav", 300)) return false;
  for (int i = 1; i <= 5; i++)
    if (!WriteToneSound(out, "Sound/Sfx/object_piano_fix_0" + std::to_string(i) + ".wav", 200)) return false;
  return true;
}
} // namespace

bool WriteJanitorModels(Out& out, const std::string& world) {
  if (!WriteBody(out) || !WriteAnims(out) || !WriteProps(out) || !WriteSounds(out))
    return false;
  for (const WayRow& w : WAYS) {
    Game::Waypoint wp;
    for (const Vec& p : w.points) wp.New(p);
    wp.loopMode = w.loopMode;
    wp.updateTotalLengths();
    const std::string file = world + "/Game/Waypoint/" + w.name;
    if (!out.done(file, wp.save(out.path(file)))) return false;
  }
  return true;
}

void HouseJanitor(std::vector<Game::AreaObj>& v, Int& n) {
  Game::AreaObj ivor = Placed(++n, "OBJ_CHR", "Characters/janitor01", ROOM + Vec(-2, 0.05f, 0));
  NewParam(ivor, u"name", PARAM_STR).text = u"Janitor";
  NewParam(ivor, u"behaviorType", PARAM_INT).value.i = 2;
  for (Int i = 0; i < 6; i++)
    NewParam(ivor, (S + "action" + (i + 1))(), PARAM_STR).text = S + "Anim/janitor01/" + ACTIONS[i] + ".anim";
  ivor.sortParams();
  v.push_back(ivor);
  for (const PropRow& p : PROPS)
    v.push_back(FromTemplate(++n, (std::string("Obj/") + p.model + ".obj").c_str(), p.at));
}
} // namespace MVGameData
