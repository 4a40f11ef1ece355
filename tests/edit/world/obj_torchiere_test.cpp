// The torchiere companion of world objects: what it takes from the
// template, the passes its flame asks for, and what its destruction gives
// back to the mesh cache.
#include <gtest/gtest.h>

#include "base/cache_loader.h"
#include "edit/world/obj_torchiere.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "graphics/image.h"
#include "math/box.h"
#include "mesh/mesh.h"
#include "mesh/meshes.h"
#include "testing/cache_refs.h"

using namespace MV;

namespace obj_torchiere_test {
Int MeshRefs(const Mesh* m) { return MVTest::CacheRefs(_Meshes, m); }

void AddText(Game::ObjParams& p, const char16_t* name, const char16_t* text) {
  Param& q = p.params.New();
  q.type = PARAM_STR;
  q.name = name;
  q.text = text;
  p.sortParams();
}

class ObjTorchiereTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every mesh is a box; every particle set holds three particles.
    ResourceLoader<Mesh> = [](Mesh& m, const Str&) {
      m.create(1);
      m.parts[0].base.create(Box(Vec(-1, 0, -1), Vec(1, 2, 1)));
      m.box = Box(Vec(-1, 0, -1), Vec(1, 2, 1));
      return true;
    };
    ResourceLoader<Particles> = [](Particles& p, const Str&) {
      p.create(ImagePtr(), Color(255, 160, 40, 255), 3, 0.1f, 1);
      return true;
    };
  }
  void TearDown() override {
    ResourceLoader<Mesh> = nullptr;
    ResourceLoader<Particles> = nullptr;
    ParticlesCache.del();
    _Meshes.del();
  }
};

TEST_F(ObjTorchiereTest, TheTemplatesMeshShadeAndFlameAtItsFinalMatrix) {
  Game::ObjParams p;
  p.mesh(true, MeshPtr().get(u"lamp.mesh"));
  AddText(p, u"glow", u"shade.mesh");
  AddText(p, u"particles", u"flame.particles");
  p.matrix = Matrix(Vec(4, 1, -2));
  const MeshPtr shade = MeshPtr().get(u"shade.mesh");
  ASSERT_TRUE(p.mesh() && shade);
  ASSERT_EQ(MeshRefs(p.mesh()()), 1);
  ASSERT_EQ(MeshRefs(shade()), 1);
  {
    Edit::ObjTorchiere t;
    t.create(p);
    EXPECT_EQ(t.body(), p.mesh()());
    EXPECT_EQ(t.glow(), shade());
    EXPECT_EQ(MeshRefs(p.mesh()()), 2);
    EXPECT_EQ(MeshRefs(shade()), 2);
    EXPECT_EQ(t.flame.particles.elms(), 3);
    EXPECT_TRUE(t.matrix.pos == p.matrixFinal().pos);
    EXPECT_TRUE(t.flame.matrix.pos == t.matrix.pos);
    t.create(p); // again: the references are taken over, not added
    EXPECT_EQ(MeshRefs(p.mesh()()), 2);
    EXPECT_EQ(MeshRefs(shade()), 2);
  }
  // Destroyed: both references given back.
  EXPECT_EQ(MeshRefs(p.mesh()()), 1);
  EXPECT_EQ(MeshRefs(shade()), 1);
}

TEST_F(ObjTorchiereTest, WithoutShadeOrFlameNothingIsTakenAndNoPassIsAsked) {
  Game::ObjParams p;
  p.mesh(true, MeshPtr().get(u"lamp.mesh"));
  AddText(p, u"glow", u"");
  {
    Edit::ObjTorchiere t;
    t.create(p);
    EXPECT_EQ(t.glow(), nullptr);
    EXPECT_EQ(t.flame.particles.elms(), 0);
  }
  EXPECT_EQ(MeshRefs(p.mesh()()), 1);
  {
    Edit::ObjTorchiere bare; // nothing created: its destruction changes no count
  }
  EXPECT_EQ(MeshRefs(p.mesh()()), 1);
}

TEST_F(ObjTorchiereTest, TheFlameIsFiledInThePassOfItsRenderMode) {
  const struct {
    bool palette;
    Byte index;
    UInt flags;
  } cases[] = {{false, 0, Edit::ObjTorchiere::DRAW_BLEND},
               {true, 0, Edit::ObjTorchiere::DRAW_PALETTE},
               {true, 1, Edit::ObjTorchiere::DRAW_PALETTE1}};
  for (const auto& c : cases) {
    Edit::ObjTorchiere t;
    t.flame.create(ImagePtr(), Color(255, 255, 255, 255), 2, 0.1f, 1);
    t.flame.palette(c.palette).paletteIndex(c.index);
    EXPECT_EQ(t.drawPrepare(), c.flags) << c.palette << " " << Int(c.index);
    t.flame.del(); // no particles: no pass
    EXPECT_EQ(t.drawPrepare(), 0u);
  }
}
} // namespace obj_torchiere_test
