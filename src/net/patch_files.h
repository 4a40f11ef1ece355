// The patcher's server files, read from what a download delivered: the
// index, the hash list, the installer description and the entry files. Each
// reader takes any bytes and fails on anything but its own form.
#pragma once
#include "net/patcher.h"

namespace MV {
// An index decompresses to at most this many bytes (a header of about a
// million entries); a larger announcement is refused before any work.
constexpr Int PATCH_INDEX_MAX = 256 << 20;

// The entry's place below the patch folder: every component of its full
// path in lower case, the last one after "f-", the folders after "d-",
// joined by "/" (Data\Images\Logo.gfx: d-data/d-images/f-logo.gfx).
Str PatchEntryPath(const Pak& index, Int i);

// The index: deciphered through the cipher, decompressed from the
// container, a pak header of any version. The names of its entries become
// paths the caller writes to, so a name that is empty, "." or "..", holds a
// separator, a ":" (a drive) or a control character fails the whole index.
Bool PatchIndexRead(CPtr data, Int size, Secure* cipher, Pak& index);

// The hash list: lines of 64 hexadecimal digits, a blank and an entry's full
// path (UTF-8, either separator, case ignored; line ends LF or CR LF; empty
// lines skipped). A malformed line, or two lines giving one entry different
// hashes, fails the list; lines for paths the index lacks are ignored.
Bool PatchHashesRead(CPtr data, Int size, const Pak& index, PatchHashes& hashes);

// The installer description: an XML text with a root node "Version" whose
// parameters, where present, are "Size" (decimal, not negative), "CRC32"
// (1 to 8 hexadecimal digits, no prefix), "ModifyTimeUTC" (a date as
// DateTime::fromText reads it) and "SHA256" (64 hexadecimal digits). A
// malformed one fails.
Bool InstallerInfoRead(CPtr data, Int size, Patcher::InstallerInfo& info);

// The downloaded bytes of entry i into `out` when they pass every check:
// the stored size, the SHA-256 of the bytes as they came when the server
// publishes hashes (an entry without a line fails), then deciphered and, for
// a compressed entry, decompressed to exactly the data size, and the CRC-32
// when the index gives one. `out` is at position 0.
Bool PatchEntryRead(const Pak& index, Int i, CPtr data, Int size, Secure* cipher, const PatchHashes& hashes, File& out);

void Sha256(CPtr data, Int size, Byte out[32]);
} // namespace MV
