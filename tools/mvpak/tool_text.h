// Inside mvpak: engine strings to and from the system's UTF-8, disk paths,
// and the reason of the last failed system call.
#pragma once
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "../common/tool_file.h"
#include "base/str.h"
#include "platform/utf.h"

namespace MV {
constexpr I64 UNIX_EPOCH_SECONDS = 719528LL * 86400; // DateTime::seconds() of 1970-01-01

inline std::u16string_view View(const Str& s) { return std::u16string_view(s() ? s() : u"", size_t(s.length())); }
inline std::string         Utf8(const Str& s) { return Platform::ToUtf8(View(s)); }
inline Str                 FromUtf8(std::string_view s) { return Str(Platform::ToUtf16(s).c_str()); }

// A pak path (folders joined with "\") in the system's form.
inline std::string Slashed(const Str& s) {
  std::string out = Utf8(s);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// The system's reason for the last failed call ("failed" when it gave none).
inline std::string SystemReason(int code = errno) { return ToolFile::Reason(code); }
} // namespace MV
