// BVH files: any text reads to the end (the reader fails only for a file it
// cannot read); the skeleton lists parents before their children, and the
// animation's keys stay within what the text can hold.
#include "animation/animation.h"
#include "animation/skeleton.h"
#include "fuzz_util.h"
#include "import/import_bvh.h"
#include "skeleton_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace MV;
  MVFuzz::Setup();
  const Str path = MVFuzz::EngineName(MVFuzz::WriteScratch("input.bvh", data, size));
  Skeleton  skeleton;
  Animation animation;
  FUZZ_CHECK(ImportBVH(path, &skeleton, &animation));
  FUZZ_CHECK(skeleton.bones.elms() <= 255);
  MVFuzz::CheckParentsFirst(skeleton);
  for (Int b = 0; b < animation.bones.elms(); b++)
    FUZZ_CHECK(I64(animation.bones[b].orns.elms()) * 2 <= I64(size) && I64(animation.bones[b].poss.elms()) * 2 <= I64(size));
  return 0;
}
