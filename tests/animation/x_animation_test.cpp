/*
 * Saves an animation behind a version number and a name, and checks that XAnimation loads this
 * record back but refuses another version or a cut record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "animation/x_animation.h"
#include "file/file.h"
#include "testing/file_bytes.h"

using namespace MV;

namespace x_animation_test {
TEST(XAnimation, RecordHoldsTheNameAndTheAnimationStream) {
  Animation a;
  a.bones.setNum(1);
  std::strcpy(a.bones[0].name, "arm");
  File f;
  f.writeMem();
  // The version and the name come first; a.save then appends the animation to the same stream.
  f.cmpUIntV(0).putStr(Str("walk"));
  ASSERT_TRUE(a.save(f));
  std::vector<Byte> bytes = MVTest::Written(f);
  XAnimation x;
  File in(bytes.data(), UInt(bytes.size()));
  ASSERT_TRUE(x.load(in));
  EXPECT_EQ(Str8(x.name), Str8("walk"));
  ASSERT_EQ(x.anim.bones.elms(), 1);
  EXPECT_TRUE(x.anim.is());
  bytes[0] = 1; // another version
  File other(bytes.data(), UInt(bytes.size()));
  EXPECT_FALSE(XAnimation().load(other));
  File cut(bytes.data(), 3);
  EXPECT_FALSE(XAnimation().load(cut));
}
} // namespace x_animation_test
