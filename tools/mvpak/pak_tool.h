// The work of mvpak (create a pak from a folder, list a pak, extract one),
// kept apart from the argument parsing so that the tests can drive it.
#pragma once
#include "base/str.h"
#include "misc/compress.h"

namespace MV {
struct Pak;

// Writes the pak `pak_name` from everything under `folder`: the folder's
// content becomes the root entries. Symbolic links to folders are not
// followed. On failure `error` says why.
Bool PakFolder(const Str& folder, const Str& pak_name, COMPRESS_TYPE compress, Int level, Bool set_crc, Str& error);

// One line per entry in table order: flags (D folder, C compressed, R
// removed), size, stored size, CRC-32, modification time, full path.
Str PakListing(const Pak& pak);

// Writes the pak's folders and files under `folder`. An entry whose path
// could reach outside it (a ".." or "." component, an empty component, an
// absolute path or a drive) is refused: skipped and named in `refused`.
// False with `error` when an entry cannot be read or written.
Bool PakExtract(const Pak& pak, const Str& folder, Str& refused, Str& error);

// A path of one or more components separated by "/" or "\" that stays below
// the folder it is joined to.
Bool PakSafePath(const Str& path);
} // namespace MV
