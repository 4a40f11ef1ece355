/*
 * Keeps a sorted pool of distinct texts, so that a file can hold a text's position in place of the
 * text. create() sorts and packs the strings; each index entry gives an offset into the pool and
 * the form of the text, bytes or UTF-16. Writing finds a text by binary search and puts its
 * position, or a position with all bits set followed by the text. Reading undoes this, so both
 * sides need the same library.
 */
#include "base/str_library.h"

#include <cstring>

#include "base/char.h"
#include "base/memc.h"
#include "base/memory.h"
#include "base/str.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "file/file.h"

namespace MV {
namespace {
// Marks an index entry as UTF-16; the other 31 bits are the byte offset in the pool.
constexpr UInt WIDE = 0x80000000u;

// An entry's text as aligned, zero-terminated UTF-16: pool entries follow
// each other without alignment, so wide ones are copied unit by unit.
struct EntryText {
  Char  small[128];
  Char* heap = null;

  EntryText() = default;
  EntryText(const EntryText&) = delete;
  EntryText& operator=(const EntryText&) = delete;
  ~EntryText() { Free(heap); }

  // The result lives in this object, so it is valid until the next call or the end of the
  // EntryText.
  CChar* get(const Byte* p, Bool wide) {
    Int n = 0;
    if (wide) {
      while (p[2 * n] | p[2 * n + 1]) n++;
    } else {
      while (p[n]) n++;
    }
    Char* d = small;
    // The terminator needs a place too: 127 units still fit in small, 128 go to the heap.
    if (n >= Elms(small)) {
      Free(heap);
      d = Alloc(heap, n + 1);
    }
    if (wide) std::memcpy(d, p, sizeof(Char) * size_t(n));
    else
      for (Int i = 0; i < n; i++) d[i] = Char8To16(Char8(p[i]));
    d[n] = 0;
    return d;
  }
};

Int CompareCS(const Str& a, const Str& b) { return Compare(a(), b(), true); }
Int CompareCI(const Str& a, const Str& b) { return Compare(a(), b(), false); }
} // namespace

StrLibrary& StrLibrary::del() {
  Free(_index);
  Free(_data);
  _elms = _dataSize = 0;
  return *this;
}

StrLibrary& StrLibrary::create(const Memc<Str>& strs, Bool case_sensitive) {
  del();
  _caseSensitive = case_sensitive;

  // kept, below, points into this array, so it must not change once it is sorted.
  Memc<Str> all;
  all = strs;
  all.New(); // every library holds the empty string
  // For plain texts _find compares with the same function and flag; another order would make it
  // miss entries.
  all.sort(case_sensitive ? CompareCS : CompareCI);

  // The first of every run of equal neighbours stays.
  Memc<const Str*> kept;
  for (Int i = 0; i < all.elms(); i++)
    if (!kept.elms() || Compare((*kept.last())(), all[i](), case_sensitive)) kept.New() = &all[i];

  I64 size = 0;
  for (Int i = 0; i < kept.elms(); i++) {
    const Str& s = *kept[i];
    // ab takes 3 bytes as 8-bit text; two units stored wide take 6.
    size += HasUnicode(s()) ? 2 * I64(s.length()) + 2 : I64(s.length()) + 1;
  }
  // Offsets have 31 bits: a larger pool is as impossible as any other allocation.
  _data = static_cast<Byte*>(Alloc(size > 0x7FFFFFFF ? ~UIntPtr(0) : UIntPtr(size)));
  Alloc(_index, kept.elms());
  _elms = kept.elms();
  _dataSize = Int(size);

  Int at = 0;
  for (Int i = 0; i < _elms; i++) {
    const Str& s = *kept[i];
    Int        n = s.length();
    if (HasUnicode(s())) {
      _index[i] = Int(UInt(at) | WIDE);
      std::memcpy(_data + at, s(), sizeof(Char) * size_t(n));
      at += 2 * n;
      _data[at++] = 0;
      _data[at++] = 0;
    } else {
      _index[i] = at;
      for (Int j = 0; j < n; j++) _data[at++] = Byte(Char16To8(s[j]));
      _data[at++] = 0;
    }
  }
  return *this;
}

Bool StrLibrary::save(File& f) const {
  f.cmpUIntV(0);
  f.putBool(_caseSensitive);
  f.putInt(_elms);
  f.putInt(_dataSize);
  Bool ok = f.put(_index, 4 * _elms);
  ok &= f.put(_data, _dataSize);
  return ok && f.writeOK();
}

Bool StrLibrary::load(File& f) {
  del();
  // The flag and the two counts take 1 + 4 + 4 bytes.
  if (f.decUIntV() != 0 || f.left() < 9) return false;
  _caseSensitive = f.getBool();
  Int elms = f.getInt(), size = f.getInt();
  // The products are taken in 64 bits, and the limit makes sure that 4 * elms fits an Int further
  // down.
  if (elms < 0 || size < 0 || I64(elms) * 4 > 0x7FFFFFFF || I64(elms) * 4 + size > f.left()) return false;
  Alloc(_index, elms);
  _data = static_cast<Byte*>(Alloc(UIntPtr(size)));
  _elms = elms;
  _dataSize = size;
  if (!f.get(_index, 4 * elms) || !f.get(_data, size)) {
    del();
    return false;
  }

  // Every entry must end inside the pool: an 8-bit one at or before the last
  // zero byte, a UTF-16 one at or before the last zero unit that starts at an
  // offset of the same parity (the scan from the entry stops at a terminator).
  I64 last8 = -1, last16[2] = {-1, -1};
  for (I64 i = size - 1; i >= 0; i--)
    if (!_data[i]) {
      if (last8 < 0) last8 = i;
      // For the bytes 41 00 62 00 00, last8 is 4 and last16[1] is 3, while last16[0] stays -1: a
      // wide entry at offset 1 ends at 3, but one at offset 0 would run past the pool.
      if (i + 1 < size && !_data[i + 1] && last16[i & 1] < 0) last16[i & 1] = i;
      if (last16[0] >= 0 && last16[1] >= 0) break;
    }
  for (Int i = 0; i < elms; i++) {
    UInt v = UInt(_index[i]), off = v & ~WIDE;
    if (off >= UInt(size) || I64(off) > ((v & WIDE) ? last16[off & 1] : last8)) {
      del();
      return false;
    }
  }
  return true;
}

Str StrLibrary::operator[](Int i) const {
  if (UInt(i) >= UInt(_elms)) return Str();
  UInt      v = UInt(_index[i]);
  EntryText e;
  return Str(e.get(_data + (v & ~WIDE), v & WIDE));
}

Int StrLibrary::_find(const Str& s, Bool path) const {
  Int lo = 0, hi = _elms - 1;
  while (lo <= hi) {
    Int         mid = lo + (hi - lo) / 2;
    UInt        v = UInt(_index[mid]);
    const Byte* p = _data + (v & ~WIDE);
    Int         c;
    // Bytes can be compared where they lie. Wide text may be unaligned, and the path comparison is
    // given UTF-16, so both go through EntryText.
    if (!path && !(v & WIDE)) {
      c = Compare(reinterpret_cast<CChar8*>(p), s(), _caseSensitive);
    } else {
      EntryText e;
      CChar*    t = e.get(p, v & WIDE);
      c = path ? ComparePath(t, s(), _caseSensitive) : Compare(t, s(), _caseSensitive);
    }
    if (!c) return mid;
    if (c < 0) lo = mid + 1;
    else hi = mid - 1;
  }
  return -1;
}

void StrLibrary::_put(File& f, const Str& s, Bool path) const {
  Int  pos = _find(s, path);
  UInt u = UInt(pos); // -1: all bits set in any width
  switch (posBytes()) {
    case 1: f.putByte(Byte(u)); break;
    case 2: f.putUShort(UShort(u)); break;
    // Low 16 bits first, then the high byte: 0x012345 is put as 0x2345 and 0x01.
    case 3: f.putUShort(UShort(u)).putByte(Byte(u >> 16)); break;
    default: f.putUInt(u); break;
  }
  if (pos < 0) f.putStr(s());
}

void StrLibrary::putStr(File& f, const Str& s) const { _put(f, s, false); }
void StrLibrary::putPath(File& f, const Str& s) const { _put(f, s, true); }

void StrLibrary::getStr(File& f, Str& s) const {
  UInt pos;
  switch (posBytes()) {
    case 1: pos = f.getByte(); break;
    case 2: pos = f.getUShort(); break;
    case 3: pos = f.getUShort(); pos |= UInt(f.getByte()) << 16; break;
    default: pos = f.getUInt(); break;
  }
  // An absent text was written with all position bits set, such as 0xFF in one byte, and its text
  // follows. This relies on that value not being below _elms.
  if (pos >= UInt(_elms)) {
    f.getStr(s);
    return;
  }
  UInt        v = UInt(_index[pos]);
  const Byte* p = _data + (v & ~WIDE);
  if (v & WIDE) {
    EntryText e;
    s = e.get(p, true);
  } else {
    s = reinterpret_cast<CChar8*>(p);
  }
}
} // namespace MV
