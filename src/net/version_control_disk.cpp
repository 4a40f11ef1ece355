/*
 * Moves whole files between the disk and a File in pieces of 65536 bytes, and makes element
 * folders or accepts those already there.
 */
#include "net/version_control_disk.h"

#include <string_view>

#include "file/file.h"
#include "file/fs.h"
#include "platform/file_handle.h"
#include "platform/fs.h"

namespace MV {
namespace {
constexpr Int PIECE = 65536; // bytes moved at a time

std::u16string_view View(const Str& s) { return std::u16string_view(s(), size_t(s.length())); }
} // namespace

Str VcVersionFile(const Str& dir, const DateTime& time) { return dir + u'/' + time.asFileName(true); }

Bool VcMakeDir(const Str& dir, Bool* created) {
  Bool made = FCreateDir(dir);
  if (created) *created = made;
  if (made) return true;
  Platform::FileStat st;
  return Platform::Stat(View(dir), st) && st.kind == Platform::FILE_KIND_DIR && !st.link;
}

Bool VcReadFile(const Str& name, File& out) {
  Int fd = Platform::FileOpen(View(name), Platform::FILE_ACCESS_READ);
  if (fd < 0) return false;
  Byte buf[PIECE];
  Bool ok = true;
  for (;;) {
    I64 n = Platform::FileRead(fd, buf, PIECE);
    if (n < 0 || (n > 0 && !out.put(buf, Int(n)))) ok = false;
    // A short piece is the end or an error. A file of exactly 65536 bytes takes a second read,
    // which gives 0 and ends the loop.
    if (n < PIECE) break;
  }
  Platform::FileClose(fd);
  return ok;
}

Bool VcWriteFile(const Str& name, File& data) {
  Int fd = Platform::FileOpen(View(name), Platform::FILE_ACCESS_WRITE);
  if (fd < 0) return false;
  Byte buf[PIECE];
  Bool ok = true;
  while (ok && data.left() > 0) {
    Int n = data.left() < PIECE ? Int(data.left()) : PIECE;
    ok = data.get(buf, n) && Platform::FileWrite(fd, buf, n);
  }
  // A failed close fails the write as well, and &= keeps an earlier failure. The handle is closed
  // before the partial file is deleted.
  ok &= Platform::FileClose(fd);
  if (!ok) FDel(name);
  return ok;
}
} // namespace MV
