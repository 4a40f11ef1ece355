// The yard's wire, drawers and washing, south-east of the house, off the
// default run's walk and the characters' waypoints: a wire "yardWire" of
// three ragdoll bones hanging from 2.2 m, its lowest bone "pick" hinged to
// the lamp "wireLamp" from the start ("attached"); a cabinet with four
// drawers - a plain one, one that closes by itself ("autoClose" 0.5), one
// locked by key 2 ("jailDrawer") and one locked by key 5 ("toolDrawer"),
// the two keys lying by it; and a washing sheet "washing" stretched between
// the poles "clothPoleA" and "clothPoleB" (its two top corners fixed).
#include <cstdio>
#include <string>
#include <vector>

#include "animation/cloth_mesh.h"
#include "animation/skeleton.h"
#include "animation/skeletons.h"
#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "graphics/color.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", WALL[] = "Mtrl/House/wall.mtrl", CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char WIRE[] = "Obj/Outside/wire", WASHING[] = "Obj/Outside/washing";
constexpr char JAIL_KEY[] = "Obj/Items/jailkey.obj", TOOL_KEY[] = "Obj/Items/toolkey.obj";
constexpr char WIRE_LAMP[] = "Obj/Items/wirelamp.obj", POLE[] = "Obj/Items/clothpole.obj";
const Vec      WIRE_AT(25, 0, 13), CABINET_AT(28, 0, 13), WASHING_AT(27, 1.9f, 16.5f);
constexpr Flt  POLE_GAP = 1; // from the sheet's middle to each pole

// The wire: bones "Top", "Mid" and "pick" down from 2.2 m, each a thin
// part skinned to its bone (vertex matrix b + 1 is bone b).
bool WriteWire(Out& out) {
  const std::string base = WIRE;
  Skeleton          skel;
  const char*       names[] = {"Top", "Mid", "pick"};
  const Flt         tops[] = {2.2f, 1.8f, 1.4f};
  for (Int b = 0; b < 3; b++) {
    SkelBone& bone = skel.getBoneNew(b);
    std::snprintf(bone.name, sizeof(bone.name), "%s", names[b]);
    bone.setFromTo(Vec(0, tops[b], 0), Vec(0, tops[b] - 0.4f, 0));
    bone.parent = b ? Byte(b - 1) : Byte(255);
    bone.width = 0.05f;
    bone.flag = BONE_RAGDOLL;
  }
  if (!out.done(base + ".skel", skel.save(out.path(base + ".skel")))) return false;
  Skeleton* saved = Skeletons.require(Str((base + ".skel").c_str()));
  Mesh      m;
  m.create(3);
  for (Int b = 0; b < 3; b++) {
    MeshPart& part = m.parts[b];
    std::snprintf(part.name, sizeof(part.name), "%s", names[b]);
    part.base.create(Box(Vec(-0.01f, tops[b] - 0.4f, -0.01f), Vec(0.01f, tops[b], 0.01f))).setNormals();
    part.base.include(VTX_MATRIX | VTX_BLEND);
    for (Int i = 0; i < part.base.vtxs(); i++)
      part.base.vtx.matrix(i) = VecB4(Byte(b + 1), 0, 0, 0), part.base.vtx.blend(i) = 1;
    MaterialPtr mp;
    mp.require(Str(WALL));
    part.setMaterial(mp);
    part.render.create(part.base, ~0u, true, true);
  }
  m.setBox();
  m.skeleton(saved);
  PhysBody body;
  body.parts.New().create(Box(Vec(-0.05f, -0.05f, -0.05f), Vec(0.05f, 0.05f, 0.05f)));
  return out.done(base + ".mesh", m.save(out.path(base + ".mesh"))) &&
         out.done(base + ".phys", body.save(out.path(base + ".phys")));
}

// The washing: a 2 m × 1 m sheet of 5 × 3 vertices below its top edge
// (y 0); only the two top corners have flag bit 0 clear.
bool WriteWashingCloth(Out& out) {
  constexpr Int W = 5, H = 3;
  MeshBase      sheet(W * H, 0, 0, (W - 1) * (H - 1), VTX_POS | VTX_TEX0 | VTX_FLAG);
  for (Int y = 0; y < H; y++)
    for (Int x = 0; x < W; x++) {
      const Int v = y * W + x;
      sheet.vtx.pos(v) = Vec(-POLE_GAP + 2 * POLE_GAP * Flt(x) / (W - 1), -Flt(y) / (H - 1), 0);
      sheet.vtx.tex0(v) = Vec2(Flt(x) / (W - 1), Flt(y) / (H - 1));
      sheet.vtx.flag(v) = y == 0 && (x == 0 || x == W - 1) ? 0 : 1;
    }
  for (Int y = 0; y + 1 < H; y++)
    for (Int x = 0; x + 1 < W; x++)
      sheet.quad.ind(y * (W - 1) + x).set(y * W + x, y * W + x + 1, (y + 1) * W + x + 1, (y + 1) * W + x);
  ClothMesh cloth;
  cloth.create(sheet, MaterialPtr().require(Str(CLOTH)), nullptr);
  const std::string name = std::string(WASHING) + ".clothmesh";
  return out.done(name, cloth.save(out.path(name)));
}

// An item template on a model, with its name, weight and key (0 none).
bool WriteItem(Out& out, const char* file, const char* model, const char* name, Flt weight, Int key, bool fixed) {
  Game::ObjParams o;
  ItemTemplate(o, std::string("Obj/") + model, Str(name), weight);
  if (key) NewParam(o, u"key", PARAM_INT).value.i = key;
  if (fixed) NewParam(o, u"static", PARAM_BOOL).value.b = true;
  o.sortParams();
  return out.done(file, o.save(out.path(file)));
}

