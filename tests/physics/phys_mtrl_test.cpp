/*
 * Checks the table of 256 physical materials and the PhysMtrl wrapper around a runtime material.
 * Creating the physics fills the table, where entry i wraps the runtime material of index i, and
 * entries 254 and 255 get settings of their own. The tests write through the wrapper and read the
 * runtime material, or the reverse, and use the call log where the order of calls matters. The
 * fixture tests create the physics themselves before touching the table, while the last test uses
 * a wrapper that has no material.
 */
#include <gtest/gtest.h>

#include "physics/world_fixture.h"

namespace {
using namespace PhysicsTest;

// Adds nothing to the fixture but a suite name of its own.
class PhysicalMaterialsTest : public WorldTest {};

TEST_F(PhysicalMaterialsTest, TableAfterCreationWithAndWithoutMaterialSliding) {
  // Of the three modes only CSS_MATERIALS changes a value in the table, the dynamic friction of
  // entry 254.
  for (CONTROLLER_SLOPE_SLIDING_MODE mode : {CSS_NONE, CSS_MATERIALS, CSS_FREEZE_XZ}) {
    SCOPED_TRACE(int(mode));
    ASSERT_TRUE(Physics.createTry(mode, false, u"physx/"));
    EXPECT_EQ(PhysX.scene->getNbMaterials(), 256u);
    // Asserted, not just expected, since the checks below read through these wrappers.
    for (Int i = 0; i < 256; i++) ASSERT_EQ(Physics.mtrl[i].material(), PhysX.scene->getMaterialFromIndex(NX::NxMaterialIndex(i)));
    struct Row {
      Int            index;
      Flt            bounciness, fs, fd, fsa, fda;
      Bool           anisotropic;
      Vec            dir;
      PhysMtrl::MODE bounciness_mode, friction_mode;
    };
    // Entry 0 is the default, 1 and 253 are the two ends of the blank range, and 254 and 255 are
    // the special ones. Entry 254 is anisotropic along y, with static friction 2.5 on both axes.
    const Row rows[] = {
        {0, 0.3f, 1.2f, 1.0f, 0, 0, false, Vec(1, 0, 0), PhysMtrl::MODE_AVG, PhysMtrl::MODE_AVG},
        {1, 0, 0, 0, 0, 0, false, Vec(1, 0, 0), PhysMtrl::MODE_AVG, PhysMtrl::MODE_AVG},
        {253, 0, 0, 0, 0, 0, false, Vec(1, 0, 0), PhysMtrl::MODE_AVG, PhysMtrl::MODE_AVG},
        {254, 0, 2.5f, mode == CSS_MATERIALS ? 0 : 2.5f, 2.5f, 0, true, Vec(0, 1, 0), PhysMtrl::MODE_MUL,
         PhysMtrl::MODE_AVG},
        {255, 0, 12, 12, 0, 0, false, Vec(1, 0, 0), PhysMtrl::MODE_MUL, PhysMtrl::MODE_MAX},
    };
    for (const Row& r : rows) {
      SCOPED_TRACE(r.index);
      const PhysMtrl& m = Physics.mtrl[r.index];
      EXPECT_EQ(m.bounciness(), r.bounciness);
      EXPECT_EQ(m.frictionStatic(), r.fs);
      EXPECT_EQ(m.frictionDynamic(), r.fd);
      EXPECT_EQ(m.frictionStaticA(), r.fsa);
      EXPECT_EQ(m.frictionDynamicA(), r.fda);
      EXPECT_EQ(m.anisotropic(), r.anisotropic);
      EXPECT_EQ(m.anisotropicDir().y, r.dir.y);
      EXPECT_EQ(m.anisotropicDir().x, r.dir.x);
      EXPECT_EQ(m.bouncinessMode(), r.bounciness_mode);
      EXPECT_EQ(m.frictionMode(), r.friction_mode);
    }
    // Each mode has to fill a fresh table, so the physics goes before the next round creates it
    // again.
    Physics.del();
  }
}

TEST_F(PhysicalMaterialsTest, ControllerMaterialsAreSetInTheirOrder) {
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  std::vector<std::string> of254, of255;
  for (const auto& r : NX::Log().records()) {
    // The logged arguments start with the material's index and a bar, and rfind at position 0
    // works as a starts-with test. Skipping five characters from "::set" leaves the bare property
    // name.
    if (r.args.rfind("254|", 0) == 0) of254.push_back(r.function.substr(r.function.find("::set") + 5));
    if (r.args.rfind("255|", 0) == 0) of255.push_back(r.function.substr(r.function.find("::set") + 5));
  }
  // Comparing whole vectors fixes the order and also shows what is not set: 254 gets no friction
  // combine mode, and 255 nothing anisotropic.
  EXPECT_EQ(of254, (std::vector<std::string>{"Restitution", "StaticFriction", "DynamicFriction", "StaticFrictionV",
                                             "DynamicFrictionV", "DirOfAnisotropy", "Flags", "RestitutionCombineMode"}));
  EXPECT_EQ(of255, (std::vector<std::string>{"Restitution", "StaticFriction", "DynamicFriction",
                                             "RestitutionCombineMode", "FrictionCombineMode"}));
  // The 255 made from one description, the default one untouched by it.
  EXPECT_EQ(NX::Log().count("NxScene::createMaterial"), 255u);
}

TEST_F(PhysicalMaterialsTest, ModesMapToTheRuntimesAndBack) {
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  PhysMtrl& m = Physics.mtrl[10];
  NX::NxMaterial* runtime = m.material();
  struct Row {
    PhysMtrl::MODE     mode;
    NX::NxCombineMode  runtime;
  };
  const Row rows[] = {{PhysMtrl::MODE_AVG, NX::NX_CM_AVERAGE}, {PhysMtrl::MODE_MUL, NX::NX_CM_MULTIPLY},
                      {PhysMtrl::MODE_MIN, NX::NX_CM_MIN}, {PhysMtrl::MODE_MAX, NX::NX_CM_MAX}};
  for (const Row& r : rows) {
    SCOPED_TRACE(int(r.mode));
    // Both setters get the same mode, so each row checks the two mappings at once, first in the
    // runtime and then back through the getters.
    m.bouncinessMode(r.mode).frictionMode(r.mode);
    EXPECT_EQ(runtime->getRestitutionCombineMode(), r.runtime);
    EXPECT_EQ(runtime->getFrictionCombineMode(), r.runtime);
    EXPECT_EQ(m.bouncinessMode(), r.mode);
    EXPECT_EQ(m.frictionMode(), r.mode);
  }
  // Out of range: the runtime's mode stays.
  m.frictionMode(PhysMtrl::MODE(7)).bouncinessMode(PhysMtrl::MODE(4));
  // The maximum mode is what the last row of the loop left behind, so an ignored value shows up as
  // that mode.
  EXPECT_EQ(runtime->getFrictionCombineMode(), NX::NX_CM_MAX);
  EXPECT_EQ(runtime->getRestitutionCombineMode(), NX::NX_CM_MAX);
}

TEST_F(PhysicalMaterialsTest, AnisotropicFlagKeepsTheOtherBitsAndValuesPassThrough) {
  ASSERT_TRUE(Physics.createTry(CSS_NONE, false, u"physx/"));
  PhysMtrl& m = Physics.mtrl[20];
  // 0x6 sets bits 1 and 2 and leaves bit 0 clear. Turning anisotropy on gives 0x7 and turning it
  // off gives 0x6 again, so only bit 0 may change.
  m.material()->setFlags(0x6);
  m.anisotropic(true);
  EXPECT_EQ(m.material()->getFlags(), 0x7u);
  EXPECT_TRUE(m.anisotropic());
  m.anisotropic(false);
  EXPECT_EQ(m.material()->getFlags(), 0x6u);
  // The setters return the wrapper for chaining. The two ending in A reach the runtime's V
  // frictions, used along the second axis.
  m.bounciness(0.4f).frictionStatic(0.9f).frictionDynamic(0.7f).frictionStaticA(0.3f).frictionDynamicA(0.2f);
  m.anisotropicDir(Vec(0, 0, 1));
  EXPECT_EQ(m.material()->getRestitution(), 0.4f);
  EXPECT_EQ(m.material()->getStaticFriction(), 0.9f);
  EXPECT_EQ(m.material()->getDynamicFriction(), 0.7f);
  EXPECT_EQ(m.material()->getStaticFrictionV(), 0.3f);
  EXPECT_EQ(m.material()->getDynamicFrictionV(), 0.2f);
  EXPECT_EQ(m.material()->getDirOfAnisotropy(), NX::NxVec3(0, 0, 1));
}

// Needs no fixture, as a default wrapper never reaches the runtime. Setters still return the
// wrapper, so chains work, and the values passed in are not remembered.
TEST(PhysMtrlTest, WithoutAMaterialNothingHappensAndDefaultsComeBack) {
  PhysMtrl m;
  m.bounciness(1).frictionStatic(1).frictionDynamic(1).frictionStaticA(1).frictionDynamicA(1);
  m.anisotropicDir(Vec(1, 2, 3)).anisotropic(true).bouncinessMode(PhysMtrl::MODE_MAX).frictionMode(PhysMtrl::MODE_MIN);
  EXPECT_EQ(m.bounciness(), 0);
  EXPECT_EQ(m.frictionStatic(), 0);
  EXPECT_EQ(m.frictionDynamic(), 0);
  EXPECT_EQ(m.frictionStaticA(), 0);
  EXPECT_EQ(m.frictionDynamicA(), 0);
  EXPECT_EQ(m.anisotropicDir().length(), 0);
  EXPECT_FALSE(m.anisotropic());
  // The getter has no runtime mode to map here and answers with the average mode, not the maximum
  // set above.
  EXPECT_EQ(m.bouncinessMode(), PhysMtrl::MODE_AVG);
  EXPECT_EQ(m.frictionMode(), PhysMtrl::MODE_AVG);
}
} // namespace
