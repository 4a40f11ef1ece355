// Skeleton files: any bytes load or are refused leaving an empty skeleton;
// what loads survives lookups, the hierarchy operations, and saves and
// loads again the same.
#include "animation/skeleton.h"
#include "file/file.h"
#include "fuzz_util.h"
#include "skeleton_check.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  File f(data, UInt(size));
  Skeleton s;
  if (!s.load(f)) {
    FUZZ_CHECK(!s.is());
    return 0;
  }
  for (Int i = 0; i < s.bones.elms(); i++) {
    FUZZ_CHECK(s.bones[i].name[31] == 0);
    FUZZ_CHECK(s.findBoneI(s.bones[i].name) >= i);
  }
  for (Int i = 0; i < s.points.elms() && i < 8; i++) s.findPointI(s.points[i].name);
  for (Int a = -1; a <= s.bones.elms() && a < 8; a++)
    for (Int b = -1; b <= s.bones.elms() && b < 8; b++) s.hierarchyDistance(a, b);
  File out;
  out.writeMem();
  FUZZ_CHECK(s.save(out));
  out.pos(0);
  Skeleton again;
  FUZZ_CHECK(again.load(out));
  FUZZ_CHECK(again.bones.elms() == s.bones.elms() && again.points.elms() == s.points.elms());
  Skeleton edited = s;
  edited.sortBones();
  MVFuzz::CheckParentsFirst(edited);
  edited.removeBone(0);
  edited.setBoneLengths();
  return 0;
}
