// Source files, loaded and saved: any bytes load as lines of text; what is
// saved loads back to the same text, so that saving again gives the same
// file.
#include <string>

#include "edit/code/source.h"
#include "edit_code_fuzz.h"
#include "fuzz_util.h"

using namespace MV;

namespace {
std::u16string Joined(const Edit::Source& src) {
  std::u16string text;
  for (Int y = 0; y < src.lines.elms(); y++) {
    if (y) text += u'\n';
    text.append(src.lines[y](), size_t(src.lines[y].length()));
  }
  return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (256 << 10)) return 0;
  MVFuzz::Setup();
  MVFuzz::SetupEditCode();
  const std::string ext = size & 1 ? ".cpp" : ".mv";
  const std::string in = MVFuzz::WriteScratch("in" + ext, data, size);
  const std::string first = MVFuzz::Scratch() + "/first" + ext, second = MVFuzz::Scratch() + "/second" + ext;
  Edit::Source src;
  if (!src.load(MVFuzz::EngineName(in))) return 0;
  FUZZ_CHECK(src.save(MVFuzz::EngineName(first)));
  Edit::Source again;
  FUZZ_CHECK(again.load(MVFuzz::EngineName(first)));
  // The same text: the lines joined (no line and one empty line are both
  // the empty text, which an empty file holds).
  FUZZ_CHECK(Joined(again) == Joined(src));
  FUZZ_CHECK(again.save(MVFuzz::EngineName(second)));
  FUZZ_CHECK(MVFuzz::ReadFile(second) == MVFuzz::ReadFile(first));
  return 0;
}
