#include "objects/game_globals.h"

#include "base/path.h"
#include "cutscenes/camera_control.h"
#include "frame/game_states.h"
#include "game/world_manager.h"
#include "graphics/frustum.h"
#include "objects/floor_of_height.h"

using namespace MV;

GameGlobals::GameGlobals() : saveFolder(SystemPath(SP_DOCUMENTS) + "/Vedrin/saves/") {}

GameGlobals::~GameGlobals() {
  // The world's objects go while their containers still exist, and its
  // registry is emptied so that its own end reaches none of them.
  Game::World.init(Game::World.mode(), Game::World.activeRange());
}

Int FloorOfHeight(Flt y) {
  if (Saves.mode == 3) return 1;
  if (y >= 6) return 3;
  if (y >= 3) return 2;
  if (y > -1) return 1;
  return 0;
}

Bool GameGlobals::viewerPos(Vec& out) const {
  const CameraControl& cc = GetCameraControl();
  if (cc.cinematic) {
    out = cc.viewCam.matrix.pos;
    return true;
  }
  if (!players.elms()) return false;
  out = const_cast<Player&>(players[0]).pos();
  return true;
}

namespace {
// Same storey band. The top band starts at 6 itself, so that an object at 6
// is near a viewer at 6 (strictly above 6 would leave that height in no
// band at all); the other bands keep their bounds.
Bool SameStoreyBand(Flt a, Flt b) {
  if (a >= 6 && b >= 6) return true;
  if (a > -6 && a < 6 && b > -6 && b < 6) return true;
  return a < -5 && b < -5;
}

Bool NearViewer(const GameGlobals& g, const Vec& pos, Bool any_floor, Flt limit, Flt* dist) {
  if (g.loading) return true;
  Vec viewer;
  if (!g.viewerPos(viewer)) return false;
  const Flt d = Dist(viewer, pos);
  if (dist) *dist = d;
  if (!(d < limit)) return false;
  return any_floor || SameStoreyBand(pos.y, viewer.y);
}
} // namespace

Bool GameGlobals::isPlayerOnFloor(Int floor) const {
  if (loading || Saves.mode == 3) return true;
  const CameraControl& cc = GetCameraControl();
  if (cc.cinematic) return FloorOfHeight(cc.viewCam.matrix.pos.y) == floor;
  const Player* p = players.elms() ? &players[0] : nullptr;
  return p && p->floor == floor;
}

Bool GameGlobals::nearPlayer(const Vec& pos, Bool any_floor) const { return NearViewer(*this, pos, any_floor, 30, nullptr); }

Bool GameGlobals::nearPlayerDist(const Vec& pos, Bool any_floor, Flt& dist) const {
  return NearViewer(*this, pos, any_floor, 30, &dist);
}

Bool GameGlobals::nearPlayerWithin(const Vec& pos, Bool any_floor, Flt range) const {
  return NearViewer(*this, pos, any_floor, range, nullptr);
}

Bool GameGlobals::sameDayPart(Flt a, Flt b) { return SameFloor(a, b); }

Bool GameGlobals::inFrustum(const Box& box, const Matrix& matrix) const { return loading || Frustum(box, matrix); }

GameGlobals& GetGameGlobals() {
  static GameGlobals globals;
  return globals;
}

Player* GetPlayer() {
  GameGlobals& g = GetGameGlobals();
  return g.players.elms() ? &g.players[0] : nullptr;
}
