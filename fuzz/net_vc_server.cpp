// The version-control server carrying out its commands: a logged-in client
// of a server on a scratch repository handles each message of the input as
// if it had just received it (replies go nowhere). Input: messages, each a
// 2-byte little-endian length and that many bytes, the first the command.
// Whatever they ask, the server answers or refuses, and writes nothing
// outside its repository folder.
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz_util.h"
#include "net/password_hash.h"
#include "net/version_control_server.h"

using namespace MV;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256 << 10)) return 0;
  MVFuzz::Setup();
  static VersionControlServer* server = [] {
    PasswordHashCost(PASSWORD_COST_MINIMUM);
    return new VersionControlServer;
  }();
  const fs::path top = fs::path(MVFuzz::Scratch()) / "vc", repository = top / "repository";
  std::error_code ec;
  fs::remove_all(top, ec);
  fs::create_directories(repository);
  FUZZ_CHECK(server->create(MVFuzz::EngineName(repository.string())));
  {
    VersionControlServer::Client client;
    client.server = server;
    client.versionAccepted = true;
    client.level = 1;
    client.user = u"fuzz";
    MVFuzz::Cursor in{data, size};
    for (Int n = 0; n < 16 && !in.empty(); n++) {
      const size_t      length = in.byte() | size_t(in.byte()) << 8;
      const std::string message = in.take(length);
      client.connection.data.writeMem().put(message.data(), Int(message.size()));
      client.connection.data.pos(0);
      if (!client.handle()) break;
    }
    client.server = null;
  }
  server->del();
  for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), repository);
    FUZZ_CHECK(!rel.empty() && *rel.begin() != "..");
  }
  fs::remove_all(top, ec);
  return 0;
}
