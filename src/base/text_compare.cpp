/*
 * Compares and searches zero-terminated texts by turning characters into numbers through Keys and
 * comparing those, so one set of templates serves both character widths. The public overloads
 * below only select an instance. Ordering goes through CompareT, substring search through FindT,
 * which confirms a candidate with StartsN, and path prefixes through LeadingPath, which also
 * reports where the remainder begins. Searches for a single character bypass Keys and compare raw
 * codes. Nothing is allocated, and returned pointers point into the caller's text.
 */
#include "base/text_compare.h"

#include <type_traits>

#include "base/char.h"
#include "base/text_copy.h"

namespace MV {
namespace {
// The matching value of a character: its collation value, or with
// case_sensitive its code; two Char8 texts compare as unsigned bytes, a Char8
// meeting a Char is widened first.
template <typename A, typename B> struct Keys {
  static constexpr Bool NARROW = std::is_same_v<A, Char8> && std::is_same_v<B, Char8>;

  const CharTables& t;
  Bool              cs;

  UInt operator()(Char c) const { return cs ? UInt(c) : UInt(t.order[c]); }
  UInt operator()(Char8 c) const {
    return cs ? (NARROW ? UInt(Byte(c)) : UInt(t.char8To16[Byte(c)])) : UInt(t.order8[Byte(c)]);
  }
};

inline Bool IsWord(const CharTables& t, Char c) { return t.flag[c] & (CHARF_ALPHA | CHARF_DIG10); }
inline Bool IsWord(const CharTables& t, Char8 c) { return IsWord(t, t.char8To16[Byte(c)]); }

template <typename C> inline Bool IsSep(C c) { return c == '/' || c == '\\'; }

template <typename A, typename B> Int CompareT(const A* a, const B* b, Bool case_sensitive) {
  if (!a || !b) {
    if (a) return Is(a) ? 1 : 0;
    if (b) return Is(b) ? -1 : 0;
    return 0;
  }
  Keys<A, B> key{_Chars(), case_sensitive};
  for (;; a++, b++) {
    UInt x = key(*a), y = key(*b);
    if (x != y) return x < y ? -1 : 1;
    // Testing a alone is enough: equal values mean b ended here too. With case_sensitive, "ab"
    // against "abc" never gets this far at the third step, where 0 meets 99 and gives -1.
    if (!*a) return 0;
  }
}

// `sub` is `n` characters (n >= 1), not necessarily terminated after them.
template <typename A, typename B> Bool StartsN(const Keys<A, B>& key, const A* t, const B* sub, Int n) {
  // A terminator in t never matches a character of sub: their values differ.
  for (Int i = 0; i < n; i++)
    if (key(t[i]) != key(sub[i])) return false;
  return true;
}

template <typename A, typename B> Bool StartsT(const A* t, const B* start, Bool case_sensitive, Bool whole_words) {
  if (!t || !start) return false;
  Int n = Length(start);
  // Also keeps start[n - 1] below from reading in front of the text.
  if (!n) return true;
  Keys<A, B> key{_Chars(), case_sensitive};
  if (!StartsN(key, t, start, n)) return false;
  // t[n] is readable because n characters have just matched, so it is at worst the terminator.
  // With whole_words, "car" is refused in "cart", where r and t are both word characters, but
  // accepted in "car-t".
  return !(whole_words && IsWord(key.t, start[n - 1]) && IsWord(key.t, t[n]));
}

template <typename A, typename B> Bool EndsT(const A* t, const B* end, Bool case_sensitive) {
  Int lt = Length(t), le = Length(end);
  // A null t has length 0 and passes only with an empty or null end, for which CompareT gives 0.
  // So a null text ends with "", although StartsT refuses a null text outright.
  if (lt < le) return false;
  return !CompareT(t ? t + (lt - le) : t, end, case_sensitive);
}

// Position of occurrence number `skip` of the n characters of `sub` in `t`, or -1.
template <typename A, typename B>
Int FindT(const A* t, const B* sub, Int n, Int skip, Bool case_sensitive, Bool whole_words) {
  // Needs n >= 1, since sub[0] and sub[n - 1] are read; callers deal with an empty sub themselves.
  Keys<A, B> key{_Chars(), case_sensitive};
  const CharTables& tab = key.t;
  Bool first_word = false, last_word = false;
  if (whole_words) {
    first_word = IsWord(tab, sub[0]);
    last_word  = IsWord(tab, sub[n - 1]);
  }
  // Computed once, so a position that differs in its first character is rejected without calling
  // StartsN.
  UInt first = key(sub[0]);
  // Advancing by one character lets occurrences overlap: "aa" is found in "aaa" at 0 and 1, so
  // skip = 1 returns 1. Matches refused by the word tests are not counted in found.
  for (Int i = 0, found = 0; t[i]; i++) {
    if (key(t[i]) != first || !StartsN(key, t + i, sub, n)) continue;
    if (first_word && i > 0 && IsWord(tab, t[i - 1])) continue;
    if (last_word && IsWord(tab, t[i + n])) continue;
    if (found++ == skip) return i;
  }
  return -1;
}

template <typename A, typename B> Int TextPosIT(const A* t, const B* sub, Int skip, Bool cs, Bool whole_words) {
  Int n = Length(sub);
  // An empty sub has no position, whereas ContainsT counts it as contained. Length gives 0 for
  // null, so a null sub ends here as well.
  if (!t || !n) return -1;
  return FindT(t, sub, n, skip, cs, whole_words);
}

template <typename A, typename B> Bool ContainsT(const A* t, const B* sub, Bool cs, Bool whole_words) {
  if (!t || !sub) return false;
  Int n = Length(sub);
  return !n || FindT(t, sub, n, 0, cs, whole_words) >= 0;
}

template <typename C> Int CharPosT(const C* t, C c, Int skip) {
  if (t)
    for (Int i = 0, found = 0; t[i]; i++)
      if (t[i] == c && found++ == skip) return i;
  return -1;
}

template <typename C> const C* SkipSpacesT(const C* t) {
  if (t)
    while (*t == ' ' || *t == '\t') t++;
  return t;
}

// Walks `t` along `start` (non-empty) as paths. False when `start` is no
// leading path of `t`; otherwise true with `rest` at what follows in `t`, null
// when nothing does.
template <typename C> Bool LeadingPath(const C* t, const C* start, const C*& rest) {
  Keys<C, C> key{_Chars(), false};
  for (Int i = 0;; i++) {
    C ct = t[i], cs = start[i];
    if (key(ct) == key(cs)) {
      if (!ct) { rest = null; return true; }
      continue;
    }
    // The start ran out at a separator of t: "a/b" on "a/b/c" stops at i = 3 and leaves "c", while
    // on "a/b/" nothing is left and rest is null.
    if (IsSep(ct) && !cs) { rest = t[i + 1] ? t + i + 1 : null; return true; }
    // The reverse case, where start has one trailing separator more than t: "a/b/" leads "a/b".
    if (IsSep(cs) && !start[i + 1] && !ct) { rest = null; return true; }
    // The start ended with its own separator, already matched at i - 1: "a/" on "a/b" stops at i =
    // 2 and leaves "b". "a/b" on "a/bc" fails here because t[2] is b, not a separator.
    if (!cs && i > 0 && IsSep(t[i - 1])) { rest = t + i; return true; }
    if (IsSep(ct) && IsSep(cs)) continue;
    return false;
  }
}

template <typename C> Bool StartsPathT(const C* t, const C* start) {
  if (!t || !start) return false;
  // Must come first: LeadingPath expects a non-empty start and would refuse "" on a text such as
  // "a".
  if (!*start) return true;
  const C* rest;
  return LeadingPath(t, start, rest);
}
} // namespace

Int Compare(CChar* a, CChar* b, Bool case_sensitive) { return CompareT(a, b, case_sensitive); }
Int Compare(CChar8* a, CChar8* b, Bool case_sensitive) { return CompareT(a, b, case_sensitive); }
Int Compare(CChar8* a, CChar* b, Bool case_sensitive) { return CompareT(a, b, case_sensitive); }
Int Compare(CChar* a, CChar8* b, Bool case_sensitive) { return CompareT(a, b, case_sensitive); }

Int ComparePath(CChar* a, CChar* b, Bool case_sensitive) {
  if (!a || !b) return CompareT(a, b, case_sensitive);
  Keys<Char, Char> key{_Chars(), case_sensitive};
  for (Int i = 0;; i++) {
    Char ca = a[i], cb = b[i];
    UInt x = key(ca), y = key(cb);
    if (x == y) {
      if (!ca) return 0;
      continue;
    }
    if (IsSep(ca)) {
      if (IsSep(cb)) continue;
      // Only a final separator facing the other text's end is ignored: "a/" equals "a", but "a//"
      // does not, as a[i + 1] is then another separator.
      if (!a[i + 1] && !cb) return 0;
    } else if (IsSep(cb) && !b[i + 1] && !ca) {
      return 0;
    }
    return x < y ? -1 : 1;
  }
}

Bool Starts(CChar* t, CChar* start, Bool cs, Bool whole_words) { return StartsT(t, start, cs, whole_words); }
Bool Starts(CChar* t, CChar8* start, Bool cs, Bool whole_words) { return StartsT(t, start, cs, whole_words); }
Bool Starts(CChar8* t, CChar8* start, Bool cs, Bool whole_words) { return StartsT(t, start, cs, whole_words); }

Bool Ends(CChar* t, CChar* end, Bool case_sensitive) { return EndsT(t, end, case_sensitive); }
Bool Ends(CChar* t, CChar8* end, Bool case_sensitive) { return EndsT(t, end, case_sensitive); }
Bool Ends(CChar8* t, CChar8* end, Bool case_sensitive) { return EndsT(t, end, case_sensitive); }

Bool StartsPath(CChar* t, CChar* start) { return StartsPathT(t, start); }
Bool StartsPath(CChar8* t, CChar8* start) { return StartsPathT(t, start); }

Bool Contains(CChar* t, CChar* sub, Bool cs, Bool whole_words) { return ContainsT(t, sub, cs, whole_words); }
Bool Contains(CChar* t, CChar8* sub, Bool cs, Bool whole_words) { return ContainsT(t, sub, cs, whole_words); }
Bool Contains(CChar8* t, CChar8* sub, Bool cs, Bool whole_words) { return ContainsT(t, sub, cs, whole_words); }

Bool ContainsAll(CChar* t, CChar* words, Bool case_sensitive, Bool whole_words) {
  if (!t || !words) return false;
  for (CChar* w = words; *w;) {
    if (*w == u' ') {
      w++;
      continue;
    }
    // w stands on a non-space here, so the word has at least the one character FindT requires. It
    // is passed by length because a space, not a terminator, may follow it. If words is empty or
    // only spaces, this is never reached and the result is true.
    CChar* e = w;
    while (*e && *e != u' ') e++;
    if (FindT(t, w, Int(e - w), 0, case_sensitive, whole_words) < 0) return false;
    w = e;
  }
  return true;
}

Int TextPosI(CChar* t, CChar* sub, Int skip, Bool cs, Bool whole_words) {
  return TextPosIT(t, sub, skip, cs, whole_words);
}
Int TextPosI(CChar8* t, CChar8* sub, Int skip, Bool cs, Bool whole_words) {
  return TextPosIT(t, sub, skip, cs, whole_words);
}
CChar* TextPos(CChar* t, CChar* sub, Int skip, Bool cs, Bool whole_words) {
  Int i = TextPosIT(t, sub, skip, cs, whole_words);
  return i >= 0 ? t + i : null;
}
CChar8* TextPos(CChar8* t, CChar8* sub, Int skip, Bool cs, Bool whole_words) {
  Int i = TextPosIT(t, sub, skip, cs, whole_words);
  return i >= 0 ? t + i : null;
}

Bool Contains(CChar* t, Char c) { return CharPosT(t, c, 0) >= 0; }
Bool Contains(CChar8* t, Char8 c) { return CharPosT(t, c, 0) >= 0; }
Int  TextPosI(CChar* t, Char c, Int skip) { return CharPosT(t, c, skip); }
Int  TextPosI(CChar8* t, Char8 c, Int skip) { return CharPosT(t, c, skip); }
CChar* TextPos(CChar* t, Char c, Int skip) {
  Int i = CharPosT(t, c, skip);
  return i >= 0 ? t + i : null;
}
CChar8* TextPos(CChar8* t, Char8 c, Int skip) {
  Int i = CharPosT(t, c, skip);
  return i >= 0 ? t + i : null;
}

CChar*  SkipSpaces(CChar* t) { return SkipSpacesT(t); }
CChar8* SkipSpaces(CChar8* t) { return SkipSpacesT(t); }

// A match pairs one character of t with one of start, so the length of start is also the distance
// to skip in t.
CChar* _SkipStart(CChar* t, CChar* start) { return Starts(t, start) ? t + Length(start) : t; }

CChar* _SkipStartPath(CChar* t, CChar* start) {
  // An empty start has to be caught here, or LeadingPath would take the first separator of t for
  // the end of the prefix and turn "/a" into "a".
  if (!t || !Is(start)) return t;
  CChar* rest;
  return LeadingPath(t, start, rest) ? rest : t;
}
} // namespace MV
