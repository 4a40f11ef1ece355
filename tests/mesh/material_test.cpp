// The material record: construction and defaults, technique classes, the
// derived values, the cache's deletion veto and the multi-material map.
#include <gtest/gtest.h>

#include <cstring>

#include "base/cache_loader.h"
#include "mesh/material.h"

using namespace MV;

namespace material_test {
// A cached image of the given size, without a file behind it.
ImagePtr SizedImage(const char16_t* name, Int w, Int h) {
  UInt     mode = _Images.mode(CACHE_ALL_DUMMY);
  ImagePtr p;
  p.get(name);
  _Images.mode(mode);
  p->createSoftTry(w, h, 1, IMAGE_B8G8R8A8);
  return p;
}

Bool SameParams(const Material& a, const Material& b) { return !std::memcmp(&a.params(), &b.params(), sizeof(MaterialParams)); }

TEST(MaterialTest, ConstructedZeroedAndResetToTheDefaults) {
  Material m;
  const Byte* p = reinterpret_cast<const Byte*>(&m.params());
  for (Int i = 0; i < Int(sizeof(MaterialParams)); i++) ASSERT_EQ(p[i], 0) << i;
  // The derived block is sent before the first validate too: nothing left undefined.
  const Byte* d = reinterpret_cast<const Byte*>(&m.multi_params);
  for (Int i = 0; i < Int(sizeof(MaterialMultiParams)); i++) ASSERT_EQ(d[i], 0) << i;
  EXPECT_TRUE(m.cull);
  EXPECT_EQ(m.technique, MATERIAL_TECH_DEFAULT);
  EXPECT_EQ(m.draw_refs, 0);
  EXPECT_EQ(m.draw_solid & m.draw_ambient & m.draw_instanced & m.draw_shadow, -1);

  m.technique = MATERIAL_TECH_LEAF;
  m.user_shader_name = "x";
  m.draw_refs = 3; // queued records still point at this object
  m.reset();
  const Flt want[16] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0.5f, 0.03f, 1, 4, 0.3f, 0.2f};
  EXPECT_EQ(std::memcmp(&m.params(), want, 64), 0);
  EXPECT_TRUE(m.cull);
  EXPECT_EQ(m.technique, MATERIAL_TECH_DEFAULT);
  EXPECT_FALSE(m.user_shader_name.is());
  EXPECT_EQ(m.draw_refs, 3);
  EXPECT_TRUE(m.depth_write);
  // The two-sided default differs only in culling.
  EXPECT_TRUE(SameParams(MaterialDefaultNoCull, MaterialDefault));
  EXPECT_FALSE(MaterialDefaultNoCull.cull);
  EXPECT_TRUE(MaterialDefault.cull);
}

TEST(MaterialTest, TechniqueClassesAndFlags) {
  // Per technique: alpha, alpha test, blend, blend light, grass, leaf,
  // solid alpha test, depth write.
  const char* rows[MATERIAL_TECH_NUM] = {"00000001", "11000011", "00000001", "11001011", "11000111", "10100000",
                                         "10110000", "10111000", "10110100", "11110001", "11111001", "11110101"};
  for (Int t = 0; t < Int(MATERIAL_TECH_NUM); t++) {
    Material m;
    m.technique = MATERIAL_TECHNIQUE(t);
    m.validate();
    const Bool got[8] = {m.hasAlpha(), m.hasAlphaTest(), m.hasBlend(), m.hasBlendLight(),
                         m.hasGrass(), m.hasLeaf(),      m.alpha_test, m.depth_write};
    for (Int i = 0; i < 8; i++) EXPECT_EQ(got[i], rows[t][i] == '1') << "technique " << t << " flag " << i;
  }
  EXPECT_EQ(Str(MaterialTechniques[MATERIAL_TECH_TEST_BLEND_LIGHT_LEAF].name), Str(u"Test Blend Light Leaf"));
}

TEST(MaterialTest, GlowByteRoundsHalfAwayFromZeroAndClamps) {
  struct Row { Flt glow; Byte byte; } rows[] = {
      {0, 0}, {0.0019f, 0}, {0.002f, 1}, {0.5f, 128}, {1, 255}, {3, 255}, {-0.2f, 0},
  };
  for (const Row& r : rows) {
    Material m;
    m.glow = r.glow;
    m.validate();
    EXPECT_EQ(m.glow_color, Color(0, 0, 0, r.byte)) << r.glow;
  }
}

