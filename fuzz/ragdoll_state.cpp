// A ragdoll's state in save data: any bytes load or are refused, never
// reading past their end; a loaded state leaves every bone finite and
// stepping, and the saved user value never becomes an actor's pointer.
#include "animation/cskeleton.h"
#include "file/file.h"
#include "physics/ragdoll.h"
#include "physics_world_fuzz.h"
#include "ragdoll_rig.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::PhysicsWorld(CSS_NONE);
  static Skeleton rig = MVFuzz::RagdollRig();
  CSkeleton       cs;
  cs.create(&rig, 1, MatrixIdentity);
  cs.clear().updateMatrix(MatrixIdentity);
  Ragdoll r;
  FUZZ_CHECK(r.createTry(cs));
  int user = 0;
  r.user(&user);
  File f(data, UInt(size));
  Bool ok = r.loadState(f);
  FUZZ_CHECK(f.pos() <= I64(size));
  if (ok) {
    for (Int i = 0; i < r.bones(); i++) FUZZ_CHECK(r.bone(i).actor.user() == &user && r.bone(i).actor.group() < 32);
    MVFuzz::PhysicsStep();
    for (Int i = 0; i < r.bones(); i++) {
      const Actor& a = r.bone(i).actor;
      FUZZ_CHECK(MVFuzz::FiniteVec(a.pos()) && MVFuzz::FiniteVec(a.vel()) && MVFuzz::FiniteVec(a.angVel()));
    }
    File out;
    out.writeMem();
    FUZZ_CHECK(r.saveState(out) && out.size() == 1 + 15 + 1 + 4 + 3 * 72);
  }
  return 0;
}
