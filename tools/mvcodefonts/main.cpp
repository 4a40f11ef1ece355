// mvcodefonts: the code editor's fonts, "Font/Lucida Console <size>.font"
// for the sizes 11 to 16, rendered from the monospace face the GDI stand-in
// maps ("Liberation Mono") with the engine's FontMake and Font::create.
//   mvcodefonts <folder>    writes <folder>/Font/Lucida Console 11.font ... 16.font
// The glyph pages are made on a display: a small window on the stand-ins,
// opened for the writing only.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/app.h"
#include "base/char.h"
#include "base/crc32.h"
#include "file/fs.h"
#include "graphics/display.h"
#include "graphics/font.h"
#include "graphics/image.h"
#include "platform/harness.h"
#include "../common/tool_display.h"

namespace {
using namespace MV;

constexpr Int FIRST_SIZE = 11, LAST_SIZE = 16;

// The characters of source text: printable ASCII and Latin-1.
Str CodeChars() {
  Str chars;
  for (Int c = 32; c < 127; c++) chars += Char(c);
  for (Int c = 160; c < 256; c++) chars += Char(c);
  return chars;
}

bool WriteFont(const Str& folder, Int size) {
  const Str chars = CodeChars();
  Image     strip;
  if (!FontMake(strip, u"Liberation Mono", chars, size, false)) return false;
  Font font;
  D.lock.on();
  const bool made = font.create(strip, chars, false);
  D.lock.off();
  return made && font.save(folder + u"/Font/Lucida Console " + size + u".font");
}
} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mvcodefonts <folder>\n");
    return 2;
  }
  InitChars();
  InitCRC32();
  char scratch[] = "/tmp/mvcodefonts-XXXXXX";
  if (!mkdtemp(scratch)) return 1;
  Platform::Harness::Reset(scratch);
  const Str folder = Str(argv[1]);
  bool      ok = (FCreateDirs(folder + u"/Font") || FExistStd(folder + u"/Font")) && ToolDisplay::Open(u"mvcodefonts");
  for (Int size = FIRST_SIZE; ok && size <= LAST_SIZE; size++) {
    ok = WriteFont(folder, size);
    if (!ok) std::fprintf(stderr, "mvcodefonts: can't write the font of size %d\n", int(size));
  }
  ToolDisplay::Close();
  std::filesystem::remove_all(scratch);
  return ok ? 0 : 1;
}
