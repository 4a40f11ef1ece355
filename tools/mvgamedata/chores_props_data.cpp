// The chores' tricycle, a breakable cross, the fire ball's falling embers
// and a pool of blood. The tricycle is the third chore object beside the
// music box (item_data.cpp) and the spirit board (usable_data.cpp). The
// cross is a post and a bar that break apart, with the glow texture the
// destructibles draw it with ("scene/items/cross/materials/cross_d.gfx")
// and the heartbeat it plays. "obj/particles/firedown.obj" is an emitter of
// the fire ball's dying fire. The blood ("blood01") lies flat, without a
// body, unseen until a death lets it flow. All three stand in the yard's far
// corner by the spirit board, away from the house and the ways through it.
#include <string>

#include "game/game_area.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game_data_parts.h"
#include "mesh/mesh.h"
#include "physics/destruct_mesh.h"
#include "physics/phys_body.h"
#include "physics/physics_world.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
constexpr char WOOD[] = "Mtrl/House/wood.mtrl", CLOTH[] = "Mtrl/House/cloth.mtrl";
constexpr char CROSS_MODEL[] = "House/wallcross", CROSS_DESTRUCT[] = "Obj/House/wallcross.destruct";
constexpr char TRICYCLE_MODEL[] = "Items/tricycle", BLOOD_MODEL[] = "House/bloodpool";
constexpr char EMBERS[] = "obj/particles/firedown.obj";
const Box      CROSS_POST(Vec(-0.03f, 0, -0.03f), Vec(0.03f, 0.6f, 0.03f)),
               CROSS_BAR(Vec(-0.18f, 0.38f, -0.03f), Vec(0.18f, 0.44f, 0.03f));

bool CookCrossPieces(Out& out) {
  DestructMesh d;
  for (const Box& b : {CROSS_POST, CROSS_BAR}) {
    Mesh piece;
    piece.create(1);
    Part(piece.parts[0], "piece", b, WOOD, false);
    if (!d._parts.New().create(piece, 8)) {
      out.error = std::string("a piece of '") + CROSS_DESTRUCT + "' could not be cooked";
      return false;
    }
  }
  DestructMesh::Joint& j = d._joints.New();
  j.a = 1, j.b = 0;
  return out.done(CROSS_DESTRUCT, d.save(out.path(CROSS_DESTRUCT)));
}

// The cross's two pieces, joined to each other; their convex parts are
// cooked by the physics layer.
bool WriteCrossPieces(Out& out) {
  const bool own = !Physics.created();
  if (own && !Physics.createTry(CSS_NONE, false, u"physx/")) {
    out.error = "the physics layer for the cross's pieces could not be made";
    return false;
  }
  const bool ok = CookCrossPieces(out);
  if (own) Physics.del();
  return ok;
}

bool WriteTricycleTemplate(Out& out) {
  Game::ObjParams o;
  ItemTemplate(o, std::string("Obj/") + TRICYCLE_MODEL, u"tricycle", 4);
  NewParam(o, u"tricycle", PARAM_BOOL).value.b = true;
  o.sortParams();
  const std::string name = std::string("Obj/") + TRICYCLE_MODEL + ".obj";
  return out.done(name, o.save(out.path(name)));
}

bool WriteEmbers(Out& out) {
  Game::ObjParams o;
  o.type(true, "OBJ_PARTICLES");
  NewParam(o, u"particles", PARAM_STR).text = u"particle/firedie.particle";
  o.sortParams();
  return out.done(EMBERS, o.save(out.path(EMBERS)));
}
} // namespace

bool WriteChoresPropsModels(Out& out) {
  return WriteBoxModel(out, CROSS_MODEL, WOOD, Box(Vec(-0.18f, 0, -0.03f), Vec(0.18f, 0.6f, 0.03f))) &&
         WriteCrossPieces(out) &&
         WritePictureFile(out, "scene/items/cross/materials/cross_d.gfx", 16, 16, Color(140, 90, 40, 255), 1061,
                          false) &&
         WriteToneSound(out, "Sound/heartbeat.wav", 120) &&
         WriteBoxModel(out, TRICYCLE_MODEL, CLOTH, Box(Vec(-0.3f, 0, -0.25f), Vec(0.3f, 0.5f, 0.25f))) &&
         WriteTricycleTemplate(out) && WriteEmbers(out) &&
         WriteBoxModel(out, BLOOD_MODEL, CLOTH, Box(Vec(-0.5f, 0, -0.4f), Vec(0.5f, 0.01f, 0.4f)));
}

void HouseChoresProps(std::vector<Game::AreaObj>& v, Int& n) {
  // In the yard's far corner with the spirit board, away from the house's
  // rooms and the ways through them.
  v.push_back(FromTemplate(++n, (std::string("Obj/") + TRICYCLE_MODEL + ".obj").c_str(), Vec(26, 0, 22)));
  Game::AreaObj cross = Placed(++n, "OBJ_DESTRUCTIBLE", CROSS_MODEL, Vec(22, 1.2f, 25));
  NewParam(cross, u"name", PARAM_STR).text = u"cross";
  NewParam(cross, u"cross", PARAM_BOOL).value.b = true;
  NewParam(cross, u"destruct", PARAM_STR).text = Str(CROSS_DESTRUCT);
  cross.sortParams();
  v.push_back(cross);
  // The blood has no body: nothing walks or lands on it.
  Game::AreaObj blood = Placed(++n, "OBJ_BLOOD", nullptr, Vec(22, 0.01f, 20));
  MeshPtr       pool;
  pool.require(Str((std::string("Obj/") + BLOOD_MODEL + ".mesh").c_str()));
  blood.mesh(true, pool);
  NewParam(blood, u"name", PARAM_STR).text = u"blood01";
  blood.sortParams();
  v.push_back(blood);
}
} // namespace MVGameData
