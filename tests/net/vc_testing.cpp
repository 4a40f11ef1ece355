/*
 * Prepares the process for the version-control tests and drives a server through one blocking
 * client. A global environment, registered during static initialisation, sets XDG_DATA_HOME and
 * the password cost before the first test runs. A session goes connect, version, login, the order
 * open() follows; reply() then waits for a block and takes its command byte, so that a Recv call
 * after it starts at the body. The clock helpers switch state the whole process shares.
 */
#include "vc_testing.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "net/password_hash.h"
#include "net/version_control_server.h"
#include "platform/clock.h"

namespace MVTest {
using namespace MV;

namespace {
// Pruned versions go to the Trash of a folder of our own, not the user's.
struct VcEnvironment : testing::Environment {
  void SetUp() override {
    setenv("XDG_DATA_HOME", VcDataHome().c_str(), 1);
    PasswordHashCost(PASSWORD_COST_MINIMUM);
  }
};
[[maybe_unused]] testing::Environment* const vc_environment = testing::AddGlobalTestEnvironment(new VcEnvironment);
} // namespace

const std::string& VcDataHome() {
  // Made on the first call and kept until the program exits, so each call returns the same path.
  static TempDir dir;
  return dir.path();
}

VcClock::VcClock(I64 unix_seconds) {
  Platform::ClockManual(true);
  Platform::ClockSetWall(unix_seconds);
}
VcClock::~VcClock() { Platform::ClockManual(false); }
void VcClock::Advance(I64 ms) { Platform::ClockAdvance(uint64_t(ms) * 1000000ull); }

std::string VcDiskPath(const std::string& root, const std::string& rel) { return root + "/" + rel; }

std::string VcTreeListing(const std::string& folder) {
  std::set<std::string>                  names;
  std::error_code                        ec;
  std::filesystem::recursive_directory_iterator it(folder, ec), end;
  // An error ends the walk quietly: a folder that does not exist gives an empty listing.
  for (; !ec && it != end; it.increment(ec)) names.insert(std::filesystem::relative(it->path(), folder).string());
  std::string out;
  for (const std::string& n : names) out += n + "\n";
  return out;
}

bool VcClient::connect(VersionControlServer& server) {
  if (!c.clientConnectToServer(SockAddr().setLocalFast(server.port()))) return false;
  c.tcpNoDelay(true);
  // The wait also ends when the connection fails, so a refusal need not use up the time limit; the
  // state is therefore tested again afterwards.
  return Until([&] {
    c.receive(0);
    return c.state() == CONNECT_CONNECTED || c.state() == CONNECT_NONE;
  }) && c.state() == CONNECT_CONNECTED;
}

bool VcClient::version(UInt v) {
  Byte command;
  Bool accepted = false;
  return VersionControlProtocol::SendVersionCheck(c, v) && reply(command) && command == VC_VERSION &&
         VersionControlProtocol::RecvVersionReply(c, accepted) && accepted;
}

Int VcClient::login(const Str& user, const Str& password) {
  Int level = -999;
  if (!VersionControlProtocol::SendLogin(c, user, password) || !reply(VC_AUTHORIZATION) ||
      !VersionControlProtocol::RecvAuthorization(c, level))
    return -999;
  return level;
}

bool VcClient::open(VersionControlServer& server, const Str& user, const Str& password) {
  if (!connect(server) || !version()) return false;
  Int level = login(user, password);
  return level != 0 && level != -999;
}

bool VcClient::reply(Byte& command, double seconds) {
  if (!ReceiveBlock(c, seconds)) return false;
  command = c.data.getByte();
  return true;
}

bool VcClient::reply(VC_COMMAND expected, double seconds) {
  Byte command = 255;
  return reply(command, seconds) && command == expected;
}

bool VcClient::dropped(double seconds) {
  bool block = false;
  Until([&] {
    // A block ends the wait at once and makes the result false, even if the server closes right
    // after it.
    block |= c.receive(20);
    return block || c.state() == CONNECT_NONE;
  }, seconds);
  return !block && c.state() == CONNECT_NONE;
}

bool VcClient::sendRaw(const Bytes& message) { return c.dataFull(message.data(), Int(message.size())) && c.flush(10000); }
} // namespace MVTest
