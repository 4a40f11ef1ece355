// The version-control server's authorizations file: the input is the file.
// Loading must give the users it holds or none, never crash, hang or
// allocate beyond the file; every user kept has a name and a hashed
// password, and the search for a login goes through all of them.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "file/file.h"
#include "net/password_hash.h"
#include "net/version_control_server.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::string name = [] {
    PasswordHashCost(PASSWORD_COST_MINIMUM);
    char tmpl[] = "/tmp/net_vc_users-XXXXXX";
    if (!mkdtemp(tmpl)) __builtin_trap();
    return std::string(tmpl) + "/users.txt";
  }();
  static VersionControlServer* server = new VersionControlServer;
  {
    File f;
    if (!f.writeTry(Str(name.c_str())) || !f.put(data, Int(size)) || !f.close()) return 0;
  }
  if (!server->authorizationsLoad(Str(name.c_str()))) __builtin_trap(); // the file is there: it reads
  for (Int i = 0; i < server->users.elms(); i++)
    if (!server->users[i].name.is() || !PasswordIsHash(server->users[i].pass)) __builtin_trap();
  server->authorize(u"user", u"password");
  return 0;
}
