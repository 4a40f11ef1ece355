// The authorizations file of a benchmark's version-control server: one user
// of level 1, written to `file` and loaded (the benchmark fails otherwise).
#pragma once
#include <string>

#include "bench_util.h"
#include "file/file_text.h"
#include "net/version_control_server.h"

namespace MVBench {
inline void VcOneUser(MV::VersionControlServer& server, const std::string& file, MV::CChar* name, MV::CChar* pass) {
  using namespace MV;
  FileText t;
  if (!t.write(Str(file.c_str()), UTF_16)) Fail();
  t.putLine(u"User");
  t++;
  t.putName(u"name  = ", name);
  t.putName(u"pass  = ", pass);
  t.put(u"level = ", 1);
  t--;
  if (!t.close() || !server.authorizationsLoad(Str(file.c_str()))) Fail();
}
} // namespace MVBench
