// Lasers and electric arcs: the batches the batcher recorded (vertex type,
// colour, vertices), the draw log's technique, and the generated arc paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/time.h"
#include "graphics/laser.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics_state.h"
#include "math/tri.h"
#include "platform/clock.h"
#include "platform/d3d9/d3d9.h"
#include "shader_fixture.h"

using namespace MV;

namespace laser_test {
namespace D9 = Platform::D3D9;

const Color BLUE(64, 96, 176, 255), WHITE(255, 255, 255, 255), DIM(10, 20, 30, 0);

// Starts a test in blend mode with a loaded shader, no glow, no recorded batches and an empty draw
// log, so Vertices and Programs report just what the test itself drew. TearDown undoes the
// settings because the renderer and the shader are globals that later tests share.
class Laser : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    MVTest::ClearShaderMaps();
    ASSERT_TRUE(MVTest::LoadMainLikeShader());
    VI.setDefaultTechs(MainShader.shader());
    Renderer.mode(RM_BLEND);
    Renderer.hasGlow = false;
    VI.clearBatches();
    D9::Harness::ClearDrawLog(D3D);
  }
  void TearDown() override {
    Renderer.mode(RM_SIMPLE);
    Renderer.lightGather = false;
    VI.setDefaultTechs(null);
    MainShader.del();
    MVTest::ClearShaderMaps();
    GraphicsState::TearDown();
  }
  // Every position (and normal) drawn, in order, with the batches' vertex type.
  struct Drawn {
    Int              type = 0;
    std::vector<Vec> pos, nrm;
  };
  // Flattens the recorded batches into one list in drawing order. pos and nrm run in parallel for
  // VI_3D_POS_NRM; for another type nrm stays empty and the vertices are read as Vtx3DFlat. type
  // ends up as the last batch's, so the result is clear only when the batches share one type.
  static Drawn Vertices() {
    Drawn d;
    for (Int b = 0; b < VI.batches().elms(); b++) {
      const DrawBatch& batch = VI.batches()[b];
      d.type = batch.type;
      for (Int i = 0; i < batch.vtxs(); i++)
        if (batch.type == VI_3D_POS_NRM) {
          d.pos.push_back(batch.vtxAs<Vtx3DPosNrm>(i).pos);
          d.nrm.push_back(batch.vtxAs<Vtx3DPosNrm>(i).nrm);
        } else {
          d.pos.push_back(batch.vtxAs<Vtx3DFlat>(i).pos);
        }
    }
    return d;
  }
  static std::vector<std::string> Programs() {
    std::vector<std::string> out;
    for (const auto& d : D9::Harness::DrawLog(D3D)) out.push_back(d.ps);
    return out;
  }
  // Reads the parameter's own data, not the device registers. A name that is not found, or a
  // parameter without data, gives four zeros.
  static Vec4 Param(CChar8* name) {
    Vec4 v(0, 0, 0, 0);
    ShaderParam* p = FindShaderParam(name);
    if (p && p->data) std::memcpy(&v, p->data, 16);
    return v;
  }
};

