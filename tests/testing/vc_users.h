// Authorizations files of version-control servers in tests and benchmarks, in
// the plain form a person writes (the server hashes the passwords it loads).
#pragma once
#include <string>
#include <vector>

#include "file/file_text.h"
#include "net/version_control_server.h"

namespace MVTest {
struct VcUser {
  const char16_t* name;
  const char16_t* pass;
  MV::Int         level = 1;
};

// The users' records, into an open text file.
inline void PutVcUsers(MV::FileText& t, const std::vector<VcUser>& users) {
  for (const VcUser& u : users) {
    t.putLine(u"User");
    t++;
    t.putName(u"name  = ", u.name);
    t.putName(u"pass  = ", u.pass);
    t.put(u"level = ", u.level);
    t--;
  }
}

// `users` written to `path` (UTF-16); false when the file cannot be written.
inline bool WriteVcUsers(const std::string& path, const std::vector<VcUser>& users) {
  MV::FileText t;
  if (!t.write(MV::Str(path.c_str()), MV::UTF_16)) return false;
  PutVcUsers(t, users);
  return t.close();
}

// ... and loaded into `server`.
inline bool LoadVcUsers(MV::VersionControlServer& server, const std::string& path, const std::vector<VcUser>& users) {
  return WriteVcUsers(path, users) && server.authorizationsLoad(MV::Str(path.c_str()));
}
} // namespace MVTest
