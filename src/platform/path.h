// Engine paths -> system paths.
// The engine treats "\" and "/" alike, compares names without regard to
// case and names one file through "." and ".." in several ways; Linux does
// none of it, so every path handed to the system goes through SystemPath
// first.
#pragma once
#include <string>
#include <string_view>

namespace Platform {
// The lexical form of a path: "." components dropped, a name followed by
// ".." dropped with it; a ".." with no name before it to climb over is
// kept, as are the separators as written and a root, drive or server in
// front. A path that folds away entirely becomes ".". Nothing on disk is
// looked at (a link is not followed before its "..").
bool           HasDotParts(std::u16string_view path); // a "." or ".." component: only such a path can fold
bool           HasDotParts(std::string_view path);
std::u16string FoldPath(std::u16string_view path);
std::string    FoldPath(std::string_view path);

// UTF-8 system path: backslashes become slashes, the path is folded and,
// while case-insensitive resolution is on, each component missing as written
// is matched against the folder's entries ignoring case. Components that do not exist at all are kept
// as written (so the path can still be created).
std::string SystemPath(std::u16string_view path);
std::string SystemPath(std::string_view utf8_path);

// On by default.
void SetCaseInsensitivePaths(bool on);
bool CaseInsensitivePaths();

// A path beginning with "/" (or "\") is a full path on this platform.
bool IsFullSystemPath(std::u16string_view path);
} // namespace Platform
