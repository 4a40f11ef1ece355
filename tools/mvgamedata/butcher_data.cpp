// Jed's butchery in the yard north of the house, west of the shack's corner
// and off the walks: the circular saw at point 0 of his waypoint "butcher",
// the carcass ("pigpieaces") and the cleaver on it, the freezer, the lamp
// "blight" (a breakable box in a material of its own, which its flicker
// makes glow) with its cone light of the same name over point 1, the saw
// button (taken out of play until he fixes the lamp), the bulb (a pocket
// item with its icon), the meat spot with four pieces of meat beside it,
// and the butchery's locked door. Jed wears a body of his own: a box on the
// characters' bones with the points his script reads and the death's
// "ExploHead", and his actions under "Anim/butcher/" carry the events of
// his work.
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
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "physics/physics_world.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WALL[] = "Mtrl/House/wall.mtrl", WOOD[] = "Mtrl/House/wood.mtrl", CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char LAMP_MATERIAL[] = "Mtrl/House/butchery_lamp.mtrl"; // its own: the flicker changes its glow
constexpr char LAMP_MODEL[] = "House/butchery_lamp", LAMP_PIECES[] = "Obj/House/butchery_lamp.destruct";
constexpr char BODY[] = "Obj/Characters/butcher";
constexpr char OPEN_ANIM[] = "Anim/usable/open.anim", CLOSE_ANIM[] = "Anim/usable/close.anim";
const Vec      SAW_POINT(7, 0.1f, 21), LAMP_POINT(9, 0.1f, 23); // his waypoint's two points
const Box      LAMP_BOX(Vec(-0.12f, -0.2f, -0.12f), Vec(0.12f, 0, 0.12f));
const Color    BULB_ICON(250, 240, 170, 255);

// His actions with the events his script reads. Action 1 blends in over a
// second and ends at its length, so its events lie within its first
// length - 1 seconds; the fright blends in over a fifth.
struct Event {
  const char* name;
  Flt         at;
};
struct ActionAnim {
  const char*                  file;
  Flt                          length;
  bool                         loop;
  std::initializer_list<Event> events;
};
const ActionAnim ANIMS[] = {
    {"Anim/butcher/cut_meat.anim", 6, false,
     {{"hack", 0.8f}, {"OpenFreezer", 1.4f}, {"CloseFreezer", 2.0f}, {"AttachCleaver", 2.6f},
      {"DetachCleaver", 3.6f}, {"EndSlicing", 4.4f}}},
    {"Anim/butcher/scared.anim", 3, false, {{"Scared", 0.4f}, {"Ask", 1.6f}}},
    {"Anim/butcher/fix.anim", 2, false, {{"startLoop", 1.0f}}},
    {"Anim/butcher/fix_loop.anim", 1, true, {}},
};

bool WriteActionAnim(Out& out, const ActionAnim& d) {
  Animation a;
  a._length = d.length;
  a.loop(d.loop);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {d.length * 0.5f, Vec(0, -0.05f, 0.03f), Vec(0, 0, 0)};
  for (const Event& e : d.events) a.events.New().set(e.name, e.at);
  return out.done(d.file, a.save(out.path(d.file)));
}

// Mary's bones with his points, a body and the death's head on them.
bool WriteBody(Out& out) {
  Skeleton skel;
  if (!skel.load(out.path("Obj/Characters/maid01.skel"))) {
    out.error = "the characters' skeleton is needed for the butcher's";
    return false;
  }
  const struct {
    const char* name;
    Vec         pos;
    Byte        bone;
  } POINTS[] = {{"RightHandPoint", Vec(0.3f, 1.0f, 0.25f), 0},
                {"HeadPoint", Vec(0, 1.7f, 0), 2},
                {"CenterPoint", Vec(0, 1.1f, 0.2f), 0}};
  for (const auto& pt : POINTS) {
    SkelPoint& p = skel.points.New();
    std::snprintf(p.name, sizeof(p.name), "%s", pt.name);
    p.pos = pt.pos;
    p.bone = pt.bone;
  }
  const std::string s = std::string(BODY) + ".skel";
  if (!out.done(s, skel.save(out.path(s)))) return false;
  Mesh m;
  m.create(2);
  Part(m.parts[0], "body", Box(Vec(-0.28f, 0, -0.18f), Vec(0.28f, 1.55f, 0.18f)), CLOTH, true);
  Part(m.parts[1], "ExploHead", Box(Vec(-0.12f, 1.55f, -0.12f), Vec(0.12f, 1.8f, 0.12f)), WALL, true);
  m.setBox();
  m.skeleton(Skeletons.require(Str(s.c_str())));
  PhysBody b;
  b.parts.New().create(Capsule(0.3f, 1.8f, Vec(0, 0.9f, 0), Vec(0, 1, 0)));
  const std::string base(BODY);
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", b.save(out.path(base + ".phys")));
}

