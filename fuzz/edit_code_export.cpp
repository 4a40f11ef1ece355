// The C++ export of a script. Input: script text (bytes as characters, '\n'
// between lines). The declarations are read and the source is exported into
// a scratch folder: every message sits at a token of the source, the source
// file and the source's header are written, and no file lands outside the
// folder.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "edit/code/source.h"
#include "edit_code_fuzz.h"
#include "file/fs.h"
#include "platform/utf.h"

using namespace MV;

namespace {
// The scratch folder of this process, removed when it ends.
struct Scratch {
  std::string dir = std::filesystem::temp_directory_path().string() + "/mv-fuzz-export-" + std::to_string(getpid());
  Scratch() { std::filesystem::create_directories(dir + "/out"); }
  ~Scratch() {
    std::error_code e;
    std::filesystem::remove_all(dir, e);
  }
};

const std::string& Folder() {
  static Scratch scratch;
  return scratch.dir;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::SetupEditCodeParser();
  if (size > (1 << 15)) return 0;
  std::string dir = Folder(), out = dir + "/out/";
  Edit::Source src;
  src.active = true;
  MVFuzz::SourceFromBytes(src, data, size);
  src.parse(0, -1);
  Str folder(Platform::ToUtf16(out).c_str()), cpp(Platform::ToUtf16(out + "script.cpp").c_str());
  src.path = Str(Platform::ToUtf16(dir + "/script.mv").c_str());
  Memc<CompileMessage> msgs;
  src.exportHeaders(folder, cpp, &msgs);
  src.exportCpp(folder, cpp, true, &msgs);
  for (Int m = 0; m < msgs.elms(); m++) {
    if (msgs[m].token) FUZZ_CHECK(MVFuzz::IsSourceToken(src, msgs[m].token));
  }
  FUZZ_CHECK(std::filesystem::exists(out + "script.cpp") && std::filesystem::exists(out + "script.h"));
  // everything written stays in the export folder
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    FUZZ_CHECK(name == "out");
  }
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(out)) std::filesystem::remove_all(e.path(), ec);
  return 0;
}
