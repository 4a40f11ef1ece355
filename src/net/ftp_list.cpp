/*
 * Turns the text an FTP server sends into names, file entries and a port number, and builds the
 * PORT command. Lines cuts a listing into lines and hands each to a callback, which either filters
 * it as a name or passes it to FtpListLine. That parser moves one position through the line with
 * Field, so the columns have to be read in their order. Listings come with a length and may hold
 * NUL bytes, while a PASV reply is read up to its terminator.
 */
#include "net/ftp_list.h"

#include "net/sock_addr.h"

namespace MV {
namespace {
Bool FtpDigit(Char8 c) { return c >= '0' && c <= '9'; }

// Calls f(line, length) for every line.
template <typename F> void Lines(const Char8* data, Int size, F f) {
  Int start = 0;
  // Runs one step past the data so that a last line without a line end is delivered too: "a\r\nb"
  // gives "a" and "b".
  for (Int i = 0; i <= size; i++) {
    if (i < size && data[i] != '\n') continue;
    if (i == size && start == size) break; // nothing after the last line end
    Int end = i;
    if (i < size && end > start && data[end - 1] == '\r') end--;
    f(data + start, end - start);
    start = i + 1;
  }
}

Bool Dots(const Char8* t, Int n) { return (n == 1 && t[0] == '.') || (n == 2 && t[0] == '.' && t[1] == '.'); }

// No system's file names hold a NUL byte; a name that does is not one (and
// would end early as a text, down to an empty one).
Bool HasNul(const Char8* t, Int n) {
  for (Int i = 0; i < n; i++)
    if (!t[i]) return true;
  return false;
}

// The next field after spaces: [start, end); false at the end of the line.
Bool Field(const Char8* t, Int n, Int& pos, Int& start, Int& end) {
  while (pos < n && t[pos] == ' ') pos++;
  if (pos >= n) return false;
  start = pos;
  while (pos < n && t[pos] != ' ') pos++;
  end = pos;
  return true;
}

// Leading digits of [start, end), saturating.
U64 Number(const Char8* t, Int start, Int end) {
  U64 v = 0;
  // The bound leaves room for one more digit of up to 9. Once saturated, the value stays above the
  // bound and so stays saturated.
  for (Int i = start; i < end && FtpDigit(t[i]); i++) v = v > (~U64(0) - 9) / 10 ? ~U64(0) : v * 10 + U64(t[i] - '0');
  return v;
}

Char8 Lower(Char8 c) { return c >= 'A' && c <= 'Z' ? Char8(c + 32) : c; }
} // namespace

void FtpListNames(const Char8* data, Int size, Memc<Str>& names) {
  names.clear();
  Lines(data, size, [&](const Char8* line, Int n) {
    if (n <= 0 || Dots(line, n) || HasNul(line, n)) return;
    Str8 s;
    for (Int i = 0; i < n; i++) s += line[i];
    names.New() = s;
  });
}

void FtpListFiles(const Char8* data, Int size, Memc<FtpFile>& files) {
  files.clear();
  Lines(data, size, [&](const Char8* line, Int n) {
    FtpFile f;
    if (FtpListLine(line, n, f)) files.New() = f;
  });
}

Bool FtpListLine(const Char8* t, Int n, FtpFile& file) {
  file = FtpFile();
  if (n <= 0) return false;
  switch (t[0]) {
    case '-': file.type = FSTD_FILE; break;
    case 'd': file.type = FSTD_DIR; break;
    case 'l': file.type = FSTD_LINK; break;
    default: return false;
  }
  Int pos = 0, s, e;
  for (Int skip = 0; skip < 4; skip++) // permissions, links, owner, group
    if (!Field(t, n, pos, s, e)) return false;
  if (!Field(t, n, pos, s, e)) return false;
  U64 size = Number(t, s, e);
  // Capped at the largest signed value, so a huge size cannot turn negative.
  file.size = size > U64(0x7FFFFFFFFFFFFFFF) ? 0x7FFFFFFFFFFFFFFF : Long(size);
  // The length test also guards the three characters compared below.
  if (!Field(t, n, pos, s, e) || e - s < 3) return false;
  static const char Months[12][4] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  Int month = 0;
  for (Int m = 0; m < 12 && !month; m++)
    if (Lower(t[s]) == Months[m][0] && Lower(t[s + 1]) == Months[m][1] && Lower(t[s + 2]) == Months[m][2]) month = m + 1;
  if (!month) return false;
  DateTime& d = file.modifyTimeUTC;
  d.month = Byte(month);
  if (!Field(t, n, pos, s, e)) return false;
  // Capped rather than cut to a byte, where 257 would become 1.
  d.day = Byte(Number(t, s, e) > 255 ? 255 : Number(t, s, e));
  if (!Field(t, n, pos, s, e)) return false;
  Int colon = -1;
  for (Int i = s; i < e; i++)
    if (t[i] == ':') colon = i;
  // "12:30" sets hour and minute and leaves the year at its initial value; "2020" sets only the
  // year.
  if (colon >= 0) {
    U64 h = Number(t, s, colon), m = Number(t, colon + 1, e);
    d.hour = Byte(h > 255 ? 255 : h);
    d.minute = Byte(m > 255 ? 255 : m);
  } else {
    U64 y = Number(t, s, e);
    d.year = Int(y > 0x7FFFFFFF ? 0x7FFFFFFF : y);
  }
  if (pos >= n) return false; // no space after the time or year: no name
  while (pos < n && t[pos] == ' ') pos++;
  // The name is the whole rest of the line, so spaces inside it are kept.
  Int name = n - pos;
  if (name <= 0 || Dots(t + pos, name) || HasNul(t + pos, name)) return false;
  Str8 s8;
  for (Int i = pos; i < n; i++) s8 += t[i];
  file.name = s8;
  return true;
}

Bool FtpPasvPort(const Char8* reply, Int& port) {
  port = 0;
  if (!reply) return false;
  const Char8* p = reply;
  while (*p && *p != '(') p++;
  if (!*p) return false;
  p++;
  Int n[6];
  for (Int k = 0; k < 6; k++) {
    Int v = 0, digits = 0;
    while (FtpDigit(*p) && digits < 4) v = v * 10 + (*p++ - '0'), digits++;
    // Four digits at most were taken, so v cannot overflow before this test. The sixth number too
    // needs a character after it, which rejects a reply cut short.
    if (!digits || v > 255 || !*p) return false;
    n[k] = v;
    p++; // the character that ends the number
  }
  // The numbers 19 and 136 give 19 * 256 + 136 = 5000.
  port = n[4] * 256 + n[5];
  if (!port) return false;
  return true;
}

Str8 FtpPortCommand(const SockAddr& local, Int port) {
  // The reverse of the sum in FtpPasvPort: port 5000 is written as 19,136.
  Str8 t = local.ipText() + "," + (port / 256) + "," + (port % 256);
  Str8 out = "PORT ";
  for (Int i = 0; i < t.length(); i++) out += t[i] == '.' ? ',' : t[i];
  return out;
}
} // namespace MV
