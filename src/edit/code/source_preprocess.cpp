// The preprocessor, line by line on the tokens of each line: directive lines
// give the parser no tokens, lines of false conditional blocks give none and
// are marked inactive, and lines that use macros get a preprocessed token
// list with the expansions.
#include "base/calc.h"
#include "edit/code/macro.h"
#include "edit/code/recursion_guard.h"
#include "edit/code/source.h"

namespace MV::Edit {
namespace {
Bool IsWord(const Token& t) { return t.type == TOKEN_NAME || t.type == TOKEN_KEYWORD; }

// The macro a token names (a function-like one only when "(" follows), or -1.
Int MacroOf(const Memc<Macro>& macros, const Token& t, const Token* next) {
  if (!IsWord(t)) return -1;
  Int m = FindMacro(macros, t.text);
  if (m < 0 || (macros[m].params >= 0 && !(next && next->text == '('))) return -1;
  return m;
}

const Token* NextIn(const Memc<Token>& list, Int i) { return i < list.elms() ? &list[i] : null; }
} // namespace

void Source::resetLine(Line& l) {
  l.preproc_tokens.clear();
  l.preprocessed = false;
  l.consumed = false;
  Token* t = l.tokens.data();
  for (Int i = 0, n = l.tokens.elms(); i < n; i++) t[i].macro = false;
}

// Moves li and ti past the token it returns. Stepping to a new line marks that line consumed with
// an empty preprocessed list, because its tokens now belong to the line where the reading began
// and would otherwise be listed twice. Null means the end of the line (sameLine) or of the source.
Token* Source::readToken(Int& li, Int& ti, Bool sameLine) {
  for (;;) {
    Line* l = line(li);
    if (!l) return null;
    if (ti < l->tokens.elms()) return &l->tokens[ti++];
    if (sameLine || li + 1 >= lines.elms()) return null;
    li++;
    ti = 0;
    Line& n = lines[li];
    resetLine(n);
    n.consumed = true;
    n.preprocessed = true; // with an empty list
  }
}

// The caller has already removed the macro's name: at is where it stood on entry and just past the
// expansion on return. Arguments come first from list, then from the source lines at rl, rt; a
// negative rl forbids the latter. guard marks the macros being expanded further out, so that A
// defined as B and B as A ends with A instead of recursing. When the depth or token limit is hit,
// the expansion is cut short and _expansion_cut is set.
void Source::expandMacro(Int mi, Memc<Macro>& macros, Memc<Token>& list, Int& at, Int& rl, Int& rt, Memc<Bool>& guard,
                         Int depth, Int col, Line* inv) {
  if (guard.elms() < macros.elms()) {
    Int old = guard.elms();
    guard.setNum(macros.elms());
    for (Int k = old; k < guard.elms(); k++) guard[k] = false;
  }
  if (UInt(mi) >= UInt(macros.elms())) return;
  if (depth > RecursionGuard::LIMIT || _expansion_left <= 0) {
    _expansion_cut = true;
    return;
  }
  const Macro& m = macros[mi];
  // 1. the arguments
  Memc<Memc<Token>> args;
  if (m.params >= 0) {
    auto take = [&](Token& out) -> Bool {
      if (at < list.elms()) {
        out = list[at];
        list.remove(at, true);
        return true;
      }
      if (rl < 0) return false;
      Token* t = readToken(rl, rt, false);
      if (!t) return false;
      out = *t;
      return true;
    };
    Token t;
    if (take(t) && t.text == '(') {
      // Only commas outside nested parentheses separate arguments: F(a, G(b, c)) has two, and F()
      // has none. If the input ends before the closing ")", what was read so far is used.
      Int   nest = 0;
      Token a;
      while (take(a)) {
        if (a.text == ')' && !nest) break;
        if (!args.elms()) args.New();
        if (a.text == ',' && !nest) {
          args.New();
          continue;
        }
        if (a.text == '(') nest++;
        else if (a.text == ')') nest--;
        args.last().New() = a;
      }
    }
  }
  // 2. the body
  Int start = at, line_index = inv ? inv->index : 0;
  for (Int e = 0; e < m.body.elms(); e++) {
    const Macro::Elm& el = m.body[e];
    Int               from = at;
    if (el.param >= 0) {
      if (el.param < args.elms())
        for (Int k = 0; k < args[el.param].elms(); k++) list.NewAt(at++) = args[el.param][k];
    } else {
      Token& n = list.NewAt(at++);
      n.text.set(el.text.asStr());
      n.type = TOKEN_TYPE(el.kind);
      n.col = col;
      n.line = inv;
    }
    // Tokens of one expansion share macro_col and macro_line, by which findToken() and tokenAt()
    // recognise the run. Argument tokens keep their own col and line, so they are still found
    // where they were typed.
    for (Int k = from; k < at; k++) {
      Token& n = list[k];
      n.depth = depth;
      n.macro_col = col;
      n.macro_line = line_index;
      n.macro = false;
    }
    _expansion_left -= at - from;
    // Pasting waits until the token after ## is in: foo, ##, 1 with at = 3 becomes foo1 with at =
    // 1. The later index is removed first, so the earlier one stays valid.
    if (at >= 3 && list[at - 2].text == "##") {
      Token& first = list[at - 3];
      first.text.set(first.text.asStr() + list[at - 1].text.asStr());
      list.remove(at - 1, true);
      list.remove(at - 2, true);
      at -= 2;
    }
    if (_expansion_left <= 0) {
      _expansion_cut = true;
      break;
    }
  }
  // 3. rescan
  guard[mi] = true;
  for (Int k = start; k < at && k < list.elms();) {
    Token& t = list[k];
    if (t.depth < depth) break;
    Int n = MacroOf(macros, t, NextIn(list, k + 1));
    if (n >= 0 && n != mi && !guard[n] && _expansion_left > 0) {
      // The nested call may take its arguments from behind at, so at is worked out again from the
      // end. If G gave F and ( 1 ) follows, tail is 3; F takes all three and leaves one token, so
      // left is 0 and at becomes 1.
      Int tail = list.elms() - at;
      list.remove(k, true);
      Int pos = k;
      expandMacro(n, macros, list, pos, rl, rt, guard, depth + 1, col, inv);
      Int left = list.elms() - pos;
      at = list.elms() - (tail < left ? tail : left);
      k = pos;
      continue;
    }
    k++;
  }
  // 4.
  guard[mi] = false;
}

// Rewrites tokens in place. defined is answered before macros are expanded, since expansion would
// replace the very name it asks about: with X defined, defined ( X ) && Y becomes 1 && Y, and with
// Y unknown the calculator gets "1 && 0".
Bool Source::evalCondition(Memc<Token>& tokens, Memc<Macro>& macros, Line& l) {
  // 1. defined NAME, defined(NAME)
  for (Int k = 0; k < tokens.elms();) {
    if (!(tokens[k].text == "defined")) {
      k++;
      continue;
    }
    tokens.remove(k, true);
    Bool paren = k < tokens.elms() && tokens[k].text == '(';
    if (paren) tokens.remove(k, true);
    if (k < tokens.elms()) {
      Token& n = tokens[k];
      n.text.set(Str(FindMacro(macros, n.text) >= 0 ? u"1" : u"0"));
      n.type = TOKEN_NUMBER;
      if (paren && k + 1 < tokens.elms()) tokens.remove(k + 1, true);
      k++;
    }
  }
  // 2. macros
  _expansion_left = EXPANDED_LINE_TOKENS;
  Memc<Bool> guard;
  for (Int k = 0; k < tokens.elms();) {
    Int m = MacroOf(macros, tokens[k], NextIn(tokens, k + 1));
    if (m < 0) {
      k++;
      continue;
    }
    Int col = tokens[k].col;
    for (Int g = 0; g < guard.elms(); g++) guard[g] = false;
    tokens.remove(k, true);
    Int at = k, rl = -1, rt = 0;
    expandMacro(m, macros, tokens, at, rl, rt, guard, 1, col, &l);
    k = at;
  }
  // 3. the calculator; names left count as 0
  Str text;
  for (Int k = 0; k < tokens.elms(); k++) {
    if (k) text += u' ';
    const Token& t = tokens[k];
    if (IsWord(t) || t.type == TOKEN_PREPROC) text += u'0';
    else text += t.text;
  }
  return CalcI(text) != 0;
}

// li is left on the last line taken, so the caller's li++ goes on behind a continued #define or a
// call spread over lines. ifs is a stack with one entry for each open conditional: active tells
// whether its lines count, pending whether a later #elif or #else may still be chosen.
void Source::preprocessLine(Memc<Macro>& macros, Int& li, Bool defines, Memc<IfState>& ifs) {
  Line* lp = line(li);
  if (!lp) return;
  Line& l = *lp;
  Bool  marking = nest_count <= 1 && !preproc_count;
  if (marking) l.disabled = false;
  resetLine(l);
  Bool top_active = !ifs.elms() || ifs.last().active;
  auto inactive = [&](Line& x) {
    if (marking) x.disabled = true;
  };

  if (l.preproc_in || (l.tokens.elms() && l.tokens[0].type == TOKEN_PREPROC)) {
    l.preprocessed = true; // directive lines give no tokens
    if (l.preproc_in || !l.tokens.elms() || l.tokens[0].type != TOKEN_PREPROC) return;
    const Token& d = l.tokens[0];
    Token*       name = l.tokens.elms() > 1 ? &l.tokens[1] : null;
    if (d.text == "#define" && defines) {
      if (!top_active) {
        inactive(l);
        return;
      }
      if (!name || !IsWord(*name)) return;
      Str n = name->text.asStr();
      Int m = FindMacro(macros, n);
      if (m < 0) {
        m = MacroInsertIndex(macros, n);
        Macro& nm = macros.NewAt(m);
        nm.name = n;
        nm.upper = UpperCaseName(n);
        nm.line = li;
        nm.source = this;
      } else {
        Macro& om = macros[m];
        om.params = -1;
        om.line = -1;
        om.body.clear();
        om.source = null;
      }
      Macro& mac = macros[m];
      mac.definition = l;
      Memc<Str> names;
      Int       ti = 2;
      // A parameter list needs "(" right behind the name: with F at column 8, "(" at 9 opens
      // parameters, while at 10 it belongs to the body.
      if (l.tokens.elms() > 2 && l.tokens[2].text == '(' && l.tokens[2].col == name->col + name->text.length()) {
        mac.params = 0;
        for (ti = 3; ti < l.tokens.elms(); ti++) {
          const Token& t = l.tokens[ti];
          if (t.text == ',') continue;
          if (t.type == TOKEN_NAME) {
            names.New() = t.text.asStr();
            mac.params++;
            continue;
          }
          ti++;
          break;
        }
      }
      Int rl = li;
      for (;;) {
        Line& cl = lines[rl];
        if (ti >= cl.tokens.elms()) break;
        const Token& t = cl.tokens[ti++];
        if (t.text == '\\' && t.col == cl.length() - 1 && !t.fromMacro()) {
          if (rl + 1 >= lines.elms()) break;
          rl++;
          ti = 0;
          Line& nl = lines[rl];
          resetLine(nl);
          if (marking) nl.disabled = false;
          nl.preprocessed = true;
          continue;
        }
        Macro::Elm& e = mac.body.New();
        e.kind = t.type;
        if (t.type == TOKEN_NAME)
          for (Int k = 0; k < names.elms(); k++)
            if (t.text == names[k]) e.param = k;
        if (e.param < 0) e.text.set(t.text.asStr());
      }
      li = rl;
      if (mac.name == "NULL") {
        mac.params = -1;
        mac.body.clear();
        Macro::Elm& e = mac.body.New();
        e.kind = TOKEN_KEYWORD;
        e.text.set(Str(u"null"));
      }
      return;
    }
    if (d.text == "#undef" && defines) {
      if (!top_active) inactive(l);
      else if (name && IsWord(*name)) {
        Int m = FindMacro(macros, name->text);
        if (m >= 0) macros.remove(m, true);
      }
      return;
    }
    Bool ifdef = d.text == "#ifdef", ifndef = d.text == "#ifndef";
    if (d.text == "#if" || ifdef || ifndef) {
      if (!top_active) {
        // Inside an inactive block neither flag is set, so no #elif or #else can switch lines on,
        // but the entry is still pushed for its #endif to remove.
        ifs.New() = {false, false};
        inactive(l);
        return;
      }
      // The line's own list serves as scratch: #ifndef X is rewritten as ! defined X and evaluated
      // like #if, then the list is cleared, because a directive gives no tokens.
      Memc<Token>& c = l.preproc_tokens;
      if (ifndef) {
        Token& n = c.New();
        n.text.set(Str(u"!"));
        n.type = TOKEN_OPERATOR;
      }
      if (ifdef || ifndef) {
        Token& n = c.New();
        n.text.set(Str(u"defined"));
        n.type = TOKEN_PREPROC;
      }
      for (Int k = 1; k < l.tokens.elms(); k++) c.New() = l.tokens[k];
      Bool r = evalCondition(c, macros, l);
      c.clear();
      ifs.New() = {!r, r};
      return;
    }
    if (d.text == "#elif") {
      if (!ifs.elms()) return;
      if (ifs.last().pending) {
        Memc<Token>& c = l.preproc_tokens;
        for (Int k = 1; k < l.tokens.elms(); k++) c.New() = l.tokens[k];
        Bool r = evalCondition(c, macros, l);
        c.clear();
        ifs.last() = {!r, r};
      } else {
        // A branch was already taken: this condition is not evaluated and a later #else stays off.
        // After #if 0 and #elif 1 the entry is {false, true}, so the next #elif comes here.
        ifs.last() = {false, false};
      }
      if (marking && ifs.elms() >= 2 && !ifs[ifs.elms() - 2].active) inactive(l);
      return;
    }
    if (d.text == "#else") {
      if (!ifs.elms()) return;
      ifs.last() = {false, ifs.last().pending};
      if (marking && ifs.elms() >= 2 && !ifs[ifs.elms() - 2].active) inactive(l);
      return;
    }
    if (d.text == "#endif") {
      if (ifs.elms()) ifs.removeLast();
      if (marking && ifs.elms() && !ifs.last().active) inactive(l);
      return;
    }
    if (!top_active) inactive(l); // any other directive
    return;
  }

  // 4. a line of code
  if (!top_active) {
    inactive(l);
    l.preprocessed = true;
    return;
  }
  if (!macros.elms()) return;
  // The token handed on as next is from the same line, so a function-like name with its "(" on the
  // following line stays an ordinary token.
  Int first = -1, mi = -1;
  for (Int k = 0; k < l.tokens.elms(); k++)
    if ((mi = MacroOf(macros, l.tokens[k], NextIn(l.tokens, k + 1))) >= 0) {
      first = k;
      break;
    }
  if (first < 0) return;
  l.preprocessed = true;
  Memc<Token>& out = l.preproc_tokens;
  for (Int k = 0; k < first; k++) out.New() = l.tokens[k];
  _expansion_left = EXPANDED_LINE_TOKENS;
  _expansion_cut = false;
  Memc<Bool> guard;
  l.tokens[first].macro = true;
  Int rl = li, rt = first + 1, at = out.elms();
  expandMacro(mi, macros, out, at, rl, rt, guard, 1, l.tokens[first].col, &l);
  // The rest of the line where the invocation ended.
  for (;;) {
    // What follows the call joins this line's list even when the call ended lines below: after
    // F(1, here and 2) + x on the next line, + x is appended here.
    Token* t = readToken(rl, rt, true);
    if (!t) break;
    Line&        tl = lines[rl];
    const Token* next = rt < tl.tokens.elms() ? &tl.tokens[rt] : null;
    Int          m = MacroOf(macros, *t, next);
    if (m >= 0 && _expansion_left > 0) {
      t->macro = true;
      for (Int g = 0; g < guard.elms(); g++) guard[g] = false;
      at = out.elms();
      expandMacro(m, macros, out, at, rl, rt, guard, 1, t->col, t->line);
    } else if (m >= 0) {
      // The budget is for the whole line; once it is spent, further macro names are dropped and
      // the cut is recorded.
      _expansion_cut = true;
    } else {
      out.New() = *t;
    }
  }
  li = rl;
  if (_expansion_cut) expansion_cuts++;
}

void Source::preprocessLines(Int first, Int count) {
  if (!active) {
    listTokens();
    return;
  }
  Int n = lines.elms();
  if (first < 0) first = 0;
  if (first > n) first = n;
  Int  end = count < 0 || first + count > n ? n : first + count;
  auto taken = [](const Line& l) { return l.consumed || l.preproc_in || l.disabled; };
  // Work starts earlier when these lines depend on ones above: taken by a macro call, part of a
  // continued directive, or disabled by a condition.
  if (first > 0 && taken(lines[first - 1])) first--;
  while (first > 0 && first < n && taken(lines[first])) first--;
  while (end < n && (lines[end].consumed || lines[end].preproc_in)) end++;
  Memc<IfState> ifs;
  if (first == 0 && end == n) {
    // The whole source: each line's tokens are listed as soon as no later
    // line can change them (a line read on takes the following lines), while
    // the line is still in the cache.
    tokens.clear();
    Int listed = 0;
    for (Int li = 0; li < n; li++) {
      preprocessLine(CodeMacros().active, li, false, ifs);
      for (; listed <= li && listed < n; listed++) {
        Line& l = lines[listed];
        l.text_valid = false;
        listLineTokens(l);
      }
    }
    return;
  }
  // Only the given range is preprocessed again, but the flat list is rebuilt whole, as its entries
  // point into the lines' token lists.
  for (Int k = first; k < end; k++) lines[k].text_valid = false;
  for (Int li = first; li < end; li++) preprocessLine(CodeMacros().active, li, false, ifs);
  listTokens();
}
} // namespace MV::Edit
