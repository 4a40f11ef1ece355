// mvbind: generates the script machine's binding and globals tables from
// the checked-in lists (see bind_lists.h), and the wrappers of the engine
// bindings with their data (see bind_wrappers.h).
//   mvbind <output.cpp> [--sigs <list>...] [--globals <list>...]
//          [--binds <list>... --bind-out <folder>]
// Each output is written only when its text changes. Exit code 1, with the
// problems on standard error and no output, for a bad list.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "bind_lists.h"
#include "bind_wrappers.h"

namespace {
bool WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream     old(path, std::ios::binary);
    std::stringstream current;
    current << old.rdbuf();
    if (old && current.str() == text) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "mvbind: can't write %s\n", path.c_str());
    return false;
  }
  return true;
}
} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mvbind <output.cpp> [--sigs <list>...] [--globals <list>...] "
                         "[--binds <list>... --bind-out <folder>]\n");
    return 2;
  }
  std::vector<std::string> sigs, globals, binds, *into = nullptr;
  std::string              bindOut;
  for (int i = 2; i < argc; i++) {
    if (!std::strcmp(argv[i], "--sigs")) into = &sigs;
    else if (!std::strcmp(argv[i], "--globals")) into = &globals;
    else if (!std::strcmp(argv[i], "--binds")) into = &binds;
    else if (!std::strcmp(argv[i], "--bind-out") && i + 1 < argc) {
      bindOut = argv[++i];
      into = nullptr;
    } else if (into) into->push_back(argv[i]);
    else {
      std::fprintf(stderr, "mvbind: \"%s\" follows neither --sigs, --globals nor --binds\n", argv[i]);
      return 2;
    }
  }
  if (!binds.empty() && bindOut.empty()) {
    std::fprintf(stderr, "mvbind: --binds needs --bind-out\n");
    return 2;
  }
  MVBind::Tables                tables;
  std::vector<MVBind::BindList> bindLists;
  std::vector<std::string>      errors;
  bool ok = MVBind::ReadTables(sigs, globals, tables, errors);
  ok = MVBind::ReadBindLists(binds, bindLists, errors) && ok;
  if (ok) ok = MVBind::AddFuncs(tables, MVBind::BindEntries(bindLists), errors);
  if (!ok) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  if (!WriteIfChanged(argv[1], MVBind::TableSource(tables))) return 1;
  if (!bindOut.empty())
    for (const auto& source : MVBind::BindSources(bindLists))
      if (!WriteIfChanged(bindOut + "/" + source.first, source.second)) return 1;
  return 0;
}
