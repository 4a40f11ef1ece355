// Paths as text: the input (UTF-8, cut at a 0 byte into a second path)
// through every splitting, relative-path and clean-up function; the buffer
// forms agree with the Str forms whenever they fit their buffer.
#include "base/path.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "fuzz_util.h"
#include "platform/path.h"

using namespace MV;

namespace {
// A buffer form's result: null when it did not fit (never cut).
void Agree(CChar* buffered, const Str& whole) {
  if (buffered) FUZZ_CHECK(Equal(buffered, whole(), true));
  else FUZZ_CHECK(whole.length() >= PATH_ELMS);
}

void Split(const Str& t) {
  Char buf[PATH_ELMS];
  IsDrive(t()), HasDrive(t), HasRemote(t), FullPath(t);
  FUZZ_CHECK(Equal(GetBase(t()), GetBase(t)(), true));
  FUZZ_CHECK(Equal(GetExt(t()), GetExt(t)(), true));
  Agree(GetExtNot(t(), buf), GetExtNot(t));
  Agree(GetPath(t(), buf), GetPath(t));
  Agree(GetStart(t(), buf), GetStart(t));
  FUZZ_CHECK(Equal(GetStartNot(t()), GetStartNot(t)(), true));
  PathFix(t), CleanFileName(t), ExtType(GetExt(t));
  Str clean = CleanFileName(t);
  for (Int i = 0; i < clean.length(); i++) FUZZ_CHECK(!Contains(u"\"*/:<>?\\|", clean[i]));
  Platform::IsFullSystemPath(std::u16string_view(t() ? t() : u"", size_t(t.length())));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  std::string text = MVFuzz::Text8(data, size);
  size_t      cut = text.find('\0');
  Str         a = MVFuzz::ToStr(Platform::ToUtf16(text.substr(0, cut)));
  Str         b = cut == std::string::npos ? Str() : MVFuzz::ToStr(Platform::ToUtf16(text.substr(cut + 1)));
  Split(a);
  Split(b);
  GetRelativePath(a, b), GetRelativePath(b, a), SkipStartPath(a, b);
  return 0;
}
