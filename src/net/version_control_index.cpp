/*
 * Turns history records into bytes and back, and reads and writes an element's index with them.
 * Both readers load the file, or its start, into memory, check the head with OpenIndex and pass
 * records through ReadRecord, which brings the older form to the present one. VcReadIndex needs
 * every record to be good, while VcReadNewest looks at the first alone, so a bad later record
 * fails one and not the other. Writing builds the present form in memory before the file is
 * replaced.
 */
#include "net/version_control_index.h"

#include <climits>
#include <string_view>

#include "base/mems.h"
#include "file/file_info.h"
#include "file/fs_copy.h"
#include "net/version_control_wire.h"
#include "platform/file_handle.h"

namespace MV {
namespace {
constexpr UInt INDEX_VERSION = 1;
constexpr Int  RECORD_V0 = 56; // flags, padding, user, padding, time
constexpr Int  USER_BYTES = VersionControl::History::USER_ELMS * 2;

void PutTime(Byte* p, const DateTime& t) {
  p[0] = t.second;
  p[1] = t.minute;
  p[2] = t.hour;
  p[3] = t.day;
  p[4] = t.month;
  p[5] = p[6] = p[7] = 0;
  // The year is copied as it lies in memory, so its byte order is the machine's; GetTime reads it
  // back the same way.
  std::memcpy(p + 8, &t.year, 4);
}

DateTime GetTime(const Byte* p) {
  DateTime t;
  t.second = p[0];
  t.minute = p[1];
  t.hour = p[2];
  t.day = p[3];
  t.month = p[4];
  std::memcpy(&t.year, p + 8, 4);
  return t;
}

void GetUser(VersionControl::History& h, const Byte* p) {
  std::memcpy(h.user, p, USER_BYTES);
  // end stops at 19 at the latest, so the last unit is always zeroed and userName() finds a
  // terminator even when the stored bytes have none.
  Int end = 0;
  while (end < VersionControl::History::USER_ELMS - 1 && h.user[end]) end++;
  for (Int i = end; i < VersionControl::History::USER_ELMS; i++) h.user[i] = 0;
}
} // namespace

// --- History ----------------------------------------------------------------------------

VersionControl::History& VersionControl::History::setUser(const Str& name) {
  for (Int i = 0; i < USER_ELMS; i++) user[i] = i < USER_ELMS - 1 ? name[i] : Char(0);
  return *this; // name[i] is 0 past its end, and so is everything after it
}

Str VersionControl::History::userName() const { return Str(user); }

void VersionControl::History::save(Byte* out) const {
  out[0] = flags;
  out[1] = 0;
  std::memcpy(out + 2, user, USER_BYTES);
  out[42] = out[43] = 0;
  PutTime(out + 44, time);
  PutTime(out + 56, modifyTime);
}

void VersionControl::History::load(const Byte* in) {
  flags = in[0];
  GetUser(*this, in + 2);
  time = GetTime(in + 44);
  modifyTime = GetTime(in + 56);
}

Bool VersionControl::History::save(File& f) const {
  Byte raw[SIZE];
  save(raw);
  return f.put(raw, SIZE);
}

Bool VersionControl::History::load(File& f) {
  Byte raw[SIZE];
  if (f.left() < SIZE || !f.get(raw, SIZE)) return false;
  load(raw);
  return true;
}

// --- index ------------------------------------------------------------------------------

namespace {
// The first `limit` bytes of the index (all of it for a negative limit)
// and the file's whole size. Read straight, without a File's disk buffer:
// indexes are small and read often.
Bool LoadIndex(const Str& dir, Mems<Byte>& bytes, I64 limit, I64& size) {
  Str name = dir + u"/index";
  Int fd = Platform::FileOpen(std::u16string_view(name(), size_t(name.length())), Platform::FILE_ACCESS_READ);
  if (fd < 0) return false;
  size = Platform::FileLength(fd);
  I64  n = limit >= 0 && limit < size ? limit : size;
  // The buffer's count is an Int, so a longer read is refused before the cast; a negative length
  // fails here too.
  Bool ok = size >= 0 && n <= INT_MAX;
  if (ok) {
    bytes.setNum(Int(n));
    ok = Platform::FileRead(fd, bytes.data(), n) == n;
  }
  Platform::FileClose(fd);
  return ok;
}

// Reads the index's head: the form and a count that the file can hold;
// `size` is then the form's record size.
Bool OpenIndex(I64 file_size, File& f, UInt& version, Int& count, Int& size) {
  VcReader r(f);
  version = r.uintV();
  count = r.i32();
  if (!r.ok() || version > INDEX_VERSION) return false;
  size = version ? VersionControl::History::SIZE : RECORD_V0;
  // Measured against the whole file, not the bytes loaded: 100 records of form 1 need 6800 bytes
  // after the head, far more than VcReadNewest loads. The product is taken in I64 so that a huge
  // count cannot overflow.
  return count >= 0 && I64(count) * size <= file_size - f.pos();
}

// The next record; false when its times are out of range.
Bool ReadRecord(const Str& dir, File& f, UInt version, Int size, VersionControl::History& h) {
  Byte raw[VersionControl::History::SIZE];
  if (!f.get(raw, size)) return false;
  if (version) {
    h.load(raw);
  } else {
    h = VersionControl::History();
    h.flags = raw[0];
    GetUser(h, raw + 2);
    h.time = GetTime(raw + 44);
    // Form 0 ends with the time, at byte 55. The modify time is taken from the version file's
    // date; a removal, or a version whose file is not found, keeps the record's own time.
    h.modifyTime = h.time;
    FileInfo version_file;
    if (!h.removed() && version_file.get(VcVersionFile(dir, h.time)) && version_file.type == FSTD_FILE)
      h.modifyTime = version_file.modifyTimeUTC;
  }
  return VersionControl::ValidTime(h.time) && VersionControl::ValidTime(h.modifyTime);
}
} // namespace

Bool VcReadIndex(const Str& dir, Memc<VersionControl::History>& history) {
  history.clear();
  Mems<Byte> bytes;
  I64        file_size;
  if (!LoadIndex(dir, bytes, -1, file_size)) return false;
  File f(bytes.data(), UInt(bytes.elms()));
  UInt version;
  Int  n, size;
  if (!OpenIndex(file_size, f, version, n, size)) return false;
  history.setNum(n);
  // One bad record empties the whole list, so a caller never gets part of a history.
  for (Int i = 0; i < n; i++)
    if (!ReadRecord(dir, f, version, size, history[i])) return history.clear(), false;
  return true;
}

Bool VcReadNewest(const Str& dir, VersionControl::History& newest) {
  Mems<Byte> bytes;
  I64        file_size;
  // At most 77 bytes: up to 5 for the form, 4 for the count and one record of the larger form.
  if (!LoadIndex(dir, bytes, 5 + 4 + VersionControl::History::SIZE, file_size)) return false;
  File f(bytes.data(), UInt(bytes.elms()));
  UInt version;
  Int  n, size;
  return OpenIndex(file_size, f, version, n, size) && n > 0 && ReadRecord(dir, f, version, size, newest);
}

Bool VcWriteIndex(const Str& dir, const Memc<VersionControl::History>& history) {
  File f;
  f.writeMem();
  f.cmpUIntV(INDEX_VERSION).putInt(history.elms());
  for (Int i = 0; i < history.elms(); i++) history[i].save(f);
  f.pos(0);
  return SafeOverwrite(f, dir + u"/index", null, u"@new");
}
} // namespace MV
