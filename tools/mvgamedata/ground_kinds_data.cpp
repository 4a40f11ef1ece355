// The ground kinds a thrown item lands on, and the camera's photo.
// "Mtrl/Ground/<kind>.mtrl": a terrain material for each of the material
// user types 1 to 6 (gravel, grass, wood, carpet, concrete2, tile); area
// (1, 0) lays them out in six strips along x, so that every kind of ground
// lies beside the house. "obj/special/photo.obj": the pocket item the photo
// camera leaves where it is, with its model and icon.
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
  const char* userType; // of the "MATERIAL_USER_TYPE" enumeration
  Vec4        color;
};
const GroundKind GROUND_KINDS[] = {
    {"Mtrl/Ground/gravel.mtrl", "gravel", Vec4(0.55f, 0.53f, 0.5f, 1)},
    {"Mtrl/Ground/grass.mtrl", "grass", Vec4(0.3f, 0.55f, 0.25f, 1)},
    {"Mtrl/Ground/wood.mtrl", "wood", Vec4(0.5f, 0.35f, 0.2f, 1)},
    {"Mtrl/Ground/carpet.mtrl", "carpet", Vec4(0.6f, 0.2f, 0.25f, 1)},
    {"Mtrl/Ground/concrete2.mtrl", "concrete2", Vec4(0.7f, 0.7f, 0.68f, 1)},
    {"Mtrl/Ground/tile.mtrl", "tile", Vec4(0.85f, 0.85f, 0.9f, 1)},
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
