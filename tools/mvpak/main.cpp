// mvpak: creates a pak from a folder, lists a pak, extracts one.
//   mvpak create <folder> <pak> [-c none|zlib|lzma|snappy|rle] [-l 0-9] [--crc]
//   mvpak list <pak>
//   mvpak extract <pak> <folder>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/char.h"
#include "base/crc32.h"
#include "file/pak.h"
#include "pak_tool.h"
#include "platform/utf.h"

using namespace MV;

namespace {
Str Arg(const char* a) { return Str(Platform::ToUtf16(a).c_str()); }

std::string Utf8(const Str& s) { return Platform::ToUtf8(std::u16string_view(s() ? s() : u"", size_t(s.length()))); }

int Usage() {
  std::fprintf(stderr,
               "usage: mvpak create <folder> <pak> [-c none|zlib|lzma|snappy|rle] [-l 0-9] [--crc]\n"
               "       mvpak list <pak>\n"
               "       mvpak extract <pak> <folder>\n");
  return 2;
}

int Fail(const Str& error) {
  std::fprintf(stderr, "mvpak: %s\n", Utf8(error).c_str());
  return 1;
}

Bool Method(const char* name, COMPRESS_TYPE& type) {
  static const char* const names[] = {"none", "zlib", "lzma", "snappy", "rle"};
  for (Int i = 0; i < COMPRESS_NUM; i++)
    if (!std::strcmp(name, names[i])) {
      type = COMPRESS_TYPE(i);
      return true;
    }
  return false;
}
} // namespace

int main(int argc, char** argv) {
  InitChars();
  InitCRC32();
  if (argc < 3) return Usage();
  const char* cmd = argv[1];
  if (!std::strcmp(cmd, "create")) {
    if (argc < 4) return Usage();
    COMPRESS_TYPE compress = COMPRESS_NONE;
    Int           level = 9;
    Bool          crc = false;
    for (int i = 4; i < argc; i++) {
      if (!std::strcmp(argv[i], "-c") && i + 1 < argc) {
        if (!Method(argv[++i], compress)) return Usage();
      } else if (!std::strcmp(argv[i], "-l") && i + 1 < argc) {
        level = std::atoi(argv[++i]);
      } else if (!std::strcmp(argv[i], "--crc")) {
        crc = true;
      } else {
        return Usage();
      }
    }
    Str error;
    if (!PakFolder(Arg(argv[2]), Arg(argv[3]), compress, level, crc, error)) return Fail(error);
    return 0;
  }
  if (!std::strcmp(cmd, "list") && argc == 3) {
    Pak pak;
    if (!pak.load(Arg(argv[2]))) return Fail(S + "can't load pak '" + Arg(argv[2]) + "'");
    std::fputs(Utf8(PakListing(pak)).c_str(), stdout);
    std::printf("%d entries, %d at the root\n", pak.files(), pak.rootFiles());
    return 0;
  }
  if (!std::strcmp(cmd, "extract") && argc == 4) {
    Pak pak;
    if (!pak.load(Arg(argv[2]))) return Fail(S + "can't load pak '" + Arg(argv[2]) + "'");
    Str refused, error;
    Bool ok = PakExtract(pak, Arg(argv[3]), refused, error);
    if (refused.is()) std::fprintf(stderr, "mvpak: refused (outside the target folder):\n%s\n", Utf8(refused).c_str());
    if (!ok) return Fail(error);
    return refused.is() ? 1 : 0;
  }
  return Usage();
}
