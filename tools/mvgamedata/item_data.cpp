// The house's items of every further kind, beside the cup, the key, the
// crate and the notebook (player_data.cpp): matches (a pocket item with its
// icon), a painting (fixed, only inspected), a wardrobe (heavy), a music
// box (its lid on a one-bone skeleton with a 1 s animation), a flashlight
// (on a skeleton, its lens the part "Glow"), a blueprint, a photo camera, a
// vase and an exploding barrel that break into pieces (their ".destruct"
// meshes), a curtain (a cloth item: its ".clothmesh" hangs from the rail,
// the top row of vertices fixed), and the dust cloud a breaking item leaves
// ("obj/particles/dust/smalldustcloud.obj", a debris puff with particles).
// They stand in the house's west half and on the table; the vase lies on
// the floor a step from the player's start, beside his way to the door,
// the barrel in the open middle of the west half.
#include <cstdio>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "animation/cloth_mesh.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "graphics/particles.h"
#include "math/shape.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/destruct_mesh.h"
#include "physics/phys_body.h"
#include "physics/physics_world.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl", CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char DUST_PARTICLES[] = "particle/smalldustcloud.particle";
constexpr char MUSIC_PARTICLES[] = "particle/musicbox.particle"; // the music box's notes while it plays

// --- the templates -----------------------------------------------------------------------------

// A template parameter: a flag, a number or a text (null for none).
struct Arg {
  const char* name;
  PARAM_TYPE  type;
  Int         i;
  const char* text;
};
Arg Flag(const char* name) { return {name, PARAM_BOOL, 1, nullptr}; }
Arg Number(const char* name, Int v) { return {name, PARAM_INT, v, nullptr}; }
Arg Text(const char* name, const char* v) { return {name, PARAM_STR, 0, v}; }
Arg Weight(Int v) { return {"weight", PARAM_FLT, v, nullptr}; } // read as a number with a fraction

struct KindItem {
  const char*      model;     // "Obj/Items/<model>", also the template's name
  Color            iconColor; // transparent: no icon
  Vec              at;        // from the house's centre
  Flt              angle;
  std::vector<Arg> args;
};
// The weights are the item classes: 1 pocket, 2 hand, 3 fixed, 4 heavy.
const std::vector<KindItem>& KindItems() {
  static const std::vector<KindItem> items = {
      {"matches", Color(200, 60, 40, 255), Vec(1.9f, 0.8f, 1.2f), 0,
       {Text("name", "matches"), Weight(1), Number("description", 4)}},
      {"painting", Color(0, 0, 0, 0), Vec(-3.7f, 0.05f, -2.2f), PI_2,
       {Text("name", "painting"), Weight(3), Number("description", 5), Flag("static")}},
      {"wardrobe", Color(0, 0, 0, 0), Vec(-2.5f, 0.05f, -3.4f), 0,
       {Text("name", "wardrobe"), Weight(4), Flag("telekine")}}, // power from its depth
      {"musicbox", Color(230, 200, 120, 255), Vec(2.0f, 0.8f, 0.7f), 0,
       {Text("name", "musicbox"), Weight(1), Flag("musicbox"), Number("description", 6),
        Text("anim", "Anim/items/musicbox.anim")}},
      {"flashlight", Color(90, 90, 100, 255), Vec(1.7f, 0.8f, 1.25f), 0,
       {Text("name", "flashlight"), Weight(1), Flag("flashlight"), Number("description", 7)}},
      {"blueprint", Color(70, 110, 200, 255), Vec(1.0f, 0.8f, 1.25f), 0,
       {Text("name", "blueprint"), Weight(1), Flag("blueprint"), Number("description", 8)}},
      {"camera", Color(40, 40, 40, 255), Vec(1.3f, 0.8f, 1.25f), 0, // the name makes it the photo camera
       {Text("name", "camera"), Weight(1), Number("description", 9)}},
      {"vase", Color(0, 0, 0, 0), Vec(1.1f, 0.05f, 2.0f), 0,
       {Text("name", "vase"), Weight(2), Text("destruct", "Obj/Items/vase.destruct")}},
      {"barrel", Color(0, 0, 0, 0), Vec(-2.0f, 0.05f, -1.0f), 0,
       {Text("name", "barrel"), Weight(2), Flag("explodingBarrel"),
        Text("destruct", "Obj/Items/barrel.destruct"), Text("dropSound", "sound/explosion.ogg")}},
      {"curtain", Color(0, 0, 0, 0), Vec(-3.85f, 2.3f, 1.5f), PI_2,
       {Text("name", "curtain"), Weight(2), Flag("cloth")}},
  };
  return items;
}

