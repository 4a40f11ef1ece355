// An element's index as the repository finds it on disk: the input is the
// file "index" of the file element "x" under a repository root. Whatever
// it holds, the element's histories, existence, listing and newest version
// must read or count as missing, never crash or allocate beyond the file.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "file/file.h"
#include "net/version_control.h"

using namespace MV;

namespace {
const std::string& Root() {
  static std::string root = [] {
    char tmpl[] = "/tmp/net_vc_index-XXXXXX";
    if (!mkdtemp(tmpl)) __builtin_trap();
    return std::string(tmpl);
  }();
  return root;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VersionControl* vc = [] {
    VersionControl* v = new VersionControl;
    if (!v->init(Str(Root().c_str())).valid()) __builtin_trap();
    return v;
  }();
  // The element with one version, so that records may name a version file.
  static bool made = [] {
    File     f;
    DateTime now;
    f.writeMem();
    f.put("version", 7);
    f.pos(0);
    return vc->put(u"x", f, false, now.getUTC(), u"fuzz", false);
  }();
  if (!made) __builtin_trap();
  std::string folder = Root() + "/F-x";
  {
    File f;
    if (!f.writeTry(Str((folder + "/index").c_str())) || !f.put(data, Int(size)) || !f.close()) return 0;
  }
  Memc<VersionControl::History> all;
  VersionControl::History       newest;
  Bool                          listed = vc->historyFile(u"x", all), found = vc->historyFile(u"x", newest);
  if (listed && all.elms() && !found) __builtin_trap(); // the newest of a whole index reads alone too
  if (listed && I64(all.elms()) * 56 > I64(size)) __builtin_trap();
  vc->existFile(u"x");
  Memc<VersionControl::ElementHistory> elms;
  vc->list(u"", elms);
  File     out;
  Bool     compressed;
  DateTime time, modify;
  out.writeMem();
  vc->get(u"x", out, compressed, time, modify);
  return 0;
}
