// The object-type numbers of the game's world-object classes: the gameplay
// registers each GameGlobals container under its number (the cone lights
// twice, under both light template types), the menu world its own six.
#pragma once
#include "base/types.h"
#include "game/obj_container.h"
#include "game/world_manager.h"

struct GameGlobals;

struct GameplayObjType {
  MV::Int type;
  MV::Game::ObjContainer& (*container)(GameGlobals& g);
};
// In registration order.
extern const GameplayObjType GameplayObjTypes[26];

// The world manager's registry emptied, then the 26 registrations in order.
void RegisterGameplayObjTypes(MV::Game::WorldManager& world, MV::Flt range);
