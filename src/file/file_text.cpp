#include "file/file_text.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/char.h"
#include "base/memory.h"
#include "base/text_scan.h"
#include "math/color.h"
#include "math/box.h"
#include "math/edge.h"
#include "math/rect.h"
#include "math/vec4.h"
#include "math/vec_int.h"

namespace MV {
namespace {
Bool IsHigh(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
Bool IsLow(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The encoding from the mark at f's position: the mark is consumed, and
// without one the position is kept.
ENCODING DetectEncoding(File& f) {
  if (f.left() < 2) return ANSI;
  I64  start = f.pos();
  Byte b[2] = {};
  f.get(b, 2);
  if (b[0] == 0xFF && b[1] == 0xFE) return UTF_16;
  if (b[0] == 0xEF && b[1] == 0xBB && f.getByte() == 0xBF) return UTF_8;
  f.pos(start);
  return ANSI;
}

// Up to 3 bytes of one unit in the per-unit form (a lone surrogate gets the
// 3-byte form of its value, as nothing better can stand for it).
Int Utf8Unit(Char c, Byte* o) {
  if (c < 0x80) {
    o[0] = Byte(c);
    return 1;
  }
  if (c < 0x800) {
    o[0] = Byte(0xC0 | (c >> 6));
    o[1] = Byte(0x80 | (c & 0x3F));
    return 2;
  }
  o[0] = Byte(0xE0 | (c >> 12));
  o[1] = Byte(0x80 | ((c >> 6) & 0x3F));
  o[2] = Byte(0x80 | (c & 0x3F));
  return 3;
}

// One unit of UTF-16 text into UTF-8 (at most 6 bytes): a surrogate pair
// becomes one 4-byte character, so a first half is held in `high` until its
// second half arrives.
Int Utf8Encode(Char c, Char& high, Byte* o) {
  Int n = 0;
  if (high) {
    Char h = high;
    high = 0;
    if (IsLow(c)) {
      UInt cp = 0x10000 + ((UInt(h) - 0xD800) << 10) + (UInt(c) - 0xDC00);
      o[0] = Byte(0xF0 | (cp >> 18));
      o[1] = Byte(0x80 | ((cp >> 12) & 0x3F));
      o[2] = Byte(0x80 | ((cp >> 6) & 0x3F));
      o[3] = Byte(0x80 | (cp & 0x3F));
      return 4;
    }
    n = Utf8Unit(h, o);
  }
  if (IsHigh(c)) {
    high = c;
    return n;
  }
  return n + Utf8Unit(c, o + n);
}

Bool IsBlank(Char c) { return c == ' ' || c == '\t' || c == '\n'; }
} // namespace

FileText::~FileText() {
  _flushHigh();
  Free(_acc);
}

// --- opening --------------------------------------------------------------------------------

void FileText::_reset() {
  _flushHigh();
  file.del();
  text.del();
  depth = 0;
  encoding = ANSI;
  _pendingLow = 0;
  _accLen = 0;
}

void FileText::_detect() { encoding = DetectEncoding(file); }

void FileText::_writeMark() {
  if (file.size()) return;
  if (encoding == UTF_16) file.put("\xFF\xFE", 2);
  else if (encoding == UTF_8) file.put("\xEF\xBB\xBF", 3);
}

void FileText::_flushHigh() {
  if (!_pendingHigh) return;
  Byte o[3];
  Int  n = Utf8Unit(_pendingHigh, o);
  _pendingHigh = 0;
  file.put(o, n);
}

Bool FileText::read(const Str& name) {
  _reset();
  if (!file.readTry(name)) return false;
  _detect();
  return true;
}

Bool FileText::read(const Str& name, const Pak& pak) {
  _reset();
  if (!file.readTry(name, pak)) return false;
  _detect();
  return true;
}

FileText& FileText::readMem(CPtr data, UInt size) {
  _reset();
  file.readMem(data, size);
  _detect();
  return *this;
}

Bool FileText::write(const Str& name, ENCODING e) {
  _reset();
  if (!file.writeTry(name)) return false;
  encoding = e;
  _writeMark();
  return true;
}

Bool FileText::append(const Str& name, ENCODING e) {
  _reset();
  if (!file.appendTry(name)) return false;
  encoding = e;
  if (file.size()) {
    // The file that appendTry opened exists now, so the read opens the same one.
    File existing;
    encoding = existing.readStdTry(name) ? DetectEncoding(existing) : ANSI;
  } else {
    _writeMark();
  }
  return true;
}

FileText& FileText::writeMem(ENCODING e) {
  _reset();
  file.writeMem(65536);
  encoding = e;
  _writeMark();
  return *this;
}

FileText& FileText::rewind() {
  _flushHigh();
  depth = 0;
  text.clear();
  _pendingLow = 0;
  file.pos(0);
  _detect();
  return *this;
}

FileText& FileText::del() {
  _reset();
  Free(_acc);
  _accCap = 0;
  return *this;
}

Bool FileText::close() {
  _flushHigh();
  Bool ok = file.close();
  _reset();
  return ok;
}

// --- reading --------------------------------------------------------------------------------

void FileText::_accGrow() {
  Int cap = _accCap ? _accCap : 64;
  while (_accLen + 1 >= cap) cap *= 2;
  Ptr p = _acc;
  _Realloc(p, sizeof(Char) * UIntPtr(cap), sizeof(Char) * UIntPtr(_accCap));
  _acc = static_cast<Char*>(p);
  _accCap = cap;
}

namespace {
// The code page's table, built once: where it keeps the bytes below 0x80 as
// they are (as most do), ANSI runs are scanned as UTF-8 ones.
const Char* AnsiMap(Bool& ascii_kept) {
  const Char*       map = _Chars().char8To16;
  static const Bool kept = [map] {
    for (Int c = 0; c < 0x80; c++)
      if (map[c] != c) return false;
    return true;
  }();
  ascii_kept = kept;
  return map;
}
} // namespace

Int FileText::_run(const Bool* stop, Bool add, Bool take) {
  if (_pendingLow || (encoding != UTF_8 && encoding != ANSI)) return -1;
  Bool        ascii_kept;
  const Char* map = AnsiMap(ascii_kept);
  Bool        plain = encoding == UTF_8 || ascii_kept;
  for (;;) {
    Int         n;
    const Byte* p = file._peekRun(n);
    if (!p) return -1;
    Int i = 0;
    if (plain) {
      while (i < n && p[i] < 0x80 && !stop[p[i]]) i++;
    } else {
      for (; i < n; i++) {
        Char c = map[p[i]];
        if (c >= 0x80 || stop[c]) break;
      }
    }
    if (add && i) {
      if (_accLen + i + 1 >= _accCap) {
        Int keep = _accLen;
        _accLen += i; // _accGrow sizes for the length it finds
        _accGrow();
        _accLen = keep;
      }
      Char* d = _acc + _accLen;
      if (plain)
        for (Int k = 0; k < i; k++) d[k] = Char(p[k]);
      else
        for (Int k = 0; k < i; k++) d[k] = map[p[k]];
      _accLen += i;
    }
    if (i < n) {
      // The character after the run, while its byte is at hand.
      if (take && (encoding == ANSI || p[i] < 0x80)) {
        Char c = encoding == ANSI ? map[p[i]] : Char(p[i]);
        file._consume(i + 1);
        return c;
      }
      file._consume(i);
      return -1;
    }
    file._consume(i);
  }
}

void FileText::_skipBlanks() {
  if (_pendingLow || (encoding != UTF_8 && encoding != ANSI)) return;
  Bool ascii_kept;
  AnsiMap(ascii_kept);
  if (encoding == ANSI && !ascii_kept) return;
  for (;;) {
    Int         n;
    const Byte* p = file._peekRun(n);
    if (!p) return;
    Int i = 0;
    while (i < n && p[i] && p[i] <= 32) i++;
    file._consume(i);
    if (i < n) return;
  }
}

const Byte* FileText::_plainBytes(Int& n) const {
  n = 0;
  if (_pendingLow || (encoding != UTF_8 && encoding != ANSI)) return null;
  if (encoding == ANSI) {
    Bool ascii_kept;
    AnsiMap(ascii_kept);
    if (!ascii_kept) return null;
  }
  return file._peekRun(n);
}

void FileText::getChars(Memc<Char>& out) {
  Bool        ascii_kept;
  const Char* map = AnsiMap(ascii_kept);
  // No more characters than bytes left, but for a held second half and the
  // pair a cut four-byte sequence still makes at the very end.
  I64 left = file.left() > 0 ? file.left() : 0;
  Int at = out.elms();
  out.setNum(_GrownCount(at + left + 3, sizeof(Char)));
  Char* d = out.data();
  while (!end()) {
    // Bytes that are characters of their own, in runs where they lie.
    if (!_pendingLow && (encoding == UTF_8 || encoding == ANSI)) {
      Int         n;
      const Byte* p = file._peekRun(n);
      Int         i = 0;
#if defined(__SSE2__)
      // Sixteen bytes at a time while none has its top bit set, where
      // those are characters of their own code.
      if (p && (encoding == UTF_8 || ascii_kept))
        for (; i + 16 <= n; i += 16) {
          __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
          if (_mm_movemask_epi8(v)) break;
          __m128i zero = _mm_setzero_si128();
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at + i), _mm_unpacklo_epi8(v, zero));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at + i + 8), _mm_unpackhi_epi8(v, zero));
        }
#endif
      if (p && encoding == UTF_8)
        for (; i < n && p[i] < 0x80; i++) d[at + i] = Char(p[i]);
      else if (p)
        for (; i < n; i++) d[at + i] = map[p[i]];
      if (i) {
        at += i;
        file._consume(i);
        continue;
      }
    }
    d[at++] = getChar();
  }
  out.setNum(at);
}