TEST(MaterialTest, MultiBlockFollowsTheMapsAndTheAspectOfBase0) {
  ImagePtr wide = SizedImage(u"mt-wide", 512, 256), tall = SizedImage(u"mt-tall", 256, 512),
           square = SizedImage(u"mt-square", 128, 128);
  Material m;
  m.color = Vec4(0.1f, 0.2f, 0.3f, 0.4f);
  m.specular = 0.6f, m.rough = 0.25f, m.glow = 0.7f, m.bump = 0.04f;
  m.tex_scale = 2, m.det_scale = 5, m.det_power = 0.8f;
  m.multi_params.unused = 7; // validate leaves the 24th float alone

  // Without maps: base_1's factors become constants, no parallax, no detail or macro.
  m.validate();
  const MaterialMultiParams& p = m.multi_params;
  EXPECT_EQ(std::memcmp(&p.color, &m.color, 16), 0);
  const Flt none[12] = {0, 0, 0, 0, 0.6f, 0, 0.7f, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(&p.base1_mul, none, sizeof(none)), 0);
  EXPECT_EQ(p.bump.x, 0);
  EXPECT_EQ(p.bump.y, 0);
  EXPECT_EQ(p.scale.x, 2);
  EXPECT_EQ(p.scale.y, 5);
  EXPECT_EQ(p.det_mul_add.x, 0);
  EXPECT_EQ(p.macro, 0);
  EXPECT_EQ(p.unused, 7);

  // With base_1, a detail and a macro map.
  m.base_1 = square;
  m.detail_map = square;
  m.macro_map = square;
  m.validate();
  const Flt with[8] = {0.6f, 0.5f, 0.7f, 0.5f, 0, -0.25f, 0, -0.25f};
  EXPECT_EQ(std::memcmp(&p.base1_mul, with, sizeof(with)), 0);
  EXPECT_EQ(p.det_mul_add.x, 0.8f);
  EXPECT_EQ(p.det_mul_add.y, -0.4f);
  EXPECT_EQ(p.macro, 1);

  // Parallax only with bump, base_0 and base_1: x and y by the aspect.
  struct Row { ImagePtr* base0; Flt x, y, side; } rows[] = {
      {&wide, 0.5f, 1, 256}, {&tall, 1, 0.5f, 256}, {&square, 1, 1, 128}};
  for (const Row& r : rows) {
    m.base_0 = *r.base0;
    m.validate();
    EXPECT_FLOAT_EQ(p.parallax.x, r.x * 0.04f);
    EXPECT_FLOAT_EQ(p.parallax.y, r.y * 0.04f);
    EXPECT_FLOAT_EQ(p.parallax.z, -0.5f * r.x * 0.04f);
    EXPECT_FLOAT_EQ(p.parallax.w, -0.5f * r.y * 0.04f);
    EXPECT_FLOAT_EQ(p.bump.x, 0.04f);
    EXPECT_EQ(p.bump.y, r.side);
  }
  m.bump = 0;
  m.validate();
  EXPECT_EQ(p.parallax.x, 0);
  EXPECT_EQ(p.bump.y, 0);
  m.bump = 0.04f;
  m.base_1.clear();
  m.validate();
  EXPECT_EQ(p.parallax.y, 0);
  m = Material();
}

TEST(MaterialTest, QueuedDrawsKeepAMaterialWhoseLastPointerWent) {
  InitMaterial();
  ResourceLoader<Material> = [](Material& m, const Str&) {
    m.reset();
    return true;
  };
  struct Row { const char* what; void (*queue)(Material&); } rows[] = {
      {"draw_refs", [](Material& m) { m.draw_refs = 1; }},
      {"draw_solid", [](Material& m) { m.draw_solid = 0; }},
      {"draw_ambient", [](Material& m) { m.draw_ambient = 2; }},
      {"draw_instanced", [](Material& m) { m.draw_instanced = 0; }},
      {"draw_shadow", [](Material& m) { m.draw_shadow = 1; }},
  };
  for (const Row& r : rows) {
    MaterialPtr p = Materials(u"veto.mtrl");
    Material*   at = p();
    r.queue(*p);
    p.clear();
    EXPECT_EQ(_Materials.elms(), 1) << r.what;
    p.find(u"veto.mtrl");
    EXPECT_EQ(p(), at) << r.what;
    *p = Material(); // the lists let go
    p.clear();
    EXPECT_EQ(_Materials.elms(), 0) << r.what;
  }
  ResourceLoader<Material> = nullptr;
}

TEST(MaterialTest, MultiMaterialRecordsAreSharedAndLeaveWithTheirMaterials) {
  Material* a = new Material;
  Material* b = new Material;
  Material  c;
  Material* ab[4] = {a, b, null, null};
  Material* ba[4] = {b, a, null, null};
  Material* ac[4] = {a, &c, null, null};
  Material* cb[4] = {&c, b, null, null};
  const Int before = MaterialMultiMap.elms();
  MaterialMulti* r = GetMaterialMulti(ab);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->material[0], a);
  EXPECT_EQ(r->material[1], b);
  EXPECT_EQ(r->material[2], nullptr);
  EXPECT_EQ(r->draw_multi, -1);
  EXPECT_EQ(GetMaterialMulti(ab), r);
  EXPECT_NE(GetMaterialMulti(ba), r); // slot order matters
  GetMaterialMulti(ac);
  GetMaterialMulti(cb);
  EXPECT_EQ(MaterialMultiMap.elms(), before + 4);
  delete a; // ab, ba and ac go; cb stays
  EXPECT_EQ(MaterialMultiMap.elms(), before + 1);
  MaterialMultiKey k;
  k.material[0] = &c, k.material[1] = b;
  EXPECT_NE(MaterialMultiMap.find(k), nullptr);
  delete b;
  EXPECT_EQ(MaterialMultiMap.elms(), before);
}
} // namespace material_test
