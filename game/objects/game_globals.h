// GameGlobals: the game's data shared between its subsystems - the play
// statistics, the story's character table, the object containers of the
// game's classes, the loading flag, the hint flags, the save folder, the
// object under the cursor. GetPlayer is the first element of the player
// container. The house rules (floors, near the viewer, the frustum while
// loading) are in objects/house_rules.h.
//
// The containers follow the order of the game's class table; the gameplay
// state registers them under their type numbers (frame/object_types.h).
#pragma once
#include <atomic>

#include "base/str.h"
#include "characters/enemy_manager.h"
#include "game/obj_container.h"
#include "math/box.h"
#include "objects/obj_ref.h"
#include "objects/world_classes.h"
#include "player/player.h"

struct CSteamAchievements;

struct GameGlobals {
  // First field: the statistics object; null while the game runs without one.
  CSteamAchievements* achievements = nullptr;
  // The story's characters, entries 1 to 21 (entry n at [n - 1]); filled by
  // the characters' script choice. character(n) reads an entry by number.
  static constexpr MV::Int CHARACTERS = 21;
  EnemyManager*       characters[CHARACTERS] = {};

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
  Objs<EnemyManager>   enemies;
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

  // Set by the gameplay frame while the loading thread runs; read by the
  // objects that thread updates.
  std::atomic<MV::Bool> loading{false};
  MV::Bool            useHintShown = false; // the usable objects' hint was shown
  MV::Bool            runHintShown = false; // the first day's run-key hint was shown
  MV::Str             saveFolder;           // the documents folder + "/Vedrin/saves/"
  ObjRef<>            objUnderCursor;           // the object under the cursor the player may act on
  // Raised by the cursor interaction while the held item points at a surface
  // it can be used on (the terrain's material it combines with).
  MV::Bool            heldItemOnTarget = false;

  GameGlobals();
  // The world lets go of the containers first: it outlives them at exit.
  ~GameGlobals();
  GameGlobals(const GameGlobals&) = delete;
  GameGlobals& operator=(const GameGlobals&) = delete;

  // The character of an entry number 1..21; null for 0, another number or
  // an empty entry.
  EnemyManager* character(MV::Int n) const { return n >= 1 && n <= CHARACTERS ? characters[n - 1] : nullptr; }
  // Stores a character in its entry (1..21; other numbers do nothing).
  void          setCharacter(MV::Int n, EnemyManager* c) {
    if (n >= 1 && n <= CHARACTERS) characters[n - 1] = c;
  }

  // True while loading or in the final scene; else whether the viewer (the
  // special view's camera, or the player) is on that house floor.
  MV::Bool isPlayerOnFloor(MV::Int floor) const;
  // Near the viewer: within 30 (nearPlayer, nearPlayerDist, which writes the
  // distance) or range (nearPlayerWithin), and, unless any floor will do, in
  // the same storey band. True while loading.
  MV::Bool nearPlayer(const MV::Vec& pos, MV::Bool anyFloor) const;
  MV::Bool nearPlayerDist(const MV::Vec& pos, MV::Bool anyFloor, MV::Flt& dist) const;
  MV::Bool nearPlayerWithin(const MV::Vec& pos, MV::Bool anyFloor, MV::Flt range) const;
  // The two heights are on one house floor.
  static MV::Bool sameDayPart(MV::Flt a, MV::Flt b);
  // Where the near tests measure from: the special view's camera, else the
  // first player; false when there is neither.
  MV::Bool viewerPos(MV::Vec& out) const;
  // The engine frustum's test of the box under the matrix; true while loading.
  MV::Bool inFrustum(const MV::Box& box, const MV::Matrix& matrix) const;
};

// Built on first use, destroyed at exit.
GameGlobals& GetGameGlobals();
// The first element of the player container, or null.
Player* GetPlayer();
