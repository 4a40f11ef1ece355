// The characters' and doors' data: one character model (a box body on a
// skeleton with the bones and points a character looks up, and the capsule
// it is made from), its animations under "Anim/maid01/" and the
// protagonist's fallbacks under "Anim/vedrin/", the templates of the 26
// story characters, and the house's doors beside the entrance: a large
// one, a one-way one, a night-closed one, one locked by key 1, a safe and
// the fridge (both with a skeleton; the fridge's has "AttachPoint").
#include <cstdio>
#include <string>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "math/edge.h"
#include "base/uid.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "placed_objects.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"

using namespace MV;

namespace MVGameData {
namespace {
const char* const CHARACTER_NAMES[26] = {
    "Guest01", "Maid01",   "Maid02",      "Maid03",   "maid03n",  "agnes",    "Janitor", "Gardener",  "Butcher",
    "Tom",     "Grandfather", "Driver",   "Police01", "Police02", "PriestExtra", "Priest01", "Priest02", "Mechanic",
    "Father",  "Butler",   "Tutor",       "Mother",   "sguest",   "TutorialAgent", "Devil", "Dummy"};

// The characters whose templates their own writers make on bodies of
// their own (the priests: priest_data.cpp).
const char* const OWN_TEMPLATES[] = {"PriestExtra", "Priest01", "Priest02"};
bool OwnTemplate(const char* name) {
  for (const char* own : OWN_TEMPLATES)
    if (std::string(own) == name) return true;
  return false;
}

void NamePart(Char8 (&name)[32], const char* text) { std::snprintf(name, sizeof(name), "%s", text); }

// A box part ready to draw: on a skeleton each corner follows the bone
// whose segment lies nearest it (index bone + 1, whole weight), so that the
// render form carries the bone indices and weights skinned drawing reads.
void BoxPart(MeshPart& part, const Box& box, const Skeleton* skel, const char* material) {
  MeshBase& base = part.base;
  base.create(box).setNormals();
  if (skel && skel->bones.elms()) {
    base.include(VTX_MATRIX | VTX_BLEND);
    for (Int i = 0; i < base.vtxs(); i++) {
      const Vec& p = base.vtx.pos(i);
      Int        nearest = 0;
      Flt        best = -1;
      for (Int b = 0; b < skel->bones.elms(); b++) {
        const SkelBone& bone = skel->bones[b];
        const Flt       d = DistPointEdge(p, bone.pos, bone.to());
        if (best < 0 || d < best) best = d, nearest = b;
      }
      base.vtx.matrix(i) = VecB4(Byte(nearest + 1), 0, 0, 0);
      base.vtx.blend(i) = 1;
    }
  }
  MaterialPtr mp;
  mp.require(Str(material));
  part.setMaterial(mp);
  part.render.create(base, ~0u, true, true); // the techniques are chosen by the loader
}

bool SaveBoxModel(Out& out, const std::string& base, const Box& box, Skeleton* skel, const char* material) {
  Mesh m;
  m.create(1);
  BoxPart(m.parts[0], box, skel, material);
  m.setBox();
  if (skel) m.skeleton(skel);
  PhysBody b;
  b.parts.New().create(box);
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", b.save(out.path(base + ".phys")));
}

bool WriteCharacterModel(Out& out) {
  const std::string base = "Obj/Characters/maid01";
  Skeleton          skel;
  const struct {
    const char* name;
    Vec         from, to;
    Int         parent;
  } BONES[] = {{"Body", Vec(0, 0.9f, 0), Vec(0, 1.2f, 0), -1},
               {"Spine2", Vec(0, 1.2f, 0), Vec(0, 1.45f, 0), 0},
               {"Head", Vec(0, 1.5f, 0), Vec(0, 1.75f, 0), 1},
               // The cutscenes' camera before the face, and the props in
               // the right and the left hand.
               {"Extern01", Vec(0, 1.6f, 1.8f), Vec(0, 1.6f, 2.0f), 0},
               {"Extern02", Vec(0.3f, 1.0f, 0.2f), Vec(0.3f, 1.2f, 0.2f), 0},
               {"Extern03", Vec(-0.3f, 1.0f, 0.2f), Vec(-0.3f, 1.2f, 0.2f), 0}};
  for (Int i = 0; i < Int(sizeof(BONES) / sizeof(*BONES)); i++) {
    SkelBone& b = skel.getBoneNew(i);
    NamePart(b.name, BONES[i].name);
    b.setFromTo(BONES[i].from, BONES[i].to);
    b.parent = BONES[i].parent < 0 ? Byte(255) : Byte(BONES[i].parent);
  }
  const struct {
    const char* name;
    Vec         pos;
    Byte        bone;
  } POINTS[] = {{"BreathPoint", Vec(0, 1.62f, 0.12f), 2}, {"HandPoint", Vec(0.3f, 1.0f, 0.2f), 0}};
  for (const auto& pt : POINTS) {
    SkelPoint& p = skel.points.New();
    NamePart(p.name, pt.name);
    p.pos = pt.pos;
    p.bone = pt.bone;
  }
  if (!out.done(base + ".skel", skel.save(out.path(base + ".skel")))) return false;
  Mesh m;
  m.create(1);
  Skeleton* saved = Skeletons.require(Str((base + ".skel").c_str()));
  BoxPart(m.parts[0], Box(Vec(-0.25f, 0, -0.15f), Vec(0.25f, 1.75f, 0.15f)), saved, "Mtrl/House/cloth.mtrl");
  m.setBox();
  m.skeleton(saved);
  PhysBody b;
  b.parts.New().create(Capsule(0.3f, 1.75f, Vec(0, 0.875f, 0), Vec(0, 1, 0)));
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", b.save(out.path(base + ".phys")));
}

// A one-second loop that sways the body bone a little; `step` events where
// feet land; an event of its own (the door's "Open") when given.
bool WriteAnimation(Out& out, const std::string& name, Flt sway, bool steps, const char* event = nullptr) {
  Animation a;
  a._length = 1;
  a.loop(true);
  AnimKeys& k = a.getBone("Body");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {0.5f, Vec(0, sway, 0), Vec(0, 0, 0)};
  if (steps) a.events.New().set("step", 0.5f);
  if (event) a.events.New().set(event, 0.4f);
  return out.done(name, a.save(out.path(name)));
}

bool WriteAnimations(Out& out) {
  for (const char* own : {"idle", "walk", "run", "stand"})
    if (!WriteAnimation(out, std::string("Anim/maid01/") + own + ".anim", 0.02f, own[0] == 'w' || own[0] == 'r'))
      return false;
  // The protagonist's own "walk2", "strafe_r", "strafe_l" and the blinking
  // "global_eyeLid" come with his data (player_data.cpp); these are the
  // other fallbacks, the eyelids' closing and opening among them.
  for (const char* fallback : {"global_idle", "global_run", "usedoor", "burn_down", "mouthAnim", "mindcontrol",
                               "get_scared_of_fire", "global_eyeLidClose", "global_eyeLidOpen"})
    if (!WriteAnimation(out, std::string("Anim/vedrin/") + fallback + ".anim", 0.03f, false,
                        std::string(fallback) == "usedoor" ? "Open" : nullptr))
      return false;
  // The safe's dial: the dial bone turned over 9 s (the dial's 0..90 at a tenth).
  Animation dial;
  dial._length = 9;
  AnimKeys& k = dial.getBone("Dial");
  k.poss.setNum(2);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {9, Vec(0, 0, 0.01f), Vec(0, 0, 0)};
  return out.done("anim/items/safe.anim", dial.save(out.path("anim/items/safe.anim")));
}

// The characters' templates (type 9), each with its "name", "behaviorType",
// the six actions and "mc"; not those made by writers of their own.
bool WriteTemplates(Out& out) {
  MeshPtr     mesh;
  PhysBodyPtr phys;
  mesh.require(u"Obj/Characters/maid01.mesh");
  phys.require(u"Obj/Characters/maid01.phys");
  for (const char* name : CHARACTER_NAMES) {
    if (OwnTemplate(name)) continue;
    Game::ObjParams o;
    o.type(true, "OBJ_CHR");
    o.mesh(true, mesh);
    o.phys(true, phys);
    NewParam(o, u"name", PARAM_STR).text = Str(name);
    NewParam(o, u"behaviorType", PARAM_INT).value.i = 2;
    for (Int i = 1; i <= 6; i++) {
      Char n[8] = u"action0";
      n[6] = Char(u'0' + i);
      NewParam(o, n, PARAM_STR).text = Str("Anim/maid01/idle.anim");
    }
    NewParam(o, u"mc", PARAM_BOOL).value.b = true;
    o.sortParams();
    const std::string file = std::string("Obj/Characters/") + name + ".obj";
    if (!out.done(file, o.save(out.path(file)))) return false;
  }
  return true;
}

bool WriteDoorModels(Out& out) {
  if (!SaveBoxModel(out, "Obj/House/door_large", Box(Vec(-0.8f, 0, -0.05f), Vec(0.8f, 2.4f, 0.05f)), nullptr,
                    "Mtrl/House/wood.mtrl"))
    return false;
  // The safe's dial and the fridge's padlock point on one-bone skeletons.
  for (const char* which : {"safe", "fridge"}) {
    Skeleton  skel;
    SkelBone& b = skel.getBoneNew(0);
    NamePart(b.name, which[0] == 's' ? "Dial" : "Body");
    b.setFromTo(Vec(0, 0.5f, 0), Vec(0, 0.7f, 0));
    if (which[0] == 'f') {
      SkelPoint& p = skel.points.New();
      NamePart(p.name, "AttachPoint");
      p.pos = Vec(0.3f, 1.0f, -0.3f);
      p.bone = 0;
    }
    const std::string base = std::string("Obj/House/") + which;
    if (!out.done(base + ".skel", skel.save(out.path(base + ".skel")))) return false;
    if (!SaveBoxModel(out, base, Box(Vec(-0.4f, 0, -0.04f), Vec(0.4f, which[0] == 's' ? 0.8f : 1.8f, 0.04f)),
                      Skeletons.require(Str((base + ".skel").c_str())), "Mtrl/House/wall.mtrl"))
      return false;
  }
  return true;
}

} // namespace

bool WriteCharacterBody(Out& out, const std::string& base, std::initializer_list<const char*> parts,
                        std::initializer_list<std::pair<const char*, Vec>> points, const char* material) {
  Skeleton skel = *Skeletons.require(u"Obj/Characters/maid01.skel");
  for (const auto& [name, at] : points) {
    SkelPoint& p = skel.points.New();
    NamePart(p.name, name);
    p.pos = at;
    p.bone = 0;
  }
  if (!out.done(base + ".skel", skel.save(out.path(base + ".skel")))) return false;
  Skeleton* saved = Skeletons.require(Str((base + ".skel").c_str()));
  Mesh      m;
  m.create(Int(parts.size()));
  Int i = 0;
  for (const char* name : parts) {
    BoxPart(m.parts[i], Box(Vec(-0.25f, 0, -0.15f), Vec(0.25f, 1.75f, 0.15f)), saved,
            material ? material : "Mtrl/House/cloth.mtrl");
    NamePart(m.parts[i++].name, name);
  }
  m.setBox();
  m.skeleton(saved);
  PhysBody b;
  b.parts.New().create(Capsule(0.3f, 1.75f, Vec(0, 0.875f, 0), Vec(0, 1, 0)));
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", b.save(out.path(base + ".phys")));
}

bool WriteCharacters(Out& out) {
  return WriteCharacterModel(out) && WriteAnimations(out) && WriteTemplates(out) && WriteDoorModels(out);
}

void HouseDoorsAndCharacters(std::vector<Game::AreaObj>& v, Int& n) {
  const Vec c(8, 0, 8);
  struct DoorRow {
    const char* model;
    Vec         at;
    const char* flag; // a Bool parameter set on, or null
    Int         oneway, key;
    const char* name;
  } const DOORS[] = {
      {"House/door_large", Vec(-3, 0.05f, 3.7f), "Large", 0, 0, "hall"},
      {"House/door", Vec(-1.5f, 0.05f, 3.7f), nullptr, 1, 0, "pantry"},
      {"House/door", Vec(0, 0.05f, 3.7f), "nightClosed", 0, 0, "study"},
      {"House/door", Vec(1.5f, 0.05f, 3.7f), "locked", 0, 1, "cellar"},
      {"House/safe", Vec(3.2f, 0.05f, 3.7f), "safe", 0, 0, "safe"},
      {"House/fridge", Vec(3.4f, 0.05f, 2), nullptr, 0, 0, "fridge"},
  };
  for (const DoorRow& d : DOORS) {
    Game::AreaObj o = Placed(++n, "OBJ_DOOR", d.model, c + d.at);
    NewParam(o, u"name", PARAM_STR).text = Str(d.name);
    if (d.flag) NewParam(o, Str(d.flag)(), PARAM_BOOL).value.b = true;
    if (d.oneway) NewParam(o, u"oneway", PARAM_INT).value.i = d.oneway;
    if (d.key) NewParam(o, u"key", PARAM_INT).value.i = d.key;
    o.sortParams();
    v.push_back(o);
  }
  // Mary, by the table; she walks her waypoint "maid01" (walk_data.cpp).
  Game::AreaObj maid = Placed(++n, "OBJ_CHR", "Characters/maid01", c + Vec(2.5f, 0.05f, -1));
  NewParam(maid, u"name", PARAM_STR).text = u"Maid01";
  NewParam(maid, u"behaviorType", PARAM_INT).value.i = 0;
  NewParam(maid, u"action1", PARAM_STR).text = u"Anim/maid01/idle.anim";
  maid.sortParams();
  v.push_back(maid);
}
} // namespace MVGameData
