// Binding materials into the Main shader: which slots and constants each
// kind of pass writes, and the last-set record that skips repeated binding.
// The Main shader's handles point at the test's own slots and constants,
// whose change flags and sentinel images count the writes.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "file/data_path.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "mesh/material.h"
#include "mvshdr/engine_shaders.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace material_set_test {
// A constant of `bytes` bytes, laid out as it is packed.
struct Param {
  ShaderParam p;
  Byte        data[128] = {};
  Bool        changed = false;
  explicit Param(Int bytes) {
    p.element = true; // the memory is ours
    p.data = data;
    p.changed = &changed;
    p.cpuSize = bytes;
    p.gpuSize = (bytes + 15) / 16 * 16;
    p.translation.setNum(1);
    p.translation[0].set(0, 0, bytes);
    p.optimize();
  }
};

const Image* const Untouched = reinterpret_cast<const Image*>(0x10);

class MaterialSetTest : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    MainShaderClass& s = MainShader;
    images = {{"Col", &s.Col},   {"Col1", &s.Col1}, {"Col2", &s.Col2}, {"Col3", &s.Col3}, {"Nrm", &s.Nrm},
              {"Nrm1", &s.Nrm1}, {"Nrm2", &s.Nrm2}, {"Nrm3", &s.Nrm3}, {"Det", &s.Det},   {"Det1", &s.Det1},
              {"Det2", &s.Det2}, {"Det3", &s.Det3}, {"Mac", &s.Mac},   {"Mac1", &s.Mac1}, {"Mac2", &s.Mac2},
              {"Mac3", &s.Mac3}, {"Rfl", &s.Rfl},   {"Lum", &s.Lum}};
    for (auto& [name, handle] : images) {
      slots[name].name = name.c_str();
      *handle = &slots[name];
    }
    s.Material = &material.p;
    s.MultiMaterial0 = &multi[0].p, s.MultiMaterial1 = &multi[1].p, s.MultiMaterial2 = &multi[2].p,
    s.MultiMaterial3 = &multi[3].p;
    s.BumpAspectSteps = &aspect.p;
    for (Int i = 0; i < 6; i++) {
      UInt mode = _Images.mode(CACHE_ALL_DUMMY);
      tex[i].get(Str(("mst-" + std::to_string(i)).c_str())());
      _Images.mode(mode);
      tex[i]->createSoftTry(512, 256, 1, IMAGE_B8G8R8A8);
    }
    MaterialClear();
    Forget();
  }
  void TearDown() override {
    for (auto& [name, handle] : images) *handle = null;
    MainShader.Material = MainShader.MultiMaterial0 = MainShader.MultiMaterial1 = MainShader.MultiMaterial2 =
        MainShader.MultiMaterial3 = MainShader.BumpAspectSteps = null;
    MaterialClear();
    for (ImagePtr& t : tex) t.clear();
    StandInDisplayTest::TearDown();
  }
  // Every slot back to the sentinel, every change flag down.
  void Forget() {
    for (auto& [name, slot] : slots) slot.image = Untouched;
    material.changed = aspect.changed = false;
    for (Param& m : multi) m.changed = false;
    Renderer.hasGlow = false;
  }
  // What the last binding wrote: slot names and constant names.
  std::string Written() {
    std::string w;
    for (auto& [name, slot] : slots)
      if (slot.image != Untouched) w += name + " ";
    if (material.changed) w += "Material ";
    for (Int i = 0; i < 4; i++)
      if (multi[i].changed) w += "MultiMaterial" + std::to_string(i) + " ";
    if (aspect.changed) w += "BumpAspectSteps ";
    Forget();
    return w;
  }
  // A material with every map (techniques differ per test).
  void Full(Material& m, MATERIAL_TECHNIQUE t) {
    m = MaterialDefault;
    m.technique = t;
    m.base_0 = tex[0], m.base_1 = tex[1], m.detail_map = tex[2], m.macro_map = tex[3], m.reflection_map = tex[4],
    m.light_map = tex[5];
    m.validate();
  }

  std::vector<std::pair<std::string, ShaderImage**>> images;
  std::map<std::string, ShaderImage>                 slots;
  Param    material{64}, aspect{12};
  Param    multi[4] = {Param(96), Param(96), Param(96), Param(96)};
  ImagePtr tex[6];
};

