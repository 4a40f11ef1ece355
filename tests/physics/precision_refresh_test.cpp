// An automatic physics rate follows the refresh rate of each new display
// mode; a rate of its own stays.
#include <gtest/gtest.h>

#include "graphics/display.h"
#include "platform/win32/system.h"
#include "testing/stand_in_display.h"
#include "world_fixture.h"

using namespace PhysicsTest;

namespace precision_refresh_test {
class PrecisionRefresh : public LiveWorldTest {
 protected:
  void SetUp() override {
    LiveWorldTest::SetUp();
    display = new MVTest::StandInDisplay();
    PW::Harness::SetDisplayModes({{1920, 1080, 32, 60}, {1920, 1080, 32, 75}});
  }
  void TearDown() override {
    delete display;
    LiveWorldTest::TearDown();
  }
  // The desktop (and so the windowed device) changes to `hz`, then the
  // display is reset for a new size, which reads the mode again.
  static void Refresh(Int hz, Int width) {
    PW::DEVMODEW m{};
    m.dmSize = sizeof(m);
    m.dmFields = PW::DM_PELSWIDTH | PW::DM_PELSHEIGHT | PW::DM_DISPLAYFREQUENCY;
    m.dmPelsWidth = 1920, m.dmPelsHeight = 1080, m.dmDisplayFrequency = PW::DWORD(hz);
    ASSERT_EQ(PW::ChangeDisplaySettingsW(&m, 0), PW::DISP_CHANGE_SUCCESSFUL);
    D.mode(width, 480, false);
    ASSERT_EQ(D.x(), width);
    ASSERT_EQ(D.freq(), hz);
  }
  static NX::NxReal MaxStep() {
    NX::NxReal step;
    NX::NxU32 iterations;
    NX::NxTimeStepMethod method;
    PhysX.scene->getTiming(step, iterations, method);
    return step;
  }

  MVTest::StandInDisplay* display = nullptr;
};

TEST_F(PrecisionRefresh, AnAutomaticRateFollowsTheNewMode) {
  Refresh(60, 640);
  Physics.precision(0);
  EXPECT_EQ(Physics.rate, 60);
  Refresh(75, 700);
  EXPECT_EQ(Physics.precision(), 0);
  EXPECT_EQ(Physics.rate, 75);
  EXPECT_EQ(MaxStep(), 1.0f / 75); // fixed mode: the scene steps at the new rate
}

TEST_F(PrecisionRefresh, AGivenRateStays) {
  Physics.precision(50);
  Refresh(75, 640);
  EXPECT_EQ(Physics.precision(), 50);
  EXPECT_EQ(Physics.rate, 50);
  EXPECT_EQ(MaxStep(), 1.0f / 50);
}
} // namespace precision_refresh_test
