// The work of mvpak (create a pak from a folder, list a pak, extract one),
// kept apart from the argument parsing so that the tests can drive it.
// Messages name disk paths as the system does (forward slashes) and give
// the system's reason for a failure.
#pragma once
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "base/str.h"
#include "misc/compress.h"

namespace MV {
struct Pak;
struct PakProgress;

// The options of create: -c <method>, -l <level>, --crc, --stop-on-error.
struct PakCreateOptions {
  COMPRESS_TYPE compress = COMPRESS_NONE;
  Int           level = 9;
  Bool          crc = false;
  Bool          stopOnError = false; // an unreadable file or folder fails the whole creation
};
// False with what was wrong (an unknown option or method, a level that is
// not a whole number from 0 to 9, a missing value).
Bool ParsePakCreateOptions(const std::vector<std::string>& args, PakCreateOptions& options, std::string& error);

// What a create or an extract did, for its summary line.
struct PakToolReport {
  Int files = 0;    // files packed or written
  I64 bytesIn = 0;  // create: the files' bytes; extract: the entries' bytes
  I64 bytesOut = 0; // create: the pak's size; extract: the bytes written
  Int skipped = 0;  // links to nothing and link loops left out (create)
  Str warnings;     // one line each
  Str unreadable;   // create: files and folders left out because they cannot be read, one a line with the reason
  Str refused;      // extract: entries whose path could reach outside the target, one a line
  Str damaged;      // extract: entries not written (data not matching their CRC-32, a name no file can
                    // have, a second entry of one path), one a line with the reason
};

// Writes the pak `pak_name` from everything under `folder`: the folder's
// content becomes the root entries, each file read from disk only while its
// entry is written. Symbolic links are followed alike to folders and files;
// a link to nothing, or to a folder it lies in, is left out with a warning.
// Refused before anything is written, each problem named on its own line
// of `error`: names that differ only in case in one folder (the pak could
// keep only one), names holding "\" (the pak's separator), a first
// component that extraction would take for a drive, and names that are not
// valid UTF-8. The pak itself (and its temporary file) is never packed into
// itself. The pak's own path is checked before any work: an existing
// folder in its place, or a folder it cannot be written in, fails at once.
// A file or folder that cannot be read is left out and named, with the
// system's reason, in `report.unreadable` (the rest is packed), unless
// `stopOnError` makes it fail the creation. On failure no pak is left.
// `progress`, when given, follows the writing.
Bool PakFolder(const Str& folder, const Str& pak_name, const PakCreateOptions& options, PakToolReport& report,
               Str& error, PakProgress* progress = null);
Bool PakFolder(const Str& folder, const Str& pak_name, COMPRESS_TYPE compress, Int level, Bool set_crc,
               PakToolReport& report, Str& error);
Bool PakFolder(const Str& folder, const Str& pak_name, COMPRESS_TYPE compress, Int level, Bool set_crc, Str& error);

// One line per entry in table order: flags (D folder, C compressed, R
// removed), size, stored size, CRC-32, modification time, full path.
Str PakListLine(const Pak& pak, Int i);
// Writes the lines one by one (UTF-8), so that any number of entries lists
// in linear time.
void PakList(const Pak& pak, std::FILE* out);
Str  PakListing(const Pak& pak); // all the lines as one text

// Writes the pak's folders and files under `folder`. An entry whose path
// could reach outside it (a ".." or "." component, an empty component, an
// absolute path or a drive) is refused: skipped and named in `refused`. An
// entry whose data do not match the CRC-32 the pak holds for it is not left
// on disk and is named in `damaged`, as are an entry whose name holds an
// unpaired surrogate (no file name can) and a second entry of a path already
// written (the first file stays). False with `error` when an entry cannot
// be read or written; the file being written is then removed. `progress`,
// when given, gets the files and bytes to write first (totalFiles,
// totalBytes), then follows the writing (files, bytes).
Bool PakExtract(const Pak& pak, const Str& folder, PakToolReport& report, Str& error, PakProgress* progress = null);
Bool PakExtract(const Pak& pak, const Str& folder, Str& refused, Str& error);

// A path of one or more components separated by "/" or "\" that stays below
// the folder it is joined to.
Bool PakSafePath(const Str& path);

// Why the pak `name` cannot be loaded: the system's reason for a file that
// cannot be opened, else what is wrong with its bytes.
std::string PakLoadFailure(const Str& name);

// "12/340 files, 1.5 of 20.0 MB": a progress line's text.
std::string PakProgressText(const PakProgress& progress);

// The file being written that an interrupted run must remove (the pak's
// temporary file, or the file being extracted), as a system path; null
// when there is none.
extern std::atomic<const char*> PakToolPartialFile;
// From now on SIGINT and SIGTERM remove that file, then end the program as
// the signal would have.
void PakToolCatchInterrupts();
} // namespace MV
