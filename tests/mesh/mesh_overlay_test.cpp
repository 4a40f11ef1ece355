// Mesh overlays on the stand-in device: the cut-out geometry (read back
// from the overlay's render buffers) lies inside the volume and covers what
// the volume covers, which parts take overlays, how levels follow the
// source, and the record's bytes and damaged forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "base/log.h"
#include "file/data_path.h"
#include "file/file.h"
#include "math/matrix.h"
#include "mesh/mesh.h"
#include "mesh/mesh_overlay.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/shader.h"
#include "graphics/shader_fixture.h"
#include "graphics/tech_names.h"
#include "mvshdr/engine_shaders.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"
#include "testing/mesh_render_read.h"
#include "testing/stand_in_display.h"

using namespace MV;

namespace mesh_overlay_test {
// A flat grid of n x n cells over -2..2 (x, z) at height y, as quads or as
// two triangles per cell.
void Grid(MeshBase& m, Int n, Flt y, Bool quads) {
  m.create((n + 1) * (n + 1), 0, quads ? 0 : 2 * n * n, quads ? n * n : 0, 0);
  for (Int z = 0; z <= n; z++)
    for (Int x = 0; x <= n; x++) m.vtx.pos(z * (n + 1) + x).set(-2 + 4.0f * x / n, y, -2 + 4.0f * z / n);
  for (Int z = 0; z < n; z++)
    for (Int x = 0; x < n; x++) {
      const Int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      if (quads) m.quad.ind(z * n + x).set(a, c, d, b);
      else {
        m.tri.ind(2 * (z * n + x)).set(a, c, d);
        m.tri.ind(2 * (z * n + x) + 1).set(a, d, b);
      }
    }
}

// Every level's triangles: the largest |local| coordinate of a vertex in
// the volume and the summed area.
struct Geometry {
  Flt              reach = 0;
  std::vector<Flt> area; // per level
};
Geometry Measure(MeshOverlay& o) {
  Geometry     g;
  const Matrix inv = ~o.matrix;
  for (Int l = 0; l < o.levels.elms(); l++) {
    MeshRender&            r = o.levels[l].render;
    std::vector<Vec>       pos = MVTest::RenderComponent<Vec>(r, VTX_POS);
    std::vector<uint32_t>  ind = MVTest::RenderIndices(r);
    double                 area = 0;
    for (const Vec& p : pos) {
      const Vec q = p * inv;
      g.reach = Max(g.reach, Max(Abs(q.x), Max(Abs(q.y), Abs(q.z))));
    }
    for (size_t t = 0; t + 2 < ind.size(); t += 3)
      area += 0.5 * Cross(pos[ind[t + 1]] - pos[ind[t]], pos[ind[t + 2]] - pos[ind[t]]).length();
    g.area.push_back(Flt(area));
  }
  return g;
}


// The unit cube scaled by `half`, turned by `turn` and moved to `pos`.
Matrix Volume(const Vec& half, const Matrix3& turn, const Vec& pos) {
  Matrix m(Matrix3(half) * turn, pos);
  return m;
}
Matrix3 TurnX(Flt a) { Matrix3 m; m.setRotateX(a); return m; }
Matrix3 TurnY(Flt a) { Matrix3 m; m.setRotateY(a); return m; }

// One part of the grid, with base or (render_only) render alone.
void GridMesh(Mesh& mesh, Bool quads, Bool render_only, CChar* material = nullptr) {
  mesh.del();
  MeshBase grid;
  Grid(grid, 8, 0, quads);
  mesh.add(grid);
  MeshPart& p = mesh.parts[0];
  if (material) p.setMaterial(MaterialPtr().get(material));
  if (render_only) {
    ASSERT_TRUE(p.render.create(p.base, ~0u, false, false));
    p.base.del();
  }
  mesh.setBox();
}

// Materials by name: the technique is told by the name; "missi" fails.
Bool LoadByName(Material& m, const Str& name) {
  m.reset();
  const std::string n = std::string(Str8(name)());
  if (n.find("missi") != std::string::npos) return false;
  const struct { const char* key; MATERIAL_TECHNIQUE tech; } keys[] = {
      {"alpha", MATERIAL_TECH_ALPHA_TEST}, {"fur", MATERIAL_TECH_FUR},     {"grass", MATERIAL_TECH_GRASS},
      {"leaf", MATERIAL_TECH_LEAF},        {"blend", MATERIAL_TECH_BLEND}, {"light", MATERIAL_TECH_BLEND_LIGHT}};
  for (const auto& k : keys)
    if (n.find(k.key) != std::string::npos) m.technique = k.tech;
  m.validate();
  return true;
}

class MeshOverlayTest : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    InitMaterial();
    ResourceLoader<Material> = LoadByName;
    previousLog = LogCapture(&log);
  }
  void TearDown() override {
    LogCapture(previousLog);
    ResourceLoader<Material> = nullptr;
    StandInDisplayTest::TearDown();
  }
  Str  log;
  Str* previousLog = nullptr;
};

