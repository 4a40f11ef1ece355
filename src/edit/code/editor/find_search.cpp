// The find bar's search: the text made a symbol key, the three modes
// ("Symbol (exact)" in sections, "Symbol (nearest)" by score, "Text in
// Files" per source) and the result tree flattened into the list.
//
// Index: search text · rows · exact · nearest · text in files · search
#include <algorithm>
#include <vector>

#include "base/path.h"
#include "base/text_compare.h"
#include "edit/code/editor/code_editor.h"
#include "edit/code/editor/find_window.h"
#include "edit/code/macro.h"
#include "edit/code/suggestion.h"
#include "edit/code/symbol.h"
#include "edit/code/symbol_names.h"

namespace MV::Edit {
// Turns the find bar's text into a tree of result rows, then has the result region flatten that
// tree into its list. Find::search empties the old tree and hands it to one of three collectors,
// chosen by the mode. The two symbol modes make a key of the text, then walk the symbol table
// under its lock and the active macros; the text mode scans source lines. Exact matches are
// gathered in sections that are sorted before they are emitted, while nearest matches go straight
// into the tree and are sorted by score at the end.
typedef Find::ResultRegion::Result Result;

// --- search text -------------------------------------------------------------------------------
Str FindKey(const Str& text, Bool& qualified) {
  Str dotted = Replace(Replace(text, u"::", u".", true), u'`', Char(0));
  Str key = SymbolNameToKey(dotted);
  // A backslash in the key means that a parent was typed: "A::B" and "A.B" both become "A\B", to
  // be matched against full keys, while a plain "B" is matched against bare names.
  qualified = Contains(key, u'\\');
  return key;
}

namespace {
Memc<Str> Words(const Str& text) {
  Memc<Str> words = Split(text, u' ');
  // Two spaces in a row leave an empty part between them. Going backwards keeps the indexes still
  // to be visited unchanged by a removal.
  for (Int i = words.elms() - 1; i >= 0; i--)
    if (!words[i].is()) words.remove(i, true);
  return words;
}

Bool AllWords(const Str& name, const Memc<Str>& words, Bool case_sensitive, Bool whole) {
  // Without this test the loop would accept every name when the text holds nothing but spaces.
  if (!words.elms()) return false;
  // The words may occur anywhere and in any order: with both toggles off, "size get" matches
  // "GetMaxSize".
  for (Int i = 0; i < words.elms(); i++)
    if (!TextPos(name, words[i], 0, case_sensitive, whole)) return false;
  return true;
}

// --- rows ----------------------------------------------------------------------------------------
Result& Add(Memx<Result>& to, const Str& text) {
  Result& r = to.New();
  r.text = text;
  return r;
}

// Null when the symbol has no source, so callers test the result before asking for the scope.
Source* SourceOf(const Symbol& s) { return s.source ? s.source->editSource() : null; }

// Two overloads that are equal: the one without a body stays when one lacks
// it, else the earlier one.
void DistinctOverloads(const Symbol& list, const Find& f, Memc<Symbol*>& out) {
  for (Int i = 0; i < list.funcs.elms(); i++) {
    Symbol* s = list.funcs[i]();
    if (!s) continue;
    const Source* src = SourceOf(*s);
    // Scope is tested before equality, so a declaration outside the scope can't displace a
    // definition inside it.
    if (!src || !f.inScope(*src)) continue;
    Bool dup = false;
    for (Int k = 0; k < out.elms(); k++)
      if (out[k]->sameFuncParams(*s)) {
        dup = true;
        // Replaced in place: a definition met first gives way to its declaration met later, and
        // the row order stays as it was.
        if ((out[k]->flags & SYMF_HAS_BODY) && !(s->flags & SYMF_HAS_BODY)) out[k] = s;
        break;
      }
    if (!dup) out.New() = s;
  }
}

void AddOverloads(Result& row, const Memc<Symbol*>& overloads) {
  for (Int i = 0; i < overloads.elms(); i++) {
    Result& c = Add(row.children, Str(u"   ") + SkipStartSpaces(overloads[i]->definition()));
    // The symbol on the child row is what makes a click on it jump to that overload.
    c.symbol = SymbolPtr(overloads[i]);
  }
}

// The key with "MV" removed (when the toggle is on), in dotted form.
Str DisplayName(const Symbol& s, Bool skip_namespace) {
  Str key = s.key;
  // Three characters are "MV" and its separator: "MV\Edit\Find" is shown as "Edit.Find". The key
  // "MV" alone has no separator and stays whole.
  if (skip_namespace && Starts(key, u"MV\\", true)) key.remove(0, 3);
  return SymbolKeyToName(key);
}

// Rows of one section, compared by their parent part, then whole, as paths
// without case; `folders` compares the texts' folders for the blank rows.
struct Section {
  struct Row {
    Str       text, key, parent, path;
    SymbolPtr symbol;
    Int       line = -1;
    Memc<Symbol*> overloads;
  };
  std::vector<Row> rows;

