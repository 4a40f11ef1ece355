// The extra levels' data: three small arenas of one area each,
// "World/extra.world", "World/extra02.world" and "World/extra03.world",
// with the player, two walls and a table for cover, a heavy barrel, the
// priests' spawn points "priest01" (the waves come from its first six
// points) and in the third, which has no waves, six priests placed on them;
// the barrel's model and template "Obj/Extra/barrel.obj"; and the three best
// scores "LocalData/data01.dat" .. "data03.dat" (the game reads them from its
// working folder as "data/LocalData/..."), one 4-byte Int each.
#include <iterator>

#include "file/file.h"
#include "game/obj_params.h"
#include "game/game_area.h"
#include "game/path_settings.h"
#include "game_data_parts.h"
#include "math/vec.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
// The arena lies beyond the cells the area writer keeps for the house's room
// (x and z 4..12).
struct Arena {
  const char* world;
  Int         firstId; // the ids of its objects follow
  Int         best;    // the score file's best score
  Flt         turn;    // the cover walls' turn about y
};
const Arena ARENAS[] = {{"World/extra.world", 400, 50, 0},
                        {"World/extra02.world", 500, 40, 0.3f},
                        {"World/extra03.world", 600, 30, -0.3f}};

const Vec CENTRE(22, 0, 22);
const Vec PLAYER_AT(22, 0.05f, 15);
// The spawn points along the far side, 3 or more inside the area's edges.
const Vec SPAWNS[] = {Vec(15, 0.1f, 27), Vec(18, 0.1f, 28), Vec(21, 0.1f, 28),
                      Vec(24, 0.1f, 28), Vec(27, 0.1f, 28), Vec(28, 0.1f, 26)};

constexpr char BARREL[] = "Obj/Extra/barrel.obj";

std::vector<Game::AreaObj> ArenaObjects(const Arena& a, Int level) {
  std::vector<Game::AreaObj> v;
  Int                        n = a.firstId;
  // Facing the spawn points.
  v.push_back(FromTemplate(++n, "Obj/Characters/vedrin.obj", PLAYER_AT, PI));
  // Cover on either side, out of the priests' way to the player (their
  // paths do not know of it).
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_half", CENTRE + Vec(-9, 0, -2), PI_2 + a.turn));
  v.push_back(Placed(++n, "OBJ_WALL", "House/wall_half", CENTRE + Vec(8, 0, -2), PI_2 - a.turn));
  v.push_back(Placed(++n, "OBJ_STATIC", "House/table", CENTRE + Vec(-7, 0.05f, -8)));
  // A barrel heavy enough to strike a priest down.
  v.push_back(FromTemplate(++n, BARREL, CENTRE + Vec(2.5f, 0.05f, -3)));
  // Level 3 has no waves: its priests stand at the spawn points from the
  // start, both kinds in turn.
  if (level == 3)
    for (size_t i = 0; i < std::size(SPAWNS); i++)
      v.push_back(FromTemplate(++n, i % 2 ? "Obj/PriestExtra02.obj" : "Obj/PriestExtra01.obj", SPAWNS[i], PI));
  return v;
}

// The barrel: weight class 4 (heavy).
bool WriteBarrel(Out& out) {
  if (!WriteBoxModel(out, "Extra/barrel", "Mtrl/House/wood.mtrl", Box(Vec(-0.3f, 0, -0.3f), Vec(0.3f, 0.9f, 0.3f))))
    return false;
  Game::ObjParams o;
  ItemTemplate(o, "Obj/Extra/barrel", u"barrel", 4);
  o.sortParams();
  return out.done(BARREL, o.save(out.path(BARREL)));
}

bool WriteScoreFile(Out& out, Int level, Int best) {
  const std::string name = "LocalData/data0" + std::to_string(level) + ".dat";
  File              f;
  if (!f.writeTry(out.path(name))) return out.done(name, false);
  f.putInt(best);
  return out.done(name, f.close());
}
} // namespace

bool WriteExtraLevels(Out& out) {
  if (!WriteBarrel(out)) return false;
  PathSettings ps;
  ps.areaSize(WORLD_AREA_SIZE);
  Int level = 0;
  for (const Arena& a : ARENAS) {
    ++level;
    if (!WriteWorldSettings(out, a.world) ||
        !WriteWorldArea(out, a.world, VecI2(0, 0), ps, ArenaObjects(a, level), false) ||
        !WriteWalk(out, a.world, "priest01", SPAWNS) || !WriteScoreFile(out, level, a.best))
      return false;
  }
  return true;
}
} // namespace MVGameData
