// The camera shake on the manual clock, in frames of 1/64 s.
#include <gtest/gtest.h>

#include "cutscenes/camera_control.h"
#include "manual_frames.h"

using namespace MV;

namespace camera_shake_test {
class CameraShakeTest : public VedrinTest::ManualFrames {
 protected:
  // Frames until the offset is zero again (at most `limit`).
  static int Alive(CameraShake& s, int limit) {
    for (int n = 0; n < limit; n++) {
      s.update();
      if (s.offset == Vec(0, 0, 0)) {
        EXPECT_EQ(s.velocity, Vec(0, 0, 0));
        return n;
      }
      Step();
    }
    return limit;
  }
};

TEST_F(CameraShakeTest, EachFactorDecaysAtItsOwnSpeed) {
  ASSERT_FLOAT_EQ(Time.d(), 1.0f / 64);
  const struct {
    const char* what;
    void (*kick)(CameraShake&);
    int frames; // updates with an offset before it is zero
  } rows[] = {
      {"a kick of addFade(1): 0.25 s", [](CameraShake& s) { s.addFade(1); }, 16},
      {"addMedium(1): 1 s", [](CameraShake& s) { s.addMedium(1); }, 64},
      {"addStrength(1): 4 s", [](CameraShake& s) { s.addStrength(1); }, 256},
      {"addFade(0.5): 0.125 s", [](CameraShake& s) { s.addFade(0.5f); }, 8},
  };
  for (const auto& r : rows) {
    CameraShake s;
    r.kick(s);
    EXPECT_EQ(Alive(s, 1000), r.frames) << r.what;
  }
}

TEST_F(CameraShakeTest, FactorsAreHeldInZeroToOneAndTheOffsetByTheAmplitude) {
  CameraShake s;
  s.addFade(2);
  s.addMedium(2);
  s.addStrength(2);
  EXPECT_EQ(s.fast, 1.0f);
  EXPECT_EQ(s.medium, 1.0f);
  EXPECT_EQ(s.slow, 1.0f);
  bool moved = false;
  for (int n = 0; n < 40; n++) {
    s.update();
    EXPECT_LE(s.offset.length(), s.amplitude + 1e-6f) << n;
    moved |= s.offset.length() > 0;
    Step();
  }
  EXPECT_TRUE(moved);
  s.addStrength(-5);
  EXPECT_EQ(s.slow, 0.0f);
}

TEST_F(CameraShakeTest, IdleItIsExactlyZeroAndTheTargetsGlide) {
  CameraShake s;
  s.update();
  EXPECT_EQ(s.offset, Vec(0, 0, 0));
  EXPECT_EQ(s.velocity, Vec(0, 0, 0));
  // 20 targets a second: at 64 frames a second the phase falls 0.3125 a
  // frame, and a new target comes every fourth frame or so.
  s.addStrength(1);
  s.update();
  const Vec first = s.to;
  EXPECT_FLOAT_EQ(s.phase, 0.6875f); // 0 - 0.3125 becomes 0.6875
  EXPECT_EQ(s.from, Vec(0, 0, 0));
  Step();
  s.update();
  EXPECT_FLOAT_EQ(s.phase, 0.375f);
  EXPECT_EQ(s.to, first) << "no new target before the phase runs out";
  // The amplitude scaled by the factor before this frame's decay.
  const Flt a = 0.15f * (1 - 0.25f / 64);
  EXPECT_NEAR((s.offset - a * (s.to + (s.from - s.to) * s.phase)).length(), 0, 1e-6f);
  EXPECT_NEAR((s.velocity - a * 20 * (s.to - s.from)).length(), 0, 1e-5f);
}
} // namespace camera_shake_test