TEST_F(MeshOverlayTest, CutGeometryLiesInsideTheVolumeAndCoversIt) {
  const Matrix placed(Vec(2, 2, 2), Vec(1, 0, 0)); // scale 2, moved
  const Flt    tilt = 0.5f;
  struct Row {
    const char* what;
    Bool        quads, render_only, animated;
    const Matrix* mesh_matrix;
    Matrix      volume;
    Flt         area; // of the cut, in the overlay's space
  } rows[] = {
      {"quads, box", true, false, false, nullptr, Volume(Vec(0.5f), Matrix3(1), Vec(0.3f, 0, -0.2f)), 1},
      {"triangles, turned about y", false, false, false, nullptr, Volume(Vec(0.5f), TurnY(0.7f), Vec(0.1f, 0, 0.4f)), 1},
      {"render only, tilted", true, true, false, nullptr, Volume(Vec(0.5f), TurnX(tilt), Vec(0, 0, 0)),
       1 / std::cos(tilt)},
      {"over the grid's edge", false, false, false, nullptr, Volume(Vec(0.5f), Matrix3(1), Vec(1.8f, 0, 0)), 0.7f},
      {"static, mesh placed", true, false, false, &placed, Volume(Vec(0.5f), Matrix3(1), Vec(0.5f, 0, 0.5f)), 1},
      {"animated, mesh placed", true, false, true, &placed, Volume(Vec(0.5f), Matrix3(1), Vec(0.5f, 0, 0.5f)), 0.25f},
      {"render only, animated", false, true, true, &placed, Volume(Vec(0.5f), TurnY(0.3f), Vec(2, 0, 1)), 0.25f},
  };
  for (const Row& r : rows) {
    Mesh mesh;
    GridMesh(mesh, r.quads, r.render_only);
    MeshOverlay o;
    const Bool made = r.animated ? o.createAnimated(mesh, MaterialPtr(), r.volume, r.mesh_matrix)
                                 : o.createStatic(mesh, MaterialPtr(), r.volume, r.mesh_matrix);
    ASSERT_TRUE(made) << r.what;
    ASSERT_EQ(o.levels.elms(), 1) << r.what;
    if (r.animated) {
      const Matrix want = r.volume * ~*r.mesh_matrix;
      EXPECT_NEAR((o.matrix.pos - want.pos).length(), 0, 1e-5f) << r.what;
      EXPECT_NEAR((o.matrix.x - want.x).length(), 0, 1e-5f) << r.what;
    } else {
      EXPECT_EQ(o.matrix.pos, r.volume.pos) << r.what;
    }
    const Geometry g = Measure(o);
    EXPECT_LE(g.reach, 1 + 1e-4f) << r.what;
    EXPECT_NEAR(g.area[0], r.area, 1e-3f) << r.what;
    EXPECT_EQ(o.shader, nullptr) << r.what; // no material: not drawn
  }
}

