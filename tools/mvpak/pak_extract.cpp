// mvpak extract: every entry written below the target folder, each file
// checked against the CRC-32 the pak holds for it; nothing half-written is
// left behind.
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "base/crc32.h"
#include "base/path.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "pak_tool.h"
#include "platform/file_handle.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/utf.h"
#include "tool_text.h"

namespace MV {
namespace {
constexpr Int COPY_STEP = 1 << 20;

// Every folder of the system path, as far as it goes; false with errno set
// when one cannot be made (or is a file).
bool MakeDirs(const std::string& path) {
  for (size_t at = 1; at <= path.size(); at++) {
    if (at < path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    struct stat st;
    if (stat(part.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
      }
    } else if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      return false;
    }
  }
  return true;
}

void AddLine(Str& list, const std::string& line) {
  list.line();
  list += FromUtf8(line);
}

// A folder entry, or one that has entries below it: made, not written.
bool IsFolder(const PakFile& e) { return (e.flags & PAK_FILE_FOLDER) || e.childrenNum > 0; }
} // namespace

Bool PakSafePath(const Str& path) {
  if (!path.is()) return false;
  Str part;
  for (Int i = 0, first = 1; i <= path.length(); i++) {
    Char c = path[i];
    if (c && !IsSlash(c)) {
      part += c;
      continue;
    }
    // An empty component also catches a leading separator (an absolute path).
    if (!part.is() || Equal(part(), u".") || Equal(part(), u"..")) return false;
    if (first && (IsDrive(part) || (part.length() >= 2 && part[1] == ':'))) return false;
    first = 0;
    part.clear();
  }
  return true;
}

Bool PakExtract(const Pak& pak, const Str& folder, PakToolReport& report, Str& error, PakProgress* progress) {
  report = PakToolReport();
  if (progress) {
    Int files = 0;
    I64 bytes = 0;
    for (Int i = 0; i < pak.files(); i++) {
      const PakFile& e = pak.file(i);
      if (!(e.flags & PAK_FILE_REMOVED) && !IsFolder(e)) files++, bytes += e.dataSize;
    }
    progress->files = progress->bytes = 0;
    progress->totalFiles = files;
    progress->totalBytes = bytes;
  }
  std::string top = Platform::SystemPath(View(folder));
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  if (!MakeDirs(top)) {
    error = FromUtf8("can't create '" + top + "': " + SystemReason());
    return false;
  }
  File              src; // one handle for every entry
  std::vector<Byte> buf(COPY_STEP);
  static std::string partial; // the file being written, for an interrupt
  // The paths written so far: a later entry of one of them is not written,
  // so that no file reported is replaced, and none is removed when the
  // later entry turns out damaged.
  std::unordered_set<std::string> written_paths;
  for (Int i = 0; i < pak.files(); i++) {
    const PakFile& e = pak.file(i);
    if (e.flags & PAK_FILE_REMOVED) continue;
    Str         rel = pak.fullName(i);
    std::string shown = Slashed(rel);
    if (!PakSafePath(rel)) {
      report.refused.line();
      report.refused += rel;
      continue;
    }
    // A lone surrogate has no UTF-8 form: written as U+FFFD, the name could
    // land on another entry's path.
    if (!Platform::PairedUtf16(View(rel))) {
      AddLine(report.damaged, shown + ": its name holds an unpaired surrogate, which no file name can");
      continue;
    }
    std::string path = (top == "/" ? "" : top) + "/" + shown;
    bool        dir = IsFolder(e);
    if (!dir && written_paths.count(path)) {
      AddLine(report.damaged, shown + ": a second entry of this path (the first one is kept)");
      continue;
    }
    if (!MakeDirs(dir ? path : ToolFile::Parent(path))) {
      error = FromUtf8("can't create '" + (dir ? path : ToolFile::Parent(path)) + "': " + SystemReason());
      return false;
    }
    if (dir) continue;
    if (!src.readTry(pak, e)) {
      AddLine(report.damaged, shown + ": its data cannot be read from the pak");
      continue;
    }
    // Opened as written: the engine's own opening would match another
    // file of the same name but for case.
    int fd;
    do fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      error = FromUtf8("can't write '" + path + "': " + SystemReason());
      return false;
    }
    partial = path;
    PakToolPartialFile = partial.c_str();
    CRC32 crc;
    I64   written = 0;
    bool  short_read = false, write_failed = false;
    while (src.left() > 0) {
      Int want = src.left() < COPY_STEP ? Int(src.left()) : COPY_STEP, got = src.getReturnSize(buf.data(), want);
      crc.update(buf.data(), got);
      errno = 0;
      if (got > 0 && !Platform::FileWrite(fd, buf.data(), got)) {
        write_failed = true;
        break;
      }
      written += got;
      if (got < want) {
        short_read = true;
        break;
      }
    }
    int write_error = errno;
    if (!Platform::FileClose(fd) && !write_failed) write_failed = true, write_error = errno;
    bool damaged = short_read || (e.dataCrc32 && crc() != e.dataCrc32);
    if (write_failed || damaged) std::remove(path.c_str());
    PakToolPartialFile = null;
    if (write_failed) {
      error = FromUtf8("can't write '" + path + "': " + SystemReason(write_error));
      return false;
    }
    if (damaged) {
      char what[96];
      if (short_read) std::snprintf(what, sizeof(what), "its data end early in the pak");
      else std::snprintf(what, sizeof(what), "CRC-32 mismatch (stored %08X, computed %08X)", e.dataCrc32, crc());
      AddLine(report.damaged, shown + ": " + what);
      continue;
    }
    written_paths.insert(path);
    report.files++;
    report.bytesIn += e.dataSizeStored;
    report.bytesOut += written;
    if (progress) progress->files++, progress->bytes += written;
    if (e.modifyTime.valid())
      Platform::SetModifyTime(Platform::ToUtf16(path), e.modifyTime.seconds() - UNIX_EPOCH_SECONDS, 0);
  }
  return true;
}

Bool PakExtract(const Pak& pak, const Str& folder, Str& refused, Str& error) {
  PakToolReport report;
  Bool          ok = PakExtract(pak, folder, report, error);
  refused = report.refused;
  if (ok && report.damaged.is()) {
    error = report.damaged;
    return false;
  }
  return ok;
}
} // namespace MV
