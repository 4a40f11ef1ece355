// mvpak create on a folder made from the input, then extract: the pak holds
// every file with its bytes, and extracting it gives the folder back; a
// folder the pak cannot hold is refused with a reason and leaves no pak.
// Input: entries of a kind byte (even: a file, odd: a folder the following
// entries go into; 0xFF: back up one folder), a name length byte, the name,
// and for a file a length byte and that many bytes of content.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "file/file.h"
#include "file/pak.h"
#include "fuzz_util.h"
#include "mvpak/pak_tool.h"
#include "mvpak/tool_text.h"

using namespace MV;
namespace fs = std::filesystem;

namespace {
std::map<std::string, std::string> Files(const fs::path& top) {
  std::map<std::string, std::string> files;
  std::error_code                    ec;
  for (auto it = fs::recursive_directory_iterator(top, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), top).string();
    if (it->is_regular_file()) {
      files[rel] = MVFuzz::ReadFile(it->path().string());
    } else if (it->is_directory()) {
      files[rel + "/"] = "";
    }
  }
  return files;
}

// The folder the input describes; false when it names nothing to make.
bool MakeTree(const fs::path& top, MVFuzz::Cursor& in) {
  fs::create_directories(top);
  fs::path at = top;
  int      made = 0;
  for (int n = 0; n < 64 && !in.empty(); n++) {
    const uint8_t kind = in.byte();
    if (kind == 0xFF) {
      if (at != top) at = at.parent_path();
      continue;
    }
    std::string name;
    for (int len = in.byte() % 24; len > 0 && !in.empty(); len--) {
      const char c = char(in.byte());
      if (c && c != '/') name += c;
    }
    if (name.empty() || name == "." || name == "..") continue;
    std::error_code ec;
    if (kind & 1) {
      if (fs::create_directory(at / name, ec) || fs::is_directory(at / name)) at /= name;
    } else {
      std::string content;
      for (int len = in.byte(); len > 0 && !in.empty(); len--) content += char(in.byte());
      std::ofstream(at / name, std::ios::binary | std::ios::trunc) << content;
    }
    made++;
  }
  return made > 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  const fs::path root = fs::path(MVFuzz::Scratch()) / "create";
  std::error_code ec;
  fs::remove_all(root, ec);
  const fs::path source = root / "source", pak_name = root / "made.pak", back = root / "back";
  MVFuzz::Cursor in{data, size};
  if (!MakeTree(source, in)) {
    fs::remove_all(root, ec);
    return 0;
  }
  PakToolReport report;
  Str           error;
  if (!PakFolder(MVFuzz::EngineName(source.string()), MVFuzz::EngineName(pak_name.string()), COMPRESS_NONE, 9, true,
                 report, error)) {
    FUZZ_CHECK(error.is() && !fs::exists(pak_name));
  } else {
    Pak pak;
    FUZZ_CHECK(pak.load(MVFuzz::EngineName(pak_name.string())));
    PakToolReport out;
    FUZZ_CHECK(PakExtract(pak, MVFuzz::EngineName(back.string()), out, error));
    FUZZ_CHECK(!out.refused.is() && !out.damaged.is() && out.files == report.files);
    FUZZ_CHECK(Files(back) == Files(source));
  }
  fs::remove_all(root, ec);
  return 0;
}