TEST_F(MeshOverlayTest, VolumesMissingTheMeshGiveAnEmptyOverlay) {
  Mesh mesh;
  GridMesh(mesh, true, false);
  struct Row {
    const char* what;
    Matrix      volume;
  } rows[] = {
      {"above", Volume(Vec(0.5f), Matrix3(1), Vec(0, 3, 0))},
      {"beside", Volume(Vec(0.5f), Matrix3(1), Vec(4, 0, 0))},
      // The boxes meet but the turned volume passes the grid's corner by.
      {"turned past the corner", Volume(Vec(0.2f, 0.2f, 0.2f), TurnY(0.785398f), Vec(2.25f, 0, 2.25f))},
  };
  for (const Row& r : rows) {
    MeshOverlay o;
    o.lod_center.set(1, 2, 3);
    EXPECT_FALSE(o.createStatic(mesh, MaterialPtr().get(u"plain.mtrl"), r.volume, nullptr)) << r.what;
    EXPECT_EQ(o.levels.elms(), 0) << r.what;
    EXPECT_EQ(o.lod_center, Vec(0, 0, 0)) << r.what;
    EXPECT_EQ(o.matrix.pos, Vec(0, 0, 0)) << r.what;
    EXPECT_EQ(o.matrix.x, Vec(1, 0, 0)) << r.what;
    EXPECT_EQ(o.material()(), nullptr) << r.what;
  }
  Mesh empty;
  MeshOverlay o;
  EXPECT_FALSE(o.createAnimated(empty, MaterialPtr(), Volume(Vec(0.5f), Matrix3(1), Vec(0, 0, 0)), nullptr));
}

TEST_F(MeshOverlayTest, OnlyPartsWithSolidMaterialsTakeOverlays) {
  struct Row {
    CChar* material;
    Bool   taken;
  } rows[] = {
      {nullptr, true},          {u"plain.mtrl", true},  {u"alpha.mtrl", false}, {u"grass.mtrl", false},
      {u"leaf.mtrl", false},    {u"blend.mtrl", false}, {u"light.mtrl", false}, {u"fur.mtrl", false},
  };
  const Matrix volume = Volume(Vec(0.5f), Matrix3(1), Vec(0, 0, 0));
  for (const Row& r : rows) {
    Mesh mesh;
    GridMesh(mesh, true, false, r.material);
    MeshOverlay o;
    EXPECT_EQ(o.createStatic(mesh, MaterialPtr(), volume, nullptr), r.taken) << (r.material ? Str8(r.material)() : "none");
  }
  // Next to a solid part an alpha part adds nothing.
  Mesh mesh;
  GridMesh(mesh, true, false, u"plain.mtrl");
  MeshBase lifted;
  Grid(lifted, 4, 0.25f, false);
  mesh.add(lifted);
  mesh.parts[1].setMaterial(MaterialPtr().get(u"alpha.mtrl"));
  mesh.setBox();
  MeshOverlay o;
  ASSERT_TRUE(o.createStatic(mesh, MaterialPtr(), volume, nullptr));
  EXPECT_NEAR(Measure(o).area[0], 1, 1e-3f);
  EXPECT_NEAR(o.box.max.y, 0, 1e-5f);
}

