// mvgamedata: writes the game's data set.
//   mvgamedata <folder>    the data folder (the game runs beside it, as "data"),
//                          replaced only once every file is written
// The fonts are rendered on a display: a small window on the stand-ins,
// opened for the writing only.
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/app.h"
#include "base/char.h"
#include "base/crc32.h"
#include "game_data.h"
#include "graphics/display.h"
#include "platform/harness.h"
#include "../common/tool_display.h"

namespace {
using namespace MV;

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "mvgamedata: %s\n", problem);
  std::fprintf(problem ? stderr : stdout,
               "usage: mvgamedata <folder>\n"
               "  writes the game's data set into the folder (the game's \"data\"), replacing what\n"
               "  was there only once every file is written\n");
  return problem ? 2 : 0;
}
} // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "--help") return Usage(nullptr);
  for (const std::string& a : args)
    if (a.size() > 1 && a[0] == '-') {
      const std::string problem = "unknown option '" + a + "'";
      return Usage(problem.c_str());
    }
  if (args.size() != 1) return Usage("one folder is needed");
  std::string folder = args[0];
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  InitChars();
  InitCRC32();
  char scratch[] = "/tmp/mvgamedata-XXXXXX";
  if (!mkdtemp(scratch)) {
    std::fprintf(stderr, "mvgamedata: can't make a scratch folder: %s\n", std::strerror(errno));
    return 1;
  }
  Platform::Harness::Reset(scratch);
  // Written beside the folder, which it replaces once complete.
  const std::string temp = folder + "." + std::to_string(getpid()) + ".tmp", old = temp + ".old";
  std::string              error;
  std::vector<std::string> files;
  std::error_code          ec;
  bool ok = ToolDisplay::Open(u"mvgamedata");
  if (!ok) error = "can't open the display";
  else ok = MVGameData::WriteGameData(temp, error, &files);
  ToolDisplay::Close();
  std::filesystem::remove_all(scratch, ec);
  if (ok && std::filesystem::exists(folder, ec)) {
    std::filesystem::rename(folder, old, ec);
    if (ec) ok = false, error = "can't replace '" + folder + "': " + ec.message();
  }
  if (ok) {
    std::filesystem::rename(temp, folder, ec);
    if (ec) ok = false, error = "can't write '" + folder + "': " + ec.message();
  }
  std::filesystem::remove_all(old, ec);
  if (!ok) {
    std::filesystem::remove_all(temp, ec);
    std::fprintf(stderr, "mvgamedata: %s\n", error.c_str());
    return 1;
  }
  std::printf("mvgamedata: %zu files in %s\n", files.size(), folder.c_str());
  return 0;
}