const Byte* FileText::getRest(Int& n, Memc<Byte>& keep) {
  n = 0;
  I64 left = file.left();
  if (_pendingLow || encoding == UTF_16 || left < 0 || left > (I64(1) << 30)) return null;
  if (!left) return reinterpret_cast<const Byte*>(""); // nothing left, but a valid piece
  Int         at_hand = 0;
  const Byte* p = file._peekRun(at_hand);
  if (!p || at_hand < left) {
    I64 start = file.pos();
    keep.setNum(Int(left));
    if (!file.get(keep.data(), Int(left))) { // a read error: left as it was
      file.pos(start);
      keep.del();
      return null;
    }
    n = Int(left);
    return keep.data();
  }
  file._consume(Int(left));
  n = Int(left);
  return p;
}

Char FileText::_accRunChar(const Bool* stop) {
  Int c = _run(stop, true, true);
  return c >= 0 ? Char(c) : getChar();
}

const Str& FileText::_accToText() {
  if (!_accLen) {
    text.clear();
  } else {
    _acc[_accLen] = 0;
    text = static_cast<CChar*>(_acc);
  }
  return text;
}

Char FileText::getChar() {
  if (_pendingLow) {
    Char c = _pendingLow;
    _pendingLow = 0;
    return c;
  }
  switch (encoding) {
    case UTF_16: return Char(file.getUShort());
    case UTF_8: {
      UInt b0 = file.getByte();
      if (b0 < 0x80) return Char(b0);
      UInt b1 = file.getByte() & 0x3F;
      if (!(b0 & 0x40) || !(b0 & 0x20)) return Char(((b0 & 0x1F) << 6) | b1);
      UInt b2 = file.getByte() & 0x3F;
      if (!(b0 & 0x10)) return Char(((b0 & 0x0F) << 12) | (b1 << 6) | b2);
      UInt b3 = file.getByte() & 0x3F;
      UInt cp = ((b0 & 0x07) << 18) | (b1 << 12) | (b2 << 6) | b3;
      if (cp <= 0xFFFF) return Char(cp);
      if (cp > 0x10FFFF) return Char('?');
      cp -= 0x10000;
      _pendingLow = Char(0xDC00 | (cp & 0x3FF));
      return Char(0xD800 | (cp >> 10));
    }
    default: return Char8To16(Char8(file.getByte()));
  }
}

