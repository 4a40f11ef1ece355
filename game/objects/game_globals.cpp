#include "objects/game_globals.h"

#include "base/path.h"

using namespace MV;

GameGlobals::GameGlobals() : saveFolder(SystemPath(SP_DOCUMENTS) + "/Vedrin/saves/") {}

Bool GameGlobals::isPlayerOnFloor(Int floor) const {
  const Player* p = players.elms() ? &players[0] : nullptr;
  return p && p->floor == floor;
}

GameGlobals& GetGameGlobals() {
  static GameGlobals globals;
  return globals;
}

Player* GetPlayer() {
  GameGlobals& g = GetGameGlobals();
  return g.players.elms() ? &g.players[0] : nullptr;
}
