// mvbind: generates the script machine's binding and globals tables from
// the checked-in lists (see bind_lists.h), and the wrappers of the engine
// bindings with their data (see bind_wrappers.h).
//   mvbind <output.cpp> [--sigs <list>...] [--globals <list>...]
//          [--binds <list>... --bind-out <folder>]
//   mvbind --help
// Each output is written only when its text changes, whole or not at all.
// Exit code 1, with the problems on standard error and no output, for a bad
// list or a file that cannot be read or written; 2 for wrong usage.
#include <cstdio>
#include <cstring>

#include "../common/tool_file.h"
#include "bind_lists.h"
#include "bind_wrappers.h"

namespace {
const char USAGE[] =
    "usage: mvbind <output.cpp> [--sigs <list>...] [--globals <list>...]\n"
    "              [--binds <list>... --bind-out <folder>]\n"
    "       mvbind --help\n"
    "\n"
    "Writes the script machine's binding and globals table (<output.cpp>) from\n"
    "signature lists (--sigs) and globals lists (--globals), and with --binds\n"
    "the wrappers of the engine bindings, one source per list, into the folder\n"
    "--bind-out names. A file is written only when its text changes. The build\n"
    "runs it (src/script/bindings/CMakeLists.txt).\n"
    "Exit codes: 0 done, 1 a bad list or a file that cannot be read or written,\n"
    "2 wrong usage.\n";

int UsageError(const std::string& what) {
  std::fprintf(stderr, "mvbind: %s\n%s", what.c_str(), USAGE);
  return 2;
}

bool WriteIfChanged(const std::string& path, const std::string& text) {
  std::string current, error;
  if (ToolFile::ReadWhole(path, current, error) && current == text) return true;
  if (ToolFile::WriteWhole(path, text, error)) return true;
  std::fprintf(stderr, "mvbind: %s\n", error.c_str());
  return false;
}
} // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(USAGE, stdout);
      return 0;
    }
  if (argc < 2) return UsageError("an output file is needed");
  if (argv[1][0] == '-') return UsageError(std::string("the first argument is the output file, not '") + argv[1] + "'");
  std::vector<std::string> sigs, globals, binds, *into = nullptr;
  std::string              bindOut;
  for (int i = 2; i < argc; i++) {
    if (!std::strcmp(argv[i], "--sigs")) into = &sigs;
    else if (!std::strcmp(argv[i], "--globals")) into = &globals;
    else if (!std::strcmp(argv[i], "--binds")) into = &binds;
    else if (!std::strcmp(argv[i], "--bind-out")) {
      if (i + 1 == argc) return UsageError("--bind-out needs a folder");
      bindOut = argv[++i];
      into = nullptr;
    } else if (argv[i][0] == '-') return UsageError(std::string("unknown option '") + argv[i] + "'");
    else if (into) into->push_back(argv[i]);
    else return UsageError(std::string("'") + argv[i] + "' follows neither --sigs, --globals nor --binds");
  }
  if (!binds.empty() && bindOut.empty()) return UsageError("--binds needs --bind-out");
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
