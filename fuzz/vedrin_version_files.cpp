// The game's two version files: any bytes are read as ".svn/entries" and as
// "version.txt" in any encoding. A version taken from the metadata is
// written to a version file that reads back the same (a value without
// quotes, which the file form cannot hold).
#include "base/text_compare.h"
#include "file/file_text.h"
#include "fuzz_util.h"
#include "ui/game_version.h"

using namespace MV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  FileText f;
  Str      version = "0.01";
  if (VersionFromEntries(f.readMem(data, UInt(size)), version)) {
    FUZZ_CHECK(version.is());
    Bool quoted = false;
    for (Int i = 0; i < version.length(); i++) quoted |= version[i] == u'"';
    const Str path = MVFuzz::EngineName(MVFuzz::Scratch() + "/version.txt");
    FUZZ_CHECK(WriteVersionFile(path, version));
    FileText back;
    Str      read;
    FUZZ_CHECK(back.read(path) && VersionFromFile(back, read));
    if (!quoted) FUZZ_CHECK(read == version && Equal(read(), version(), true));
  } else {
    FUZZ_CHECK(version == u"0.01");
  }
  Str fromFile = "0.01";
  if (!VersionFromFile(f.readMem(data, UInt(size)), fromFile)) FUZZ_CHECK(fromFile == u"0.01");
  return 0;
}
