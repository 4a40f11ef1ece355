// The house's cutscene camera markers (objects of "OBJ_CAMERA", type 17)
// and the enumeration their "MoveDir" names: one marker for each drift
// direction, among them the shots the game's first scenes ask for by name.
#include <string>

#include "base/enum.h"
#include "game/game_area.h"
#include "game_data_parts.h"
#include "math/matrix.h"
#include "placed_objects.h"

using namespace MV;

namespace MVGameData {
namespace {
const char* const MOVE_DIR_ENUM = "Enum/cam_move_dir.enum";
// By element: the drift along the marker's z, −x, x and −z.
const char* const MOVE_DIRS[] = {"forward", "left", "right", "back"};

struct Marker {
  const char* name;
  Vec         at;     // from the house centre
  Flt         angle;  // about y: the view along the turned +z
  Int         moveDir;
};
// "peepcam" looks from the hall at the study door; "roomCam" over the
// bed; "yardCam" from outside at the doorway; "tableCam" along the table.
const Marker MARKERS[] = {
    {"peepcam", Vec(0, 1.6f, 1.5f), 0, 0},
    {"yardCam", Vec(0, 2.0f, -7), 0, 1},
    {"tableCam", Vec(-1, 1.4f, 1), PI_2, 2},
    {"roomCam", Vec(-1.5f, 2.2f, 1), -PI_2, 3},
};
} // namespace

bool WriteCameraEnums(Out& out) {
  return out.enumeration(MOVE_DIR_ENUM, "CAM_MOVE_DIR", {MOVE_DIRS[0], MOVE_DIRS[1], MOVE_DIRS[2], MOVE_DIRS[3]});
}

Game::AreaObj CameraMarker(Int n, const char* name, const Vec& at, Flt angle, Int moveDir) {
  Game::AreaObj o = Placed(n, "OBJ_CAMERA", nullptr, at, angle);
  NewParam(o, u"name", PARAM_STR).text = Str(name);
  Param& dir = NewParam(o, u"MoveDir", PARAM_ENUM);
  dir.enumType = Enums.require(Str(MOVE_DIR_ENUM)());
  dir.text = Str(MOVE_DIRS[moveDir]);
  o.sortParams();
  return o;
}

void HouseCameraMarkers(std::vector<Game::AreaObj>& v, Int& n) {
  const Vec c(8, 0, 8);
  for (const Marker& m : MARKERS) v.push_back(CameraMarker(++n, m.name, c + m.at, m.angle, m.moveDir));
}
} // namespace MVGameData
