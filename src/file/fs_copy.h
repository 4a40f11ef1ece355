// Copying and comparing files and folder trees, and replacing a file safely.
// The copy buffer: the caller's `buf` of `buf_size` bytes, else one made for
// the call (`buf_size` bytes, or 2 MiB when `buf_size` is 0 or less).
#pragma once
#include "base/date_time.h"
#include "base/str.h"

namespace MV {
struct File;
struct Pak;
struct PakFile;
struct Secure;

// Copies one file (from the paks or the disk) to a disk file, deciphering
// with `src_secure` and enciphering with `dest_secure`; the copy gets the
// source's modification time and read-only attribute. A file copied onto
// itself is left alone: true only when both ciphers are the same pointer.
// With `overwrite` false an existing `dest` makes it fail.
Bool FCopy(const Str& src, const Str& dest, Int buf_size = 0, Ptr buf = null, Bool overwrite = true,
           Secure* src_secure = null, Secure* dest_secure = null);
// Copies a folder tree into `dest` (created when missing); goes on after a
// failed element and is true only when every copy succeeded. False when
// `src` is not a folder or `dest` lies inside it.
Bool FCopyDir(const Str& src, const Str& dest, Int buf_size = 0, Ptr buf = null, Bool overwrite = true,
              Secure* src_secure = null, Secure* dest_secure = null);
// Writes one pak entry to disk: a file, or a folder (made one level deep)
// with everything below it. Removed markers count as done. With `overwrite`
// false an existing file is kept and counts as done. Files get the entry's
// modification time. Entries whose names would lead out of `dest` ("", ".",
// "..", or with a separator) are not written and count as failures. Goes on
// after a failure; true when everything succeeded.
Bool FCopy(const Pak& pak, const PakFile& file, const Str& dest, Int buf_size = 0, Ptr buf = null,
           Bool overwrite = true, Secure* dest_secure = null);
// Extracts a whole pak into the folder `dest` (created as needed).
Bool FCopy(const Pak& pak, const Str& dest, Int buf_size = 0, Ptr buf = null, Bool overwrite = true,
           Secure* dest_secure = null);
// Same size and bytes (the paks first, then the disk); false when either
// cannot be opened.
Bool FEqual(const Str& a, const Str& b, Int buf_size = 0, Ptr buf = null, Secure* a_secure = null,
            Secure* b_secure = null);
// Replaces `dest` with the rest of `src` through the file dest + temp_suffix,
// moved over `dest` once complete, so that readers see either the old or the
// whole new file. `time` (when given) becomes its modification time; a
// read-only `dest` stays read-only. False on failure (also for an empty
// suffix), `dest` then unchanged and a temporary file this call made gone
// (WriteReplace does the replacing).
Bool SafeOverwrite(File& src, const Str& dest, const DateTime* time, const Str& temp_suffix);
} // namespace MV