TEST_F(MeshOverlayTest, LevelsFollowTheSourceLevelsThatReachTheVolume) {
  // Level 0 lies above the volume; levels 1 and 2 in it.
  Mesh mesh;
  MeshBase high, low;
  Grid(high, 8, 5, true);
  Grid(low, 4, 0, false);
  mesh.add(high);
  for (Flt d : {100.0f, 400.0f}) {
    MeshLod& l = mesh.newLod();
    l.create(1);
    l.parts[0].base = low;
    l.dist2 = d;
  }
  mesh.box = Box(Vec(-2, 0, -2), Vec(2, 5, 2)); // all levels
  mesh.lod_center.set(0.5f, 1, 0);
  const Matrix volume = Volume(Vec(0.5f), Matrix3(1), Vec(0, 0, 0));
  struct Row {
    const char*   what;
    const Matrix* mesh_matrix;
    Flt           scale2;
    Vec           center;
  } rows[] = {
      {"unmoved", nullptr, 1, Vec(0.5f, 1, 0)},
      {"placed with scale 2", nullptr, 4, Vec(1, 2, 0)},
  };
  const Matrix twice(2.0f);
  rows[1].mesh_matrix = &twice;
  for (const Row& r : rows) {
    MeshOverlay o;
    ASSERT_TRUE(o.createStatic(mesh, MaterialPtr(), volume, r.mesh_matrix)) << r.what;
    ASSERT_EQ(o.levels.elms(), 2) << r.what;
    EXPECT_EQ(o.levels[0].dist2, 100 * r.scale2) << r.what;
    EXPECT_EQ(o.levels[1].dist2, 400 * r.scale2) << r.what;
    EXPECT_EQ(o.lod_center, r.center) << r.what;
    const Geometry g = Measure(o);
    EXPECT_LE(g.reach, 1 + 1e-4f) << r.what;
    EXPECT_NEAR(g.area[0], 1, 1e-3f) << r.what;
    EXPECT_NEAR(o.box.min.x, -0.5f, 1e-5f) << r.what;
    EXPECT_NEAR(o.box.max.z, 0.5f, 1e-5f) << r.what;
  }
}

// --- the record ---------------------------------------------------------------------------------
std::vector<Byte> Saved(const MeshOverlay& o) {
  File f;
  f.writeMem();
  EXPECT_TRUE(o.save(f));
  return MVTest::Written(f);
}
Bool LoadBytes(MeshOverlay& o, const std::vector<Byte>& bytes) {
  File f(bytes.data(), UInt(bytes.size()));
  return o.load(f);
}

TEST_F(MeshOverlayTest, RecordRoundTripsWithTheCachedMaterialName) {
  Mesh mesh;
  GridMesh(mesh, true, false);
  mesh.extra_lods.del();
  MeshLod& l = mesh.newLod();
  l.create(1);
  Grid(l.parts[0].base, 2, 0, true);
  l.dist2 = 50;
  mesh.setBox();
  MeshOverlay o;
  ASSERT_TRUE(o.createStatic(mesh, MaterialPtr().get(u"Folder/plain.mtrl"),
                             Volume(Vec(0.5f), TurnY(0.2f), Vec(0.1f, 0, 0)), nullptr));
  ASSERT_EQ(o.levels.elms(), 2);
  EXPECT_EQ(o.shader, nullptr); // the material has no base_0
  const std::vector<Byte> bytes = Saved(o);
  ASSERT_GE(bytes.size(), 5u + 84u);
  EXPECT_EQ(bytes[0], 0); // version
  EXPECT_EQ(bytes[1], 2); // level count
  MeshOverlay back;
  ASSERT_TRUE(LoadBytes(back, bytes));
  EXPECT_EQ(Saved(back), bytes);
  EXPECT_EQ(back.material()(), o.material()());
  EXPECT_EQ(back.levels[1].dist2, 50);
  EXPECT_EQ(back.lod_center, o.lod_center);
  EXPECT_EQ(back.matrix.x, o.matrix.x);
  EXPECT_EQ(back.box.max, o.box.max);
  EXPECT_EQ(back.levels[0].render.tris(), o.levels[0].render.tris());
  // The stored name is the cache's full one.
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Folder"), std::string::npos);

  // Nothing is drawn without a technique.
  Platform::D3D9::Harness::ClearDrawLog(D3D);
  o.draw(1);
  o.draw(MatrixIdentity, 1);
  EXPECT_TRUE(Platform::D3D9::Harness::DrawLog(D3D).empty());

  // An empty overlay is the version and a zero count alone.
  MeshOverlay empty;
  EXPECT_EQ(Saved(empty), (std::vector<Byte>{0, 0, 0, 0, 0}));
  ASSERT_TRUE(LoadBytes(back, Saved(empty)));
  EXPECT_EQ(back.levels.elms(), 0);
}

