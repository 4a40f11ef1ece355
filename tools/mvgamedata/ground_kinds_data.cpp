// The ground kinds walkers step on and thrown items land on, and the
// camera's photo. "Mtrl/Ground/<kind>.mtrl": a terrain material for each of
// the material user types 0 to 9 (concrete, gravel, grass, wood, carpet,
// concrete2, tile, silent, silent2, snow); area (1, 0) lays them out in ten
// strips along x, so that every kind of ground lies beside the house. The
// footstep sounds of every kind that has them, by gait and take.
// "obj/special/photo.obj": the pocket item the photo camera leaves where it
// is, with its model and icon.
#include "ground_kinds.h"

#include "game/obj_params.h"
#include "game/param.h"
#include "math/box.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "physics/phys_body.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
struct GroundKind {
  const char* file;
  const char* userType; // of the "MATERIAL_USER_TYPE" enumeration, in its order
  Vec4        color;
  const char* steps;    // the footsteps' ground word ("walk_" or "run_" + it + "_0n.wav"); null: silent
  bool        gaits;    // walking and running sound apart; else only the walking files
};
const GroundKind GROUND_KINDS[] = {
    {"Mtrl/Ground/concrete.mtrl", "concrete", Vec4(0.62f, 0.62f, 0.6f, 1), "concrete", true},
    {"Mtrl/Ground/gravel.mtrl", "gravel", Vec4(0.55f, 0.53f, 0.5f, 1), "gravel", true},
    {"Mtrl/Ground/grass.mtrl", "grass", Vec4(0.3f, 0.55f, 0.25f, 1), "grass", true},
    {"Mtrl/Ground/wood.mtrl", "wood", Vec4(0.5f, 0.35f, 0.2f, 1), "wood", true},
    {"Mtrl/Ground/carpet.mtrl", "carpet", Vec4(0.6f, 0.2f, 0.25f, 1), "carpet", true},
    {"Mtrl/Ground/concrete2.mtrl", "concrete2", Vec4(0.7f, 0.7f, 0.68f, 1), "concrete", true},
    {"Mtrl/Ground/tile.mtrl", "tile", Vec4(0.85f, 0.85f, 0.9f, 1), "tile", true},
    {"Mtrl/Ground/silent.mtrl", "silent", Vec4(0.4f, 0.4f, 0.45f, 1), nullptr, false},
    {"Mtrl/Ground/silent2.mtrl", "silent2", Vec4(0.45f, 0.4f, 0.4f, 1), nullptr, false},
    {"Mtrl/Ground/snow.mtrl", "snow", Vec4(0.95f, 0.95f, 1, 1), "snow", false},
};
constexpr Int GROUND_KIND_COUNT = Int(sizeof(GROUND_KINDS) / sizeof(GROUND_KINDS[0]));
const VecI2   STRIPS_AREA(1, 0);

constexpr char PHOTO[] = "obj/special/photo.obj";
constexpr char PHOTO_MODEL[] = "Special/photo";
} // namespace

bool WriteGroundKinds(Out& out) {
  for (const GroundKind& k : GROUND_KINDS) {
    Material m;
    m.color = k.color;
    m.user_type_name = k.userType;
    if (!out.done(k.file, m.save(out.path(k.file)))) return false;
  }
  return true;
}

std::vector<std::string> FootstepSounds() {
  std::vector<std::string> v;
  for (const char* gait : {"walk", "run"})
    for (const GroundKind& k : GROUND_KINDS) {
      if (!k.steps || (!k.gaits && std::string(gait) != "walk")) continue;
      bool seen = false; // concrete and concrete2 share their files
      for (const GroundKind& e : GROUND_KINDS) {
        if (&e == &k) break;
        seen |= e.steps && std::string(e.steps) == k.steps;
      }
      if (seen) continue;
      for (Int n = 1; n <= 5; n++)
        v.push_back(std::string("sound/sfx/movement/") + gait + "_" + k.steps + "_0" + std::to_string(n) + ".wav");
    }
  return v;
}

void PaintGroundKinds(Game::Area::Data& d, const VecI2& xz) {
  if (xz != STRIPS_AREA) return;
  const Int first = d.materials.elms();
  for (const GroundKind& k : GROUND_KINDS) d.materials.New().require(Str(k.file));
  const Int w = d.materialMap.x(), h = d.materialMap.y();
  for (Int y = 0; y < h; y++)
    for (Int x = 0; x < w; x++) d.materialMap.pixel(x, y, UInt(first + Min(x * GROUND_KIND_COUNT / w, GROUND_KIND_COUNT - 1)));
}

bool WritePhotoTemplate(Out& out) {
  const Box box(Vec(-0.05f, 0, -0.035f), Vec(0.05f, 0.005f, 0.035f));
  const std::string base = std::string("Obj/") + PHOTO_MODEL;
  if (!WriteBoxModel(out, PHOTO_MODEL, "Mtrl/House/cloth.mtrl", box) ||
      !WriteItemIcon(out, base + ".ico.gfx", Color(240, 240, 235, 255)))
    return false;
  Game::ObjParams o;
  ItemTemplate(o, base, u"photo", 1);
  o.sortParams();
  return out.done(PHOTO, o.save(out.path(PHOTO)));
}
} // namespace MVGameData
