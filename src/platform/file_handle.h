// Numbered file handles in binary mode, the form in which the engine's File
// stream reaches disk files. No sharing locks are taken.
//
// For tests: a fault table makes the next calls of a function fail as the
// system would (FileOpen -1, FileRead -1, FileWrite and FileClose false, and
// nothing written; a faulted FileClose still closes the handle).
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
// The same, also giving the length of a file opened for reading or appending
// (0 for writing) from the one look at it that opening takes.
int     FileOpen  (std::u16string_view path, FileAccess access, int64_t& length);
// Opens an existing file for reading as FileOpen does, reading its first
// bytes into `data` (up to `size`) at once, so that a file shorter than that
// costs no separate look at its length: `got` is how many came (0 when the
// read failed; later reads try again), `length` the file's length (known from
// a read that came back short, which met the end; else asked of the file).
// A folder fails as in FileOpen.
int     FileOpenRead(std::u16string_view path, void* data, int64_t size, int64_t& got, int64_t& length);
// Its two steps, so that the room can be had once the file is open: the
// opening (-1 on failure), then the first read (false for a folder; the
// handle stays open for the caller to close).
int     FileOpenReading(std::u16string_view path);
bool    FileReadFirst(int fd, void* data, int64_t size, int64_t& got, int64_t& length);
// Bytes read: fewer than asked only at the end of the file; -1 on error.
int64_t FileRead  (int fd, void* data, int64_t size);
// True when every byte was written.
bool    FileWrite (int fd, const void* data, int64_t size);
// Absolute seek; the new position or -1.
int64_t FileSeek  (int fd, int64_t pos);
int64_t FileLength(int fd); // -1 on error
bool    FileClose (int fd);

// Tests make the next calls of "FileOpen", "FileRead", "FileWrite" or
// "FileClose" fail through this table, with errno set to the armed result
// (ENOSPC: a full disk; EIO when the result is 0).
FaultTable& FileFaults();
} // namespace Platform
