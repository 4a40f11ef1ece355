// mvbind: generates the script machine's binding and globals tables from
// the checked-in lists (see bind_lists.h).
//   mvbind <output.cpp> [--sigs <list>...] [--globals <list>...]
// The output is written only when its text changes. Exit code 1, with the
// problems on standard error and no output, for a bad list.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "bind_lists.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mvbind <output.cpp> [--sigs <list>...] [--globals <list>...]\n");
    return 2;
  }
  std::vector<std::string> sigs, globals, *into = nullptr;
  for (int i = 2; i < argc; i++) {
    if (!std::strcmp(argv[i], "--sigs")) into = &sigs;
    else if (!std::strcmp(argv[i], "--globals")) into = &globals;
    else if (into) into->push_back(argv[i]);
    else {
      std::fprintf(stderr, "mvbind: \"%s\" follows neither --sigs nor --globals\n", argv[i]);
      return 2;
    }
  }
  MVBind::Tables           tables;
  std::vector<std::string> errors;
  if (!MVBind::ReadTables(sigs, globals, tables, errors)) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  std::string text = MVBind::TableSource(tables);
  {
    std::ifstream     old(argv[1], std::ios::binary);
    std::stringstream current;
    current << old.rdbuf();
    if (old && current.str() == text) return 0;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "mvbind: can't write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