// A segment is a tube of three sides with two triangles each, 3 * 2 * 3 = 18 vertices, and a cap
// is one triangle. Four open points thus give 3 * 18 + 6 = 60 vertices, and five closed ones 4 *
// 18 = 72, because the ends meet and need no caps. Sharp ends drop the caps too, but with two
// points the flag changes nothing.
TEST_F(Laser, VertexCountsFollowPointsEndsAndClosure) {
  const std::vector<Vec> open4 = {Vec(0, 0, 5), Vec(1, 0, 5), Vec(1, 1, 6), Vec(0, 2, 6)};
  const std::vector<Vec> closed5 = {Vec(0, 0, 5), Vec(1, 0, 5), Vec(1, 1, 5), Vec(0, 1, 5), Vec(0, 0, 5)};
  const std::vector<Vec> two = {Vec(0, 0, 5), Vec(0, 0, 6)};
  struct Row {
    const char*             what;
    const std::vector<Vec>* path;
    Int                     points;
    Bool                    sharp;
    Int                     vtxs;
  } rows[] = {
      {"2 points: a segment and two caps", &two, 2, false, 18 + 6},
      {"2 points, sharp: too few to come to a point", &two, 2, true, 18 + 6},
      {"4 points", &open4, 4, false, 3 * 18 + 6},
      {"4 points, sharp: no caps", &open4, 4, true, 3 * 18},
      {"closed: no caps", &closed5, 5, false, 4 * 18},
      {"1 point: nothing", &two, 1, false, 0},
  };
  for (const Row& r : rows) {
    VI.clearBatches();
    DrawLaser(BLUE, BLUE, 5, 0.1f, r.sharp, r.path->data(), r.points);
    EXPECT_EQ(Int(Vertices().pos.size()), r.vtxs) << r.what;
  }
  DrawLaser(BLUE, WHITE, 5, 0.1f, false, nullptr, 4);
  // While lights gather their objects DrawLaser records nothing, even for a path that gave 60
  // vertices above. TearDown resets the flag.
  Renderer.lightGather = true;
  VI.clearBatches();
  DrawLaser(BLUE, WHITE, 5, 0.1f, false, open4.data(), 4);
  EXPECT_TRUE(Vertices().pos.empty());
}

// LaserN with per-vertex normals is chosen when the two colours differ and the power is above a
// small limit; 0.0002 already counts as no power. Otherwise the flat Laser is used. The ambient
// pass ignores the colours and draws white with alpha 0 through Draw3DFlat, without glow.
TEST_F(Laser, TechniqueVertexTypeAndColoursByColoursPowerAndPass) {
  const Vec path[2] = {Vec(0, 0, 5), Vec(0, 1, 5)};
  struct Row {
    const char* what;
    RENDER_MODE mode;
    Color       color, add;
    Flt         power;
    const char* program;
    Int         type;
    Color       batch_color, color_add;
    Bool        glow;
  } rows[] = {
      {"two colours with power: normals", RM_BLEND, BLUE, WHITE, 5, "ref:LaserN", VI_3D_POS_NRM, BLUE, WHITE, true},
      {"identical colours", RM_BLEND, BLUE, BLUE, 5, "ref:Laser", VI_3D_FLAT, BLUE, BLUE, true},
      {"no power", RM_BLEND, BLUE, WHITE, 0.0002f, "ref:Laser", VI_3D_FLAT, BLUE, WHITE, true},
      {"colours without alpha: no glow", RM_BLEND, DIM, Color(1, 2, 3, 0), 5, "ref:LaserN", VI_3D_POS_NRM, DIM,
       Color(1, 2, 3, 0), false},
      {"ambient pass: white without alpha", RM_AMBIENT, BLUE, WHITE, 5, "ref:Draw3DFlat", VI_3D_FLAT,
       Color(255, 255, 255, 0), Color(255, 255, 255, 0), false},
  };
  for (const Row& r : rows) {
    Renderer.mode(r.mode);
    Renderer.hasGlow = false;
    VI.clearBatches();
    D9::Harness::ClearDrawLog(D3D);
    // A marker that no row's power equals. The ambient pass must leave Step alone, so -1 is still
    // there afterwards; the other rows overwrite it with their power, such as 5.
    MainShader.Step->set(-1.0f);
    DrawLaser(r.color, r.add, r.power, 0.1f, false, path, 2);
    ASSERT_EQ(VI.batches().elms(), 1) << r.what;
    EXPECT_EQ(VI.batches()[0].type, r.type) << r.what;
    EXPECT_EQ(VI.batches()[0].color.asVec4(), r.batch_color.asVec4()) << r.what;
    EXPECT_EQ(Param("Color[1]"), r.color_add.asVec4()) << r.what;
    EXPECT_EQ(Programs(), std::vector<std::string>{r.program}) << r.what;
    EXPECT_EQ(Renderer.hasGlow, r.glow) << r.what;
    EXPECT_EQ(Param("Step").x, r.mode == RM_AMBIENT ? -1.0f : r.power) << r.what;
  }
}

