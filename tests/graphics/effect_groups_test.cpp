// The effect groups: loaded once on first use, handles by name, and a
// missing file leaving every technique null without ending the program.
#include <gtest/gtest.h>

#include "graphics/effect_groups.h"
#include "graphics_state.h"
#include "shader_fixture.h"

using namespace MV;

namespace effect_groups_test {
class EffectGroupsTest : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
  }
  void TearDown() override {
    Effects.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
};

TEST_F(EffectGroupsTest, AMissingFileLeavesTheGroupUnloaded) {
  EXPECT_FALSE(Effects.hdr.load()); // no shader folder here
  EXPECT_FALSE(Effects.hdr.loaded());
  EXPECT_EQ(Effects.hdr.tech("Hdr"), nullptr);
  EXPECT_EQ(Effects.ambientOcclusion.param("NrmSize"), nullptr);
  EXPECT_FALSE(Effects.hdr.load()); // tried once: not again
}

TEST_F(EffectGroupsTest, HandlesOfALoadedGroup) {
  std::vector<Byte> bytes = MVTest::ShaderFileBytes(R"(
param NrmSize float2
param PixMul float
tech AO2JN vs ref:AO ps ref:AO2JN
tech AOBlur1 vs ref:AO ps ref:AOBlur1
tech Other vs ref:AO ps ref:Other
)");
  File f(bytes.data(), UInt(bytes.size()));
  AmbientOcclusionGroup& ao = Effects.ambientOcclusion;
  ASSERT_TRUE(ao.load(f));
  EXPECT_TRUE(ao.load()); // already loaded
  ASSERT_NE(ao.tech("AO2JN"), nullptr);
  EXPECT_NE(ao.tech("AOBlur1"), nullptr);
  EXPECT_EQ(ao.tech("AO2J"), nullptr);  // not in the file
  EXPECT_EQ(ao.tech("Other"), nullptr); // not one of the group's
  EXPECT_EQ(ao.param("PixMul"), FindShaderParam("PixMul"));
  EXPECT_EQ(ao.techNames().elms(), 19);
  EXPECT_STREQ(Effects.motionBlur.techNames().last()(), "MBlurHCD");
  ao.del();
  EXPECT_EQ(ao.tech("AO2JN"), nullptr);
}
} // namespace effect_groups_test
