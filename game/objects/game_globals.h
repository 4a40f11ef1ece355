// GameGlobals: the game's data shared between its subsystems - the play
// statistics, the save folder, the loading flag, the object under the
// cursor and the object containers of the game's classes. GetPlayer is the
// first element of the player container.
//
// The containers follow the order of the game's class table; the gameplay
// state registers them under their type numbers (frame/object_types.h).
// The world objects' work fills the rest of this record.
#pragma once
#include <atomic>

#include "base/str.h"
#include "characters/enemy_manager.h"
#include "game/obj_container.h"
#include "objects/world_classes.h"
#include "player/player.h"

struct CSteamAchievements;

struct GameGlobals {
  // First field: the statistics object; null while the game runs without one.
  CSteamAchievements* achievements = nullptr;
  MV::Str             saveFolder; // the documents folder + "/Vedrin/saves/"
  // Set by the gameplay frame while the loading thread runs; read by the
  // objects that thread updates.
  std::atomic<MV::Bool> loading{false};
  MV::Game::Obj*      objUnderCursor = nullptr; // the object under the cursor

  template <typename T> using Objs = MV::Game::ObjMemx<T>;
  Objs<CamCutscene>    cutsceneCams;
  Objs<StaticObject>   statics;
  Objs<StaticAnimated> animatedStatics;
  Objs<UsableAnimated> usableAnimated;
  Objs<ObjectDepris>   debris;
  Objs<ItemObject>     items;
  Objs<DoorsObject>    doors;
  Objs<BoxObject>      boxes;
  Objs<Player>         players;
  Objs<EnemyManager>   characters;
  Objs<LightTrigger>   lightTriggers;
  Objs<ObjLightPoint>  pointLights;
  Objs<ObjLightCone>   coneLights;
  Objs<ParticleObject> particles;
  Objs<clothObject>    cloth;
  Objs<WireObject>     wires;
  Objs<DestructObject> destructibles;
  Objs<Wall>           walls;
  Objs<ObjectSound>    sounds;
  Objs<UsableTrigger>  usableTriggers;
  Objs<TriggerObject>  triggers;
  Objs<volumeFog>      fogVolumes;
  Objs<ParellelObject> parallels;
  Objs<bloodObject>    blood;
  Objs<ObjectGrass>    grass;
  Objs<FireBall>       fireBalls;
  Objs<MirrorObject>   mirrors;
  Objs<RoomObject>     rooms;

  GameGlobals();
  // The world lets go of the containers first: it outlives them at exit.
  ~GameGlobals();
  GameGlobals(const GameGlobals&) = delete;
  GameGlobals& operator=(const GameGlobals&) = delete;

  // True when a player exists and stands on that building floor.
  MV::Bool isPlayerOnFloor(MV::Int floor) const;
};

// Built on first use, destroyed at exit.
GameGlobals& GetGameGlobals();
// The first element of the player container, or null.
Player* GetPlayer();
