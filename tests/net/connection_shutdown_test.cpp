// Ending a connection from another thread: a wait or a write in progress on
// the connection returns, and the connection closes itself there.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "net/connection.h"
#include "net_testing.h"
#include "platform/net/sockets.h"

namespace {
using namespace MV;

TEST(ConnectionShutdown, EndsAWaitInAnotherThread) {
  MVTest::ConnectionPair pair;
  std::atomic<bool>      returned{false};
  Bool                   got = true;
  std::thread            waiter([&] {
    got = pair.server.receive(60000); // far beyond the failure bound below
    returned = true;
  });
  // Whether the waiter is inside its wait yet or not, it must come back.
  pair.server.shutdown();
  EXPECT_TRUE(MVTest::Until([&] { return returned.load(); }, 30));
  waiter.join();
  EXPECT_FALSE(got);
  EXPECT_EQ(pair.server.state(), CONNECT_NONE);
  EXPECT_TRUE(MVTest::Until([&] {
    pair.client.receive(20);
    return pair.client.state() == CONNECT_NONE;
  }));
  pair.server.shutdown(); // on a closed connection: nothing happens
}

TEST(ConnectionShutdown, EndsAWriteThatWaitsForRoom) {
  MVTest::ConnectionPair pair;
  std::vector<Byte>      block(8 << 20, 0x42);
  std::atomic<int>       sent{0};
  std::atomic<bool>      done{false};
  std::thread            writer([&] {
    // The peer reads nothing: soon every write waits up to 10 s for room.
    while (pair.server.dataFull(block.data(), Int(block.size()))) sent++;
    done = true;
  });
  // A write found no room: the writer goes on to wait up to 10 s for it.
  Platform::Net::Log().clear();
  Platform::Net::SetLogging(true);
  EXPECT_TRUE(MVTest::Until([&] {
    for (const Platform::CallRecord& r : Platform::Net::Log().records("send"))
      if (r.result < 0) return true;
    return false;
  }));
  Platform::Net::SetLogging(false);
  Platform::Net::Log().clear();
  pair.server.shutdown();
  EXPECT_TRUE(MVTest::Until([&] { return done.load(); }, 30));
  writer.join();
  EXPECT_EQ(pair.server.state(), CONNECT_NONE);
}
} // namespace
