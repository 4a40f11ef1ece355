#include "base/char.h"

#include <cstring>
#include <mutex>

#include "platform/codepage.h"

namespace MV {
CharTables        _CharTables;
std::atomic<Bool> _CharsReady{false};

// Case pairs beyond "A".."Z": {upper, lower}.
struct CasePair { Char up, down; };
static const CasePair CASE_PAIRS[] = {
  // Polish, and R with acute
  {0x0104, 0x0105}, {0x0106, 0x0107}, {0x0118, 0x0119}, {0x0141, 0x0142}, {0x0143, 0x0144},
  {0x015A, 0x015B}, {0x0179, 0x017A}, {0x017B, 0x017C}, {0x0154, 0x0155},
};
struct CaseRange { Char up_first, up_last, down_first; };
static const CaseRange CASE_RANGES[] = {
  {0x00C0, 0x00D6, 0x00E0}, {0x00D8, 0x00DD, 0x00F8}, // Latin-1 (not the multiplication sign, thorn or y-diaeresis)
  {0x0410, 0x042F, 0x0430},                           // Russian (not the U+0400 and U+0450 blocks)
  {0x0391, 0x03A1, 0x03B1}, {0x03A3, 0x03A9, 0x03C3}, // Greek (final sigma has no capital)
};

// Punctuation in collation order, from value 3 on.
static const char16_t PUNCTUATION[] = u".,!@#$%^&*()[]{}<>~-+=;:'\"/\\|?";

// Letters in collation order from value 45 on, both cases sharing a value;
// {0, 0} marks the value left unused.
static const Char LETTERS[][2] = {
  {u'A', u'a'}, {u'Ą', u'ą'}, {u'À', u'à'}, {u'Á', u'á'}, {u'Â', u'â'}, {u'Ã', u'ã'}, {u'Ä', u'ä'}, {u'Å', u'å'},
  {u'Æ', u'æ'}, {u'B', u'b'}, {u'C', u'c'}, {u'Ć', u'ć'}, {u'Ç', u'ç'}, {u'D', u'd'}, {u'E', u'e'}, {u'Ę', u'ę'},
  {u'È', u'è'}, {u'É', u'é'}, {u'Ê', u'ê'}, {u'Ë', u'ë'}, {u'F', u'f'}, {u'G', u'g'}, {u'H', u'h'}, {u'I', u'i'},
  {u'Ì', u'ì'}, {u'Í', u'í'}, {u'Î', u'î'}, {u'Ï', u'ï'}, {u'J', u'j'}, {u'K', u'k'}, {u'L', u'l'}, {u'Ł', u'ł'},
  {u'M', u'm'}, {u'N', u'n'}, {u'Ń', u'ń'}, {u'Ñ', u'ñ'}, {u'O', u'o'}, {0, 0},       {u'Ò', u'ò'}, {u'Ó', u'ó'},
  {u'Ô', u'ô'}, {u'Õ', u'õ'}, {u'Ö', u'ö'}, {u'Ø', u'ø'}, {u'P', u'p'}, {u'Q', u'q'}, {u'R', u'r'}, {u'Ŕ', u'ŕ'},
  {u'S', u's'}, {u'Ś', u'ś'}, {u'ß', u'ẞ'}, {u'T', u't'}, {u'U', u'u'}, {u'Ù', u'ù'}, {u'Ú', u'ú'}, {u'Û', u'û'},
  {u'Ü', u'ü'}, {u'V', u'v'}, {u'W', u'w'}, {u'X', u'x'}, {u'Y', u'y'}, {u'Ý', u'ý'}, {u'Z', u'z'}, {u'Ż', u'ż'},
  {u'Ź', u'ź'},
};

static const char SIGNS[] = "`~!@#$%^&-+*=()[]{}<>;:'\",./|\\?";

static void BuildCodePage(CharTables& t, Char (*ansi_to_wide)(Byte)) {
  std::memset(t.char16To8, '?', sizeof(t.char16To8));
  for (Int b = 255; b >= 0; b--) {
    Char u = b ? ansi_to_wide(Byte(b)) : 0;
    t.char8To16[b] = u;
    t.char16To8[u] = Byte(b);
  }
}

static void BuildCase(CharTables& t) {
  for (UInt c = 0; c < 65536; c++) t.lower[c] = t.upper[c] = Char(c);
  for (Char c = u'A'; c <= u'Z'; c++) {
    t.lower[c]             = Char(c + 32);
    t.upper[Char(c + 32)] = c;
  }
  auto pair = [&](Char up, Char down) {
    t.lower[up]   = down;
    t.upper[down] = up;
  };
  for (const CasePair& p : CASE_PAIRS) pair(p.up, p.down);
  for (const CaseRange& r : CASE_RANGES)
    for (Char c = r.up_first; c <= r.up_last; c++) pair(c, Char(r.down_first + (c - r.up_first)));
  t.lower[0x1E9E] = 0x00DF; // capital sharp s
  t.upper[0x00DF] = 0x1E9E;
}

static void BuildOrder(CharTables& t) {
  std::memset(t.order, 0, sizeof(t.order)); // 0 stays only on the terminator
  U16 v = 1;
  t.order[u'\r'] = v++;
  t.order[u'\n'] = v++;
  for (const char16_t* p = PUNCTUATION; *p; p++) t.order[*p] = v++;
  t.order[u' '] = v++;
  t.order[u'_'] = v++;
  for (Char c = u'0'; c <= u'9'; c++) t.order[c] = v++;
  for (const auto& l : LETTERS) {
    if (l[0]) t.order[l[0]] = t.order[l[1]] = v;
    v++;
  }
  for (UInt c = 1; c < 65536; c++)
    if (!t.order[c]) t.order[c] = v++;
  for (Int b = 0; b < 256; b++) t.order8[b] = t.order[t.char8To16[b]];
}

static void BuildFlags(CharTables& t) {
  for (UInt c = 0; c < 65536; c++) {
    Byte f = 0;
    if (c == u'0' || c == u'1') f |= CHARF_DIG2;
    if (c >= u'0' && c <= u'9') f |= CHARF_DIG10 | CHARF_DIG16;
    if ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')) f |= CHARF_DIG16;
    if (c == u'_' || c >= 0x80 || t.lower[c] != c || t.upper[c] != c) f |= CHARF_ALPHA;
    if (t.lower[c] != c) f |= CHARF_UP;
    if (c == u' ') f |= CHARF_SPACE;
    t.flag[c] = f;
  }
  for (const char* s = SIGNS; *s; s++) t.flag[Byte(*s)] |= CHARF_SIGN;
}

void BuildCharTables(CharTables& t, Char (*ansi_to_wide)(Byte)) {
  BuildCodePage(t, ansi_to_wide);
  BuildCase(t);
  BuildOrder(t);
  BuildFlags(t);
}

static Char SystemAnsiToWide(Byte b) { return Platform::AnsiToWide(b); }

void InitChars() {
  static std::once_flag once;
  std::call_once(once, [] {
    BuildCharTables(_CharTables, SystemAnsiToWide);
    _CharsReady.store(true, std::memory_order_release);
  });
}

// The Char8 case forms go through the wide tables; when the other case has
// no byte (the capital sharp s on a Western page) the byte is kept rather
// than turned into "?".
static Char8 CaseMap8(Char8 c, const Char (&map)[65536]) {
  const CharTables& t = _Chars();
  Char u = t.char8To16[Byte(c)], m = map[u];
  if (m == u) return c;
  Byte b = t.char16To8[m];
  return b == '?' ? c : Char8(b);
}
Char8 CaseDown(Char8 c) { return CaseMap8(c, _Chars().lower); }
Char8 CaseUp(Char8 c) { return CaseMap8(c, _Chars().upper); }

CChar* CharKeyName(Char c) {
  if (c == u' ') return u"Space";
  if (c == u'`') return u"Tilde";
  // Per thread, so two threads naming keys at once don't overwrite each other.
  static thread_local Char name[2];
  name[0] = c;
  name[1] = 0;
  return name;
}
} // namespace MV