bool WriteLamp(Out& out) {
  Material lamp;
  lamp.color = Vec4(1, 1, 1, 1);
  lamp.glow = 1;
  lamp.user_type_name = "concrete";
  if (!out.done(LAMP_MATERIAL, lamp.save(out.path(LAMP_MATERIAL)))) return false;
  if (!WriteBoxModel(out, LAMP_MODEL, LAMP_MATERIAL, LAMP_BOX)) return false;
  // Its pieces are cooked by the physics layer.
  const bool own = !Physics.created();
  if (own && !Physics.createTry(CSS_NONE, false, u"physx/")) {
    out.error = "the physics layer for the butchery lamp's pieces could not be made";
    return false;
  }
  const bool pieces = WriteDestructMesh(out, LAMP_PIECES, LAMP_BOX, LAMP_MATERIAL);
  if (own) Physics.del();
  return pieces;
}

bool WriteItem(Out& out, const char* model, const char16_t* name, Flt weight) {
  Game::ObjParams o;
  ItemTemplate(o, std::string("Obj/") + model, name, weight);
  o.sortParams();
  const std::string file = std::string("Obj/") + model + ".obj";
  return out.done(file, o.save(out.path(file)));
}

Game::AreaObj Usable(Int n, const char* model, const Vec& at, const char16_t* name) {
  Game::AreaObj o = Placed(n, "OBJ_USABLE_ANIMATED", model, at);
  NewParam(o, u"animUsed", PARAM_STR).text = OPEN_ANIM;
  NewParam(o, u"animUsedB", PARAM_STR).text = CLOSE_ANIM;
  return WithText(o, u"name", name);
}
} // namespace

bool WriteButcherModels(Out& out) {
  for (const ActionAnim& a : ANIMS)
    if (!WriteActionAnim(out, a)) return false;
  const Vec up0(0, 0, 0), up1(0, 0.1f, 0);
  if (!WriteBody(out) || !WriteLamp(out) ||
      !WriteSkinnedModel(out, "Obj/House/circularsaw", "Root", up0, up1,
                         {{"table", Box(Vec(-0.6f, 0, -0.4f), Vec(0.6f, 0.9f, 0.4f))},
                          {"blade", Box(Vec(-0.2f, 0.9f, -0.01f), Vec(0.2f, 1.1f, 0.01f))}},
                         WALL, {{"Blood", Vec(0, 1.0f, 0.05f)}}) ||
      !WriteSkinnedModel(out, "Obj/House/pigpieaces", "Root", up0, up1,
                         {{"carcass", Box(Vec(-0.35f, 0, -0.15f), Vec(0.35f, 0.25f, 0.15f))}}, CLOTH) ||
      !WriteSkinnedModel(out, "Obj/House/bfreezer", "Root", up0, up1,
                         {{"case", Box(Vec(-0.5f, 0, -0.35f), Vec(0.5f, 0.9f, 0.35f))},
                          {"lid", Box(Vec(-0.5f, 0.9f, -0.35f), Vec(0.5f, 0.95f, 0.35f))}},
                         WALL) ||
      !WriteBoxModel(out, "Items/cleaver", WALL, Box(Vec(-0.03f, 0, -0.12f), Vec(0.03f, 0.02f, 0.12f))) ||
      !WriteBoxModel(out, "Items/sawbutton", WOOD, Box(Vec(-0.04f, 0, -0.04f), Vec(0.04f, 0.05f, 0.04f))) ||
      !WriteBoxModel(out, "Items/bulb", WALL, Box(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.09f, 0.03f))) ||
      !WriteBoxModel(out, "Items/meat", CLOTH, Box(Vec(-0.1f, 0, -0.08f), Vec(0.1f, 0.06f, 0.08f))) ||
      !WriteItemIcon(out, "Obj/Items/bulb.ico.gfx", BULB_ICON))
    return false;
  return WriteItem(out, "Items/cleaver", u"cleaver", 2) && WriteItem(out, "Items/sawbutton", u"sawbutton", 2) &&
         WriteItem(out, "Items/bulb", u"bulb", 1) && WriteItem(out, "Items/meat", u"meat", 2);
}

