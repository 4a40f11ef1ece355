/*
 * Rates how well typed text fits a candidate's name and keeps a short list of accepted words. The
 * scorer walks the typed text greedily, trying MatchRun at each place in the name and adding the
 * best run's value. The history is one function-local static, so its callers share one order.
 */
#include "edit/code/suggestion.h"

#include "base/char.h"
#include "base/text_compare.h"

namespace MV {
namespace {
Bool Lower(Char c) { return CaseUp(c) != c; }
} // namespace

Int MatchRun(CChar* typed, CChar* name, Int& bonus, Bool boundary) {
  Int run = 0, exact = 0;
  for (; typed[run] && name[run] && !Compare(typed[run], name[run]); run++)
    if (!Lower(typed[run]) && typed[run] == name[run]) exact++;
  bonus = 2 * run + exact + (run && boundary && !Lower(name[0]) ? 1 : 0);
  return run;
}

Int SuggestionScore(const Str& name, const Str& typed, Bool upper) {
  Int     total = 0;
  CChar*  n = name() ? name() : u"";
  CChar*  t = typed() ? typed() : u"";
  Int     nl = name.length(), tl = typed.length();
  // The sort orders of the name's characters: a run can only start where
  // the first ones are equal (what Compare tests), so most positions are
  // passed over without a call.
  constexpr Int     QUICK = 256;
  UInt              order[QUICK];
  Bool              quick = nl <= QUICK;
  const CharTables& chars = _Chars();
  if (quick)
    for (Int i = 0; i < nl; i++) order[i] = chars.order[n[i]];
  for (Int s = 0; s < tl;) {
    Int  best = 0, best_run = 0;
    UInt first = chars.order[t[s]];
    for (Int i = 0; i < nl; i++) {
      if (quick && order[i] != first) continue;
      Int bonus = 0;
      // In an all-upper-case name every letter would pass for a word start, so upper switches that
      // point off.
      Int run = MatchRun(t + s, n + i, bonus, s > 0 && i > 0 && !upper);
      if (!bonus) continue;
      // Squaring favours one long run: typed "ab" gets 4 * 4 * 24 = 384 against "ab", but 96 + 80
      // = 176 against "axb".
      Int value = bonus * bonus * ((s == i ? 21 : 20) + (s == 0 ? 3 : 0));
      if (value > best) {
        best = value;
        best_run = run;
      }
    }
    total += best;
    if (best_run == nl && nl == tl && Equal(n, t, true)) total++;
    // A character found nowhere is skipped without penalty; the next search covers the whole name
    // again, so runs may match out of order.
    s += best_run ? best_run : 1;
  }
  return total;
}

void SuggestionHistory::add(const Str& word) {
  // Going backwards keeps the indexes still to visit valid after a removal.
  for (Int i = words.elms() - 1; i >= 0; i--)
    if (words[i].length() == word.length() && (!word.length() || Equal(words[i](), word(), true))) words.remove(i, true);
  words.New() = word;
  if (words.elms() > MAX) words.remove(0, true);
}

Int SuggestionHistory::find(const Str& word) const {
  for (Int i = 0; i < words.elms(); i++)
    if (words[i].length() == word.length() && (!word.length() || Equal(words[i](), word(), true))) return i;
  return -1;
}

SuggestionHistory& CodeSuggestionHistory() {
  static SuggestionHistory history;
  return history;
}
} // namespace MV
