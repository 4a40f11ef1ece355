// Hand-written functions behind string and text bindings whose wrapper
// computes its result itself or calls another function than its text names
// (the lists name them with via=). A method's object is the first parameter.
#pragma once
#include "base/char.h"
#include "base/str.h"

namespace MV::Departure {
// "operator=(Ptr)", "operator+=(Ptr)" and "operator+(Ptr)const" of both
// string types: the engine formats any pointer through its const form.
inline Str&  StrAssignPtr(Str& s, Ptr p) { return s = CPtr(p); }
inline Str&  StrAppendPtr(Str& s, Ptr p) { return s += CPtr(p); }
inline Str   StrPlusPtr(const Str& s, Ptr p) { return s + CPtr(p); }
inline Str8& Str8AssignPtr(Str8& s, Ptr p) { return s = CPtr(p); }
inline Str8& Str8AppendPtr(Str8& s, Ptr p) { return s += CPtr(p); }
inline Str8  Str8PlusPtr(const Str8& s, Ptr p) { return s + CPtr(p); }

// A string equals a character when it holds exactly one that the
// character Compare of the two widths (the string's character first) finds
// equal; the operands may come in either order.
template <typename S, typename C> inline Bool StrIsChar(const S& s, C c) {
  return s.length() == 1 && !Compare(s[0], c);
}

inline Bool StrEqChar(const Str& s, Char c) { return StrIsChar(s, c); }
inline Bool StrEqChar8(const Str& s, Char8 c) { return StrIsChar(s, c); }
inline Bool CharEqStr(Char c, const Str& s) { return StrIsChar(s, c); }
inline Bool Char8EqStr(Char8 c, const Str& s) { return StrIsChar(s, c); }
inline Bool StrNeChar(const Str& s, Char c) { return !StrIsChar(s, c); }
inline Bool StrNeChar8(const Str& s, Char8 c) { return !StrIsChar(s, c); }
inline Bool CharNeStr(Char c, const Str& s) { return !StrIsChar(s, c); }
inline Bool Char8NeStr(Char8 c, const Str& s) { return !StrIsChar(s, c); }
inline Bool Str8EqChar(const Str8& s, Char c) { return StrIsChar(s, c); }
inline Bool Str8EqChar8(const Str8& s, Char8 c) { return StrIsChar(s, c); }
inline Bool CharEqStr8(Char c, const Str8& s) { return StrIsChar(s, c); }
inline Bool Char8EqStr8(Char8 c, const Str8& s) { return StrIsChar(s, c); }
inline Bool Str8NeChar(const Str8& s, Char c) { return !StrIsChar(s, c); }
inline Bool Str8NeChar8(const Str8& s, Char8 c) { return !StrIsChar(s, c); }
inline Bool CharNeStr8(Char c, const Str8& s) { return !StrIsChar(s, c); }
inline Bool Char8NeStr8(Char8 c, const Str8& s) { return !StrIsChar(s, c); }

// An index is in range when, as an unsigned 32-bit number, it is below the
// count as one: a negative index never is.
inline Bool InRangeByte(Int index, Byte count) { return UInt(index) < UInt(count); }
inline Bool InRangeUInt(Int index, UInt count) { return UInt(index) < count; }
inline Bool InRangeInt(Int index, Int count) { return UInt(index) < UInt(count); }
} // namespace MV::Departure
