// The game's world-object classes, each over the engine class it extends.
// Each class has its own file; this one gathers them for the game data's
// containers (registration under the type numbers in frame/object_types.h)
// and holds the two small ones: a placed object over Game::Obj and the
// menu world's prop.
//
// Index: placed objects over Game::Obj · the menu prop
#pragma once
#include "base/str.h"
#include "cutscenes/cam_cutscene.h"
#include "file/file.h"
#include "game/game_animatable.h"
#include "game/game_destructible.h"
#include "game/game_door.h"
#include "game/game_item.h"
#include "game/game_particles.h"
#include "game/game_static.h"
#include "game/obj_params.h"
#include "graphics/image.h"
#include "objects/blood_object.h"
#include "objects/box_object.h"
#include "objects/cloth_object.h"
#include "objects/destruct_object.h"
#include "objects/doors_object.h"
#include "objects/fire_ball.h"
#include "objects/item_object.h"
#include "objects/light_trigger.h"
#include "objects/mirror_object.h"
#include "objects/obj_light_point.h"
#include "objects/obj_light_cone.h"
#include "objects/obj_ref.h"
#include "objects/object_debris.h"
#include "objects/object_grass.h"
#include "objects/object_sound.h"
#include "objects/parallel_object.h"
#include "objects/particle_object.h"
#include "objects/room_object.h"
#include "objects/static_animated.h"
#include "objects/static_object.h"
#include "objects/trigger_object.h"
#include "objects/usable_animated.h"
#include "objects/usable_trigger.h"
#include "objects/volume_fog.h"
#include "objects/wall.h"
#include "objects/wire_object.h"

// --- placed objects over Game::Obj ---
// A world object with a place and nothing else of the engine's: its matrix
// comes from its template and is saved after the base's block.
struct PlacedObj : MV::Game::Obj {
  void         create(MV::Game::ObjParams& params) override { _matrix = params.matrixFinal(); }
  void         pos(const MV::Vec& p) override { _matrix.pos = p; }
  MV::Vec      pos() override { return _matrix.pos; }
  void         matrix(const MV::Matrix& m) override { _matrix = m; }
  MV::Matrix   matrix() override { return _matrix; }
  MV::Bool     update() override { return true; }
  MV::UInt     drawPrepare() override { return 0; }
  MV::Bool     save(MV::File& f) override;
  MV::Bool     load(MV::File& f) override;

 protected:
  MV::Matrix _matrix{MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)};
};

// --- the menu prop ---
// Shown or hidden by the menu's progress: while hidden it is neither drawn
// nor casts a shadow.
struct PropObj : MV::Game::Animatable {
  MV::Int  id = 0; // the template's "id", 0 without one
  MV::Bool hidden = false;

  void     create(MV::Game::ObjParams& params) override;
  MV::UInt drawPrepare() override { return hidden ? 0 : MV::Game::Animatable::drawPrepare(); }
  void     drawShadow() override {
    if (!hidden) MV::Game::Animatable::drawShadow();
  }
};