bool WriteTemplate(Out& out, const KindItem& d) {
  const std::string base = std::string("Obj/Items/") + d.model;
  Game::ObjParams   o;
  o.type(true, "OBJ_ITEM");
  o.mesh(true, MeshPtr().require(Str((base + ".mesh").c_str())));
  o.phys(true, PhysBodyPtr().require(Str((base + ".phys").c_str())));
  for (const Arg& a : d.args) {
    Param& p = NewParam(o, Str(a.name)(), a.type);
    if (a.type == PARAM_STR) p.text = a.text;
    else if (a.type == PARAM_BOOL) p.value.b = a.i != 0;
    else if (a.type == PARAM_FLT) p.value.f = Flt(a.i);
    else p.value.i = a.i;
  }
  o.sortParams();
  const std::string name = base + ".obj";
  return out.done(name, o.save(out.path(name)));
}

// --- the models --------------------------------------------------------------------------------

} // namespace

// A part of box `box`, skinned wholly to bone 0 when `skinned`.
void Part(MeshPart& part, const char* name, const Box& box, const char* material, bool skinned) {
  std::snprintf(part.name, sizeof(part.name), "%s", name);
  part.base.create(box).setNormals();
  if (skinned) {
    part.base.include(VTX_MATRIX | VTX_BLEND);
    for (Int i = 0; i < part.base.vtxs(); i++) part.base.vtx.matrix(i) = VecB4(1, 0, 0, 0), part.base.vtx.blend(i) = 1;
  }
  MaterialPtr mp;
  mp.require(Str(material));
  part.setMaterial(mp);
  part.render.create(part.base, ~0u, true, true); // the techniques are chosen by the loader
}

// A model of named box parts on a one-bone skeleton ("<base>.skel", the
// bone `bone` from `from` to `to`), with a body of their union.
bool WriteSkinnedModel(Out& out, const std::string& base, const char* bone, const Vec& from, const Vec& to,
                       std::initializer_list<std::pair<const char*, Box>> parts, const char* material,
                       std::initializer_list<std::pair<const char*, Vec>> points) {
  Skeleton  skel;
  SkelBone& b = skel.getBoneNew(0);
  std::snprintf(b.name, sizeof(b.name), "%s", bone);
  b.setFromTo(from, to);
  b.parent = 255;
  for (const auto& [name, at] : points) {
    SkelPoint& p = skel.points.New();
    std::snprintf(p.name, sizeof(p.name), "%s", name);
    p.pos = at;
    p.bone = 0;
  }
  if (!out.done(base + ".skel", skel.save(out.path(base + ".skel")))) return false;
  Skeleton* saved = Skeletons.require(Str((base + ".skel").c_str()));
  Mesh      m;
  m.create(Int(parts.size()));
  Int i = 0;
  Box all;
  for (const auto& [name, box] : parts) {
    Part(m.parts[i], name, box, material, true);
    all = i++ ? Box(Min(all.min, box.min), Max(all.max, box.max)) : box;
  }
  m.setBox();
  m.skeleton(saved);
  PhysBody body;
  body.parts.New().create(all);
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", body.save(out.path(base + ".phys")));
}

bool WriteNamedBoxModel(Out& out, const std::string& base, std::initializer_list<NamedBox> parts,
                        const char* material) {
  Mesh m;
  m.create(Int(parts.size()));
  Int i = 0;
  Box all;
  for (const NamedBox& p : parts) {
    Part(m.parts[i], p.name, p.box, p.material ? p.material : material, false);
    all = i++ ? Box(Min(all.min, p.box.min), Max(all.max, p.box.max)) : p.box;
  }
  m.setBox();
  PhysBody body;
  body.parts.New().create(all);
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", body.save(out.path(base + ".phys")));
}

namespace {
// The music box's lid rises and settles once a second.
bool WriteLidAnimation(Out& out) {
  Animation a;
  a._length = 1;
  a.loop(true);
  AnimKeys& k = a.getBone("Lid");
  k.poss.setNum(3);
  k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
  k.poss[1] = {0.5f, Vec(0, 0.02f, 0), Vec(0, 0, 0)};
  k.poss[2] = {1, Vec(0, 0, 0), Vec(0, 0, 0)};
  const char* name = "Anim/items/musicbox.anim";
  return out.done(name, a.save(out.path(name)));
}

} // namespace

