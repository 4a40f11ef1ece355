// Writes the world editor's fixture files with the engine's own writers:
//   mveditdata <folder>           the fixtures (area files, settings, global records) and the
//                                 shell's data folder (object types, corner images, elements,
//                                 the viewport's view cube)
//   mveditdata --seeds <fuzz>     the seeds of the world editor's fuzz targets
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/char.h"
#include "base/crc32.h"
#include "edit_data.h"
#include "shell_data.h"
#include "platform/harness.h"

int main(int argc, char** argv) {
  const bool seeds = argc == 3 && !std::strcmp(argv[1], "--seeds");
  if (!(argc == 2 || seeds)) {
    std::fprintf(stderr, "usage: mveditdata <folder> | mveditdata --seeds <fuzz folder>\n");
    return 2;
  }
  MV::InitChars();
  MV::InitCRC32();
  char scratch[] = "/tmp/mveditdata-XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  Platform::Harness::Reset(scratch);
  const bool ok = seeds ? MVEditData::WriteSeeds(argv[2]) : MVEditData::WriteFixtures(argv[1]) && MVEditData::WriteShellData(argv[1]);
  std::filesystem::remove_all(scratch);
  if (!ok) std::fprintf(stderr, "mveditdata: can't write the files\n");
  return ok ? 0 : 1;
}
