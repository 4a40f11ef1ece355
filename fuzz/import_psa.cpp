// PSA files: any bytes give true or false; a skeleton read lists parents
// before their children, and every animation holds no more keys than the
// file's key records allow.
#include "animation/skeleton.h"
#include "animation/x_animation.h"
#include "fuzz_util.h"
#include "import/import_psk.h"
#include "skeleton_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  const Str        path = MVFuzz::EngineName(MVFuzz::WriteScratch("input.psa", data, size));
  Skeleton         skeleton;
  Memc<XAnimation> animations;
  if (!ImportPSA(path, &skeleton, &animations)) {
    FUZZ_CHECK(!skeleton.bones.elms() && !animations.elms());
    return 0;
  }
  MVFuzz::CheckParentsFirst(skeleton);
  for (Int a = 0; a < animations.elms(); a++) {
    const Animation& anim = animations[a].anim;
    FUZZ_CHECK(anim.bones.elms() <= 255);
    for (Int b = 0; b < anim.bones.elms(); b++)
      FUZZ_CHECK(I64(anim.bones[b].orns.elms()) * 32 <= I64(size) && I64(anim.bones[b].poss.elms()) * 32 <= I64(size));
  }
  return 0;
}
