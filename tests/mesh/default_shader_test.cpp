// The default technique choice: options from materials, vertex components,
// level of detail and display settings, written as technique names and
// fetched from fixture shader files in the shader model's folder.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "file/data_path.h"
#include "file/file.h"
#include "graphics/main_shader.h"
#include "graphics/shader.h"
#include "graphics/shader_file.h"
#include "graphics/tech_names.h"
#include "graphics/vtx_format.h"
#include "mesh/default_shader.h"
#include "mesh/material.h"
#include "mvshdr/engine_shaders.h"
#include "platform/d3d9/d3d9.h"
#include "testing/stand_in_display.h"
#include "testing/temp_dir.h"

using namespace MV;
namespace D9 = Platform::D3D9;

namespace default_shader_test {
// A mesh effect file holding the named techniques, written where Shaders finds it.
void WriteShaderFile(const MVTest::TempDir& dir, const std::string& folder, const std::string& name,
                     const std::set<std::string>& techs) {
  std::string error;
  ASSERT_TRUE(EngineShaderWrite(dir.path(), folder == "2" ? SM_2 : SM_3, name,
                                EngineTechsText(std::vector<std::string>(techs.begin(), techs.end())), error))
      << error;
}

// Every name the fixtures need: the choices the tests below make.
std::set<std::string> Names(std::initializer_list<Str8> names) {
  std::set<std::string> s;
  for (const Str8& n : names) s.insert(n());
  return s;
}

std::string Name(const ShaderTech* t) { return t ? std::string(t->name()) : std::string("null"); }

// A display of the given pixel shader major version, fixture shader files,
// and materials with textures.
class Choice : public testing::Test {
 protected:
  virtual D9::DWORD pixelShader() const { return 3; }
  void SetUp() override {
    display = new MVTest::StandInDisplay();
    if (pixelShader() != 3) { // made again on an adapter of that model
      D.del();
      D9::D3DCAPS9 caps = D9::Harness::DefaultCaps();
      caps.PixelShaderVersion = D9::D3DPS_VERSION(pixelShader(), 0);
      D9::Harness::SetCaps(caps);
      D.create();
    }
    saved = DataPath();
    const std::string folder = pixelShader() >= 3 ? "3" : "2";
    WriteShaderFile(dir, folder, "Deferred",
                    Names({TechNameDeferred(0, 1, 2, 4, 0, 0, 0, 0, 0, 0, 0), TechNameDeferred(0, 1, 2, 2, 0, 0, 1, 0, 0, 0, 0),
                           TechNameDeferred(0, 2, 2, 3, 0, 0, 0, 0, 0, 0, 0), TechNameDeferred(1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0),
                           TechNameDeferred(0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0)}));
    std::set<std::string> forward;
    for (Int n = 0; n <= 6; n++) {
      Str8 k = TechNameOf("T", {0, 1, 1, 1, 0, 0, 0, 0, 0});
      forward.insert((k + TechNameOf("", {1, 1, n, 0, 0, 0, 0, 0, 0, 0}))());
    }
    for (const Str8& light : {TechNameOf("", {0, 0, 0, 0, 0, 0, 0, 0, 0}), TechNameOf("", {1, 0, 0, 0, 0, 0, 0, 0, 0}),
                              TechNameOf("", {0, 0, 0, 1, 0, 0, 0, 0, 0}), TechNameOf("", {0, 0, 0, 1, 1, 0, 0, 0, 0}),
                              TechNameOf("", {0, 0, 0, 0, 0, 1, 0, 0, 0}), TechNameOf("", {0, 0, 0, 0, 0, 1, 1, 0, 0}),
                              TechNameOf("", {0, 0, 0, 0, 0, 0, 0, 1, 0}), TechNameOf("", {0, 0, 0, 0, 0, 0, 0, 1, 1})})
      forward.insert((TechNameOf("T", {0, 1, 1, 1, 0, 0, 0, 0, 0}) + light + "0")());
    forward.insert(TechNameForward(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)());
    WriteShaderFile(dir, folder, "Forward", forward);
    std::set<std::string> blend_light;
    for (Int n = 0; n <= 6; n++) blend_light.insert(TechNameBlendLight(0, 0, 1, 1, 0, 0, 1, n)());
    WriteShaderFile(dir, folder, "Blend Light", blend_light);
    WriteShaderFile(dir, folder, "Ambient", Names({TechNameAmbient(0, 0, 0)}));
    DataPath(Str((dir.path() + "/").c_str()));
    UInt mode = _Images.mode(CACHE_ALL_DUMMY); // a texture slot that is set, without a file
    tex.get(u"tex.img");
    _Images.mode(mode);
    auto textured = [&](Material& m) { m.base_0 = tex; m.base_1 = tex; };
    textured(a);
    textured(b);
    D.bumpMode(BUMP_PARALLAX).texMacro(true).texDetail(TEX_USE_MULTI).texReflection(TEX_USE_MULTI);
  }
  void TearDown() override {
    ShaderChoiceReset();
    a = b = c = MaterialDefault;
    tex = ImagePtr();
    Shaders.del();
    DataPath(saved);
    delete display;
    D9::Harness::SetCaps(D9::Harness::DefaultCaps());
  }
  MVTest::TempDir        dir;
  MVTest::StandInDisplay* display = nullptr;
  Str                    saved;
  ImagePtr               tex;
  Material               a = MaterialDefault, b = MaterialDefault, c = MaterialDefault; // the default values
  static constexpr UInt  Lit = VTXC_POSITION | VTXC_NORMAL | VTXC_TANGENT | VTXC_TEX0;
};

TEST_F(Choice, DeferredNamesFromMaterialsVertexComponentsAndLevelOfDetail) {
  a.bump = 0.05f;
  Material* one[4] = {&a, null, null, null};
  // Parallax for strong bumps: "T" 0, 1, 2, 4 and seven zeros.
  EXPECT_EQ(Name(GetShader(RM_SOLID, one, Lit, 0, false)), TechNameDeferred(0, 1, 2, 4, 0, 0, 0, 0, 0, 0, 0)());
  // Lod 1: no parallax, and macro with a macro texture.
  a.macro_map = tex;
  EXPECT_EQ(Name(GetShader(RM_SOLID, one, Lit, 1, false)), TechNameDeferred(0, 1, 2, 2, 0, 0, 1, 0, 0, 0, 0)());
  // Per-vertex weights of two materials: reflect off, a bump of 4 becomes 3;
  // the fourth entry changes nothing.
  a.macro_map = ImagePtr();
  a.reflection_map = tex;
  Material* two[4] = {&a, &b, null, &c};
  c.base_0 = tex;
  EXPECT_EQ(Name(GetShader(RM_SOLID, two, Lit | VTXC_COLOR0, 0, false)), TechNameDeferred(0, 2, 2, 3, 0, 0, 0, 0, 0, 0, 0)());
  // No normals: the plain form, skinning and vertex colour kept.
  EXPECT_EQ(Name(GetShader(RM_SOLID, one, VTXC_POSITION | VTXC_BONE_INDICES | VTXC_BONE_WEIGHT | VTXC_COLOR1, 0, false)),
            TechNameDeferred(1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0)());
  // Grass bends (and alpha-tests): flat lighting without base texture 1, no skinning.
  b.technique = MATERIAL_TECH_GRASS;
  b.base_1 = ImagePtr();
  Material* grass[4] = {&b, null, null, null};
  EXPECT_EQ(Name(GetShader(RM_SOLID, grass, Lit | VTXC_BONE_INDICES | VTXC_BONE_WEIGHT, 0, false)),
            TechNameDeferred(0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0)());
}

TEST_F(Choice, RejectedCombinationsGiveNoTechnique) {
  Material* one[4] = {&a, null, null, null};
  a.ambient.set(0, 0, 0.0001f);
  struct Row { const char* why; RENDER_MODE mode; UInt flags; MATERIAL_TECHNIQUE technique; } rows[] = {
      {"no vertex components", RM_SOLID, 0, MATERIAL_TECH_DEFAULT},
      {"ambient colour at most 0.0002", RM_AMBIENT, Lit, MATERIAL_TECH_DEFAULT},
      {"blend in the solid pass", RM_SOLID, Lit, MATERIAL_TECH_BLEND},
      {"blended light in the blend pass", RM_BLEND, Lit, MATERIAL_TECH_BLEND_LIGHT},
      {"fur pass without fur", RM_FUR, Lit, MATERIAL_TECH_DEFAULT},
      {"early z of an alpha-tested material", RM_EARLY_Z, Lit, MATERIAL_TECH_ALPHA_TEST},
      {"shadow of a blend without alpha test", RM_SHADOW, Lit, MATERIAL_TECH_BLEND},
      {"a mode beyond the shadow pass", RENDER_MODE(11), Lit, MATERIAL_TECH_DEFAULT},
  };
  for (const Row& r : rows) {
    a.technique = r.technique;
    EXPECT_EQ(GetShader(r.mode, one, r.flags, 0, false), nullptr) << r.why;
  }
  a.technique = MATERIAL_TECH_DEFAULT;
  a.ambient.set(0, 0, 0.001f);
  EXPECT_EQ(Name(GetShader(RM_AMBIENT, &b, VTXC_POSITION, 0, false)), "null"); // b has no ambient colour
  EXPECT_EQ(Name(GetShader(RM_AMBIENT, &a, VTXC_POSITION, 0, false)), TechNameAmbient(0, 0, 0)());
  // The forward set only for a forward renderer.
  EXPECT_EQ(GetShaderForward(one, Lit, 0, false), nullptr);
  EXPECT_EQ(GetShaderBlendLight(one, VTXC_POSITION, 0, false), nullptr); // no normals
}

TEST_F(Choice, ForwardAndBlendedLightSetsAreBuiltOncePerKey) {
  Renderer.type(RT_FORWARD);
  a.base_1 = ImagePtr();
  Material* one[4] = {&a, null, null, null};
  a.rough = 0; // flat lighting: bump 1
  ForwardTechSet* set = GetShaderForward(one, Lit, 0, false);
  ASSERT_NE(set, nullptr);
  EXPECT_FALSE(set->single);
  EXPECT_EQ(Name(set->none), "T0111000000000000000");
  EXPECT_EQ(Name(set->dir), "T0111000001000000000");
  EXPECT_EQ(Name(set->dirShadow[2]), "T0111000001130000000");
  EXPECT_EQ(Name(set->coneShadow), "T0111000000000000110");
  EXPECT_EQ(GetShaderForward(&a, Lit, 0, false), set); // the same key: the same set
  EXPECT_EQ(ForwardTechs.elms(), 1);
  // Unlit (no normals): one technique everywhere.
  ForwardTechSet* unlit = GetShaderForward(&b, VTXC_POSITION, 0, false);
  ASSERT_NE(unlit, nullptr);
  EXPECT_TRUE(unlit->single);
  for (Int i = 0; i < 14; i++) EXPECT_EQ(unlit->begin()[i], unlit->none) << i;
  EXPECT_EQ(Name(unlit->none), TechNameForward(0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)());
  // Blended light: splits 0..6 for a lit key.
  BlendLightTechSet* bl = GetShaderBlendLight(one, Lit, 0, false);
  ASSERT_NE(bl, nullptr);
  for (Int n = 0; n < 7; n++) EXPECT_EQ(Name(bl->shadow[n]), TechNameBlendLight(0, 0, 1, 1, 0, 0, 1, n)());
  EXPECT_EQ(GetShaderBlendLight(&a, Lit), bl);
}

// A reset forgets the remembered techniques: the choice after it comes from
// the shader file loaded again, not from the one that was freed.
TEST_F(Choice, AResetChoosesFromTheShaderLoadedAgain) {
  a.bump = 0.05f;
  Material* one[4] = {&a, null, null, null};
  ShaderTech* before = GetShader(RM_SOLID, one, Lit, 0, false);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(GetShader(RM_SOLID, one, Lit, 0, false), before); // remembered
  ShaderChoiceReset();
  Shaders.del();
  ShaderTech* after = GetShader(RM_SOLID, one, Lit, 0, false);
  const Shader* loaded = Shaders.require(u"Deferred");
  ASSERT_GT(loaded->techniques.elms(), 0);
  EXPECT_TRUE(after >= &loaded->techniques[0] && after <= &loaded->techniques[loaded->techniques.elms() - 1]);
  EXPECT_EQ(Name(after), TechNameDeferred(0, 1, 2, 4, 0, 0, 0, 0, 0, 0, 0)());
}

ShaderTech* CustomTech = reinterpret_cast<ShaderTech*>(0x1234);
Int         CustomCalls = 0;
TEST_F(Choice, AChooserSetOnTheDisplayReplacesTheDefault) {
  CustomCalls = 0;
  D.setShaderFunc([](RENDER_MODE mode, Material* m[4], UInt flags, Int lod, Bool) -> ShaderTech* {
    CustomCalls++;
    EXPECT_EQ(mode, RM_OVERLAY);
    EXPECT_EQ(flags, VTXC_POSITION);
    EXPECT_EQ(lod, 2);
    EXPECT_EQ(m[1], nullptr);
    return CustomTech;
  });
  EXPECT_EQ(GetShader(RM_OVERLAY, &a, VTXC_POSITION, 2, false), CustomTech);
  EXPECT_EQ(GetShader(RM_OVERLAY, &a, 0, 2, false), nullptr); // never asked for no components
  EXPECT_EQ(CustomCalls, 1);
  D.setShaderFunc(null);
}

class ChoiceSM2 : public Choice {
 protected:
  D9::DWORD pixelShader() const override { return 2; }
};

TEST_F(ChoiceSM2, ShaderModel2HasNoShadowedEntries) {
  ASSERT_EQ(D.shaderModel(), SM_2);
  Renderer.type(RT_FORWARD);
  a.base_1 = ImagePtr();
  a.rough = 0;
  ForwardTechSet* set = GetShaderForward(&a, Lit, 0, false);
  ASSERT_NE(set, nullptr);
  EXPECT_NE(set->point, nullptr);
  EXPECT_EQ(set->pointShadow, nullptr);
  for (ShaderTech* t : set->dirShadow) EXPECT_EQ(t, nullptr);
  BlendLightTechSet* bl = GetShaderBlendLight(&a, Lit);
  ASSERT_NE(bl, nullptr);
  for (ShaderTech* t : bl->shadow) EXPECT_EQ(Name(t), TechNameBlendLight(0, 0, 1, 1, 0, 0, 1, 0)());
}
} // namespace default_shader_test