TEST_F(MeshOverlayTest, DamagedRecordsFailAndLeaveTheOverlayEmpty) {
  Mesh mesh;
  GridMesh(mesh, true, false);
  MeshOverlay o;
  ASSERT_TRUE(o.createStatic(mesh, MaterialPtr().get(u"plain.mtrl"), Volume(Vec(0.5f), Matrix3(1), Vec(0, 0, 0)),
                             nullptr));
  const std::vector<Byte> good = Saved(o);
  auto expectEmptyFailure = [](const std::vector<Byte>& bytes, const std::string& what) {
    MeshOverlay back;
    EXPECT_FALSE(LoadBytes(back, bytes)) << what;
    EXPECT_EQ(back.levels.elms(), 0) << what;
    EXPECT_EQ(back.material()(), nullptr) << what;
  };
  for (size_t n = 0; n < good.size(); n++)
    expectEmptyFailure(std::vector<Byte>(good.begin(), good.begin() + long(n)), "cut at " + std::to_string(n));
  struct Row {
    const char* what;
    size_t      at;
    std::vector<Byte> value;
  } rows[] = {
      {"version 1", 0, {1}},
      {"negative count", 1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"count beyond the bytes", 1, {0x00, 0x00, 0x00, 0x10}},
      {"two levels in the room of one", 1, {2, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    std::vector<Byte> bad = good;
    for (size_t i = 0; i < r.value.size(); i++) bad[r.at + i] = r.value[i];
    expectEmptyFailure(bad, r.what);
  }
  // A material the cache cannot load fails the load and is logged.
  MeshOverlay missing;
  ASSERT_TRUE(missing.createStatic(mesh, MaterialPtr().get(u"plain.mtrl"),
                                   Volume(Vec(0.5f), Matrix3(1), Vec(0, 0, 0)), nullptr));
  std::vector<Byte> renamed = Saved(missing);
  const std::string from = "plain", to = "missi";
  std::string text(renamed.begin(), renamed.end());
  // Names are stored as 8-bit text when they fit.
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  for (size_t i = 0; i < to.size(); i++) renamed[at + i] = Byte(to[i]);
  log.clear();
  expectEmptyFailure(renamed, "missing material");
  EXPECT_NE(std::string(Str8(log)()).find("Can't load \"missi.mtrl\""), std::string::npos) << Str8(log)();
}

// --- drawing ------------------------------------------------------------------------------------
// Materials with a base texture ("tex", "nrm": a normal map too) and an
// "Overlay" shader file of the two techniques the choice gives.
Bool OverlayDrawMaterial(Material& m, const Str& name) {
  m.reset();
  const std::string n = std::string(Str8(name)());
  if (n.find("tex") != std::string::npos) m.base_0.get(u"overlay-base.img");
  if (n.find("nrm") != std::string::npos) m.base_1.get(u"overlay-nrm.img");
  m.validate();
  return true;
}

class MeshOverlayDraw : public MVTest::StandInDisplayTest {
 protected:
  void SetUp() override {
    StandInDisplayTest::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    std::string error;
    ASSERT_TRUE(EngineShaderWrite(dir.path(), SM_3, "Overlay",
                                  EngineTechsText({std::string(TechName2(0, 0)()), std::string(TechName2(0, 1)())}),
                                  error))
        << error;
    savedPath = DataPath();
    DataPath(Str((dir.path() + "/").c_str()));
    InitMaterial();
    imageMode = _Images.mode(CACHE_ALL_DUMMY);
    ResourceLoader<Material> = OverlayDrawMaterial;
    Camera().set(MatrixIdentity).set();
    SetMatrix(MatrixIdentity);
    Platform::D3D9::Harness::ClearDrawLog(D3D);
  }
  void TearDown() override {
    ResourceLoader<Material> = nullptr;
    _Images.mode(imageMode);
    Shaders.del();
    DataPath(savedPath);
    MainShader.del();
    MVTest::ClearShaderMaps();
    StandInDisplayTest::TearDown();
  }
  static std::vector<Platform::D3D9::Harness::DrawRecord> Draws() {
    auto log = Platform::D3D9::Harness::DrawLog(D3D);
    Platform::D3D9::Harness::ClearDrawLog(D3D);
    return log;
  }
  MVTest::TempDir dir;
  Str             savedPath;
  UInt            imageMode = 0;
};

TEST_F(MeshOverlayDraw, TechniqueAndConstantsOfTheDraw) {
  Mesh mesh;
  GridMesh(mesh, true, false);
  const Matrix volume = Volume(Vec(0.5f), TurnY(0.3f), Vec(0.2f, 0, 0.1f));
  struct Row {
    CChar*      material;
    const char* tech;
  } rows[] = {{u"tex.mtrl", "T00"}, {u"tex-nrm.mtrl", "T01"}};
  for (const Row& r : rows) {
    MeshOverlay o;
    ASSERT_TRUE(o.createStatic(mesh, MaterialPtr().get(r.material), volume, nullptr));
    ASSERT_NE(o.shader, nullptr) << r.tech;
    EXPECT_EQ(std::string(o.shader->name()), r.tech);
    o.draw(0.5f);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u) << r.tech;
    EXPECT_TRUE(draws[0].indexed);
    EXPECT_EQ(draws[0].prims, UInt(o.levels[0].render.tris())) << r.tech;
    EXPECT_NE(draws[0].ps.find(r.tech), std::string::npos) << draws[0].ps;
    EXPECT_NE(draws[0].zEnable, 0u);
    EXPECT_NE(draws[0].cull, UInt(Platform::D3D9::D3DCULL_NONE));
    EXPECT_EQ(D.alphaMode, ALPHA_BLEND_FACTOR);
    ASSERT_TRUE(MainShader.OverlayParams);
    Flt p[16];
    std::memcpy(p, MainShader.OverlayParams->data, sizeof(p));
    const Flt want[16] = {0.8f, 0.5f, 0, 0, volume.x.x, volume.x.y, volume.x.z, volume.y.x, volume.y.y, volume.y.z,
                          volume.z.x, volume.z.y, volume.z.z, volume.pos.x, volume.pos.y, volume.pos.z};
    for (Int i = 0; i < 16; i++) EXPECT_EQ(p[i], want[i]) << r.tech << " " << i;
  }
}

TEST_F(MeshOverlayDraw, TheLevelFollowsTheDistance) {
  Mesh mesh;
  GridMesh(mesh, true, false);
  MeshLod& far = mesh.newLod();
  far.create(1);
  Grid(far.parts[0].base, 2, 0, false);
  far.dist2 = 100;
  MeshOverlay o;
  ASSERT_TRUE(o.createAnimated(mesh, MaterialPtr().get(u"tex.mtrl"), Volume(Vec(0.5f), Matrix3(1), Vec(0.1f, 0, 0.1f)),
                               nullptr));
  ASSERT_EQ(o.levels.elms(), 2);
  ASSERT_NE(o.levels[0].render.tris(), o.levels[1].render.tris());
  for (Flt z : {1.0f, 5.0f, 50.0f, 500.0f}) {
    const Matrix at(Vec(0, 0, z));
    const Int    want = GetLodDist2(o.lod_center, at) >= 100 ? 1 : 0;
    EXPECT_EQ(o.lodIndex(at), want) << z;
    o.draw(at, 1);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u) << z;
    EXPECT_EQ(draws[0].prims, UInt(o.levels[want].render.tris())) << z;
    EXPECT_EQ(ObjMatrix.pos, at.pos) << z;
  }
  EXPECT_EQ(o.lodIndex(Matrix(Vec(0, 0, 1))), 0);
  EXPECT_EQ(o.lodIndex(Matrix(Vec(0, 0, 500))), 1);
}
} // namespace mesh_overlay_test
