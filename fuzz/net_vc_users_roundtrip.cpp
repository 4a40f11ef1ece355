// The version-control server's authorizations file, loaded and saved: any
// bytes load as users; what is saved loads back to the same users (names,
// hashed passwords and rights), so that saving again gives the same file.
#include <stdlib.h>

#include <string>

#include "file/file.h"
#include "fuzz_util.h"
#include "net/password_hash.h"
#include "net/version_control_server.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (64 << 10)) return 0;
  MVFuzz::Setup();
  static VersionControlServer* server = [] {
    PasswordHashCost(PASSWORD_COST_MINIMUM);
    return new VersionControlServer;
  }();
  const std::string in = MVFuzz::WriteScratch("users.txt", data, size);
  FUZZ_CHECK(server->authorizationsLoad(MVFuzz::EngineName(in)));
  const Int         users = server->users.elms();
  const std::string first = MVFuzz::Scratch() + "/saved.txt", second = MVFuzz::Scratch() + "/again.txt";
  FUZZ_CHECK(server->authorizationsSave(MVFuzz::EngineName(first)));
  FUZZ_CHECK(server->authorizationsLoad(MVFuzz::EngineName(first)));
  FUZZ_CHECK(server->users.elms() == users);
  FUZZ_CHECK(server->authorizationsSave(MVFuzz::EngineName(second)));
  FUZZ_CHECK(MVFuzz::ReadFile(second) == MVFuzz::ReadFile(first));
  return 0;
}
