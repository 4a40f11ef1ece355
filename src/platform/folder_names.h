// Case-insensitive name lookup inside one folder, for SystemPath.
// Listing a folder for every name that is not there as written makes creating
// many files in one folder quadratic, so listings are kept per folder and kept
// current from the kernel's change notifications (inotify), whichever process
// makes the change. Folders on file systems whose changes may come from
// elsewhere (network, FUSE, overlays) are listed afresh every time.
#pragma once
#include <string>
#include <string_view>

namespace Platform {
// The entry of `folder` ("." for the current one) whose name equals `name`
// ignoring case; "" when there is none. Where several entries match, the first
// the system lists is taken.
std::string FindNameNoCase(const std::string& folder, std::string_view name);

// Folders whose listing is kept right now (for tests).
int CachedFolderCount();
} // namespace Platform