TEST_F(Laser, TheTubeKeepsItsRadiusAndFacesOutwards) {
  // Rings stand across the segment that leaves their point, so a straight
  // path (one slanted direction) shows the tube undistorted.
  const Flt r = 0.25f;
  const Vec dir = !Vec(1, 2, 3);
  const Vec path[4] = {Vec(0, 0, 5), Vec(0, 0, 5) + dir, Vec(0, 0, 5) + dir * 2.5f, Vec(0, 0, 5) + dir * 3};
  DrawLaser(BLUE, WHITE, 5, r, false, path, 4);
  const Drawn d = Vertices();
  // 60 vertices: the first cap at 0 to 2, the three segments at 3 to 56 and the last cap at 57 to
  // 59. The index sums below rely on this layout.
  ASSERT_EQ(d.pos.size(), size_t(3 * 18 + 6));
  ASSERT_EQ(d.type, VI_3D_POS_NRM);
  // The first cap, then the segments: 6 vertices (2 triangles) per side.
  for (Int s = 0; s < 3; s++) {
    const Vec a = path[s], b = path[s + 1], axis = !(b - a);
    for (Int v = 0; v < 18; v += 3) {
      const size_t i = size_t(3 + 18 * s + v);
      const Vec tri_mid = (d.pos[i] + d.pos[i + 1] + d.pos[i + 2]) / 3.0f;
      // Taking away the part along the axis leaves the direction from the axis straight out to the
      // triangle's centre. A positive dot product with the triangle's normal then means that its
      // winding faces outwards.
      const Vec radial = tri_mid - (a + axis * Dot(tri_mid - a, axis));
      EXPECT_GT(Dot(GetNormal(d.pos[i], d.pos[i + 1], d.pos[i + 2]), radial), 0) << s << " " << v;
    }
    // Where a ring sits at a point, its vertices lie r from it across the segment.
    for (Int v = 0; v < 18; v++) {
      const Vec& p = d.pos[size_t(3 + 18 * s + v)];
      const Flt  along = Dot(p - a, axis);
      // A side has vertices on the rings at both ends. Those of the far ring lie about 0.5 or more
      // along the axis and are passed over here.
      if (std::fabs(along) < 1e-4f) {
        EXPECT_NEAR(Dist(p, a), r, 1e-4f) << s << " " << v;
      }
    }
  }
  // The caps face away from the path, their normals bent the same way.
  EXPECT_LT(Dot(GetNormal(d.pos[0], d.pos[1], d.pos[2]), path[1] - path[0]), 0);
  const size_t last = d.pos.size() - 3;
  EXPECT_GT(Dot(GetNormal(d.pos[last], d.pos[last + 1], d.pos[last + 2]), path[3] - path[2]), 0);
  for (size_t k = 0; k < 3; k++) {
    EXPECT_LT(Dot(d.nrm[k], path[1] - path[0]), 0);
    EXPECT_NEAR(d.nrm[k].length(), 1, 1e-5f);
  }
}

TEST_F(Laser, SharpEndsComeToThePointsAndClosedPathsMeetThemselves) {
  const Vec path[3] = {Vec(0, 0, 5), Vec(1, 0, 5), Vec(1, 1, 5)};
  DrawLaser(BLUE, WHITE, 5, 0.2f, true, path, 3);
  Drawn d = Vertices();
  ASSERT_EQ(d.pos.size(), size_t(36));
  // The first segment's ring at the start is the first point, normals backwards.
  for (size_t i : {0u, 1u, 3u}) {
    EXPECT_EQ(d.pos[i], path[0]) << i;
    EXPECT_LT(Dist(d.nrm[i], Vec(-1, 0, 0)), 1e-6f) << i;
  }
  // These are vertices 2, 4 and 5 of the second segment's first side, 18 + 2, 18 + 4 and 18 + 5:
  // the ring at the path's end. Their normals point on along the last segment, which runs in +y.
  for (size_t i : {20u, 22u, 23u}) {
    EXPECT_EQ(d.pos[i], path[2]) << i;
    EXPECT_LT(Dist(d.nrm[i], Vec(0, 1, 0)), 1e-6f) << i;
  }

  VI.clearBatches();
  const Vec loop[4] = {Vec(0, 0, 5), Vec(1, 0, 5), Vec(0, 1, 5), Vec(0, 0, 5)};
  DrawLaser(BLUE, WHITE, 5, 0.2f, false, loop, 4);
  d = Vertices();
  ASSERT_EQ(d.pos.size(), size_t(54));
  // The last ring (vertices 2, 4, 5 of each side of the last segment) is the first ring.
  for (Int side = 0; side < 3; side++) {
    // Exact equality, not a tolerance, so the tube closes without a gap. For side 1 this compares
    // vertex 36 + 6 + 2 = 44 with vertex 6.
    EXPECT_EQ(d.pos[size_t(36 + 6 * side + 2)], d.pos[size_t(6 * side)]) << side;
    EXPECT_EQ(d.nrm[size_t(36 + 6 * side + 2)], d.nrm[size_t(6 * side)]) << side;
  }
}

