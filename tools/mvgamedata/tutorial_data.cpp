// The tutorial room's lessons: Lucifer (the character template
// "TutorialAgent") standing by the north wall facing the room's "start",
// and the props his lessons conjure there, each a template
// "scene/tutorial/<name>.obj" over a box model "Obj/scene/tutorial/<name>":
// the toy car, the box and the trigger it is lifted into, the coffee cup
// that telekinesis breaks (a destructible of four pieces), the boombox, the
// test person (a character that may be taken over) and the meat he is sent
// to. The first lesson's notebook and flashlight lie by "start".
#include <string>
#include <vector>

#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "physics/physics_world.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl", CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char FOLDER[] = "scene/tutorial/";
constexpr char CUP_PIECES[] = "Obj/scene/tutorial/coffeecup.destruct";

// The props lifted with telekinesis: items carried in the hand.
struct PropItem {
  const char* name;
  const char* material;
  Box         box;
};
const PropItem ITEMS[] = {
    {"toycar2", WOOD, Box(Vec(-0.12f, 0, -0.2f), Vec(0.12f, 0.12f, 0.2f))},
    {"box", WOOD, Box(Vec(-0.25f, 0, -0.25f), Vec(0.25f, 0.4f, 0.25f))},
    {"boombox", WALL, Box(Vec(-0.25f, 0, -0.08f), Vec(0.25f, 0.2f, 0.08f))},
    {"meat", CLOTH, Box(Vec(-0.12f, 0, -0.08f), Vec(0.12f, 0.06f, 0.08f))},
};
const Box CUP(Vec(-0.05f, 0, -0.05f), Vec(0.05f, 0.1f, 0.05f));

std::string TemplateFile(const char* name) { return std::string(FOLDER) + name + ".obj"; }
bool        Save(Out& out, Game::ObjParams& o, const char* name) {
  o.sortParams();
  return out.done(TemplateFile(name), o.save(out.path(TemplateFile(name))));
}
// The template's model "Obj/scene/tutorial/<name>".
void Model(Game::ObjParams& o, const char* name) {
  const std::string base = std::string("Obj/") + FOLDER + name;
  MeshPtr           mesh;
  PhysBodyPtr       phys;
  mesh.require(Str((base + ".mesh").c_str()));
  phys.require(Str((base + ".phys").c_str()));
  o.mesh(true, mesh).phys(true, phys);
}

bool WriteItems(Out& out) {
  for (const PropItem& d : ITEMS) {
    if (!WriteBoxModel(out, (std::string(FOLDER) + d.name).c_str(), d.material, d.box)) return false;
    Game::ObjParams o;
    ItemTemplate(o, std::string("Obj/") + FOLDER + d.name, Str(d.name), 2);
    if (!Save(out, o, d.name)) return false;
  }
  return true;
}

// The trigger the box is lifted into: a metre's box counting "box" (its
// model is only its size; a trigger is never drawn).
bool WriteBoxTrigger(Out& out) {
  if (!WriteBoxModel(out, "scene/tutorial/boxTrigger", WOOD, Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1, 0.5f))))
    return false;
  Game::ObjParams o;
  o.type(true, "OBJ_TRIGGER");
  Model(o, "boxTrigger");
  NewParam(o, u"name", PARAM_STR).text = u"boxTrigger";
  NewParam(o, u"item", PARAM_STR).text = u"box";
  return Save(out, o, "boxTrigger");
}

// The cup: broken by the lesson's telekinesis level.
bool WriteCoffeeCup(Out& out) {
  if (!WriteBoxModel(out, "scene/tutorial/coffeecup", WALL, CUP)) return false;
  const bool own = !Physics.created();
  if (own && !Physics.createTry(CSS_NONE, false, u"physx/")) {
    out.error = "the physics layer for the coffee cup's pieces could not be made";
    return false;
  }
  const bool pieces = WriteDestructMesh(out, CUP_PIECES, CUP, WALL);
  if (own) Physics.del();
  if (!pieces) return false;
  Game::ObjParams o;
  o.type(true, "OBJ_DESTRUCTIBLE");
  Model(o, "coffeecup");
  NewParam(o, u"name", PARAM_STR).text = u"coffeecup";
  NewParam(o, u"destruct", PARAM_STR).text = Str(CUP_PIECES);
  NewParam(o, u"power", PARAM_INT).value.i = 2;
  return Save(out, o, "coffeecup");
}

// The test person: the characters' body, taken over by mind control.
bool WritePerson(Out& out) {
  Game::ObjParams o;
  o.type(true, "OBJ_CHR");
  MeshPtr     mesh;
  PhysBodyPtr phys;
  mesh.require(u"Obj/Characters/maid01.mesh");
  phys.require(u"Obj/Characters/maid01.phys");
  o.mesh(true, mesh).phys(true, phys);
  NewParam(o, u"name", PARAM_STR).text = u"person";
  NewParam(o, u"behaviorType", PARAM_INT).value.i = 2;
  for (Int i = 1; i <= 6; i++) {
    Char n[8] = u"action0";
    n[6] = Char(u'0' + i);
    NewParam(o, n, PARAM_STR).text = u"Anim/maid01/idle.anim";
  }
  NewParam(o, u"mc", PARAM_BOOL).value.b = true;
  return Save(out, o, "person");
}
} // namespace

bool WriteTutorialModels(Out& out) {
  return WriteItems(out) && WriteBoxTrigger(out) && WriteCoffeeCup(out) && WritePerson(out);
}

void TutorialRoomLessons(std::vector<Game::AreaObj>& v, Int& n) {
  // By the north wall, east of the bed, facing the room (-z).
  v.push_back(FromTemplate(++n, "Obj/Characters/TutorialAgent.obj", Vec(9.5f, 0.05f, 10.5f), PI));
  // The first lesson's two things to pocket, on the floor by "start".
  v.push_back(FromTemplate(++n, "Obj/Items/notebook.obj", Vec(7.2f, 0.06f, 7.6f)));
  v.push_back(FromTemplate(++n, "Obj/Items/flashlight.obj", Vec(8.8f, 0.06f, 7.6f)));
}
} // namespace MVGameData
