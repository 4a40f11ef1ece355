// Runtime meshes cooked per scale and kept between uses. Each entry is
// stamped with the SDK that made it (PhysX.sdkCount then): a shut-down takes
// its meshes along, so a physics made again must cook afresh and must never
// be handed, or asked to release, the old runtime's meshes.
#pragma once
#include "base/memc.h"
#include "base/crit_sect.h"
#include "math/scalar.h"
#include "physics/cooking_stream.h"
#include "physics/physics_world.h"
#include "physics/physx_link.h"

namespace MV {
// True when the SDK stamped `stamp` is the one running now.
inline Bool CookedByCurrentSdk(UInt stamp) { return PhysX.sdk && stamp == PhysX.sdkCount; }

// The entry for scale (`Equal` scales share one), null when there is none;
// entries of an earlier SDK (every entry while none runs) are dropped first.
template <typename Cooked> Cooked* CookedAtScale(Memc<Cooked>& list, Flt scale) {
  for (Int i = list.elms(); i-- > 0;)
    if (!CookedByCurrentSdk(list[i].sdk)) list.remove(i, true);
  for (Int i = list.elms(); i-- > 0;)
    if (Equal(list[i].scale, scale)) return &list[i];
  return null;
}

// A runtime mesh made afresh and kept for scale: `cook(buffer)` writes it,
// `create(stream)` makes it (under the physics lock) from what was
// written. Null, with nothing kept, for a mesh (perhaps from a user's file)
// that cooks to nothing: its objects then fail to be created.
template <typename Cooked, typename Cook, typename Create>
decltype(Cooked::mesh) CookAndKeepAtScale(Memc<Cooked>& list, Flt scale, Cook cook, Create create) {
  MemoryWriteBuffer buf;
  cook(buf);
  if (!buf.currentSize) return null;
  decltype(Cooked::mesh) made;
  {
    CritSectLock cs(Physics.lock);
    made = create(MemoryReadBuffer(buf.data, buf.currentSize));
  }
  if (made) list.New() = Cooked{scale, made, PhysX.sdkCount};
  return made;
}

// Hands every entry the running SDK made to release (the caller holds the
// physics lock), then empties the list.
template <typename Cooked, typename Release> void ReleaseCookedAtScale(Memc<Cooked>& list, Release release) {
  for (Int i = 0; i < list.elms(); i++)
    if (CookedByCurrentSdk(list[i].sdk)) release(list[i].mesh);
  list.clear();
}
} // namespace MV
