/*
 * Ties the world's object-type numbers to the containers in GameGlobals. The table stores an
 * accessor for each type instead of a container address, so the globals are only fetched when
 * RegisterGameplayObjTypes runs. That function initialises the world manager and then walks the
 * table from top to bottom, handing over each container.
 */
#include "frame/object_types.h"

#include "objects/game_globals.h"

using namespace MV;

// Rows follow registration order, not type order, so the type must be read from the row and never
// taken from the index: row 0 is type 10. Types 12 and 13 share coneLights, so 26 rows name 25
// containers. A new row also needs the array size changed here and in the header.
const GameplayObjType GameplayObjTypes[26] = {
    {10, [](GameGlobals& g) -> Game::ObjContainer& { return g.doors; }},
    {11, [](GameGlobals& g) -> Game::ObjContainer& { return g.boxes; }},
    {17, [](GameGlobals& g) -> Game::ObjContainer& { return g.cutsceneCams; }},
    {1, [](GameGlobals& g) -> Game::ObjContainer& { return g.walls; }},
    {0, [](GameGlobals& g) -> Game::ObjContainer& { return g.statics; }},
    {7, [](GameGlobals& g) -> Game::ObjContainer& { return g.items; }},
    {8, [](GameGlobals& g) -> Game::ObjContainer& { return g.players; }},
    {12, [](GameGlobals& g) -> Game::ObjContainer& { return g.coneLights; }},
    {13, [](GameGlobals& g) -> Game::ObjContainer& { return g.coneLights; }},
    {22, [](GameGlobals& g) -> Game::ObjContainer& { return g.triggers; }},
    {23, [](GameGlobals& g) -> Game::ObjContainer& { return g.usableTriggers; }},
    {19, [](GameGlobals& g) -> Game::ObjContainer& { return g.wires; }},
    {14, [](GameGlobals& g) -> Game::ObjContainer& { return g.particles; }},
    {6, [](GameGlobals& g) -> Game::ObjContainer& { return g.debris; }},
    {18, [](GameGlobals& g) -> Game::ObjContainer& { return g.cloth; }},
    {20, [](GameGlobals& g) -> Game::ObjContainer& { return g.destructibles; }},
    {21, [](GameGlobals& g) -> Game::ObjContainer& { return g.sounds; }},
    {25, [](GameGlobals& g) -> Game::ObjContainer& { return g.parallels; }},
    {26, [](GameGlobals& g) -> Game::ObjContainer& { return g.blood; }},
    {28, [](GameGlobals& g) -> Game::ObjContainer& { return g.mirrors; }},
    {2, [](GameGlobals& g) -> Game::ObjContainer& { return g.animatedStatics; }},
    {4, [](GameGlobals& g) -> Game::ObjContainer& { return g.usableAnimated; }},
    {30, [](GameGlobals& g) -> Game::ObjContainer& { return g.fireBalls; }},
    {24, [](GameGlobals& g) -> Game::ObjContainer& { return g.fogVolumes; }},
    {31, [](GameGlobals& g) -> Game::ObjContainer& { return g.rooms; }},
    {9, [](GameGlobals& g) -> Game::ObjContainer& { return g.enemies; }},
};

void RegisterGameplayObjTypes(Game::WorldManager& world, Flt range) {
  // Has to come first, since it empties the registry and would drop types registered before it.
  world.init(Game::WORLD_FULL, range);
  GameGlobals& g = GetGameGlobals();
  for (const GameplayObjType& t : GameplayObjTypes) {
    Game::ObjContainer& c = t.container(g);
    world.setObjType(c, t.type, c.objClass());
  }
}