  // The reference is good only until the next add, which may move the vector's rows. Sort keys are
  // taken from the text as passed, so later changes to the text don't affect the order.
  Row& add(const Str& text) {
    Row& r = rows.emplace_back();
    r.text = text;
    r.key = SymbolNameToKey(text);
    r.parent = SymbolNameToKey(SymbolKeyParent(text));
    return r;
  }
  void sortByKey() {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
      // Rows with the same parent must end up next to each other, because Emit compares a row's
      // group only with that of the row before.
      if (Int c = ComparePath(a.parent, b.parent, false)) return c < 0;
      return ComparePath(a.key, b.key, false) < 0;
    });
  }
  void sortByText() {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return Compare(a.text(), b.text(), false) < 0; });
  }
};

void Header(Memx<Result>& out, const Str& title) {
  // The blank row separates this section from the one above, so the first section goes without it.
  if (out.elms()) Add(out, Str());
  Add(out, Str(u"-------------------------------------------"));
  Add(out, Str());
  Add(out, title);
  Add(out, Str());
}

// A section's rows into the results; `group` the text the blank rows
// separate by (the folder of files, the parent of symbols); none for macros.
enum GROUP { GROUP_NONE, GROUP_FOLDER, GROUP_PARENT };
void Emit(Memx<Result>& out, const Str& title, Section& sec, GROUP group) {
  if (sec.rows.empty()) return;
  Header(out, title);
  Str previous;
  for (size_t i = 0; i < sec.rows.size(); i++) {
    Section::Row& r = sec.rows[i];
    const Str     g = group == GROUP_FOLDER ? GetPath(r.text) : group == GROUP_PARENT ? r.parent : Str();
    // A blank row goes in where the group changes, but not before the first row: files in folders
    // A, A, B get one blank, ahead of the third.
    if (i && group != GROUP_NONE && !Equal(g(), previous(), true)) Add(out, Str());
    previous = g;
    Result& row = Add(out, r.text);
    row.path = r.path;
    row.line = r.line;
    row.symbol = r.symbol;
    AddOverloads(row, r.overloads);
  }
}

Bool InScope(const Find& f, const Symbol& s) {
  // A namespace can be spread over many files, so it passes whatever the scope; other symbols need
  // a source that is in scope.
  if (s.type == SYMBOL_NAMESPACE) return true;
  const Source* src = SourceOf(s);
  return src && f.inScope(*src);
}

