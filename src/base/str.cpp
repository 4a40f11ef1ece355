/*
 * Implements the two owned text types, one of UTF-16 units and one of bytes, as thin wrappers over
 * shared templates. The operators for text and numbers first bring the operand to a pointer and a
 * count: plain text is measured, a string hands over its stored length, and a number is formatted
 * into a stack buffer. _StrOps then assigns, appends or joins and looks after the buffer. The free
 * functions that return text build a new string and leave their arguments as they were.
 */
#include "base/str.h"

#include "base/exit.h"
#include "base/global_order.h"
#include "base/memc.h"
#include "base/str_ops.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "base/text_number.h"

namespace MV {
// Constant-initialized through the constexpr constructor, so initializers of other globals may use
// it before any dynamic initialization has run. It has no buffer: S() is null.
MV_GLOBAL_ORDER(GlobalOrder::EMPTY_STR) constinit const Str S;

void _StrTooLong() { Exit(u"Text too long"); }

using O = _StrOps;

// Text forms of values, written into a caller's buffer (the Str operators
// then assign, append or join them). Pointers show all 16 hexadecimal digits
// of a 64-bit address.
namespace {
// The value's type picks the constructor, which leaves the text in t and n. Callers widen smaller
// integers to I64 or U64 themselves, because a plain I32 would fit several constructors equally
// well and be ambiguous.
template <typename C> struct Form {
  C         buf[256];
  // The start of the text, as the formatter returned it. It may point into buf, so it must not be
  // used after the Form is gone.
  const C*  t;
  Int       n;
  void done(const C* p) { t = p; n = Length(p); }
  explicit Form(Bool b) { buf[0] = C(b ? '1' : '0'); buf[1] = 0; t = buf; n = 1; }
  explicit Form(I64 v) { done(TextInt(v, buf)); }
  explicit Form(U64 v) { done(TextUInt(v, buf)); }
  explicit Form(Flt v) { done(TextReal(v, buf, TextFltPrecision)); }
  explicit Form(Dbl v) { done(TextReal(v, buf, TextDblPrecision)); }
  // UIntPtr is unsigned, so a 32-bit address is widened with zero bits rather than with its sign.
  explicit Form(CPtr p) { done(TextHex(U64(UIntPtr(p)), buf, 16, 0, true)); }
};
} // namespace

// --- Str ---------------------------------------------------------------------------------------------------
Str::Str(Char8 c) { if (c) { Char w = Char8To16(c); O::Init(*this, &w, 1); } }
// A count of 0 keeps the character 0 out of the text, where it would look like the terminator.
Str::Str(Char c) { O::Init(*this, &c, c ? 1 : 0); }
Str::Str(CChar8* t) { O::Init(*this, t, Length(t)); }
Str::Str(CChar* t) { O::Init(*this, t, Length(t)); }
Str::Str(const Str& s) { O::Init(*this, s._data, s._length); }
Str::Str(const Str8& s) { O::Init(*this, s(), s.length()); }
Str::Str(const Str& s, Int extra) { O::InitExtra(*this, s, extra); }
Str& Str::del() { return O::Del(*this); }
// A borrowed view has a text pointer but capacity 0. The move constructor calls this right after
// taking over such a pointer, as the new Str may outlive the text's owner.
void Str::ownBorrowed() { O::Own(*this); }

Str& Str::operator=(CChar8* t) { return O::Assign(*this, t, Length(t)); }
Str& Str::operator=(CChar* t) { return O::Assign(*this, t, Length(t)); }
Str& Str::operator=(const Str8& s) { return O::Assign(*this, s(), s.length()); }
Str& Str::operator=(const Str& s) { return O::Assign(*this, s._data, s._length); }
Str& Str::operator=(Str&& s) noexcept { return O::MoveAssign(*this, s); }
Str& Str::operator=(Char8 c) { return O::AssignChar(*this, Char8To16(c)); }
Str& Str::operator=(Char c) { return O::AssignChar(*this, c); }
Str& Str::operator=(Bool b) { return O::AssignChar(*this, b ? u'1' : u'0'); }
// An I8 is a number, not a character: I8 65 gives the two digits 65, whereas a Char8 of the same
// value gives the letter A.
Str& Str::operator=(I8 i) { Form<Char> f{I64(i)}; return O::Assign(*this, f.t, f.n); }
Str& Str::operator=(I32 i) { Form<Char> f{I64(i)}; return O::Assign(*this, f.t, f.n); }
Str& Str::operator=(I64 i) { Form<Char> f{i}; return O::Assign(*this, f.t, f.n); }
Str& Str::operator=(U8 u) { Form<Char> f{U64(u)}; return O::Assign(*this, f.t, f.n); }
Str& Str::operator=(U32 u) { Form<Char> f{U64(u)}; return O::Assign(*this, f.t, f.n); }
Str& Str::operator=(U64 u) { Form<Char> f{u}; return O::Assign(*this, f.t, f.n); }
Str& Str::operator=(Flt v) { Form<Char> f{v}; return O::Assign(*this, f.t, f.n); }
Str& Str::operator=(Dbl v) { Form<Char> f{v}; return O::Assign(*this, f.t, f.n); }
Str& Str::operator=(CPtr p) { Form<Char> f{p}; return O::Assign(*this, f.t, f.n); }

Str& Str::operator+=(CChar8* t) { return O::Append(*this, t, Length(t)); }
Str& Str::operator+=(CChar* t) { return O::Append(*this, t, Length(t)); }
Str& Str::operator+=(const Str8& s) { return O::Append(*this, s(), s.length()); }
Str& Str::operator+=(const Str& s) { return O::Append(*this, s._data, s._length); }
Str& Str::operator+=(Char8 c) { return O::AppendChar(*this, Char8To16(c)); }
Str& Str::operator+=(Char c) { return O::AppendChar(*this, c); }
Str& Str::operator+=(Bool b) { return O::AppendChar(*this, b ? u'1' : u'0'); }
Str& Str::operator+=(I8 i) { Form<Char> f{I64(i)}; return O::Append(*this, f.t, f.n); }
Str& Str::operator+=(I32 i) { Form<Char> f{I64(i)}; return O::Append(*this, f.t, f.n); }
Str& Str::operator+=(I64 i) { Form<Char> f{i}; return O::Append(*this, f.t, f.n); }
Str& Str::operator+=(U8 u) { Form<Char> f{U64(u)}; return O::Append(*this, f.t, f.n); }
Str& Str::operator+=(U32 u) { Form<Char> f{U64(u)}; return O::Append(*this, f.t, f.n); }
Str& Str::operator+=(U64 u) { Form<Char> f{u}; return O::Append(*this, f.t, f.n); }
Str& Str::operator+=(Flt v) { Form<Char> f{v}; return O::Append(*this, f.t, f.n); }
Str& Str::operator+=(Dbl v) { Form<Char> f{v}; return O::Append(*this, f.t, f.n); }
Str& Str::operator+=(CPtr p) { Form<Char> f{p}; return O::Append(*this, f.t, f.n); }

Str Str::operator+(CChar8* t) const { return O::Concat<Str>(*this, t, Length(t)); }
Str Str::operator+(CChar* t) const { return O::Concat<Str>(*this, t, Length(t)); }
Str Str::operator+(const Str8& s) const { return O::Concat<Str>(*this, s(), s.length()); }
Str Str::operator+(const Str& s) const { return O::Concat<Str>(*this, s._data, s._length); }
Str Str::operator+(Char8 c) const { Char w = Char8To16(c); return O::Concat<Str>(*this, &w, w ? 1 : 0); }
Str Str::operator+(Char c) const { return O::Concat<Str>(*this, &c, c ? 1 : 0); }
Str Str::operator+(Bool b) const { Form<Char> f{b}; return O::Concat<Str>(*this, f.t, f.n); }
Str Str::operator+(I8 i) const { Form<Char> f{I64(i)}; return O::Concat<Str>(*this, f.t, f.n); }
Str Str::operator+(I32 i) const { Form<Char> f{I64(i)}; return O::Concat<Str>(*this, f.t, f.n); }
Str Str::operator+(I64 i) const { Form<Char> f{i}; return O::Concat<Str>(*this, f.t, f.n); }
Str Str::operator+(U8 u) const { Form<Char> f{U64(u)}; return O::Concat<Str>(*this, f.t, f.n); }
Str Str::operator+(U32 u) const { Form<Char> f{U64(u)}; return O::Concat<Str>(*this, f.t, f.n); }
Str Str::operator+(U64 u) const { Form<Char> f{u}; return O::Concat<Str>(*this, f.t, f.n); }
Str Str::operator+(Flt v) const { Form<Char> f{v}; return O::Concat<Str>(*this, f.t, f.n); }
Str Str::operator+(Dbl v) const { Form<Char> f{v}; return O::Concat<Str>(*this, f.t, f.n); }
Str Str::operator+(CPtr p) const { Form<Char> f{p}; return O::Concat<Str>(*this, f.t, f.n); }

// The shared editing operations, for Str and Str8.
namespace {
// Cuts n units from i on, after fitting the range to the text. A negative i uses up part of n in
// front of the text: with length 5, i = -2 and n = 4 remove units 0 and 1. A start at or past the
// end leaves n at 0 or less, so a string without a buffer returns before its data is touched.
template <typename S> S& RemoveRange(S& s, Int i, Int n) {
  Int len = s.length();
  if (i < 0) {
    n += i;
    i = 0;
  }
  // Summed in 64 bits, so that an n near the Int maximum, given to mean the rest of the text, does
  // not overflow.
  if (I64(i) + n > len) n = len - i;
  if (n <= 0) return s;
  auto* d = O::Data(s);
  // The ranges may overlap, hence memmove. The + 1 brings the terminator along: for abcdef with i
  // = 1 and n = 2, the units d, e, f and 0 move to index 1, giving adef.
  std::memmove(d + i, d + i + n, sizeof(*d) * (UIntPtr(len - i - n) + 1));
  O::SetLength(s, len - n);
  return s;
}
// Only shortens; an n at or above the length changes nothing. The raise to 0 lets removeLast pass
// length - 1, which is -1, for an empty text.
template <typename S> S& Clip(S& s, Int n) {
  if (n < 0) n = 0;
  if (s.length() > n) O::SetLength(s, n);
  return s;
}
template <typename S> S& TailSlash(S& s, Bool on) {
  using C = O::C<S>;
  if (on) {
    // An empty path stays empty, since a lone backslash would name a root. A final / also counts,
    // so dir/ stays as it is.
    if (s.length() && s.last() != C('/') && s.last() != C('\\')) O::AppendChar(s, C('\\'));
  } else if (s.length() > 1 && (s.last() == C('/') || s.last() == C('\\'))) {
    // Reached only with two or more characters, so a lone / stays. One separator goes per call:
    // a// becomes a/.
    s.removeLast();
  }
  return s;
}
// c unless the text is empty or ends a line.
template <typename S> S& AppendAfterText(S& s, O::C<S> c) {
  if (s.length() && s.last() != O::C<S>('\n')) O::AppendChar(s, c);
  return s;
}
} // namespace

Str& Str::clear() { O::SetLength(*this, 0); return *this; }
Str& Str::remove(Int i, Int n) { return RemoveRange(*this, i, n); }
Str& Str::removeLast() { return Clip(*this, _length - 1); }
Str& Str::clip(Int n) { return Clip(*this, n); }
Str& Str::insert(Int i, const Str& s) { return O::Insert(*this, i, s); }
Str& Str::tailSlash(Bool on) { return TailSlash(*this, on); }
Str& Str::space() { return AppendAfterText(*this, u' '); }
// Two calls in a row add one line feed, so this ends a line without leaving a blank one.
Str& Str::line() { return AppendAfterText(*this, u'\n'); }

// --- Str8 --------------------------------------------------------------------------------------------------
Str8::Str8(Char8 c) { O::Init(*this, &c, c ? 1 : 0); }
Str8::Str8(Char c) { O::Init(*this, &c, c ? 1 : 0); }
Str8::Str8(CChar8* t) { O::Init(*this, t, Length(t)); }
Str8::Str8(CChar* t) { O::Init(*this, t, Length(t)); }
Str8::Str8(const Str8& s) { O::Init(*this, s._data, s._length); }
Str8::Str8(const Str& s) { O::Init(*this, s(), s.length()); }
Str8::Str8(const Str8& s, Int extra) { O::InitExtra(*this, s, extra); }
Str8& Str8::del() { return O::Del(*this); }

Str8& Str8::operator=(CChar8* t) { return O::Assign(*this, t, Length(t)); }
Str8& Str8::operator=(CChar* t) { return O::Assign(*this, t, Length(t)); }
Str8& Str8::operator=(const Str8& s) { return O::Assign(*this, s._data, s._length); }
Str8& Str8::operator=(const Str& s) { return O::Assign(*this, s(), s.length()); }
Str8& Str8::operator=(Str8&& s) noexcept { return O::MoveAssign(*this, s); }
Str8& Str8::operator=(Char8 c) { return O::AssignChar(*this, c); }
Str8& Str8::operator=(Char c) { return O::AssignChar(*this, Char16To8(c)); }
Str8& Str8::operator=(Bool b) { return O::AssignChar(*this, b ? '1' : '0'); }
Str8& Str8::operator=(I8 i) { Form<Char8> f{I64(i)}; return O::Assign(*this, f.t, f.n); }
Str8& Str8::operator=(I32 i) { Form<Char8> f{I64(i)}; return O::Assign(*this, f.t, f.n); }
Str8& Str8::operator=(I64 i) { Form<Char8> f{i}; return O::Assign(*this, f.t, f.n); }
Str8& Str8::operator=(U8 u) { Form<Char8> f{U64(u)}; return O::Assign(*this, f.t, f.n); }
Str8& Str8::operator=(U32 u) { Form<Char8> f{U64(u)}; return O::Assign(*this, f.t, f.n); }
Str8& Str8::operator=(U64 u) { Form<Char8> f{u}; return O::Assign(*this, f.t, f.n); }
Str8& Str8::operator=(Flt v) { Form<Char8> f{v}; return O::Assign(*this, f.t, f.n); }
Str8& Str8::operator=(Dbl v) { Form<Char8> f{v}; return O::Assign(*this, f.t, f.n); }
Str8& Str8::operator=(CPtr p) { Form<Char8> f{p}; return O::Assign(*this, f.t, f.n); }

Str8& Str8::operator+=(CChar8* t) { return O::Append(*this, t, Length(t)); }
Str8& Str8::operator+=(CChar* t) { return O::Append(*this, t, Length(t)); }
Str8& Str8::operator+=(const Str8& s) { return O::Append(*this, s._data, s._length); }
Str8& Str8::operator+=(const Str& s) { return O::Append(*this, s(), s.length()); }
Str8& Str8::operator+=(Char8 c) { return O::AppendChar(*this, c); }
Str8& Str8::operator+=(Char c) { return O::AppendChar(*this, Char16To8(c)); }
Str8& Str8::operator+=(Bool b) { return O::AppendChar(*this, b ? '1' : '0'); }
Str8& Str8::operator+=(I8 i) { Form<Char8> f{I64(i)}; return O::Append(*this, f.t, f.n); }
Str8& Str8::operator+=(I32 i) { Form<Char8> f{I64(i)}; return O::Append(*this, f.t, f.n); }
Str8& Str8::operator+=(I64 i) { Form<Char8> f{i}; return O::Append(*this, f.t, f.n); }
Str8& Str8::operator+=(U8 u) { Form<Char8> f{U64(u)}; return O::Append(*this, f.t, f.n); }
Str8& Str8::operator+=(U32 u) { Form<Char8> f{U64(u)}; return O::Append(*this, f.t, f.n); }
Str8& Str8::operator+=(U64 u) { Form<Char8> f{u}; return O::Append(*this, f.t, f.n); }
Str8& Str8::operator+=(Flt v) { Form<Char8> f{v}; return O::Append(*this, f.t, f.n); }
Str8& Str8::operator+=(Dbl v) { Form<Char8> f{v}; return O::Append(*this, f.t, f.n); }
Str8& Str8::operator+=(CPtr p) { Form<Char8> f{p}; return O::Append(*this, f.t, f.n); }

Str8 Str8::operator+(CChar8* t) const { return O::Concat<Str8>(*this, t, Length(t)); }
// The result type given to Concat is wide because the right side is: joined into a Str8,
// characters outside the code page would be lost.
Str  Str8::operator+(CChar* t) const { return O::Concat<Str>(*this, t, Length(t)); }
Str8 Str8::operator+(const Str8& s) const { return O::Concat<Str8>(*this, s._data, s._length); }
Str  Str8::operator+(const Str& s) const { return O::Concat<Str>(*this, s(), s.length()); }
Str8 Str8::operator+(Char8 c) const { return O::Concat<Str8>(*this, &c, c ? 1 : 0); }
Str  Str8::operator+(Char c) const { return O::Concat<Str>(*this, &c, c ? 1 : 0); }
Str8 Str8::operator+(Bool b) const { Form<Char8> f{b}; return O::Concat<Str8>(*this, f.t, f.n); }
Str8 Str8::operator+(I8 i) const { Form<Char8> f{I64(i)}; return O::Concat<Str8>(*this, f.t, f.n); }
Str8 Str8::operator+(I32 i) const { Form<Char8> f{I64(i)}; return O::Concat<Str8>(*this, f.t, f.n); }
Str8 Str8::operator+(I64 i) const { Form<Char8> f{i}; return O::Concat<Str8>(*this, f.t, f.n); }
Str8 Str8::operator+(U8 u) const { Form<Char8> f{U64(u)}; return O::Concat<Str8>(*this, f.t, f.n); }
Str8 Str8::operator+(U32 u) const { Form<Char8> f{U64(u)}; return O::Concat<Str8>(*this, f.t, f.n); }
Str8 Str8::operator+(U64 u) const { Form<Char8> f{u}; return O::Concat<Str8>(*this, f.t, f.n); }
Str8 Str8::operator+(Flt v) const { Form<Char8> f{v}; return O::Concat<Str8>(*this, f.t, f.n); }
Str8 Str8::operator+(Dbl v) const { Form<Char8> f{v}; return O::Concat<Str8>(*this, f.t, f.n); }
Str8 Str8::operator+(CPtr p) const { Form<Char8> f{p}; return O::Concat<Str8>(*this, f.t, f.n); }

Str8& Str8::clear() { O::SetLength(*this, 0); return *this; }
Str8& Str8::remove(Int i, Int n) { return RemoveRange(*this, i, n); }
Str8& Str8::removeLast() { return Clip(*this, _length - 1); }
Str8& Str8::clip(Int n) { return Clip(*this, n); }
Str8& Str8::insert(Int i, const Str8& s) { return O::Insert(*this, i, s); }
Str8& Str8::tailSlash(Bool on) { return TailSlash(*this, on); }
Str8& Str8::space() { return AppendAfterText(*this, ' '); }
Str8& Str8::line() { return AppendAfterText(*this, '\n'); }

// --- comparison --------------------------------------------------------------------------------------------
Bool operator==(const Str& a, const Str& b) { return Equal(a(), b()); }
Bool operator==(const Str& a, const Str8& b) { return Equal(a(), b()); }
Bool operator==(const Str& a, CChar* b) { return Equal(a(), b); }
Bool operator==(const Str& a, CChar8* b) { return Equal(a(), b); }
Bool operator==(const Str8& a, const Str8& b) { return Equal(a(), b()); }
Bool operator==(const Str8& a, CChar* b) { return Equal(a(), b); }
Bool operator==(const Str8& a, CChar8* b) { return Equal(a(), b); }
// The length test comes first, so an empty text is unequal even to the character 0, which s[0]
// would return for it.
Bool operator==(const Str& s, Char c) { return s.length() == 1 && !Compare(s[0], c); }
Bool operator==(const Str& s, Char8 c) { return s.length() == 1 && !Compare(s[0], c); }
Bool operator==(const Str8& s, Char c) { return s.length() == 1 && !Compare(s[0], c); }
Bool operator==(const Str8& s, Char8 c) { return s.length() == 1 && !Compare(s[0], c); }

// a() and b() are pointers, which selects the ComparePath of base/text_compare.h. Were that
// overload not visible, they would convert back to Str and this function would call itself without
// end.
Int  ComparePath(const Str& a, const Str& b, Bool case_sensitive) { return ComparePath(a(), b(), case_sensitive); }
Bool EqualPath(const Str& a, const Str& b, Bool case_sensitive) { return !ComparePath(a(), b(), case_sensitive); }

// --- free functions ----------------------------------------------------------------------------------------
Str SkipStartSpaces(const Str& s) { return Str(SkipSpaces(s())); }
Str SkipStart(const Str& s, const Str& start) { return Str(_SkipStart(s(), start())); }
Str SkipStartPath(const Str& s, const Str& start) { return Str(_SkipStartPath(s(), start())); }
Str SkipEnd(const Str& s, const Str& end) {
  // A text with this ending is at least as long as the ending, so the count is not negative:
  // file.txt without .TXT keeps 8 - 4 = 4 units.
  if (Ends(s(), end())) return O::Piece<Str>(s(), s.length() - end.length());
  return s;
}

// Rewrites a copy in place, reading at i and writing at n. As n never passes i, no unit is
// overwritten before it is read. With to = 0, a-b-c without its dashes ends with n = 3 and the
// text abc.
Str Replace(const Str& s, Char from, Char to) {
  Str r(s);
  Char* d = O::Data(r);
  Int   n = 0;
  for (Int i = 0; i < r.length(); i++) {
    Char c = d[i];
    if (c == from) {
      if (!to) continue;
      c = to;
    }
    d[n++] = c;
  }
  O::SetLength(r, n);
  return r;
}

// Scans s once and builds the result in r. Replacements go to r and are not searched again, so a
// `to` that contains `from` is fine: a to aa turns aba into aabaa.
Str Replace(const Str& s, const Str& from, const Str& to, Bool case_sensitive, Bool whole_words) {
  // An empty `from` would not move i forward after a match, and the loop could run without end.
  if (!s.is() || !from.is()) return s;
  Bool word_first = false, word_last = false;
  if (whole_words) {
    // Only an edge of `from` that is itself a word character needs a check on its neighbour.
    word_first = CharType(from.first()) == CHART_CHAR;
    word_last = CharType(from.last()) == CHART_CHAR;
    if (!word_first && !word_last) whole_words = false;
  }
  Str    r;
  CChar* t = s();
  // The unit of s just before i, not the last one in r. 0 stands for no neighbour, at the start
  // and after a replacement.
  Char   prev = 0;
  for (Int i = 0; i < s.length();) {
    if (Starts(t + i, from(), case_sensitive, false)) {
      // With cat sought in "concat cat", the first match follows an n and is refused, the second
      // follows a space and passes. s[] gives 0 past the end, so a match at the very end reads
      // nothing outside the text.
      Bool ok = !whole_words ||
                ((!word_first || CharType(prev) != CHART_CHAR) &&
                 (!word_last || CharType(s[i + from.length()]) != CHART_CHAR));
      if (ok) {
        r += to;
        i += from.length();
        prev = 0;
        continue;
      }
    }
    // After a refused match only one unit is copied, so a match that starts inside it is still
    // found.
    prev = t[i++];
    r += prev;
  }
  return r;
}

// Works unit by unit on a copy, so the length stays. d[i] is a Char, so the inner call is the
// character form.
Str CaseDown(const Str& s) {
  Str r(s);
  Char* d = O::Data(r);
  for (Int i = 0; i < r.length(); i++) d[i] = CaseDown(d[i]);
  return r;
}
Str CaseUp(const Str& s) {
  Str r(s);
  Char* d = O::Data(r);
  for (Int i = 0; i < r.length(); i++) d[i] = CaseUp(d[i]);
  return r;
}

// Gives one piece more than there are separators: "a,,b," split at the comma gives a, an empty
// piece, b and an empty piece.
Memc<Str> Split(const Str& s, Char separator) {
  Memc<Str> pieces;
  // The piece being filled, set again from each New(), so earlier elements need not stay in place.
  Str*      last = &pieces.New();
  for (Int i = 0; i < s.length(); i++) {
    Char c = s[i];
    if (c == separator) last = &pieces.New();
    else *last += c;
  }
  return pieces;
}
} // namespace MV