FileText& FileText::skipLine() {
  while (!end())
    if (getChar() == '\n') break;
  return *this;
}

const Str& FileText::fullLine() {
  _accClear();
  while (!end()) {
    Char c = getChar();
    if (c == '\n') break;
    if (c >= 32 || c == '\t') _accAdd(c);
  }
  return _accToText();
}

const Str& FileText::getLine() {
  _accClear();
  while (!end()) {
    Char c = getChar();
    if (c == '\n') break;
    if ((c == ' ' || c == '\t') && !_accLen) continue;
    if (c >= 32 || c == '\t') _accAdd(c);
  }
  return _accToText();
}

namespace {
// Characters below 0x80 that end a plain run of getWord (blanks and control
// characters) and of getValue (those, "=" and the quote).
struct WordStops {
  Bool word[0x80] = {}, value[0x80] = {};
  WordStops() {
    for (Int c = 0; c < 32; c++) word[c] = value[c] = true;
    word[u' '] = value[u' '] = value[u'='] = value[u'"'] = true; // indexed by Char, as the readers index them
  }
};
const WordStops& Stops() {
  static const WordStops stops;
  return stops;
}
} // namespace

Bool FileText::_plainText(const Bool* stop, Bool value) {
  if (_pendingLow || (encoding != UTF_8 && encoding != ANSI)) return false;
  if (encoding == ANSI) {
    Bool ascii_kept;
    AnsiMap(ascii_kept);
    if (!ascii_kept) return false;
  }
  Int         n;
  const Byte* p = file._peekRun(n);
  if (!p) return false;
  // The separators before the text are passed over one by one anyway.
  Int i = 0;
  while (i < n && p[i] && (p[i] <= 32 || (value && p[i] == '='))) i++;
  if (i) file._consume(i);
  if (i == n) return false;
  p += i;
  n -= i;
  Int j = 0;
  while (j < n && p[j] < 0x80 && !stop[p[j]]) j++;
  if (!j) return false; // a 0, a quote opening a value or a byte of 0x80 or more
  // Control characters after the run are skipped as part of the text (a CR
  // before the LF); what follows them must end it.
  Int k = j;
  while (k < n && p[k] && p[k] < 32 && !IsBlank(Char(p[k]))) k++;
  Int taken;
  if (k < n) {
    const Byte e = p[k];
    if (!(e == 0 || IsBlank(Char(e)) || (value && (e == '=' || e == '"')))) return false;
    taken = k + 1;
  } else if (file.left() == n) {
    taken = k; // the text ends the data
  } else {
    return false;
  }
  if (j + 1 >= _accCap) {
    _accLen = j; // _accGrow sizes for the length it finds
    _accGrow();
  }
  for (Int k = 0; k < j; k++) _acc[k] = Char(p[k]);
  _accLen = j;
  file._consume(taken);
  return true;
}

