#include "objects/game_globals.h"

#include "base/path.h"
#include "game/world_manager.h"

using namespace MV;

GameGlobals::GameGlobals() : saveFolder(SystemPath(SP_DOCUMENTS) + "/Vedrin/saves/") {}

GameGlobals::~GameGlobals() {
  // The world's objects go while their containers still exist, and its
  // registry is emptied so that its own end reaches none of them.
  Game::World.init(Game::World.mode(), Game::World.activeRange());
}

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
