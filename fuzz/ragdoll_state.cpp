// A ragdoll's state in save data: any bytes load or are refused, never
// reading past their end; a loaded state leaves every bone finite and
// stepping, and the saved user value never becomes an actor's pointer.
#include <cstring>

#include "animation/cskeleton.h"
#include "animation/skeleton.h"
#include "file/file.h"
#include "physics/ragdoll.h"
#include "physics_world_fuzz.h"

using namespace MV;

namespace {
// A pelvis, a spine and a head, all marked.
Skeleton& Rig() {
  static Skeleton s = [] {
    Skeleton k;
    k.bones.setNum(3);
    const char* names[3] = {"Bip01_Pelvis", "Bip01_Spine", "Bip01_Head"};
    for (Int i = 0; i < 3; i++) {
      SkelBone& b = k.bones[i];
      std::strcpy(b.name, names[i]);
      b.pos.set(0, 1 + 0.3f * i, 0);
      b.dir.set(0, 1, 0);
      b.perp.set(0, 0, 1);
      b.length = 0.3f;
      b.parent = i ? Byte(i - 1) : Byte(255);
      b.flag = BONE_RAGDOLL;
    }
    return k;
  }();
  return s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  MVFuzz::PhysicsWorld(CSS_NONE);
  CSkeleton cs;
  cs.create(&Rig(), 1, MatrixIdentity);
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
