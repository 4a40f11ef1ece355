/*
 * Loads .x texts holding animation sets, poses the frame tree through the animation controller and
 * compares the matrices left in the frames with expected ones. The path runs from load to pose,
 * which puts a set on track 0, places the track at a time and advances by zero so that the frames
 * are written. The tests share the fixture's controller and root, so a pose overwrites the one
 * before it and a matrix needed later has to be copied first. Other tests read back key counts,
 * tick rates and playback types from the sets and check their reference counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/d3d9/d3dx_animation.h"
#include "testing/x_files.h"

#include "d3dx_allocator_fixture.h"

namespace d3dx_animation_test {
namespace D9 = Platform::D3D9;
namespace PW = Platform::Win32;

// One frame turned a quarter about z and moved by (1, 0, 0), three ways: its
// own matrix, a set of rotation and position keys, and a set of the matrix
// key. Keys at 0 and 100 ticks (the default 4800 per second); the second
// key turns back to no rotation at (3, 0, 0). "Open" plays once.
const char* const X_CONVENTION = R"(xof 0303txt 0032
Frame Arm {
 FrameTransformMatrix { 0.0,1.0,0.0,0.0, -1.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, 1.0,0.0,0.0,1.0;; }
 Frame Still { FrameTransformMatrix { 2.0,0.0,0.0,0.0, 0.0,2.0,0.0,0.0, 0.0,0.0,2.0,0.0, 0.0,7.0,0.0,1.0;; } }
}
AnimationSet Keys {
 Animation {
  AnimationKey { 0; 2; 0;4;0.70710678,0.0,0.0,0.70710678;;, 100;4;1.0,0.0,0.0,0.0;;; }
  AnimationKey { 2; 2; 0;3;1.0,0.0,0.0;;, 100;3;3.0,0.0,0.0;;; }
  AnimationOptions { 0; 0; }
  { Arm }
 }
}
AnimationSet Matrices {
 Animation {
  { Arm }
  AnimationKey { 4; 2;
   0;16;0.0,1.0,0.0,0.0, -1.0,0.0,0.0,0.0, 0.0,0.0,1.0,0.0, 1.0,0.0,0.0,1.0;;,
   100;16;1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 3.0,0.0,0.0,1.0;;; }
 }
}
)";

class D3dxAnimation : public d3dx_allocator_fixture::D3dxXFileFixture {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it.
  void loadAnimated(const std::string& bytes) {
    ASSERT_EQ(load(bytes), D9::D3D_OK);
    ASSERT_NE(controller, nullptr);
  }
  // The frame's matrix after posing set `set` at `seconds`.
  D9::D3DXMATRIX pose(unsigned set, double seconds, const char* frame) {
    D9::ID3DXAnimationSet* s = nullptr;
    EXPECT_EQ(controller->GetAnimationSet(set, &s), D9::D3D_OK);
    EXPECT_EQ(controller->SetTrackAnimationSet(0, s), D9::D3D_OK);
    // GetAnimationSet handed out a reference; the track keeps the set in use after ours is given
    // back.
    if (s) s->Release();
    EXPECT_EQ(controller->SetTrackPosition(0, seconds), D9::D3D_OK);
    // Moving the track does not touch the frames by itself. Advancing by zero seconds evaluates
    // the set at the position just given and writes the frame matrices.
    EXPECT_EQ(controller->AdvanceTime(0, nullptr), D9::D3D_OK);
    return D9::D3DXFrameFind(root, frame)->TransformationMatrix;
  }
};

void ExpectNear(const D9::D3DXMATRIX& a, const float (&b)[16], const std::string& what) {
  // Element i is row i / 4, column i % 4, so element 12 is m[3][0], the x translation.
  for (int i = 0; i < 16; i++) EXPECT_NEAR(a.m[i / 4][i % 4], b[i], 1e-5f) << what << " element " << i;
}

TEST_F(D3dxAnimation, RotationKeyMatrixKeyAndFrameMatrixAgree) {
  loadAnimated(X_CONVENTION);
  // Copied before the first pose, which writes over this same matrix in the frame.
  const D9::D3DXMATRIX own = D9::D3DXFrameFind(root, "Arm")->TransformationMatrix;
  float                expected[16];
  std::memcpy(expected, own.m, 64);
  ExpectNear(pose(0, 0, "Arm"), expected, "rotation key");
  ExpectNear(pose(1, 0, "Arm"), expected, "matrix key");
  // Halfway: an eighth turn about z, at (2, 0, 0), the same both ways.
  const float c = std::sqrt(0.5f);
  // The halfway position is (1 + 3) / 2 = 2 on x, and c is both the sine and the cosine of 45
  // degrees.
  const float half[16] = {c, c, 0, 0, -c, c, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1};
  const double mid = 50.0 / 4800;
  ExpectNear(pose(0, mid, "Arm"), half, "slerp of rotation keys");
  ExpectNear(pose(1, mid, "Arm"), half, "slerp of matrix keys");
  // A point on x turns to y under the first key, as D3DXMatrixMultiply places it.
  const D9::D3DXMATRIX point{{{1, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}};
  // With row vectors the point (1, 0, 0, 1) gives row 0 plus row 3 of the matrix: (0, 1, 0) + (1,
  // 0, 0) = (1, 1, 0). A transposed convention would fail here.
  D9::D3DXMATRIX       moved, at0 = pose(0, 0, "Arm");
  D9::D3DXMatrixMultiply(&moved, &point, &at0);
  EXPECT_NEAR(moved.m[0][0], 1.0f, 1e-6f);
  EXPECT_NEAR(moved.m[0][1], 1.0f, 1e-6f);
  // The frame without keys keeps its matrix.
  EXPECT_EQ(D9::D3DXFrameFind(root, "Still")->TransformationMatrix.m[3][1], 7.0f);
  EXPECT_EQ(D9::D3DXFrameFind(root, "Still")->TransformationMatrix.m[0][0], 2.0f);
}

TEST_F(D3dxAnimation, LoopingSetsWrapAndPlayOnceSetsHold) {
  loadAnimated(X_CONVENTION);
  const float end[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
  const double period = 100.0 / 4800, quarter = 25.0 / 4800;
  // Each row names a time outside the keys and the time inside them that must give the same pose.
  // For the looping set, 125 ticks equals 25 and -25 equals 75; the play-once set is held at tick
  // 100 or tick 0.
  const struct {
    unsigned    set;
    double      at, same_as;
    const char* what;
  } cases[] = {
      {1, period + quarter, quarter, "looping: a period later"},
      {1, -quarter, period - quarter, "looping: before the start"},
      {0, 10 * period, period, "once: long after the end"},
      {0, -period, 0, "once: before the start"},
  };
  for (const auto& c : cases) {
    const D9::D3DXMATRIX a = pose(c.set, c.at, "Arm");
    float                b[16];
    // The matrix returned by pose is a temporary that lives until the end of this statement, long
    // enough for the copy.
    std::memcpy(b, pose(c.set, c.same_as, "Arm").m, 64);
    ExpectNear(a, b, c.what);
  }
  ExpectNear(pose(0, period, "Arm"), end, "once: the last key");
  // AdvanceTime moves the track on from where it was.
  pose(0, 0, "Arm");
  // Set 0 is on the track because it holds its last key; a looping set would have wrapped to its
  // start after one whole period.
  ASSERT_EQ(controller->AdvanceTime(period, nullptr), D9::D3D_OK);
  ExpectNear(D9::D3DXFrameFind(root, "Arm")->TransformationMatrix, end, "advanced to the end");
}

TEST_F(D3dxAnimation, KeyframedSetsDescribeTheirKeys) {
  // The strip already has a file header, so the 16 characters of "xof 0303txt 0032" are skipped in
  // the second text to leave one header in the joined file.
  loadAnimated(std::string(MVTest::X_SKINNED_STRIP) + (X_CONVENTION + 16)); // ticks 100 from the strip
  EXPECT_EQ(controller->GetNumAnimationSets(), 3u);
  const char* names[] = {"Wave", "Keys", "Matrices"};
  const D9::D3DXPLAYBACK_TYPE playback[] = {D9::D3DXPLAY_LOOP, D9::D3DXPLAY_ONCE, D9::D3DXPLAY_LOOP};
  for (unsigned i = 0; i < 3; i++) {
    D9::ID3DXAnimationSet* s = nullptr;
    ASSERT_EQ(controller->GetAnimationSet(i, &s), D9::D3D_OK);
    EXPECT_STREQ(s->GetName(), names[i]);
    D9::ID3DXKeyframedAnimationSet* k = nullptr;
    ASSERT_EQ(s->QueryInterface(D9::IID_ID3DXKeyframedAnimationSet, reinterpret_cast<void**>(&k)), D9::D3D_OK);
    EXPECT_EQ(k->GetPlaybackType(), playback[i]) << names[i];
    EXPECT_EQ(k->GetSourceTicksPerSecond(), 100.0);
    // The last key is at tick 100 and the rate is now 100 ticks per second, so the same keys last
    // 1 second, not 100 / 4800.
    EXPECT_DOUBLE_EQ(k->GetPeriod(), 1.0);
    ASSERT_EQ(k->GetNumAnimations(), 1u);
    const char* frame = nullptr;
    ASSERT_EQ(k->GetAnimationNameByIndex(0, &frame), D9::D3D_OK);
    EXPECT_STREQ(frame, i == 0 ? "Bone1" : "Arm");
    EXPECT_EQ(k->GetAnimationNameByIndex(1, &frame), D9::D3DERR_INVALIDCALL);
    // The matrix keys come out as rotation, translation and scale keys.
    EXPECT_EQ(k->GetNumRotationKeys(0), 2u);
    EXPECT_EQ(k->GetNumTranslationKeys(0), 2u);
    // Only the set made from matrix keys has scale keys, as a matrix is split into all three
    // parts; the other two sets give no scale.
    EXPECT_EQ(k->GetNumScaleKeys(0), i == 2 ? 2u : 0u);
    D9::D3DXKEY_QUATERNION q;
    ASSERT_EQ(k->GetRotationKey(0, 1, &q), D9::D3D_OK);
    EXPECT_EQ(q.Time, 100.0f);
    D9::D3DXKEY_VECTOR3 t;
    ASSERT_EQ(k->GetTranslationKey(0, 1, &t), D9::D3D_OK);
    EXPECT_NEAR(t.Value.x, i == 0 ? 2.0f : 3.0f, 1e-6f);
    // Two keys have the indices 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(k->GetTranslationKey(0, 2, &t), D9::D3DERR_INVALIDCALL);
    // Before this call there are three references: the controller's, the one from GetAnimationSet
    // and the one from QueryInterface.
    EXPECT_EQ(k->Release(), 2u); // the controller's and ours
    EXPECT_EQ(s->Release(), 1u);
  }
  D9::ID3DXAnimationSet* s = nullptr;
  EXPECT_EQ(controller->GetAnimationSet(3, &s), D9::D3DERR_INVALIDCALL);
}

TEST_F(D3dxAnimation, TicksDefaultAndFilesWithoutSets) {
  loadAnimated(X_CONVENTION);
  D9::ID3DXAnimationSet* s = nullptr;
  ASSERT_EQ(controller->GetAnimationSet(0, &s), D9::D3D_OK);
  D9::ID3DXKeyframedAnimationSet* k = nullptr;
  ASSERT_EQ(s->QueryInterface(D9::IID_ID3DXKeyframedAnimationSet, reinterpret_cast<void**>(&k)), D9::D3D_OK);
  EXPECT_EQ(k->GetSourceTicksPerSecond(), 4800.0);
  EXPECT_DOUBLE_EQ(k->GetPeriod(), 100.0 / 4800);
  k->Release();
  s->Release();
  // Zero means the test held the last reference, so the pointer is dead from here on and is
  // cleared.
  EXPECT_EQ(controller->Release(), 0u);
  controller = nullptr;
  D9::D3DXFrameDestroy(root, &alloc);
  root = nullptr;
  // Calls load directly because loadAnimated insists on a controller. A file without animation
  // sets loads with success and a null controller, so callers have to check the pointer.
  ASSERT_EQ(load(MVTest::X_CUBE), D9::D3D_OK);
  EXPECT_EQ(controller, nullptr);
}
} // namespace d3dx_animation_test