bool WriteButcherWaypoint(Out& out, const std::string& world) {
  Game::Waypoint w;
  w.New(SAW_POINT);
  w.New(LAMP_POINT);
  w.updateTotalLengths();
  const std::string file = world + "/Game/Waypoint/butcher";
  return out.done(file, w.save(out.path(file)));
}

void HouseButcher(std::vector<Game::AreaObj>& v, Int& n) {
  // The saw before point 0, the carcass and the cleaver on its table's end.
  v.push_back(Usable(++n, "House/circularsaw", SAW_POINT + Vec(0, -0.1f, -1), u"circularsaw"));
  v.push_back(Usable(++n, "House/pigpieaces", SAW_POINT + Vec(-0.9f, 0.8f, -0.8f), u"pigpieaces"));
  v.push_back(Usable(++n, "House/bfreezer", Vec(5, 0, 23), u"bfreezer"));
  v.push_back(FromTemplate(++n, "Obj/Items/cleaver.obj", SAW_POINT + Vec(-0.5f, 0.85f, -0.8f)));
  v.push_back(FromTemplate(++n, "Obj/Items/sawbutton.obj", SAW_POINT + Vec(0.5f, 0.85f, -0.7f)));
  // Over the work spot by point 1: the lamp and its light.
  const Vec     lamp = LAMP_POINT + Vec(-0.5f, 2.4f, 0.75f);
  Game::AreaObj glass = Placed(++n, "OBJ_DESTRUCTIBLE", LAMP_MODEL, lamp);
  NewParam(glass, u"destruct", PARAM_STR).text = Str(LAMP_PIECES);
  NewParam(glass, u"power", PARAM_INT).value.i = 1;
  v.push_back(WithText(glass, u"name", u"blight"));
  Game::AreaObj light = Placed(++n, "OBJ_LIGHT_CONE", nullptr, lamp - Vec(0, 0.1f, 0));
  light.scale(true, Vec(4));
  NewParam(light, u"color", PARAM_VEC).value.v = Vec(1, 0.9f, 0.75f);
  NewParam(light, u"cast_shadows", PARAM_BOOL).value.b = false;
  v.push_back(WithText(light, u"name", u"blight"));
  // The bulb on the freezer, the meat spot with its four pieces beside it.
  v.push_back(FromTemplate(++n, "Obj/Items/bulb.obj", Vec(5, 0.95f, 23)));
  Game::AreaObj spot = Placed(++n, "OBJ_TRIGGER", "Outside/trigger_box", Vec(9, 0.05f, 20));
  NewParam(spot, u"item", PARAM_STR).text = u"meat";
  v.push_back(WithText(spot, u"name", u"meatSpot"));
  for (Int i = 0; i < 4; i++)
    v.push_back(FromTemplate(++n, "Obj/Items/meat.obj", Vec(5.5f + 0.3f * Flt(i), 0.05f, 19.5f)));
  Game::AreaObj door = Placed(++n, "OBJ_DOOR", "House/door", Vec(7, 0.05f, 18.5f));
  NewParam(door, u"locked", PARAM_BOOL).value.b = true;
  v.push_back(WithText(door, u"name", u"butchery"));
  // Jed himself by the saw.
  Game::AreaObj jed = Placed(++n, "OBJ_CHR", "Characters/butcher", SAW_POINT + Vec(0, -0.05f, 0));
  NewParam(jed, u"action1", PARAM_STR).text = u"Anim/butcher/cut_meat.anim";
  NewParam(jed, u"action3", PARAM_STR).text = u"Anim/butcher/scared.anim";
  NewParam(jed, u"action4", PARAM_STR).text = u"Anim/butcher/fix.anim";
  v.push_back(WithText(jed, u"name", u"Butcher"));
}
} // namespace MVGameData
