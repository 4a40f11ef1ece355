// The player's data: the material user types (the ground kinds), the body
// (a mesh of six parts with "normal" and "pyjama", a skeleton of the bones
// and points the player's code names, the capsule), the "Anim/vedrin/..."
// animations with their step, shoot and die events, the template
// "Obj/Characters/vedrin.obj", the guide arrow, the item templates with
// their icons, and the names of the bicycle and inventory sounds (written
// with the other sounds, media_data.cpp; the footsteps' are the ground
// kinds', ground_kinds_data.cpp).
#include <cmath>
#include <cstdio>
#include <cstring>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "placed_objects.h"
#include "graphics/image.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"

using namespace MV;

namespace MVGameData {
namespace {
// --- the ground kinds --------------------------------------------------------------------------

// Material user types by index: the ground kinds the footsteps and the
// bicycle read (7 also marks the body parts that take snow and rain).
bool WriteUserTypes(Out& out) {
  return out.enumeration("Enum/material_user_type.enum", "MATERIAL_USER_TYPE",
                         {"concrete", "gravel", "grass", "wood", "carpet", "concrete2", "tile", "silent", "silent2",
                          "snow"});
}

// --- the body ----------------------------------------------------------------------------------

constexpr char BODY[] = "Characters/vedrin/vedrin";

struct BodyMaterial {
  const char* name;
  Vec4        color;
  const char* userType; // empty: none
};
const BodyMaterial BODY_MATERIALS[] = {
    {"Characters/vedrin/materials/skin.mtrl", Vec4(0.9f, 0.75f, 0.65f, 1), ""},
    {"Characters/vedrin/materials/clothes.mtrl", Vec4(0.3f, 0.3f, 0.45f, 1), "silent"},
    {"Characters/vedrin/materials/pyjama.mtrl", Vec4(0.6f, 0.7f, 0.85f, 1), "silent"},
    {"Characters/vedrin/materials/hair.mtrl", Vec4(0.25f, 0.15f, 0.1f, 1), ""},
};

bool WriteMaterial(Out& out, const char* name, const Vec4& color, const char* user_type, Flt specular = 0.2f) {
  Material m;
  m.color = color;
  m.specular = specular;
  m.user_type_name = user_type;
  return out.done(name, m.save(out.path(name)));
}

struct Bone {
  const char* name;
  const char* parent; // null: the root
  Vec         from, to;
};
// Standing at the origin, facing +z, 1.75 tall.
const Bone BONES[] = {
    {"Body", nullptr, Vec(0, 0.95f, 0), Vec(0, 1.1f, 0)},
    {"Spine1", "Body", Vec(0, 1.1f, 0), Vec(0, 1.4f, 0)},
    {"Neck", "Spine1", Vec(0, 1.4f, 0), Vec(0, 1.5f, 0)},
    {"Head", "Neck", Vec(0, 1.5f, 0), Vec(0, 1.75f, 0)},
    {"ArmLU", "Spine1", Vec(-0.2f, 1.4f, 0), Vec(-0.22f, 1.1f, 0)},
    {"ArmRU", "Spine1", Vec(0.2f, 1.4f, 0), Vec(0.22f, 1.1f, 0)},
    {"HandL", "ArmLU", Vec(-0.22f, 1.1f, 0), Vec(-0.23f, 0.85f, 0.05f)},
    {"HandR", "ArmRU", Vec(0.22f, 1.1f, 0), Vec(0.23f, 0.85f, 0.05f)},
    {"LegLU", "Body", Vec(-0.1f, 0.95f, 0), Vec(-0.1f, 0.5f, 0)},
    {"LegRU", "Body", Vec(0.1f, 0.95f, 0), Vec(0.1f, 0.5f, 0)},
    {"LegLD", "LegLU", Vec(-0.1f, 0.5f, 0), Vec(-0.1f, 0.08f, 0)},
    {"LegRD", "LegRU", Vec(0.1f, 0.5f, 0), Vec(0.1f, 0.08f, 0)},
    {"FootL0", "LegLD", Vec(-0.1f, 0.08f, 0), Vec(-0.1f, 0.02f, 0.15f)},
    {"FootR0", "LegRD", Vec(0.1f, 0.08f, 0), Vec(0.1f, 0.02f, 0.15f)},
};
constexpr Int BONE_COUNT = Int(sizeof(BONES) / sizeof(BONES[0]));

Int BoneIndex(const char* name) {
  for (Int i = 0; i < BONE_COUNT; i++)
    if (!std::strcmp(BONES[i].name, name)) return i;
  return 255;
}

bool WriteSkeleton(Out& out) {
  Skeleton skel;
  for (Int i = 0; i < BONE_COUNT; i++) {
    SkelBone& b = skel.getBoneNew(i);
    std::snprintf(b.name, sizeof(b.name), "%s", BONES[i].name);
    b.setFromTo(BONES[i].from, BONES[i].to);
    b.parent = BONES[i].parent ? Byte(BoneIndex(BONES[i].parent)) : Byte(255);
  }
  const struct {
    const char* name;
    const char* bone;
    Vec         pos, dir, perp;
  } POINTS[] = {
      {"face", "Head", Vec(0, 1.62f, 0.1f), Vec(0, 0, 1), Vec(0, 1, 0)},
      {"HandPoint", "HandR", Vec(0.24f, 0.9f, 0.2f), Vec(0, 0, 1), Vec(0, 1, 0)},
      {"HandPoint2", "HandL", Vec(-0.24f, 0.9f, 0.2f), Vec(0, 0, 1), Vec(0, 1, 0)},
  };
  for (const auto& pt : POINTS) {
    SkelPoint& p = skel.points.New();
    std::snprintf(p.name, sizeof(p.name), "%s", pt.name);
    p.pos = pt.pos, p.dir = pt.dir, p.perp = pt.perp;
    p.bone = Byte(BoneIndex(pt.bone));
  }
  const std::string name = std::string(BODY) + ".skel";
  return out.done(name, skel.save(out.path(name)));
}

// A box part with normals and its material.
void BoxPart(Mesh& m, Int i, const char* part, const Box& box, const char* material) {
  MeshPart& p = m.parts[i];
  p.base.create(box).setNormals();
  std::snprintf(p.name, sizeof(p.name), "%s", part);
  MaterialPtr mp;
  mp.require(Str(material));
  p.setMaterial(mp);
}

bool WriteBody(Out& out) {
  for (const BodyMaterial& b : BODY_MATERIALS)
    if (!WriteMaterial(out, b.name, b.color, b.userType)) return false;
  if (!WriteSkeleton(out)) return false;
  // Part 3 is the one the level-up lights.
  Mesh m;
  m.create(6);
  BoxPart(m, 0, "head", Box(Vec(-0.1f, 1.5f, -0.1f), Vec(0.1f, 1.75f, 0.12f)), BODY_MATERIALS[0].name);
  BoxPart(m, 1, "normal", Box(Vec(-0.22f, 0.5f, -0.12f), Vec(0.22f, 1.45f, 0.12f)), BODY_MATERIALS[1].name);
  BoxPart(m, 2, "pyjama", Box(Vec(-0.21f, 0.45f, -0.11f), Vec(0.21f, 1.44f, 0.11f)), BODY_MATERIALS[2].name);
  BoxPart(m, 3, "body", Box(Vec(-0.2f, 0, -0.1f), Vec(0.2f, 1.5f, 0.1f)), BODY_MATERIALS[0].name);
  BoxPart(m, 4, "hair", Box(Vec(-0.11f, 1.68f, -0.11f), Vec(0.11f, 1.78f, 0.1f)), BODY_MATERIALS[3].name);
  BoxPart(m, 5, "hands", Box(Vec(-0.26f, 0.8f, -0.04f), Vec(0.26f, 0.9f, 0.04f)), BODY_MATERIALS[0].name);
  m.setBox();
  PhysBody b;
  b.parts.New().create(Capsule(0.25f, 1.75f, Vec(0, 0.875f, 0), Vec(0, 1, 0)));
  const std::string base = BODY;
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", b.save(out.path(base + ".phys")));
}

// --- animations --------------------------------------------------------------------------------

struct AnimDef {
  const char* name;  // under "Anim/vedrin/"
  Flt         length;
  bool        loop;
  const char* bone;  // the bone that swings
  Flt         swing; // radians about x
  const char* event; // with its time, or null
  Flt         eventTime;
};
// Walking and running cycles step twice; the shot fires, the take-down
// ends in "die", self-combustion bursts at "Fire".
const AnimDef ANIMS[] = {
    {"stand", 2, true, "Spine1", 0.02f, nullptr, 0},
    {"sit", 1, true, "LegLU", 1.4f, nullptr, 0},
    {"walk2", 1, true, "LegLU", 0.5f, "step", 0.25f},
    {"run", 0.7f, true, "LegLU", 0.8f, "step", 0.2f},
    {"strafe_l", 1, true, "LegLU", 0.3f, "step", 0.25f},
    {"strafe_r", 1, true, "LegRU", 0.3f, "step", 0.25f},
    {"run_l", 0.7f, true, "LegLU", 0.5f, "step", 0.2f},
    {"run_r", 0.7f, true, "LegRU", 0.5f, "step", 0.2f},
    {"floating", 2, true, "Body", 0.1f, nullptr, 0},
    {"fingers", 1, false, "HandR", 0.4f, nullptr, 0},
    {"global_eyeLid", 4, true, "Head", 0.01f, nullptr, 0},
    {"carry", 1, true, "ArmRU", -0.9f, nullptr, 0},
    {"carryflashlight", 1, true, "ArmRU", -1.1f, nullptr, 0},
    {"carry_twohand", 1, true, "ArmLU", -1.2f, nullptr, 0},
    {"shoot", 0.8f, false, "ArmRU", -1.5f, "shoot", 0.3f},
    {"taken_down", 2, false, "Body", 1.2f, "die", 1.5f},
    {"ride", 1, true, "LegLU", 0.6f, "step", 0.25f},
    {"ride_idle", 2, true, "Body", 0.05f, nullptr, 0},
    {"use_item", 1, false, "ArmRU", -0.8f, nullptr, 0},
    {"combustion_idle", 2, true, "ArmLU", -0.5f, nullptr, 0},
    // The powers' poses: telekinesis' strain, combustion's cast and its
    // scripted build-up, the level-up.
    {"telekenesis", 1, true, "ArmRU", -1.3f, nullptr, 0},
    {"combustion_start", 0.6f, false, "ArmLU", -1.0f, nullptr, 0},
    {"combustion_fire", 0.6f, false, "ArmLU", -1.4f, nullptr, 0},
    // Self-combustion bursts into flame at its "Fire" (the extra levels).
    {"special_combustion", 3, false, "Body", 0.3f, "Fire", 1},
    {"level_up", 3, false, "Body", -0.2f, nullptr, 0},
};

// The wake-up in the tutorial room: lying on the bed, then up; its "End"
// lets the player go.
const AnimDef WAKE_UP = {"Cut_tutorial_vedrinwakeup", 5, false, "Body", 1.4f, "End", 4.5f};

bool WriteAnimation(Out& out, const AnimDef& d, const std::string& name) {
  Animation a;
  a._length = d.length;
  if (d.loop) a.flags |= ANIM_LOOP;
  AnimBone& b = a.getBone(d.bone);
  b.orns.setNum(3);
  for (Int k = 0; k < 3; k++) {
    const Flt t = d.length * Flt(k) / 2, s = (k == 1 ? d.swing : 0);
    b.orns[k] = {t, Orient(Vec(0, -std::sin(s), std::cos(s)), Vec(0, std::cos(s), std::sin(s))), Orient().zero()};
  }
  if (d.event) {
    a.events.setNum(d.loop ? 2 : 1);
    a.events[0].set(d.event, d.eventTime);
    if (d.loop) a.events[1].set(d.event, d.eventTime + d.length * 0.5f);
  }
  return out.done(name, a.save(out.path(name)));
}

bool WriteAnimations(Out& out) {
  for (const AnimDef& d : ANIMS)
    if (!WriteAnimation(out, d, std::string("Anim/vedrin/") + d.name + ".anim")) return false;
  return WriteAnimation(out, WAKE_UP, std::string("Anim/Cutscenes/") + WAKE_UP.name + ".anim");
}

// --- templates ---------------------------------------------------------------------------------

bool WritePlayerTemplate(Out& out) {
  Game::ObjParams o;
  o.type(true, "OBJ_PLAYER");
  MeshPtr     mesh;
  PhysBodyPtr phys;
  mesh.require(Str((std::string(BODY) + ".mesh").c_str()));
  phys.require(Str((std::string(BODY) + ".phys").c_str()));
  o.mesh(true, mesh).phys(true, phys);
  const std::string name = "Obj/Characters/vedrin.obj";
  return out.done(name, o.save(out.path(name)));
}

// The guide arrow beside the data folder's "Scene", as the player names it.
bool WriteGuideArrow(Out& out) {
  const std::string material = "Scene/special/materials/helperarrow.mtrl";
  if (!WriteMaterial(out, material.c_str(), Vec4(1, 1, 1, 0.5f), "")) return false;
  Mesh m;
  m.create(1);
  BoxPart(m, 0, "arrow", Box(Vec(-0.05f, 0, 0), Vec(0.05f, 0.02f, 0.3f)), material.c_str());
  m.setBox();
  const std::string name = "Scene/special/helperarrow.mesh";
  return out.done(name, m.save(out.path(name)));
}

} // namespace

bool WriteItemIcon(Out& out, const std::string& name, const Color& c) {
  Image img;
  if (!img.createSoftTry(32, 32, 1, IMAGE_R8G8B8A8)) return out.done(name, false);
  for (Int y = 0; y < 32; y++)
    for (Int x = 0; x < 32; x++) {
      const Flt u = (Flt(x) - 15.5f) / 16, v = (Flt(y) - 15.5f) / 16;
      img.color(x, y, u * u + v * v < 0.85f ? c : Color(0, 0, 0, 0));
    }
  return out.saveTexture(name, img);
}

// The house's items: their templates and icons; the world places them.
const ItemDef ITEMS[] = {
    {"cup", "Items/cup", 1, 1, Color(200, 200, 230, 255), 0, false},
    {"key", "Items/key", 1, 2, Color(220, 190, 60, 255), 1, false}, // the cellar's
    {"crate", "Items/crate", 2, 0, Color(0, 0, 0, 0), 0, false},
    {"notebook", "Items/notebook", 1, 3, Color(150, 60, 40, 255), 0, true},
};
const Int ITEM_COUNT = Int(sizeof(ITEMS) / sizeof(ITEMS[0]));

void ItemTemplate(Game::ObjParams& o, const std::string& base, const Str& name, Flt weight) {
  o.type(true, "OBJ_ITEM");
  MeshPtr     mesh;
  PhysBodyPtr phys;
  mesh.require(Str((base + ".mesh").c_str()));
  phys.require(Str((base + ".phys").c_str()));
  o.mesh(true, mesh).phys(true, phys);
  NewParam(o, u"name", PARAM_STR).text = name;
  NewParam(o, u"weight", PARAM_FLT).value.f = weight;
}

bool WriteItemTemplates(Out& out) {
  for (Int i = 0; i < ITEM_COUNT; i++) {
    const ItemDef& d = ITEMS[i];
    const std::string base = std::string("Obj/") + d.model;
    if (d.iconColor.a && !WriteItemIcon(out, base + ".ico.gfx", d.iconColor)) return false;
    Game::ObjParams o;
    ItemTemplate(o, base, d.name, Flt(d.weight));
    if (d.description) NewParam(o, u"description", PARAM_INT).value.i = d.description;
    if (d.key) NewParam(o, u"key", PARAM_INT).value.i = d.key;
    if (d.notebook) NewParam(o, u"notebook", PARAM_BOOL).value.b = true;
    o.sortParams();
    const std::string name = base + ".obj";
    if (!out.done(name, o.save(out.path(name)))) return false;
  }
  return true;
}

bool WritePowerTemplates(Out& out) {
  // Combustion's fires and blast: emitters of the effects' particles.
  const struct {
    const char* name;
    const char* particles;
  } FIRES[] = {{"obj/particles/explosion/fire_small.obj", "particle/firedie.particle"},
               {"obj/particles/explosion/fire.obj", "particle/fire_smoke.particle"},
               {"obj/particles/explosion/explosion.obj", "particle/explosion2.particle"}};
  for (const auto& f : FIRES) {
    Game::ObjParams o;
    o.type(true, "OBJ_PARTICLES");
    NewParam(o, u"particles", PARAM_STR).text = f.particles;
    o.sortParams();
    if (!out.done(f.name, o.save(out.path(f.name)))) return false;
  }
  // The fire ball thrown by a charged cast.
  Game::ObjParams ball;
  ball.type(true, "OBJ_FIREBALL");
  MeshPtr     mesh;
  PhysBodyPtr phys;
  mesh.require(u"Obj/Special/fireball.mesh");
  phys.require(u"Obj/Special/fireball.phys");
  ball.mesh(true, mesh).phys(true, phys);
  const char* name = "obj/special/fireball.obj";
  return out.done(name, ball.save(out.path(name)));
}

bool WritePlayer(Out& out) {
  return WriteUserTypes(out) && WriteBody(out) && WriteAnimations(out) && WritePlayerTemplate(out) &&
         WriteGuideArrow(out);
}

std::vector<std::string> PlayerSounds() {
  std::vector<std::string> v;
  for (const char* b : {"tiles", "gravel", "wood", "carpet", "snow"}) v.push_back(std::string("sound/sfx/movement/bike_") + b + ".wav");
  for (const char* s : {"Sound/sfx/ui_inv_scroll.wav", "Sound/sfx/ui_item_get.ogg", "Sound/deny.ogg",
                        "Sound/sfx/ui_item_holster.wav", "sound/sfx/ui_book_open.ogg", "sound/sfx/ui_book_close.ogg",
                        "sound/sfx/effect_gunshot.ogg"})
    v.push_back(s);
  return v;
}
} // namespace MVGameData
