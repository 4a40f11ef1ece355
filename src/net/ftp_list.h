// The FTP client's readers of server text: directory listings (names, and
// the Unix long form), the PASV reply's port and the PORT command's text.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "file/file_info.h"

namespace MV {
struct SockAddr;

// One entry of a long listing: kind (FSTD_DIR, FSTD_FILE, FSTD_LINK), size,
// modification time (seconds 0; either the hour and minute or the year) and
// the name (a link's keeps its " -> target").
struct FtpFile : FileInfo {
  Str name;
};

// The lines of a listing: split at "\n", a "\r" before it dropped.
// Names: every line but empty ones, "." and ".." and those holding a NUL byte.
void FtpListNames(const Char8* data, Int size, Memc<Str>& names);
// Files: the lines of a Unix long listing that parse; others are skipped
// (a name holding a NUL byte does not parse).
void FtpListFiles(const Char8* data, Int size, Memc<FtpFile>& files);
// One line of a long listing (without its line end); false to skip it.
Bool FtpListLine(const Char8* line, Int length, FtpFile& file);

// The port of a PASV reply: six numbers of at most 255 after "(", each
// ended by one character; the port is the fifth × 256 + the sixth. The four
// address numbers are read but not used. False for anything else.
Bool FtpPasvPort(const Char8* reply, Int& port);
// "PORT a,b,c,d,p1,p2" for a local address and port.
Str8 FtpPortCommand(const SockAddr& local, Int port);
} // namespace MV