// A segment between equal points has length 0 and no direction, so scaling it to unit length would
// divide by zero and spread NaN into the rings. The rows put the repeated point at the start, in
// the middle, at the end and everywhere.
TEST_F(Laser, CoincidentPointsGiveFiniteVertices) {
  const Vec paths[][4] = {
      {Vec(0, 0, 5), Vec(0, 0, 5), Vec(1, 0, 5), Vec(1, 1, 5)},
      {Vec(0, 0, 5), Vec(1, 0, 5), Vec(1, 0, 5), Vec(1, 1, 5)},
      {Vec(0, 0, 5), Vec(1, 0, 5), Vec(1, 1, 5), Vec(1, 1, 5)},
      {Vec(2, 2, 5), Vec(2, 2, 5), Vec(2, 2, 5), Vec(2, 2, 5)},
  };
  for (const auto& p : paths) {
    VI.clearBatches();
    // Two different colours with power 5 select vertices with normals. With identical colours
    // d.nrm would be empty and the loop below would index past its end.
    DrawLaser(BLUE, WHITE, 5, 0.2f, false, p, 4);
    const Drawn d = Vertices();
    EXPECT_FALSE(d.pos.empty());
    for (size_t i = 0; i < d.pos.size(); i++) {
      ASSERT_TRUE(std::isfinite(d.pos[i].x) && std::isfinite(d.pos[i].y) && std::isfinite(d.pos[i].z)) << i;
      ASSERT_TRUE(std::isfinite(d.nrm[i].x) && std::isfinite(d.nrm[i].y) && std::isfinite(d.nrm[i].z)) << i;
    }
  }
}

// --- electricity ---------------------------------------------------------------------------------------------------
class Electricity : public MVTest::GraphicsState {
 protected:
  void SetUp() override {
    GraphicsState::SetUp();
    // Without smoothing the frame time is the clock's advance itself, which the timer checks count
    // on: a 0.01 s frame takes 0.01 off the timer.
    Time.smooth(SV_NONE);
    Frame(0.001f); // the first update after a start measures nothing
    Frame(0.001f);
  }
  // One frame of `seconds` on the manual clock.
  static void Frame(Flt seconds) {
    Platform::ClockAdvance(uint64_t(seconds * 1e9));
    Time.update();
  }
};

TEST_F(Electricity, Defaults) {
  ElectricityFx e;
  EXPECT_EQ(e.color.asVec4(), Color(64, 96, 176, 255).asVec4());
  EXPECT_EQ(e.color_add.asVec4(), Color(255, 255, 255, 255).asVec4());
  EXPECT_EQ(e.power, 5.0f);
  EXPECT_EQ(e.radius, 0.008f);
  EXPECT_EQ(e.segment, 0.1f);
  EXPECT_EQ(e.jitter, 0.1f);
  EXPECT_EQ(e.interval, 0.03f);
  EXPECT_EQ(e.timer, 0);
  EXPECT_EQ(e.points.elms(), 0);
  EXPECT_EQ(e.generated.elms(), 0);
}

