// EnemyScript: the behaviour of one story character, owned by its
// EnemyManager and called only through these operations (slot order). The
// base does nothing (load answers true); each character's script overrides
// what it needs. Scripts own sounds and grabs of their own, so they are
// deleted through a virtual destructor.
#pragma once
#include "base/types.h"

namespace MV {
struct File;
}
struct EnemyManager;

struct EnemyScript {
  EnemyManager* owner; // the character that holds the script, never changed

  explicit EnemyScript(EnemyManager& owner) : owner(&owner) {}
  virtual ~EnemyScript() = default;
  EnemyScript(const EnemyScript&) = delete;
  EnemyScript& operator=(const EnemyScript&) = delete;

  virtual void     update() {}                 // a perception step
  virtual void     setup() {}                  // spawning and each new day: props, waypoints, routine
  virtual void     unused(MV::Int) {}          // nothing calls it
  virtual void     use() {}                    // the player used the character
  virtual void     think() {}                  // every frame while near
  virtual void     setState(MV::Int /*event*/) {}
  virtual void     die() {}
  virtual void     setDay(MV::Int /*day*/) {}  // right after setup
  virtual void     idleTalk(MV::Int /*day*/) {}
  virtual void     hearNoise() {}              // the noise position is the owner's
  virtual void     seeCharacter(EnemyManager& /*other*/) {}
  virtual void     save(MV::File&) {}
  virtual MV::Bool load(MV::File&) { return true; }
};
