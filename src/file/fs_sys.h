// Between the engine's file-system functions and the platform layer (used by
// the file-system sources only).
#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "file/file_info.h"
#include "platform/fs.h"

namespace MV {
inline std::u16string_view SysView(const Str& s) { return std::u16string_view(s(), size_t(s.length())); }
inline Str FromSys(const std::u16string& s) { return Str(s.c_str()); }

// Seconds since 1970-01-01 to the calendar, and back.
constexpr I64 UNIX_EPOCH_SECONDS = I64(719528) * 86400;
DateTime TimeFromUnix(I64 seconds);

// The record for what a platform look-up found.
void SetFileInfo(FileInfo& info, const Platform::FileStat& st);

// Full on this system too: a name with a drive, a remote name, or one that
// starts at the root ("/").
Bool FullSysPath(const Str& name);

// Where a file or folder lies on disk (device, node): links and other
// spellings of one object give the same id.
typedef std::pair<U64, U64> DiskId;
Bool GetDiskId(const Str& name, DiskId& id); // false when nothing is there

// The same file or folder on disk (same device and node), both existing.
Bool SameDiskObject(const Str& a, const Str& b);
// The same name (exact case, either separator) or the same folder on disk.
Bool SameFolder(const Str& a, const Str& b);
// `to` is `from` or lies inside it: by the names, or because some existing
// folder on the way up from `to` is `from` on disk (other spellings, links).
Bool SameOrInside(const Str& to, const Str& from);
} // namespace MV
