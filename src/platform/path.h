// Engine paths -> system paths.
// The engine treats "\" and "/" alike and compares names without regard to
// case; Linux does neither, so every path handed to the system goes through
// SystemPath first.
#pragma once
#include <string>
#include <string_view>

namespace Platform {
// UTF-8 system path: backslashes become slashes and, while case-insensitive
// resolution is on, each component missing as written is matched against the
// folder's entries ignoring case. Components that do not exist at all are kept
// as written (so the path can still be created).
std::string SystemPath(std::u16string_view path);
std::string SystemPath(std::string_view utf8_path);

// On by default.
void SetCaseInsensitivePaths(bool on);
bool CaseInsensitivePaths();

// A path beginning with "/" (or "\") is a full path on this platform.
bool IsFullSystemPath(std::u16string_view path);
} // namespace Platform