const Str& FileText::getWord() {
  const Bool* stop = Stops().word;
  _accClear();
  if (_plainText(stop, false)) return _accToText();
  for (;;) {
    Char c = _accRunChar(stop);
    if (!c) break;
    if (IsBlank(c)) {
      if (_accLen) break;
      continue;
    }
    if (c < 32) continue;
    _accAdd(c);
  }
  return _accToText();
}

const Str& FileText::getValue() {
  const Bool* stop = Stops().value;
  _accClear();
  if (_plainText(stop, true)) return _accToText();
  for (;;) {
    Char c = _accRunChar(stop);
    if (!c) break;
    if (IsBlank(c) || c == '=') {
      if (_accLen) break;
      continue;
    }
    if (c < 32) continue;
    if (c == '"') {
      if (_accLen) break; // a quote after other characters ends the value
      _accAdd(c);
      for (;;) {
        c = getChar();
        if (!c || c == '\n') break;
        if (c < 32) continue;
        _accAdd(c);
        if (c == '"') break;
      }
      break;
    }
    _accAdd(c);
  }
  return _accToText();
}

const Str& FileText::getName() {
  _accClear();
  for (;;) {
    Char c = getChar();
    if (!c || c == '\n') return _accToText();
    if (c == '"') break;
  }
  for (;;) {
    Char c = getChar();
    if (!c || c == '\n' || c == '"') break;
    if (c >= 32 || c == '\t') _accAdd(c);
  }
  return _accToText();
}

Bool FileText::cur(const Str& name) const { return text == name; }

Bool FileText::getBool() { return TextBool(getValue()); }
Int  FileText::getInt() { return TextInt(getValue()); }
UInt FileText::getUInt() { return TextUInt(getValue()); }
Dbl  FileText::getReal() { return TextDbl(getValue()); }

Vec2 FileText::getVec2() {
  Vec2 v;
  get(v);
  return v;
}
Vec FileText::getVec() {
  Vec v;
  get(v);
  return v;
}
Vec4 FileText::getVec4() {
  Vec4 v;
  get(v);
  return v;
}

