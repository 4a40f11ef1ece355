// Code completion's scoring and history: a fuzzy match of the typed text
// against a candidate's name, and the short list of recently accepted words
// that orders candidates of equal score.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
// One run of equal characters (case ignored) from the starts of typed and
// name; bonus: twice the run, one more per typed character that is not
// lower-case and equals the name's exactly, one more at a word boundary
// (boundary set, a run, and the name's first character not lower-case).
Int MatchRun(CChar* typed, CChar* name, Int& bonus, Bool boundary);
// The match score of name against typed (0: no match); upper: the name has
// no lower-case letters.
Int SuggestionScore(const Str& name, const Str& typed, Bool upper);

// Recently accepted words, oldest first, at most MAX.
struct SuggestionHistory {
  static constexpr Int MAX = 16;
  Memc<Str> words;

  // The word moves to the end (an equal one goes first); past MAX the
  // oldest is dropped.
  void add(const Str& word);
  // Place of the word (case-sensitive), -1 when absent.
  Int find(const Str& word) const;
};
// The code editor's one history.
SuggestionHistory& CodeSuggestionHistory();
} // namespace MV