TEST_F(Electricity, InnerPointsEverySegmentJitteredInsideTheBall) {
  struct Row {
    const char*      what;
    std::vector<Vec> points;
    std::vector<Vec> unjittered; // the inner points before their offset
  } rows[] = {
      {"0.14 apart: below 1.5 segments, no inner point", {Vec(0, 0, 0), Vec(0.14f, 0, 0)}, {}},
      {"0.25 apart", {Vec(0, 0, 0), Vec(0.25f, 0, 0)}, {Vec(0.1f, 0, 0), Vec(0.2f, 0, 0)}},
      {"through a middle point", {Vec(0, 0, 0), Vec(0, 0.15f, 0), Vec(0, 0.15f, 0.4f)},
       {Vec(0, 0.1f, 0), Vec(0, 0, 0), Vec(0, 0, 0), Vec(0, 0, 0)}},
  };
  // Through the middle point the cursor stops 0.05 short of it and turns: from
  // (0, 0.1, 0) toward (0, 0.15, 0.4), each step 0.1 long.
  {
    Vec c(0, 0.1f, 0);
    const Vec t(0, 0.15f, 0.4f);
    // The distance to t is about 0.403 at first, then 0.303, 0.203 and 0.103. The last is below
    // 1.5 segments (0.15), so three steps are taken and the path has four inner points.
    for (Int k = 1; k < 4; k++) {
      c += (t - c) * (0.1f / Dist(c, t));
      rows[2].unjittered[size_t(k)] = c;
    }
  }
  for (const Row& r : rows) {
    ElectricityFx e;
    for (const Vec& p : r.points) e.points.New() = p;
    e.update();
    // The two extra points are the path's ends, which are copied without jitter; a middle point of
    // the input is not kept.
    ASSERT_EQ(e.generated.elms(), Int(r.unjittered.size()) + 2) << r.what;
    EXPECT_EQ(e.generated.first(), r.points.front()) << r.what;
    EXPECT_EQ(e.generated.last(), r.points.back()) << r.what;
    for (size_t i = 0; i < r.unjittered.size(); i++)
      EXPECT_LE(Dist(e.generated[Int(i) + 1], r.unjittered[i]), e.jitter + 1e-5f) << r.what << " " << i;
  }
}

TEST_F(Electricity, ReRandomisedOncePerIntervalAndAtMostOncePerCall) {
  ElectricityFx e;
  e.points.New() = Vec(0, 0, 0);
  e.points.New() = Vec(1, 0, 0);
  Frame(0.01f);
  e.update(); // the timer starts at 0: made at once
  // Nine inner points at 0.1 to 0.9 and the two ends. At 0.9 just 0.1 is left, less than 1.5
  // segments, so the stepping stops.
  ASSERT_EQ(e.generated.elms(), 11);
  EXPECT_NEAR(e.timer, 0.03f - 0.01f, 1e-6f);
  const std::vector<Vec> first(e.generated.data(), e.generated.data() + e.generated.elms());
  Frame(0.01f);
  e.update();
  EXPECT_NEAR(e.timer, 0.01f, 1e-6f);
  EXPECT_EQ(std::vector<Vec>(e.generated.data(), e.generated.data() + e.generated.elms()), first);
  // A long pause: one new path, and the timer a whole interval again.
  Frame(5);
  e.update();
  EXPECT_EQ(e.timer, 0.03f);
  EXPECT_NE(std::vector<Vec>(e.generated.data(), e.generated.data() + e.generated.elms()), first);
  // Fewer than two points: empty.
  e.points.setNum(1);
  e.timer = 0;
  e.update();
  EXPECT_EQ(e.generated.elms(), 0);
}

// A step of 0 would never get nearer to the next point and a negative one would move away from it,
// so stepping could not end. Such a segment leaves just the two ends.
TEST_F(Electricity, ASegmentThatIsNotPositiveMakesNoInnerPoints) {
  for (Flt segment : {0.0f, -0.1f}) {
    ElectricityFx e;
    e.segment = segment;
    e.points.New() = Vec(0, 0, 0);
    e.points.New() = Vec(1, 0, 0);
    e.update();
    EXPECT_EQ(e.generated.elms(), 2) << segment;
  }
}
} // namespace laser_test