namespace {
void GetFlts(FileText& f, Flt* v, Int n) {
  for (Int i = 0; i < n; i++) v[i] = Flt(TextDbl(f.getValue()));
}
void GetInts(FileText& f, Int* v, Int n) {
  for (Int i = 0; i < n; i++) v[i] = TextInt(f.getValue());
}
} // namespace

FileText& FileText::get(Bool& v) { v = getBool(); return *this; }
FileText& FileText::get(Byte& v) { v = Byte(getInt()); return *this; }
FileText& FileText::get(Int& v) { v = getInt(); return *this; }
FileText& FileText::get(UInt& v) { v = getUInt(); return *this; }
FileText& FileText::get(Flt& v) { v = Flt(getReal()); return *this; }
FileText& FileText::get(Dbl& v) { v = getReal(); return *this; }
FileText& FileText::get(Vec2& v) { GetFlts(*this, &v.x, 2); return *this; }
FileText& FileText::get(Vec& v) { GetFlts(*this, &v.x, 3); return *this; }
FileText& FileText::get(Vec4& v) { GetFlts(*this, &v.x, 4); return *this; }
FileText& FileText::get(Rect& v) { get(v.min); return get(v.max); }
FileText& FileText::get(Edge2& v) { get(v.p[0]); return get(v.p[1]); }
FileText& FileText::get(Edge& v) { get(v.p[0]); return get(v.p[1]); }
FileText& FileText::get(Box& v) { get(v.min); return get(v.max); }
FileText& FileText::get(VecI2& v) { GetInts(*this, &v.x, 2); return *this; }
FileText& FileText::get(VecI& v) { GetInts(*this, &v.x, 3); return *this; }
FileText& FileText::get(VecI4& v) { GetInts(*this, &v.x, 4); return *this; }
FileText& FileText::get(VecB4& v) {
  Byte* b[4] = {&v.x, &v.y, &v.z, &v.w};
  for (Byte* c : b) *c = Byte(getUInt());
  return *this;
}
FileText& FileText::get(Color& v) {
  Byte* b[4] = {&v.r, &v.g, &v.b, &v.a};
  for (Byte* c : b) *c = Byte(getUInt());
  return *this;
}

Bool FileText::getIn() {
  while (!end()) {
    Char c = getWord().first();
    if (c == '{') return true;
    if (c == '}') return false;
  }
  return false;
}

FileText& FileText::getOut() {
  I64 open = 0;
  while (!end()) {
    Char c = getWord().first();
    if (c == '{') {
      open++;
    } else if (c == '}') {
      if (!open) break;
      open--;
    }
  }
  return *this;
}

Bool FileText::level() {
  while (!end()) {
    Char c = getWord().first();
    if (c == '}') return false;
    if (c == '{') {
      getOut();
      continue;
    }
    return true; // an element, or an empty word at the end of the data
  }
  return false;
}

// --- writing --------------------------------------------------------------------------------

FileText& FileText::putChar(Char8 c) {
  if (encoding == ANSI) file.put(&c, 1);
  else putChar(Char8To16(c));
  return *this;
}

FileText& FileText::putChar(Char c) {
  switch (encoding) {
    case ANSI: {
      Char8 b = Char16To8(c);
      file.put(&b, 1);
    } break;
    case UTF_16: file.put(&c, 2); break;
    default: {
      Byte o[6];
      Int  n = Utf8Encode(c, _pendingHigh, o);
      if (n) file.put(o, n);
    } break;
  }
  return *this;
}

FileText& FileText::putText(const Str& t) { return putText(t(), t.length()); }

FileText& FileText::putText(CChar* p, Int n) {
  if (n <= 0) return *this;
  switch (encoding) {
    case ANSI: { // as Str8 converts: characters that map to 0 are left out
      Char8 buf[4096];
      Int   len = 0;
      for (Int i = 0; i < n; i++) {
        if (len == Int(sizeof(buf))) {
          file.put(buf, len);
          len = 0;
        }
        if (Char8 c = Char16To8(p[i])) buf[len++] = c;
      }
      if (len) file.put(buf, len);
    } break;
    case UTF_16: file.put(p, n * 2); break;
    default: {
      Byte buf[4096];
      Int  len = 0;
      for (Int i = 0; i < n; i++) {
        if (len > Int(sizeof(buf)) - 6) {
          file.put(buf, len);
          len = 0;
        }
        Char c = p[i];
        if (c < 0x80 && !_pendingHigh) buf[len++] = Byte(c);
        else len += Utf8Encode(c, _pendingHigh, buf + len);
      }
      if (len) file.put(buf, len);
    } break;
  }
  return *this;
}