// --- exact ---------------------------------------------------------------------------------------
void Exact(Find& f, CodeEditor& ce, const Str& text, Memx<Result>& out) {
  Bool      qualified;
  const Str key = FindKey(text, qualified);
  const Bool cs = f.caseSensitive(), whole = f.wholeWords(), skip = f.skip_namespace();
  // File names are matched with the words as typed, since the key form would turn "main.cpp" into
  // "main\cpp".
  const Memc<Str> file_words = Words(text), words = Words(key);
  // Files.
  Section files;
  for (Int i = 0; i < ce.sources.elms(); i++) {
    Source& s = ce.sources[i];
    if (s.path.is() && f.inScope(s) && AllWords(GetBase(s.path), file_words, cs, whole)) files.add(s.path).path = s.path;
  }
  files.sortByKey();
  Emit(out, u"FILES:", files, GROUP_FOLDER);
  // Macros.
  Section macros;
  const Memc<Macro>& table = CodeMacros().active;
  for (Int i = 0; i < table.elms(); i++) {
    const Macro& m = table[i];
    // The macro's source is tested for null first, as both the scope test and the row's path
    // dereference it.
    if (!m.source || !f.inScope(*m.source) || !AllWords(m.name, words, cs, whole)) continue;
    Section::Row& r = macros.add(m.name);
    r.path = m.source->path;
    r.line = m.line;
  }
  macros.sortByText();
  Emit(out, u"MACROS:", macros, GROUP_NONE);
  // Symbols, by kind.
  enum { TYPEDEFS, ENUMS, NAMESPACES, CLASSES, EXTENDING, FUNCTIONS, VARIABLES, KINDS };
  Section sec[KINDS];
  // The lock is held for the whole walk; the loop leaves early only by continue, so the single
  // unlock below is reached.
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol& s = Symbols.lockedData(i);
    if (!s.declared() && s.type != SYMBOL_FUNC_LIST) continue;
    const Bool nameless = s.flags & SYMF_NAMELESS, local = s.insideFunc();
    const Str& name = qualified ? s.key : s.name;
    // Kinds without a case keep -1 and are dropped, among them single functions, which are found
    // through their list.
    Int        kind = -1;
    switch (s.type) {
      case SYMBOL_TYPEDEF: kind = local ? -1 : TYPEDEFS; break;
      case SYMBOL_ENUM:
      case SYMBOL_ENUM_ELM: kind = local || nameless ? -1 : ENUMS; break;
      case SYMBOL_NAMESPACE: kind = nameless ? -1 : NAMESPACES; break;
      case SYMBOL_CLASS: kind = nameless ? -1 : CLASSES; break;
      case SYMBOL_FUNC_LIST: kind = local ? -1 : FUNCTIONS; break;
      case SYMBOL_VAR: kind = local || (s.flags & SYMF_PARAM) ? -1 : VARIABLES; break;
    }
    if (kind < 0) continue;
    // Classes are handled before the common name test, because one whose own name doesn't match
    // may still extend a base that does.
    if (kind == CLASSES) {
      if (!InScope(f, s)) continue;
      if (AllWords(name, words, cs, whole)) sec[CLASSES].add(DisplayName(s, skip)).symbol = SymbolPtr(&s);
      for (Int b = 0; b < s.bases.elms(); b++) {
        const Symbol* base = s.bases[b].base();
        if (base && (AllWords(base->name, words, cs, whole) || AllWords(base->key, words, cs, whole))) {
          sec[EXTENDING].add(DisplayName(s, skip)).symbol = SymbolPtr(&s);
          // One matching base is enough, so a class gets a single row here however many of its
          // bases match.
          break;
        }
      }
      continue;
    }
    if (!AllWords(name, words, cs, whole)) continue;
    if (kind == FUNCTIONS) {
      const Symbol* first = s.funcs.elms() ? s.funcs[0]() : null;
      // The first function decides for the whole list: constructors and destructors get no row of
      // their own.
      if (first && (first->flags & (SYMF_CTOR | SYMF_DTOR))) continue;
      Memc<Symbol*> overloads;
      DistinctOverloads(s, f, overloads);
      if (!overloads.elms()) continue;
      // The row is given no symbol and no path, so a click on it opens or closes its overloads
      // instead of jumping.
      Section::Row& r = sec[FUNCTIONS].add(DisplayName(s, skip));
      r.overloads = overloads;
      // Added after the sort key was taken, so the suffix plays no part in the sorting.
      r.text += u"(…)";
      continue;
    }
    if (!InScope(f, s)) continue;
    sec[kind].add(DisplayName(s, skip)).symbol = SymbolPtr(&s);
  }
  Symbols.unlock();
  // The order must follow the enum above. The null entry belongs to EXTENDING, whose title is
  // built below from the search text.
  const CChar* titles[KINDS] = {u"TYPEDEFS:", u"ENUMS:", u"NAMESPACES:", u"CLASSES:", nullptr, u"FUNCTIONS:",
                                u"VARIABLES:"};
  for (Int k = 0; k < KINDS; k++) {
    sec[k].sortByKey();
    const Str title = k == EXTENDING ? Str(u"CLASSES EXTENDING \"") + text + u"\":" : Str(titles[k]);
    Emit(out, title, sec[k], GROUP_PARENT);
  }
}

