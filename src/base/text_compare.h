// Ordering, equality, prefix/suffix/substring tests and occurrence search
// over zero-terminated texts of Char and Char8. Without case_sensitive,
// characters match by collation value (see base/char.h), which ignores case
// for the engine's Latin letters; with it, by exact code (a Char8 meeting a
// Char is widened first). Paths treat "/" and "\" as one separator. Null
// texts are accepted everywhere.
#pragma once
#include "base/types.h"

namespace MV {
// -1, 0 or 1. A null text equals an empty one and sorts below any other.
Int Compare(CChar* a, CChar* b, Bool case_sensitive = false);
Int Compare(CChar8* a, CChar8* b, Bool case_sensitive = false);
Int Compare(CChar8* a, CChar* b, Bool case_sensitive = false);
Int Compare(CChar* a, CChar8* b, Bool case_sensitive = false);
inline Bool Equal(CChar* a, CChar* b, Bool case_sensitive = false) { return !Compare(a, b, case_sensitive); }
inline Bool Equal(CChar8* a, CChar8* b, Bool case_sensitive = false) { return !Compare(a, b, case_sensitive); }
inline Bool Equal(CChar8* a, CChar* b, Bool case_sensitive = false) { return !Compare(a, b, case_sensitive); }
inline Bool Equal(CChar* a, CChar8* b, Bool case_sensitive = false) { return !Compare(a, b, case_sensitive); }

// As Compare, with the two separators equal and one trailing separator ignored.
Int ComparePath(CChar* a, CChar* b, Bool case_sensitive = false);

// With whole_words, a match ending in a word character must not be followed by one.
Bool Starts(CChar* t, CChar* start, Bool case_sensitive = false, Bool whole_words = false);
Bool Starts(CChar* t, CChar8* start, Bool case_sensitive = false, Bool whole_words = false);
Bool Starts(CChar8* t, CChar8* start, Bool case_sensitive = false, Bool whole_words = false);

Bool Ends(CChar* t, CChar* end, Bool case_sensitive = false);
Bool Ends(CChar* t, CChar8* end, Bool case_sensitive = false);
Bool Ends(CChar8* t, CChar8* end, Bool case_sensitive = false);

// Whether `start` is a leading path of `t` (never case-sensitive): "a/b" leads
// "a/b/c" and "a\b", not "a/bc".
Bool StartsPath(CChar* t, CChar* start);
Bool StartsPath(CChar8* t, CChar8* start);

// Occurrences may overlap; with whole_words, the ends of `sub` that are word
// characters must not touch word characters of `t`.
Bool Contains(CChar* t, CChar* sub, Bool case_sensitive = false, Bool whole_words = false);
Bool Contains(CChar* t, CChar8* sub, Bool case_sensitive = false, Bool whole_words = false);
Bool Contains(CChar8* t, CChar8* sub, Bool case_sensitive = false, Bool whole_words = false);
// Every space-separated word of `words` occurs in `t`.
Bool ContainsAll(CChar* t, CChar* words, Bool case_sensitive = false, Bool whole_words = false);
// Index of (pointer to) occurrence number `skip` (0 = the first), -1 (null) when none.
Int     TextPosI(CChar* t, CChar* sub, Int skip = 0, Bool case_sensitive = false, Bool whole_words = false);
Int     TextPosI(CChar8* t, CChar8* sub, Int skip = 0, Bool case_sensitive = false, Bool whole_words = false);
CChar*  TextPos(CChar* t, CChar* sub, Int skip = 0, Bool case_sensitive = false, Bool whole_words = false);
CChar8* TextPos(CChar8* t, CChar8* sub, Int skip = 0, Bool case_sensitive = false, Bool whole_words = false);

// Single characters match by exact code.
Bool    Contains(CChar* t, Char c);
Bool    Contains(CChar8* t, Char8 c);
Int     TextPosI(CChar* t, Char c, Int skip = 0);
Int     TextPosI(CChar8* t, Char8 c, Int skip = 0);
CChar*  TextPos(CChar* t, Char c, Int skip = 0);
CChar8* TextPos(CChar8* t, Char8 c, Int skip = 0);

// Past the leading spaces and tabs; null stays null.
CChar*  SkipSpaces(CChar* t);
CChar8* SkipSpaces(CChar8* t);

// `t` past `start` when it begins with it ignoring case, else `t`.
CChar* _SkipStart(CChar* t, CChar* start);
// The part of `t` after the leading path `start` (null when nothing is left),
// or `t` itself when `start` is no leading path of it.
CChar* _SkipStartPath(CChar* t, CChar* start);
} // namespace MV