TEST_F(MaterialSetTest, EachPassBindsItsSlotsOnceUntilTheRecordForgets) {
  Material m;
  Full(m, MATERIAL_TECH_DEFAULT);
  m.bump = 0;
  m.validate();
  m.setSolid();
  EXPECT_EQ(slots["Col"].image, tex[0]());
  EXPECT_EQ(slots["Rfl"].image, tex[4]());
  EXPECT_EQ(std::memcmp(material.data, &m.params(), 64), 0);
  EXPECT_EQ(Written(), "Col Det Mac Nrm Rfl Material ");
  m.setSolid();
  EXPECT_EQ(Written(), ""); // the same material again: nothing
  m.setMulti(0);            // slot 4 emptied: the next solid binding happens
  EXPECT_EQ(Written(), "Col Det Mac Nrm MultiMaterial0 ");
  m.setSolid();
  EXPECT_EQ(Written(), "Col Det Mac Nrm Rfl Material ");
  m.validate(); // a changed material is sent again
  m.setSolid();
  EXPECT_EQ(Written(), "Col Det Mac Nrm Rfl Material ");
  MaterialClear();
  m.setSolid();
  EXPECT_EQ(Written(), "Col Det Mac Nrm Rfl Material ");
  // An empty field empties its slot.
  Material bare = MaterialDefault;
  bare.setSolid();
  EXPECT_EQ(slots["Col"].image, nullptr);
  EXPECT_EQ(Written(), "Col Det Mac Nrm Rfl Material ");
}

TEST_F(MaterialSetTest, WhatEachOperationWrites) {
  struct Row { const char* op; MATERIAL_TECHNIQUE tech; Bool base1; const char* written; } rows[] = {
      {"alpha test", MATERIAL_TECH_DEFAULT, true, "Lum Material "},
      {"alpha test", MATERIAL_TECH_GRASS, true, "Lum Nrm Material "},
      {"alpha test", MATERIAL_TECH_ALPHA_TEST, false, "Col Lum Material "},
      {"alpha test", MATERIAL_TECH_TEST_BLEND_LIGHT, true, "Lum Material "},
      {"blend", MATERIAL_TECH_BLEND, true, "Col Det Mac Nrm Rfl Material "},
      {"outline", MATERIAL_TECH_DEFAULT, true, ""},
      {"outline", MATERIAL_TECH_LEAF, true, "Nrm Material "},
      {"outline", MATERIAL_TECH_TEST_BLEND_LIGHT_LEAF, true, ""},
      {"behind", MATERIAL_TECH_BLEND, true, "Col Det Nrm Rfl Material "},
      {"shadow", MATERIAL_TECH_DEFAULT, true, ""},
      {"shadow", MATERIAL_TECH_LEAF, false, "Col Material "},
      {"shadow", MATERIAL_TECH_TEST_BLEND_LIGHT_GRASS, true, "Nrm Material "},
      {"shadow", MATERIAL_TECH_BLEND, true, ""},
  };
  for (const Row& r : rows) {
    Material m;
    Full(m, r.tech);
    if (!r.base1) m.base_1.clear();
    m.validate();
    MaterialClear();
    const std::string op = r.op;
    auto bind = [&] {
      if (op == "alpha test") m.setAlphaTest();
      else if (op == "blend") m.setBlend();
      else if (op == "outline") m.setOutline();
      else if (op == "behind") m.setBehind();
      else m.setShadow();
    };
    bind();
    EXPECT_EQ(Written(), r.written) << r.op << " " << r.tech;
    // Even a binding that wrote nothing recorded the material in slot 4.
    m.setSolid();
    EXPECT_EQ(Written(), "") << r.op << " " << r.tech;
  }
}

TEST_F(MaterialSetTest, BlendedMaterialsTakeTheirOwnSlots) {
  Material m;
  Full(m, MATERIAL_TECH_DEFAULT);
  m.setSolid();
  Forget();
  const char* want[4] = {"Col Det Mac Nrm MultiMaterial0 ", "Col1 Det1 Mac1 Nrm1 MultiMaterial1 ",
                         "Col2 Det2 Mac2 Nrm2 MultiMaterial2 ", "Col3 Det3 Mac3 Nrm3 MultiMaterial3 "};
  for (Int i = 3; i >= 0; i--) {
    m.setMulti(i);
    EXPECT_EQ(Written(), want[i]) << i;
    EXPECT_EQ(std::memcmp(multi[i].data, &m.multi_params, 96), 0) << i;
    m.setMulti(i);
    EXPECT_EQ(Written(), "") << i;
    if (i) { // slots 1..3 leave the single-material record alone
      m.setSolid();
      EXPECT_EQ(Written(), "") << i;
    }
  }
  m.setMulti(4); // no such slot
  m.setMulti(-1);
  EXPECT_EQ(Written(), "");
}

TEST_F(MaterialSetTest, GlowRaisesTheFrameFlagAndBlendSetsTheBlendFactor) {
  Material m;
  Full(m, MATERIAL_TECH_BLEND);
  m.glow = 0.5f;
  m.validate();
  m.setBlend();
  EXPECT_TRUE(Renderer.hasGlow);
  EXPECT_EQ(D.blendFactorColor, Color(0, 0, 0, 128));
  Forget();
  m.setAlphaTest(); // no glow in these
  m.setShadow();
  EXPECT_FALSE(Renderer.hasGlow);
  m.setMulti(2);
  EXPECT_TRUE(Renderer.hasGlow);
  Material dark;
  Full(dark, MATERIAL_TECH_DEFAULT);
  dark.setSolid();
  EXPECT_TRUE(Renderer.hasGlow); // raised stays raised for the frame
  Renderer.hasGlow = false;
  dark.setSolid();
  dark.setMulti(0);
  EXPECT_FALSE(Renderer.hasGlow);
}