// --- nearest -------------------------------------------------------------------------------------
void Nearest(Find& f, const Str& text, Memx<Result>& out) {
  Bool      qualified;
  const Str key = FindKey(text, qualified);
  if (!key.is()) return;
  const Bool skip = f.skip_namespace();
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++) {
    Symbol& s = Symbols.lockedData(i);
    if ((s.flags & SYMF_HIDDEN) || s.type == SYMBOL_PREPROC || s.type == SYMBOL_TYPENAME || s.insideFunc()) continue;
    if (s.type == SYMBOL_FUNC && s.parent && s.parent->type == SYMBOL_FUNC_LIST) continue; // through its list
    if (!s.declared() && s.type != SYMBOL_FUNC_LIST) continue;
    // The case and whole word toggles aren't consulted in this mode; the score alone decides, and
    // zero or less is no match.
    const Int score = SuggestionScore(qualified ? s.key : s.name, key, s.flags & SYMF_UPPER_CASE);
    if (score <= 0) continue;
    if (s.type == SYMBOL_FUNC_LIST) {
      Memc<Symbol*> overloads;
      DistinctOverloads(s, f, overloads);
      if (!overloads.elms()) continue;
      Result& r = Add(out, DisplayName(s, skip) + u"(…)");
      r.score = score;
      AddOverloads(r, overloads);
    } else if (InScope(f, s)) {
      Result& r = Add(out, DisplayName(s, skip));
      r.symbol = SymbolPtr(&s);
      r.score = score;
    }
  }
  Symbols.unlock();
  const Memc<Macro>& table = CodeMacros().active;
  for (Int i = 0; i < table.elms(); i++) {
    const Macro& m = table[i];
    if (!m.source || !f.inScope(*m.source)) continue;
    const Int score = SuggestionScore(m.name, key, m.upper);
    if (score <= 0) continue;
    Result& r = Add(out, m.name);
    r.path = m.source->path;
    r.line = m.line;
    r.score = score;
  }
  // Highest score first: for a with 3 and b with 7 the result is 1, which puts b ahead. Sorting
  // waits until here so that macros mix with symbols.
  out.sort([](const Result& a, const Result& b) { return Int(b.score > a.score) - Int(b.score < a.score); });
}

// --- text in files -----------------------------------------------------------------------------
void TextInFiles(Find& f, CodeEditor& ce, const Str& text, Memx<Result>& out) {
  for (Int i = 0; i < ce.sources.elms(); i++) {
    Source& s = ce.sources[i];
    if (!f.inScope(s)) continue;
    Bool any = false;
    for (Int y = 0; y < s.lines.elms(); y++) {
      const Line& l = s.lines[y];
      // The text is looked for as one piece, spaces included, not word by word as in the exact
      // mode.
      if (!Contains(l, text, f.caseSensitive(), f.wholeWords())) continue;
      // The heading waits for the first match, so a source without one leaves no row.
      if (!any) {
        if (out.elms()) Add(out, Str());
        Add(out, Str(u"\"") + s.path + u"\":").path = s.path;
      }
      any = true;
      Result& r = Add(out, Str(u"  ") + SkipStartSpaces(l));
      r.path = s.path;
      r.line = y;
    }
  }
}
} // namespace

// --- search --------------------------------------------------------------------------------------
void Find::search() {
  results.results.clear();
  // A hidden bar counts as having no text, which is how Find::hide empties the list.
  const Str t = visible() ? text() : Str();
  if (t.is() && owner) switch (mode()) {
      case FIND_SYMBOL_EXACT: Exact(*this, *owner, t, results.results); break;
      case FIND_SYMBOL_NEAREST: Nearest(*this, t, results.results); break;
      default: TextInFiles(*this, *owner, t, results.results); break;
    }
  // Needed even when nothing was searched: the list's rows point into the tree that was just
  // cleared.
  results.rebuild();
}
} // namespace MV::Edit