FileText& FileText::endLine() {
  if (encoding == UTF_16) {
    _flushHigh();
    file.put("\r\0\n\0", 4);
  } else {
    putChar(Char('\r'));
    putChar(Char('\n'));
  }
  return *this;
}

FileText& FileText::putLine(const Str& t) { return putLine(t(), t.length()); }

FileText& FileText::putLine(CChar* t, Int n) {
  if (encoding == UTF_8 && !_pendingHigh) return _putLineUtf8(t, n);
  if (depth > 0) {
    // Spaces are one unit in every encoding: written straight, in pieces.
    Char sp16[64];
    char sp8[64];
    for (Int i = 0; i < 64; i++) sp16[i] = sp8[i] = ' ';
    if (encoding == UTF_8) _flushHigh();
    for (I64 left = I64(depth) * 3; left > 0;) {
      Int k = left < 64 ? Int(left) : 64;
      if (encoding == UTF_16) file.put(sp16, k * 2);
      else file.put(sp8, k);
      left -= k;
    }
  }
  putText(t, n);
  return endLine();
}

// The line's indentation, its characters below 0x80 and CR LF are each one
// byte in UTF-8: gathered in one buffer and written with as few puts as it
// takes. From the first other character on the rest goes through putText.
FileText& FileText::_putLineUtf8(CChar* t, Int n) {
  Byte buf[4096];
  Int  len = 0;
  auto flush = [&] {
    if (len) file.put(buf, len);
    len = 0;
  };
  for (I64 left = depth > 0 ? I64(depth) * 3 : 0; left > 0;) {
    if (len == Int(sizeof(buf))) flush();
    Int k = Int(sizeof(buf)) - len;
    if (left < k) k = Int(left);
    std::memset(buf + len, ' ', size_t(k));
    len += k;
    left -= k;
  }
  Int i = 0;
#if defined(__SSE2__)
  // Eight characters at a time while all of them are below 0x80.
  const __m128i high = _mm_set1_epi16(int16_t(0xFF80)), zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF) break;
    if (len > Int(sizeof(buf)) - 8) flush();
    _mm_storel_epi64(reinterpret_cast<__m128i*>(buf + len), _mm_packus_epi16(v, v));
    len += 8;
  }
#endif
  for (; i < n; i++) {
    Char c = t[i];
    if (c >= 0x80) break;
    if (len == Int(sizeof(buf))) flush();
    buf[len++] = Byte(c);
  }
  if (i < n) {
    flush();
    putText(t + i, n - i);
    return endLine();
  }
  if (len > Int(sizeof(buf)) - 2) flush();
  buf[len++] = '\r';
  buf[len++] = '\n';
  flush();
  return *this;
}

FileText& FileText::putName(const Str& name, const Str& value) { return putLine(name + '"' + value + '"'); }

FileText& FileText::put(const Str& name, Int v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, UInt v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, Flt v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, Dbl v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, const Vec2& v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, const Vec& v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, const Vec4& v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, const Rect& v) {
  return putLine(name + Vec4(v.min.x, v.min.y, v.max.x, v.max.y));
}
FileText& FileText::put(const Str& name, const Edge2& v) {
  return putLine(name + Vec4(v.p[0].x, v.p[0].y, v.p[1].x, v.p[1].y));
}
FileText& FileText::put(const Str& name, const Edge& v) { return putLine(name + v.p[0] + ", " + v.p[1]); }
FileText& FileText::put(const Str& name, const Box& v) { return putLine(name + v.min + ", " + v.max); }
FileText& FileText::put(const Str& name, const VecI2& v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, const VecI& v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, const VecI4& v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, const VecB4& v) { return putLine(name + v); }
FileText& FileText::put(const Str& name, const Color& v) { return putLine(name + VecB4(v.r, v.g, v.b, v.a)); }

FileText& FileText::operator++(int) {
  putLine(u"{");
  depth++;
  return *this;
}

FileText& FileText::operator--(int) {
  depth--;
  return putLine(u"}");
}
} // namespace MV
