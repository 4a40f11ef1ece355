// mvpak: creates a pak from a folder, lists a pak, extracts one.
//   mvpak create <folder> <pak> [-c none|zlib|lzma|snappy|rle] [-l 0-9] [--crc]
//   mvpak list <pak>
//   mvpak extract <pak> <folder>
//   mvpak --help
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/char.h"
#include "base/crc32.h"
#include "file/pak.h"
#include "pak_tool.h"
#include "tool_text.h"

using namespace MV;

namespace {
const char USAGE[] =
    "usage: mvpak create <folder> <pak> [-c none|zlib|lzma|snappy|rle] [-l 0-9] [--crc]\n"
    "       mvpak list <pak>\n"
    "       mvpak extract <pak> <folder>\n"
    "\n"
    "create   packs everything under <folder> (its content becomes the pak's root)\n"
    "  -c     compression method of the entries (default none)\n"
    "  -l     compression level, 0 (fastest) to 9 (smallest; the default)\n"
    "  --crc  stores each file's CRC-32, which extraction then checks\n"
    "list     one line per entry: flags (D folder, C compressed, R removed), size,\n"
    "         stored size, CRC-32, modification time, path\n"
    "extract  writes the pak's files and folders under <folder>\n";

int Usage() {
  std::fputs(USAGE, stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "mvpak: %s\n", message.c_str());
  return 1;
}
int Fail(const Str& message) { return Fail(Utf8(message)); }

Str Arg(const char* a) { return FromUtf8(a); }

void Warnings(const Str& lines) {
  std::string all = Utf8(lines);
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    std::fprintf(stderr, "mvpak: warning: %s\n", all.substr(at, end - at).c_str());
    at = end + 1;
  }
}

int Create(int argc, char** argv) {
  if (argc < 4) return Usage();
  PakCreateOptions options;
  std::string      wrong;
  if (!ParsePakCreateOptions(std::vector<std::string>(argv + 4, argv + argc), options, wrong))
    return Fail(wrong + " (mvpak --help shows the usage)");
  PakToolReport report;
  Str           error;
  Bool          ok = PakFolder(Arg(argv[2]), Arg(argv[3]), options.compress, options.level, options.crc, report, error);
  Warnings(report.warnings);
  if (!ok) return Fail(error);
  std::printf("%d files, %lld bytes in, %lld bytes out", report.files, (long long)report.bytesIn,
              (long long)report.bytesOut);
  if (report.skipped) std::printf(", %d skipped", report.skipped);
  std::printf("\n");
  return 0;
}

int List(int argc, char** argv) {
  if (argc != 3) return Usage();
  Pak pak;
  if (!pak.load(Arg(argv[2]))) return Fail(std::string("can't load pak '") + argv[2] + "'");
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof(buffer));
  PakList(pak, stdout);
  std::printf("%d entries, %d at the root\n", pak.files(), pak.rootFiles());
  return 0;
}

int Extract(int argc, char** argv) {
  if (argc != 4) return Usage();
  Pak pak;
  if (!pak.load(Arg(argv[2]))) return Fail(std::string("can't load pak '") + argv[2] + "'");
  PakToolReport report;
  Str           error;
  Bool          ok = PakExtract(pak, Arg(argv[3]), report, error);
  if (report.refused.is())
    std::fprintf(stderr, "mvpak: refused (outside the target folder):\n%s\n", Utf8(report.refused).c_str());
  if (report.damaged.is())
    std::fprintf(stderr, "mvpak: damaged (not written):\n%s\n", Utf8(report.damaged).c_str());
  if (!ok) return Fail(error);
  std::printf("%d files, %lld bytes in, %lld bytes out\n", report.files, (long long)report.bytesIn,
              (long long)report.bytesOut);
  return report.refused.is() || report.damaged.is() ? 1 : 0;
}
} // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; i++)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(USAGE, stdout);
      return 0;
    }
  InitChars();
  InitCRC32();
  PakToolCatchInterrupts();
  if (argc < 2) return Usage();
  std::string cmd = argv[1];
  if (cmd == "create") return Create(argc, argv);
  if (cmd == "list") return List(argc, argv);
  if (cmd == "extract") return Extract(argc, argv);
  return Fail("unknown command '" + cmd + "' (mvpak --help shows the usage)");
}
