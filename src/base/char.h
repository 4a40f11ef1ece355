// Characters: conversion between Char and the ANSI Char8, the engine's own
// case mapping, character classes, and the collation order behind every
// case-insensitive text comparison. All of it is table lookups.
#pragma once
#include <atomic>

#include "base/types.h"

namespace MV {
enum CHAR_FLAG : UInt {
  CHARF_DIG2  = 0x01, // "0" and "1"
  CHARF_DIG10 = 0x02, // "0".."9"
  CHARF_DIG16 = 0x04, // "0".."9", "a".."f", "A".."F"
  CHARF_SIGN  = 0x08, // the 31 ASCII signs
  CHARF_ALPHA = 0x10, // "_", cased letters and every unit from U+0080 up
  CHARF_UP    = 0x20, // upper-case letters
  CHARF_SPACE = 0x40, // the space only
};

enum CHAR_TYPE : Byte {
  CHART_NONE,  // NUL, control characters, tab, line breaks
  CHART_CHAR,  // letters, digits, "_" and every unit from U+0080 up
  CHART_SPACE,
  CHART_SIGN,
};

struct CharTables {
  Char char8To16[256];
  Byte char16To8[65536]; // "?" where the code page has no byte
  Char lower[65536], upper[65536];
  U16  order[65536]; // collation value of each unit
  U16  order8[256];  // collation value of each byte's unit
  Byte flag[65536];  // CHAR_FLAG bits
};

// Fills `t` from a code page given byte by byte (the lower byte wins when two
// bytes give the same unit). InitChars builds the engine's tables with it.
void BuildCharTables(CharTables& t, Char (*ansi_to_wide)(Byte b));

// Builds the engine's tables from the current ANSI code page, once; later
// calls do nothing. Start-up calls it first, but every lookup below also
// builds the tables when they are missing, and a thread arriving during the
// build waits for it to finish, so no reader sees a partly filled table.
void InitChars();

extern CharTables        _CharTables;
extern std::atomic<Bool> _CharsReady;

inline const CharTables& _Chars() {
  if (!_CharsReady.load(std::memory_order_acquire)) [[unlikely]] InitChars();
  return _CharTables;
}

// Every code page keeps the ASCII bytes as they are, so only the upper half
// needs the table (and its readiness check) either way: the parsers widen
// operator and keyword texts character by character, and the compiler
// narrows every function's name.
inline Char Char8To16(Char8 c) { return Byte(c) < 0x80 ? Char(Byte(c)) : _Chars().char8To16[Byte(c)]; }
inline Char8 Char16To8(Char c) { return c < 0x80 ? Char8(c) : Char8(_Chars().char16To8[c]); }
// c in the width of the destination pointer's characters, for code written
// once for both widths.
inline Char  _CharConv(Char8 c, Char*) { return Char8To16(c); }
inline Char8 _CharConv(Char c, Char8*) { return Char16To8(c); }
inline Char  _CharConv(Char c, Char*) { return c; }
inline Char8 _CharConv(Char8 c, Char8*) { return c; }

inline Char CaseDown(Char c) { return _Chars().lower[c]; }
inline Char CaseUp(Char c) { return _Chars().upper[c]; }
// A byte whose other case has no byte in the code page stays as it is.
Char8 CaseDown(Char8 c);
Char8 CaseUp(Char8 c);

inline UInt CharFlag(Char c) { return _Chars().flag[c]; }
inline UInt CharFlag(Char8 c) { const CharTables& t = _Chars(); return t.flag[t.char8To16[Byte(c)]]; }

inline CHAR_TYPE _CharTypeOfFlag(UInt f) {
  return (f & (CHARF_ALPHA | CHARF_DIG10)) ? CHART_CHAR
       : (f & CHARF_SPACE)                 ? CHART_SPACE
       : (f & CHARF_SIGN)                  ? CHART_SIGN
                                           : CHART_NONE;
}
// 0..15 for "0".."9", "a".."f", "A".."F"; -1 otherwise.
constexpr Int HexDigitValue(Char c) {
  if (c >= u'0' && c <= u'9') return Int(c - u'0');
  if (c >= u'a' && c <= u'f') return Int(c - u'a') + 10;
  if (c >= u'A' && c <= u'F') return Int(c - u'A') + 10;
  return -1;
}

inline CHAR_TYPE CharType(Char c) { return _CharTypeOfFlag(CharFlag(c)); }
inline CHAR_TYPE CharType(Char8 c) { return _CharTypeOfFlag(CharFlag(c)); }

inline Bool EqualCS(Char8 a, Char8 b) { return a == b; }
inline Bool EqualCS(Char8 a, Char b) { return Char8To16(a) == b; }
inline Bool EqualCS(Char a, Char8 b) { return a == Char8To16(b); }
inline Bool EqualCS(Char a, Char b) { return a == b; }

// -1, 0 or 1 by collation value: case is ignored for the engine's Latin letters.
inline Int _CompareOrder(UInt a, UInt b) { return a > b ? 1 : a < b ? -1 : 0; }
inline Int Compare(Char a, Char b) { const CharTables& t = _Chars(); return _CompareOrder(t.order[a], t.order[b]); }
inline Int Compare(Char8 a, Char8 b) {
  const CharTables& t = _Chars();
  return _CompareOrder(t.order8[Byte(a)], t.order8[Byte(b)]);
}
inline Int Compare(Char8 a, Char b) { const CharTables& t = _Chars(); return _CompareOrder(t.order8[Byte(a)], t.order[b]); }
inline Int Compare(Char a, Char8 b) { const CharTables& t = _Chars(); return _CompareOrder(t.order[a], t.order8[Byte(b)]); }

// "Space", "Tilde" (for the grave accent) or the character itself. The
// one-character texts live in a buffer of the calling thread that its next
// call overwrites.
CChar* CharKeyName(Char c);
} // namespace MV
