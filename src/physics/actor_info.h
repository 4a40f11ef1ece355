// ActorInfo: what the report callbacks and queries are told of an actor.
#pragma once
#include "base/types.h"

namespace MV {
namespace Game {
struct Obj;
}

struct ActorInfo {
  UInt       group = 0;    // the actor's group, 0..31
  Ptr        user = null;  // the actor's user pointer
  Game::Obj* obj = null;   // the game object that owns the actor
};
} // namespace MV