bool WriteDestructMesh(Out& out, const std::string& name, const Box& box, const char* material) {
  DestructMesh  d;
  const Vec     mid = box.center();
  for (Int q = 0; q < 4; q++) {
    const Vec lo((q & 1) ? mid.x : box.min.x, box.min.y, (q & 2) ? mid.z : box.min.z);
    const Vec hi((q & 1) ? box.max.x : mid.x, box.max.y, (q & 2) ? box.max.z : mid.z);
    Mesh      piece;
    piece.create(1);
    Part(piece.parts[0], "piece", Box(lo, hi), material, false);
    if (!d._parts.New().create(piece, 8)) {
      out.error = "a piece of '" + name + "' could not be cooked";
      return false;
    }
  }
  for (const auto& [a, b] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{3, 1}, std::pair{3, 2}}) {
    DestructMesh::Joint& j = d._joints.New();
    j.a = a, j.b = b;
  }
  return out.done(name, d.save(out.path(name)));
}

namespace {
// The curtain: a 1 m × 1.6 m sheet of 6 × 9 vertices hanging below its
// rail (y 0); the top row has flag bit 0 clear and stays on the rail.
bool WriteClothMesh(Out& out, const std::string& name) {
  constexpr Int W = 6, H = 9;
  MeshBase      sheet(W * H, 0, 0, (W - 1) * (H - 1), VTX_POS | VTX_TEX0 | VTX_FLAG);
  for (Int y = 0; y < H; y++)
    for (Int x = 0; x < W; x++) {
      const Int v = y * W + x;
      sheet.vtx.pos(v) = Vec(-0.5f + Flt(x) / (W - 1), -1.6f * Flt(y) / (H - 1), 0);
      sheet.vtx.tex0(v) = Vec2(Flt(x) / (W - 1), Flt(y) / (H - 1));
      sheet.vtx.flag(v) = y ? 1 : 0;
    }
  for (Int y = 0; y + 1 < H; y++)
    for (Int x = 0; x + 1 < W; x++)
      sheet.quad.ind(y * (W - 1) + x).set(y * W + x, y * W + x + 1, (y + 1) * W + x + 1, (y + 1) * W + x);
  ClothMesh cloth;
  cloth.create(sheet, MaterialPtr().require(Str(CLOTH)), nullptr);
  return out.done(name, cloth.save(out.path(name)));
}

bool WriteModels(Out& out) {
  const Box vase(Vec(-0.12f, 0, -0.12f), Vec(0.12f, 0.4f, 0.12f)), barrel(Vec(-0.3f, 0, -0.3f), Vec(0.3f, 0.9f, 0.3f));
  return WriteBoxModel(out, "Items/matches", WOOD, Box(Vec(-0.03f, 0, -0.02f), Vec(0.03f, 0.015f, 0.02f))) &&
         WriteBoxModel(out, "Items/painting", WOOD, Box(Vec(-0.5f, 0, -0.04f), Vec(0.5f, 0.8f, 0.04f))) &&
         WriteBoxModel(out, "Items/wardrobe", WOOD, Box(Vec(-0.4f, 0, -0.3f), Vec(0.4f, 1.8f, 0.3f))) &&
         WriteBoxModel(out, "Items/blueprint", CLOTH, Box(Vec(-0.15f, 0, -0.1f), Vec(0.15f, 0.005f, 0.1f))) &&
         WriteBoxModel(out, "Items/camera", WALL, Box(Vec(-0.07f, 0, -0.04f), Vec(0.07f, 0.08f, 0.04f))) &&
         WriteBoxModel(out, "Items/vase", WALL, vase) && WriteBoxModel(out, "Items/barrel", WOOD, barrel) &&
         WriteBoxModel(out, "Items/curtain", WOOD, Box(Vec(-0.5f, -0.02f, -0.02f), Vec(0.5f, 0.02f, 0.02f))) &&
         WriteSkinnedModel(out, "Obj/Items/musicbox", "Lid", Vec(0, 0.08f, 0), Vec(0, 0.1f, 0),
                           {{"box", Box(Vec(-0.08f, 0, -0.06f), Vec(0.08f, 0.08f, 0.06f))},
                            {"lid", Box(Vec(-0.08f, 0.08f, -0.06f), Vec(0.08f, 0.1f, 0.06f))}},
                           WOOD) &&
         WriteSkinnedModel(out, "Obj/Items/flashlight", "Body", Vec(0, 0, -0.1f), Vec(0, 0, 0.1f),
                           {{"body", Box(Vec(-0.02f, 0, -0.1f), Vec(0.02f, 0.04f, 0.08f))},
                            {"Glow", Box(Vec(-0.025f, -0.005f, 0.08f), Vec(0.025f, 0.045f, 0.1f))}},
                           WALL) &&
         WriteLidAnimation(out) && WriteDestructMesh(out, "Obj/Items/vase.destruct", vase, WALL) &&
         WriteDestructMesh(out, "Obj/Items/barrel.destruct", barrel, WOOD) &&
         WriteClothMesh(out, "Obj/Items/curtain.clothmesh");
}

bool WriteParticles(Out& out, const char* name, const char* image, const Color& color, Int count, Flt radius,
                    Flt life, const Vec& vel, Flt random) {
  ImagePtr img;
  img.require(Str(image));
  Particles p;
  p.create(img, color, count, radius, life);
  p.vel_constant = vel;
  p.vel_random = random;
  p.source(Shape(Vec(0, 0, 0)));
  return out.done(name, p.save(out.path(name), false));
}

// A dust puff: a debris piece on a small ball (a piece without a body would
// have no place) that sheds the dust particles once.
bool WriteDustPuff(Out& out, const std::string& name, Flt radius) {
  PhysBody ball;
  ball.parts.New().create(Ball(radius, Vec(0, 0, 0)));
  const std::string body = "Obj/particles/dust/" + name + ".phys";
  if (!out.done(body, ball.save(out.path(body)))) return false;
  Game::ObjParams o;
  o.type(true, "OBJ_DEBRIS");
  o.phys(true, PhysBodyPtr().require(Str(body.c_str())));
  NewParam(o, u"particle", PARAM_STR).text = DUST_PARTICLES;
  NewParam(o, u"colDestroy", PARAM_BOOL).value.b = false;
  o.sortParams();
  const std::string file = "obj/particles/dust/" + name + ".obj";
  return out.done(file, o.save(out.path(file)));
}

// The dust a breaking item leaves, and the larger cloud of a character's
// fall or death.
bool WriteDustCloud(Out& out) {
  if (!WriteParticles(out, DUST_PARTICLES, "particle/smoke.gfx", Color(180, 170, 150, 160), 16, 0.15f, 1.5f,
                      Vec(0, 0.2f, 0), 0.3f) ||
      !WriteParticles(out, MUSIC_PARTICLES, "particle/star.gfx", Color(255, 230, 150, 220), 12, 0.04f, 1.2f,
                      Vec(0, 0.4f, 0), 0.2f))
    return false;
  return WriteDustPuff(out, "smalldustcloud", 0.05f) && WriteDustPuff(out, "largedustcloud", 0.1f);
}
} // namespace

bool WriteItemKinds(Out& out) {
  // The pieces' convex parts are cooked by the physics layer.
  const bool own = !Physics.created();
  if (own && !Physics.createTry(CSS_NONE, false, u"physx/")) {
    out.error = "the physics layer for the items' pieces could not be made";
    return false;
  }
  bool ok = WriteModels(out) && WriteDustCloud(out);
  for (const KindItem& d : KindItems()) {
    if (!ok) break;
    const std::string base = std::string("Obj/Items/") + d.model;
    ok = (!d.iconColor.a || WriteItemIcon(out, base + ".ico.gfx", d.iconColor)) && WriteTemplate(out, d);
  }
  if (own) Physics.del();
  return ok;
}

std::vector<std::string> ItemSounds() {
  return {"sound/sfx/effect_glassbreak.ogg", "sound/sfx/effect_dropwood.wav", "sound/sfx/effect_camera.ogg"};
}

void HouseItemKinds(std::vector<Game::AreaObj>& v, Int& n) {
  const Vec c(8, 0, 8);
  for (const KindItem& d : KindItems())
    v.push_back(FromTemplate(++n, (std::string("Obj/Items/") + d.model + ".obj").c_str(), c + d.at, d.angle));
}
} // namespace MVGameData
