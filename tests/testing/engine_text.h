// Engine strings to and from the standard ones, for building arguments and
// comparing results in tests.
#pragma once
#include <string>
#include <string_view>

#include "base/str.h"
#include "platform/utf.h"

namespace MVTest {
// The bytes as 8-bit engine text (through the code page, like any CChar8*).
inline MV::Str S8(const std::string& s) { return MV::Str(s.c_str()); }
// The UTF-16 units of s, for exact comparisons.
inline std::u16string Utf16(const MV::Str& s) { return std::u16string(s() ? s() : u"", size_t(s.length())); }

// Between UTF-8 (expected texts, the names of temporary files) and engine
// text; Txt gives "" for an empty or unset string.
inline MV::Str P(const std::string& s) { return MV::Str(Platform::ToUtf16(s).c_str()); }
inline std::string Txt(const MV::Str& s) {
  return s.is() ? Platform::ToUtf8(std::u16string_view(s(), size_t(s.length()))) : std::string();
}
} // namespace MVTest
