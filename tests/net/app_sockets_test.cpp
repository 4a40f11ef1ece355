// A program that links networking starts the socket library with the frame
// and stops it at shut-down, through the hooks the library registers itself.
#include <gtest/gtest.h>

#include "application/frame_fixture.h"
#include "application/win_main.h"
#include "net/sock_addr.h"
#include "net/socket.h"
#include "platform/net/sockets.h"
#include "testing/manual_clock.h"

namespace {
using namespace MV;
namespace PN = Platform::Net;

std::vector<std::string> SocketCalls() {
  std::vector<std::string> names;
  for (const auto& r : PN::Log().records()) names.push_back(r.function);
  return names;
}

std::vector<std::string> CallsAtInitPre, CallsAtShut;

class AppSockets : public MVTest::FrameFixture {
 protected:
  FrameHooks registered;

  void SetUp() override {
    // The fixture empties the frame's hooks; the ones the linked libraries
    // registered when the program started are what this test is about.
    registered = AppHooks;
    FrameFixture::SetUp();
    AppHooks = registered;
    CallsAtInitPre.clear();
    CallsAtShut.clear();
    PN::Reset();
    PN::SetLogging(true);
  }
  void TearDown() override {
    PN::Reset();
    FrameFixture::TearDown();
    AppHooks = registered;
  }
};

TEST_F(AppSockets, StartUpStartsTheLibraryAndShutDownStopsIt) {
  ASSERT_NE(AppHooks.initSockets, nullptr);
  ASSERT_NE(AppHooks.shutSockets, nullptr);
  InitPre = [] { CallsAtInitPre = SocketCalls(); };
  Shut = [] { CallsAtShut = SocketCalls(); };
  ASSERT_TRUE(App.create(nullptr, nullptr));

  // Version 2.2, then the local name, both before the game's first callback.
  std::vector<std::string> started = {"WSAStartup", "getnameinfo"};
  EXPECT_EQ(CallsAtInitPre, started);
  ASSERT_EQ(PN::Log().records("WSAStartup").size(), 1u);
  EXPECT_EQ(PN::Log().records("WSAStartup")[0].args, std::to_string(0x202));
  EXPECT_STRNE(LocalHostName(), "");
  SockAddr local;
  EXPECT_TRUE(local.setLocal(80));
  EXPECT_TRUE(local.valid());
  EXPECT_EQ(local.port(), 80);

  {
    MVTest::ClockPump pump;
    App.del();
  }
  // Still running when the game shut down; stopped once, by the end.
  EXPECT_EQ(std::count(CallsAtShut.begin(), CallsAtShut.end(), "WSACleanup"), 0);
  EXPECT_EQ(PN::Log().count("WSACleanup"), 1u);
  EXPECT_EQ(App.hwnd(), nullptr);
}

TEST_F(AppSockets, ALibraryThatCannotStartLeavesTheRestOfStartUpAlone) {
  PN::FailNext("WSAStartup", 1, 10091); // the system is not ready
  ASSERT_TRUE(App.create(nullptr, nullptr));
  EXPECT_EQ(PN::Log().count("getnameinfo"), 0u); // no name looked up without the library
  EXPECT_NE(App.hwnd(), nullptr);
  MVTest::ClockPump pump;
  App.del();
}
} // namespace
