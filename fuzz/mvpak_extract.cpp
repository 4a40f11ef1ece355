// mvpak extract on a pak from the input: whatever the pak holds, every file
// the summary counts is on disk whole (the bytes the pak gives for the first
// sound entry of its path), no other file is there, no file written before
// is replaced or removed by a later entry, and a failed extraction leaves
// only whole files of the same kind.
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "base/crc32.h"
#include "file/file.h"
#include "file/pak.h"
#include "fuzz_util.h"
#include "mvpak/pak_tool.h"
#include "mvpak/tool_text.h"

using namespace MV;
namespace fs = std::filesystem;

namespace {
constexpr I64 DATA_BOUND = 16 << 20; // the entries' bytes an input may ask to write

// What the extraction must leave: per path below the target, the bytes of
// the first entry of it whose name and data are sound.
std::map<std::string, std::string> Expected(const Pak& pak) {
  std::map<std::string, std::string> files;
  File                               f;
  for (Int i = 0; i < pak.files(); i++) {
    const PakFile& e = pak.file(i);
    if ((e.flags & (PAK_FILE_REMOVED | PAK_FILE_FOLDER)) || e.childrenNum > 0) continue;
    const Str rel = pak.fullName(i);
    if (!PakSafePath(rel) || !Platform::PairedUtf16(View(rel))) continue;
    const std::string path = Slashed(rel);
    if (files.count(path) || !f.readTry(pak, e)) continue;
    std::string bytes(size_t(f.size()), '\0');
    if (f.getReturnSize(bytes.data(), Int(bytes.size())) != Int(bytes.size())) continue;
    CRC32 crc;
    crc.update(bytes.data(), Int(bytes.size()));
    if (e.dataCrc32 && crc() != e.dataCrc32) continue;
    files[path] = bytes;
  }
  return files;
}

std::map<std::string, std::string> OnDisk(const fs::path& top) {
  std::map<std::string, std::string> files;
  std::error_code                    ec;
  for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file()) files[fs::relative(it->path(), top).string()] = MVFuzz::ReadFile(it->path().string());
  return files;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  Pak pak;
  if (!pak.loadMem(data, Int(size))) return 0;
  I64 total = 0;
  for (Int i = 0; i < pak.files(); i++) total += pak.file(i).dataSize;
  if (total > DATA_BOUND) return 0;
  const fs::path top = fs::path(MVFuzz::Scratch()) / "extract";
  std::error_code ec;
  fs::remove_all(top, ec);
  PakToolReport report;
  Str           error;
  const Bool    ok = PakExtract(pak, MVFuzz::EngineName(top.string()), report, error);
  const auto    expected = Expected(pak);
  const auto    disk = OnDisk(top);
  for (const auto& [path, bytes] : disk) {
    auto e = expected.find(path);
    FUZZ_CHECK(e != expected.end() && e->second == bytes);
  }
  FUZZ_CHECK(report.files == Int(disk.size()));
  if (ok) FUZZ_CHECK(disk.size() == expected.size());
  else FUZZ_CHECK(error.is());
  fs::remove_all(top, ec);
  return 0;
}
