// Numbered file handles in binary mode, the form in which the engine's File
// stream reaches disk files. No sharing locks are taken.
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/call_log.h"

namespace Platform {
enum FileAccess {
  FILE_ACCESS_READ,   // existing file, read only
  FILE_ACCESS_WRITE,  // created or truncated, write only
  FILE_ACCESS_APPEND, // opened or created for writing, contents kept
};

// -1 on failure. New files are created readable and writable (0666 & umask).
int     FileOpen  (std::u16string_view path, FileAccess access);
// Bytes read: fewer than asked only at the end of the file; -1 on error.
int64_t FileRead  (int fd, void* data, int64_t size);
// True when every byte was written.
bool    FileWrite (int fd, const void* data, int64_t size);
// Absolute seek; the new position or -1.
int64_t FileSeek  (int fd, int64_t pos);
int64_t FileLength(int fd); // -1 on error
bool    FileClose (int fd);

// Tests make the next calls fail through this table: "FileWrite" fails
// with errno set to the given result (ENOSPC: a full disk) and writes
// nothing.
FaultTable& FileFaults();
} // namespace Platform