TEST_F(MaterialSetTest, BumpAspectStepsSentOncePerBase0Size) {
  // The pair is remembered for the whole run: start from a size of our own.
  Material first;
  Full(first, MATERIAL_TECH_DEFAULT);
  first.base_0 = tex[2];
  tex[2]->createSoftTry(3, 3, 1, IMAGE_B8G8R8A8);
  first.setSolid();
  Forget();
  Material a, b;
  Full(a, MATERIAL_TECH_DEFAULT);
  Full(b, MATERIAL_TECH_DEFAULT);
  a.bump = b.bump = 0.05f;
  a.setSolid();
  EXPECT_TRUE(aspect.changed);
  const Flt want[3] = {0.5f, 1, 256};
  EXPECT_EQ(std::memcmp(aspect.data, want, 12), 0);
  Forget();
  b.setSolid(); // another material, base_0 of the same size
  EXPECT_FALSE(aspect.changed);
  EXPECT_TRUE(material.changed);
  // Without bump or base_1 nothing is compared or sent.
  Material flat;
  Full(flat, MATERIAL_TECH_DEFAULT);
  flat.bump = 0;
  flat.base_0 = tex[5];
  tex[5]->createSoftTry(64, 128, 1, IMAGE_B8G8R8A8);
  flat.setSolid();
  EXPECT_FALSE(aspect.changed);
  flat.bump = 0.05f;
  flat.validate();
  flat.setSolid();
  const Flt tall[3] = {1, 0.5f, 64};
  EXPECT_EQ(std::memcmp(aspect.data, tall, 12), 0);
  Forget();
  a.setSolid();
  EXPECT_TRUE(aspect.changed);
}

TEST_F(MaterialSetTest, AutoBindsByTheRenderMode) {
  Material m;
  Full(m, MATERIAL_TECH_LEAF);
  const char* solid = "Col Det Mac Nrm Rfl Material ";
  struct Row { Int mode; const char* written; } rows[] = {
      {RM_SIMPLE, solid},  {RM_EARLY_Z, solid},          {RM_SOLID, solid},        {RM_SOLID_M, solid},
      {RM_AMBIENT, "Lum Nrm Material "}, {RM_OVERLAY, solid}, {RM_OUTLINE, "Nrm Material "},
      {RM_BEHIND, "Col Det Nrm Rfl Material "}, {RM_FUR, solid}, {RM_BLEND, solid}, {RM_SHADOW, "Nrm Material "},
      {11, ""}, {RM_CLOUD, solid}, {RM_WATER, ""}, {RM_PALETTE, solid}, {RM_PALETTE1, solid},
      {RM_PREPARE, solid}, {17, ""}, {-1, ""}};
  for (const Row& r : rows) {
    Renderer.mode(RENDER_MODE(r.mode)); // a new mode forgets the record
    Forget();
    m.setAuto();
    EXPECT_EQ(Written(), r.written) << r.mode;
  }
  Renderer.mode(RM_SIMPLE);
}
} // namespace material_set_test

namespace material_set_test {
// The engine's own "Main": the material constants are found by name and
// take the blocks as they are packed.
TEST(MaterialSetMainShaderTest, BindsIntoTheLoadedMainShader) {
  MVTest::StandInDisplay display;
  MVTest::TempDir        dir;
  const Str              saved = DataPath();
  DataPath(Str((dir.path() + "/").c_str()));
  EngineShaderOptions o;
  o.model = D.shaderModel();
  std::string error;
  ASSERT_TRUE(EngineShadersWrite(dir.path(), o, error)) << error;
  ASSERT_TRUE(MainShader.load());
  ASSERT_NE(MainShader.Material, nullptr);
  ASSERT_NE(MainShader.MultiMaterial2, nullptr);

  UInt     mode = _Images.mode(CACHE_ALL_DUMMY);
  ImagePtr tex;
  tex.get(u"msm-tex");
  _Images.mode(mode);
  Material m = MaterialDefault;
  m.color = Vec4(0.25f, 0.5f, 0.75f, 1);
  m.base_0 = tex;
  m.validate();
  MaterialClear();
  m.setSolid();
  EXPECT_EQ(std::memcmp(MainShader.Material->data, &m.params(), 64), 0);
  EXPECT_EQ(MainShader.Col->get(), tex());
  EXPECT_EQ(MainShader.Nrm->get(), nullptr);
  m.setMulti(2);
  EXPECT_EQ(std::memcmp(MainShader.MultiMaterial2->data, &m.multi_params, 96), 0);
  EXPECT_EQ(MainShader.Col2->get(), tex());

  MaterialClear();
  MainShader.del();
  ShaderParams.del();
  ShaderImages.del();
  tex.clear();
  DataPath(saved);
}
} // namespace material_set_test
