// The data browser against a real data server: the fixture of the link and
// synchronisation tests.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "browser_frame.h"
#include "file/file_text.h"
#include "net/version_control_server.h"
#include "testing/wait_until.h"
#include "testing/vc_users.h"

namespace MVTest {
// Until cond holds, in real time only, without frames: while a transfer runs
// the browser's frame pauses on the platform clock, which stands still in
// tests. The patience only turns a lost event into a failure.
inline bool WaitFor(const std::function<bool()>& cond) { return WaitUntil(cond, 2 * kPatienceMs); }

// A data browser linked to a real version-control server over loopback: the
// repository in a temporary folder, one user "ann" with the password "secret".
class LinkFrame : public BrowserFrame {
 protected:
  TempDir             repo;
  MV::VersionControlServer server;
  std::atomic<bool>    stop{false};
  std::thread          updater;

  void SetUp() override {
    BrowserFrame::SetUp();
    MV::MsgBoxesDel(); // the queue outlives a test
    ASSERT_TRUE(server.create(MV::Str((repo.path() + "/repo").c_str())));
    ASSERT_TRUE(MVTest::LoadVcUsers(server, repo.path() + "/users.txt", {{u"ann", u"secret"}}));
    updater = std::thread([this] {
      while (!stop) {
        server.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void stopServer() {
    stop = true;
    if (updater.joinable()) updater.join();
    server.del();
  }
  void TearDown() override {
    B().disconnect();
    stopServer();
    BrowserFrame::TearDown();
  }

  MV::SockAddr address() const { return MV::SockAddr().setLocalFast(server.port()); }

  // Frames (and real time for the threads) until cond holds.
  bool until(const std::function<bool()>& cond) {
    return WaitUntil([&] {
      if (cond()) return true;
      frame();
      return false;
    });
  }
  static bool waitFor(const std::function<bool()>& cond) { return WaitFor(cond); }
  static bool told(const std::string& text) {
    for (auto& [title, t] : messages())
      if (title == "Error" && t == text) return true;
    return false;
  }
  static int toldCount(const std::string& text) {
    int n = 0;
    for (auto& [title, t] : messages()) n += title == "Error" && t == text;
    return n;
  }
};
} // namespace MVTest
