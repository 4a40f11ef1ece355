// Helpers of the file-system tests: engine names of temporary files and
// exact (case-sensitive) comparisons of them.
#pragma once
#include <filesystem>
#include <string>

#include "base/str.h"
#include "base/text_compare.h"
#include "platform/utf.h"

namespace MVTest {
inline MV::Str P(const std::string& s) { return MV::Str(Platform::ToUtf16(s).c_str()); }
inline std::string U(const MV::Str& s) {
  return s.is() ? Platform::ToUtf8(std::u16string_view(s(), size_t(s.length()))) : std::string();
}
inline bool Exists(const std::string& p) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
}
} // namespace MVTest