Game::AreaObj Drawer(Int n, const Vec& at, const char* name) {
  Game::AreaObj o = Placed(n, "OBJ_BOX", "Outside/drawer", at, PI);
  NewParam(o, u"name", PARAM_STR).text = name;
  return o;
}
} // namespace

bool WriteFurnishingModels(Out& out) {
  return WriteWire(out) && WriteWashingCloth(out) &&
         WriteBoxModel(out, "Outside/drawer", WOOD, Box(Vec(-0.3f, 0, -0.2f), Vec(0.3f, 0.18f, 0.2f))) &&
         WriteBoxModel(out, "Outside/cabinet", WOOD, Box(Vec(-0.35f, 0, -0.25f), Vec(0.35f, 0.85f, 0.25f))) &&
         WriteBoxModel(out, "Outside/washing", CLOTH, Box(Vec(-POLE_GAP, -0.02f, -0.02f), Vec(POLE_GAP, 0.02f, 0.02f))) &&
         // A pole's origin is its top, where the sheet's corner hangs.
         WriteBoxModel(out, "Items/clothpole", WOOD, Box(Vec(-0.03f, -1.9f, -0.03f), Vec(0.03f, 0.05f, 0.03f))) &&
         WriteBoxModel(out, "Items/wirelamp", WALL, Box(Vec(-0.08f, -0.08f, -0.08f), Vec(0.08f, 0.08f, 0.08f))) &&
         // The keys are pocket items: each model has its icon.
         WriteBoxModel(out, "Items/jailkey", WALL, Box(Vec(-0.05f, 0, -0.03f), Vec(0.05f, 0.02f, 0.03f))) &&
         WriteBoxModel(out, "Items/toolkey", WOOD, Box(Vec(-0.05f, 0, -0.03f), Vec(0.05f, 0.02f, 0.03f))) &&
         WriteItemIcon(out, "Obj/Items/jailkey.ico.gfx", Color(150, 150, 160, 255)) &&
         WriteItemIcon(out, "Obj/Items/toolkey.ico.gfx", Color(170, 110, 50, 255)) &&
         WriteItem(out, JAIL_KEY, "Items/jailkey", "jailKey", 1, 2, false) &&
         WriteItem(out, TOOL_KEY, "Items/toolkey", "toolKey", 1, 5, false) &&
         WriteItem(out, WIRE_LAMP, "Items/wirelamp", "wireLamp", 2, 0, false) &&
         WriteItem(out, POLE, "Items/clothpole", "clothPole", 3, 0, true);
}

void HouseFurnishings(std::vector<Game::AreaObj>& v, Int& n) {
  Game::AreaObj wire = Placed(++n, "OBJ_WIRE", "Outside/wire", WIRE_AT);
  NewParam(wire, u"name", PARAM_STR).text = u"yardWire";
  NewParam(wire, u"attachItem", PARAM_STR).text = u"wireLamp";
  NewParam(wire, u"attached", PARAM_BOOL).value.b = true;
  wire.sortParams();
  v.push_back(wire);
  Game::AreaObj lamp = FromTemplate(++n, WIRE_LAMP, WIRE_AT + Vec(0, 0.95f, 0));
  v.push_back(lamp);

  v.push_back(Placed(++n, "OBJ_STATIC", "Outside/cabinet", CABINET_AT, PI));
  Game::AreaObj plain = Drawer(++n, CABINET_AT + Vec(0, 0.65f, 0), "yardDrawer");
  plain.sortParams();
  v.push_back(plain);
  Game::AreaObj shuts = Drawer(++n, CABINET_AT + Vec(0, 0.45f, 0), "autoDrawer");
  NewParam(shuts, u"autoClose", PARAM_FLT).value.f = 0.5f;
  shuts.sortParams();
  v.push_back(shuts);
  const struct {
    const char* name;
    Int         key;
    Flt         height;
  } locked[] = {{"jailDrawer", 2, 0.25f}, {"toolDrawer", 5, 0.05f}};
  for (const auto& d : locked) {
    Game::AreaObj o = Drawer(++n, CABINET_AT + Vec(0, d.height, 0), d.name);
    NewParam(o, u"locked", PARAM_BOOL).value.b = true;
    NewParam(o, u"key", PARAM_INT).value.i = d.key;
    o.sortParams();
    v.push_back(o);
  }
  v.push_back(FromTemplate(++n, JAIL_KEY, CABINET_AT + Vec(-1, 0.05f, -0.8f)));
  v.push_back(FromTemplate(++n, TOOL_KEY, CABINET_AT + Vec(1, 0.05f, -0.8f)));

  Game::AreaObj a = FromTemplate(++n, POLE, WASHING_AT - Vec(POLE_GAP, 0, 0));
  NewParam(a, u"name", PARAM_STR).text = u"clothPoleA";
  a.sortParams();
  v.push_back(a);
  Game::AreaObj b = FromTemplate(++n, POLE, WASHING_AT + Vec(POLE_GAP, 0, 0));
  NewParam(b, u"name", PARAM_STR).text = u"clothPoleB";
  b.sortParams();
  v.push_back(b);
  Game::AreaObj washing = Placed(++n, "OBJ_CLOTH", "Outside/washing", WASHING_AT);
  NewParam(washing, u"name", PARAM_STR).text = u"washing";
  NewParam(washing, u"attached01", PARAM_STR).text = u"clothPoleA";
  NewParam(washing, u"attached02", PARAM_STR).text = u"clothPoleB";
  washing.sortParams();
  v.push_back(washing);
}
} // namespace MVGameData
