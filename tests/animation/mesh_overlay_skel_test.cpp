// A mesh overlay drawn with an animated skeleton on the stand-in device:
// the skeleton's matrices are set, the level follows its root matrix, and
// the level's render is drawn whole.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "animation/cskeleton.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/obj_matrix.h"
#include "graphics/shader.h"
#include "base/cache_loader.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "mesh/mesh_overlay.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_buffers.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_overlay_skel_test {
namespace D9 = Platform::D3D9;

// A flat n x n grid of triangles over -2..2 (x, z).
void OverlaySkelGrid(MeshBase& m, Int n) {
  m.create((n + 1) * (n + 1), 0, 2 * n * n, 0, 0);
  for (Int z = 0; z <= n; z++)
    for (Int x = 0; x <= n; x++) m.vtx.pos(z * (n + 1) + x).set(-2 + 4.0f * x / n, 0, -2 + 4.0f * z / n);
  for (Int z = 0; z < n; z++)
    for (Int x = 0; x < n; x++) {
      const Int a = z * (n + 1) + x;
      m.tri.ind(2 * (z * n + x)).set(a, a + n + 1, a + n + 2);
      m.tri.ind(2 * (z * n + x) + 1).set(a, a + n + 2, a + 1);
    }
}

TEST(MeshOverlaySkel, DrawsTheLevelOfTheRootMatrixWithTheSkeletonsMatrices) {
  MVTest::StandInDisplay display;
  Camera().set(MatrixIdentity).set();
  InitMaterial();
  // A technique of the tests' own: the draw log names its pixel program.
  const std::string tag = "ref:OverlaySkel";
  std::vector<D9::DWORD> code((tag.size() + 4) / 4 + 1, 0);
  std::memcpy(code.data(), tag.data(), tag.size());
  code.back() = D9::SHADER_END_TOKEN;
  D9::IDirect3DVertexShader9* vs = nullptr;
  D9::IDirect3DPixelShader9*  ps = nullptr;
  ASSERT_EQ(D3D->CreateVertexShader(code.data(), &vs), D9::D3D_OK);
  ASSERT_EQ(D3D->CreatePixelShader(code.data(), &ps), D9::D3D_OK);
  ShaderTech tech;
  tech.vs = vs, tech.ps = ps;
  ResourceLoader<Material> = [](Material& m, const Str&) {
    m.reset();
    return true;
  };
  {
    Mesh     mesh;
    MeshBase near_grid;
    OverlaySkelGrid(near_grid, 8);
    mesh.add(near_grid);
    MeshLod& far = mesh.newLod();
    far.create(1);
    OverlaySkelGrid(far.parts[0].base, 2);
    far.dist2 = 100;
    MeshOverlay o;
    ASSERT_TRUE(o.createAnimated(mesh, MaterialPtr().get(u"skel.mtrl"), Matrix(Vec(0.5f, 0.5f, 0.5f), Vec(0.1f, 0, 0.1f)),
                                 nullptr));
    ASSERT_EQ(o.levels.elms(), 2);
    ASSERT_NE(o.levels[0].render.tris(), o.levels[1].render.tris());
    EXPECT_EQ(o.shader, nullptr); // the material has no base texture
    // Nothing without a technique.
    CSkeleton skel;
    skel.create(null, 1, Matrix(Vec(0, 0, 1)));
    D9::Harness::ClearDrawLog(D3D);
    o.draw(skel, 1);
    EXPECT_TRUE(D9::Harness::DrawLog(D3D).empty());
    // With one, the level of the root matrix's distance.
    o.shader = &tech;
    for (Flt z : {1.0f, 500.0f}) {
      skel.create(null, 1, Matrix(Vec(0, 0, z)));
      SetMatrix(MatrixIdentity);
      const Int want = GetLodDist2(o.lod_center, skel.matrix()) >= 100 ? 1 : 0;
      o.draw(skel, 1);
      const auto log = D9::Harness::DrawLog(D3D);
      D9::Harness::ClearDrawLog(D3D);
      ASSERT_EQ(log.size(), 1u) << z;
      EXPECT_EQ(log[0].ps, tag) << z;
      EXPECT_EQ(log[0].prims, UInt(o.levels[want].render.tris())) << z;
      EXPECT_EQ(ObjMatrix.pos, Vec(0, 0, z)) << z; // the skeleton's matrices were set
    }
    EXPECT_EQ(o.lodIndex(Matrix(Vec(0, 0, 500))), 1);
    o.shader = nullptr;
  }
  ResourceLoader<Material> = nullptr;
  vs->Release();
  ps->Release();
}
} // namespace mesh_overlay_skel_test
