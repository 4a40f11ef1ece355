// Typing characters and the typing aids that complete brackets, quotes and
// blocks as the user types ("Simple Edit Mode" turns them off).
#include "base/char.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "edit/code/code_chars.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/suggestion.h"
#include "edit/code/symbol.h"

namespace MV::Edit {
namespace {
Bool TypedWordChar(Char c) { return c == u'$' || CharType(c) == CHART_CHAR; }
// Typed characters that start an automatic edit: their own undo step, so
// that Backspace takes them back with what the aids added.
Bool StartsAutoEdit(Char c) {
  return c == u'"' || c == u'\'' || c == u'(' || c == u',' || c == u';' || c == u'[' || c == u'{';
}

Bool InLiteral(const Line& l, Int x) { return UInt(x) < UInt(l.length()) && IsTextType(l.type(x)); }
Bool InComment(const Line& l, Int x) { return UInt(x) < UInt(l.length()) && l.type(x) == TOKEN_COMMENT; }
Bool OperatorCharAt(const Line& l, Int x, Char c) { return UInt(x) < UInt(l.length()) && l[x] == c && l.type(x) == TOKEN_OPERATOR; }

// The whole word at x (case-sensitive): no word character touches it.
Bool WholeWordAt(const Line& l, Int x, CChar* word) {
  const Int n = Length(word);
  if (x < 0 || x + n > l.length() || (x > 0 && TypedWordChar(l[x - 1]))) return false;
  for (Int i = 0; i < n; i++)
    if (l[x + i] != word[i]) return false;
  return x + n >= l.length() || !TypedWordChar(l[x + n]);
}

// After the statement that the rest of the line from x holds, for the '}'
// that closes a brace typed before it; -1 when the line has no end.
Int WrappedStatementEnd(const Line& l, Int x) {
  Int parens = 0, braces = 0;
  for (; x < l.length(); x++) {
    if (InComment(l, x) || InLiteral(l, x)) continue;
    const Char c = l[x];
    if (c == u'(') parens++;
    else if (c == u')') parens--;
    if (parens || (c != u'{' && c != u'}' && c != u';')) continue;
    if (c == u'{') braces++;
    else if (c == u'}') braces--;
    if ((c == u';' || c == u'}') && !braces) {
      // "else" after the end continues the statement.
      Int next = x + 1;
      while (next < l.length() && (l[next] == u' ' || InComment(l, next))) next++;
      if (WholeWordAt(l, next, u"else")) continue;
      return x + 1;
    }
  }
  return -1;
}

// Where a ';' typed at x goes: after the right-most ')' that closes a
// parenthesis opened before x (the one reaching the lowest depth); x when none.
Int PastClosingParens(const Line& l, Int x) {
  Int depth = 0, lowest = 0, to = x;
  for (Int i = x; i < l.length(); i++) {
    if (OperatorCharAt(l, i, u'(')) depth++;
    else if (OperatorCharAt(l, i, u')') && --depth < lowest) lowest = depth, to = i + 1;
  }
  return to;
}

// The cursor at x stands inside a literal: one goes on after it, or the one
// before it is not closed yet.
Bool InsideLiteral(const Line& l, Int x) {
  if (x <= 0 || !InLiteral(l, x - 1)) return false;
  if (InLiteral(l, x)) return true;
  Int start = x - 1;
  while (start > 0 && InLiteral(l, start - 1)) start--;
  Int quote = start; // past a prefix such as u8 or L
  while (quote < x && l[quote] != u'"' && l[quote] != u'\'') quote++;
  if (quote >= x - 1) return true; // only the opening quote so far
  Int escapes = 0;
  for (Int i = x - 2; i > quote && l[i] == u'\\'; i--) escapes++;
  return l[x - 1] != l[quote] || (escapes & 1);
}
} // namespace

// A name that starts a statement outside a class body, before the cursor:
// the ':' typed after it makes a label, not a completion.
Bool Source::labelBeforeCursor() const {
  Int    at;
  Token* t = cur.x > 0 ? tokenAt(VecI2(cur.x - 1, cur.y), at) : null;
  if (!t || t->type != TOKEN_NAME) return false;
  if (at > 0) {
    const Token& before = *tokens[at - 1];
    if (!(before.text == u';' || before.text == u'{' || before.text == u'}')) return false;
  }
  return !(t->parent && t->parent->type == SYMBOL_CLASS);
}

void Source::typeChars(const Str& chars) {
  if (read_only || !chars.is()) return;
  SourceHost*             host = GetSourceHost();
  const SourceEditOptions options = host ? host->editOptions() : SourceEditOptions();
  if (host) host->historyPush();
  // 1. A character that ends the word takes the highlighted candidate.
  const Char first = chars[0];
  if (suggestionHighlighted() && !TypedWordChar(first)) {
    Bool accept = !options.autocomplete_on_enter_only && !(first == u':' && labelBeforeCursor());
    if (accept) {
      acceptSuggestion(false, true, first != u'(', false);
    } else if (Line* l = line(cur.y)) {
      Str typed;
      for (Int x = suggest_pos.x; x < cur.x && x < l->length(); x++) typed += (*l)[x];
      if (typed.is() && Equal(typed(), suggestions[suggest_cursor].name(), true)) CodeSuggestionHistory().add(typed);
    }
  }
  Bool space = false;
  for (Int i = 0; i < chars.length(); i++) {
    typeChar(chars[i], options, host);
    space |= chars[i] == u' ';
    // The aids read the token types of what was typed before in this frame.
    if (i + 1 < chars.length()) parse(cur.y, 1);
  }
  parse(cur.y - 1, 3);
  scrollToCursor(false, true);
  updateSuggestions(space ? -1 : 0);
  if (host) host->historyPush();
}

void Source::typeChar(Char c, const SourceEditOptions& options, SourceHost* host) {
  // 2.
  const Bool had_selection = hasSelection();
  if (!had_selection) undoPush(StartsAutoEdit(c) ? 3 : 1);
  else delSelection(true, true);
  padLine(cur.x, cur.y);
  Line& l = lines[cur.y];
  // 3. The word ended by a character is remembered for completion.
  if (!TypedWordChar(c) && !Overwrite && cur.x > 0 && TypedWordChar(l[cur.x - 1])) {
    Str word;
    for (Int x = l.wordStart(cur.x - 1); x < cur.x; x++) word += l[x];
    CodeSuggestionHistory().add(word);
  }
  const Bool aids = !options.simple_edit;
  // 4. Where the character goes.
  if (aids && c == u'{' && !l.blank() && !InsideLiteral(l, cur.x)) {
    Int        next_at;
    const Char before = l.prevNonSpace(cur.x), next = l.nextNonSpace(cur.x, &next_at);
    if (before == u')' && next != u')') {
      const Int end = WrappedStatementEnd(l, cur.x);
      if (end >= 0) l.insert(end, u"}", TOKEN_OPERATOR);
    } else if (insideBrackets(cur)) {
      cur.x = l.textEnd() + 1;
      padLine(cur.x, cur.y);
    }
  } else if (aids && c == u';' && l.prevNonSpace(cur.x) != u')' && !InsideLiteral(l, cur.x) &&
             !MV::Contains(static_cast<const Str&>(l)(), u"for", true, true)) {
    cur.x = PastClosingParens(l, cur.x);
  }
  // 5.
  if (Overwrite && !had_selection) l.remove(cur.x, 1);
  l.insert(cur.x, Str(c), TOKEN_NONE);
  // 6. The aids around the inserted character.
  if (aids && !Overwrite) {
    const Int x = cur.x; // of the typed character
    if (c != u' ' && c != u':' && c != u';' && x >= 1 && l[x - 1] == u':' && !(x >= 2 && l[x - 2] == u':')) {
      const Bool code = x < 2 || !(InComment(l, x - 2) || InLiteral(l, x - 2) || l.type(x - 2) == TOKEN_PREPROC);
      if (code) {
        l.insert(x, u" ", TOKEN_NONE);
        cur.x++;
        if (x >= 2 && l[x - 2] != u' ') {
          l.insert(x - 1, u" ", TOKEN_NONE);
          cur.x++;
        }
      }
    }
    const Int  at = cur.x; // the typed character, after the spaces
    const Char next = at + 1 < l.length() ? l[at + 1] : Char(0);
    switch (c) {
      case u'"':
      case u'\'':
        if (next == c) l.remove(at + 1, 1);
        else if (!(InLiteral(l, at - 1) || (c == u'\'' && InComment(l, at - 1)))) l.insert(at + 1, Str(c), TOKEN_NONE);
        break;
      case u'(':
        if (!next || next == u' ' || next == u';' || next == u',') l.insert(at + 1, u")", TOKEN_OPERATOR);
        break;
      case u')':
      case u']':
        if (next == c) l.remove(at + 1, 1);
        break;
      case u'.':
        if (!InLiteral(l, at - 1) && next == u'.') l.remove(at + 1, 1);
        break;
      case u'[': l.insert(at + 1, u"]", TOKEN_OPERATOR); break;
      case u'{': {
        const Int start = l.textStart();
        if (start == at && l.textEnd() == at + 1) {
          Line*      below = line(cur.y + 1);
          const Bool closed = below && ((below->length() > at && (*below)[at] == u'}') || below->textStart() > at);
          if (!closed) {
            insertLine(cur.y + 1, IndentText(at + TAB_SIZE));
            insertLine(cur.y + 2, IndentText(at) + u'}');
            if (cur.y + 2 == lines.elms() - 1) insertLine(cur.y + 3, Str());
            cur.set(at + TAB_SIZE - 1, cur.y + 1); // the move right below ends it at the indentation
          }
        } else if (l.textEnd() == at + 1) {
          l.insert(l.length(), u"}", TOKEN_OPERATOR);
        }
      } break;
      case u'}': {
        Int   count = 0;
        VecI2 p(at, cur.y);
        Bool  found = false;
        for (;;) {
          stepBack(p);
          if (p.y < 0) break;
          if (chr(p) == u'{' && type(p) == TOKEN_OPERATOR) count++;
          else if (chr(p) == u'}' && type(p) == TOKEN_OPERATOR) count--;
          else continue;
          if (count > 0) {
            found = true;
            break;
          }
        }
        if (found) {
          while (cur.x > p.x && cur.x > 0 && l[cur.x - 1] == u' ') {
            l.remove(cur.x - 1, 1);
            cur.x--;
          }
          if (cur.x + 1 < l.length() && l[cur.x + 1] == u'}') l.remove(cur.x, 1);
        }
      } break;
      default: break;
    }
  }
  // 7.
  cur.x++;
  if (host) host->historyPush();
  if (!aids || !line(cur.y)) return;
  Line&     t = lines[cur.y];
  const Int x = cur.x;
  if (c == u';' && x < t.length() && t[x] != u' ' && t[x] != u'}' && !InLiteral(t, x)) {
    t.insert(x, u" ", TOKEN_NONE);
  } else if (x >= 2 && t[x - 2] == u',' && !InLiteral(t, x - 2) && c != u' ') {
    t.insert(x - 1, u" ", TOKEN_NONE);
    cur.x++;
  } else if (x >= 2 && t[x - 2] == u';' && !InLiteral(t, x - 2) && c != u' ' && c != u'}') {
    t.insert(x - 1, u" ", TOKEN_NONE);
    cur.x++;
  }
  if (c == u':') {
    const Int start = t.textStart();
    if (WholeWordAt(t, start, u"public") || WholeWordAt(t, start, u"protected") || WholeWordAt(t, start, u"private")) {
      Int colon = cur.x - 1;
      if (colon > 0 && t[colon - 1] == u' ') {
        t.remove(colon - 1, 1);
        cur.x--;
      }
      Int n = 0;
      while (n < TAB_SIZE && n < t.length() && t[n] == u' ') n++;
      t.remove(0, n);
      const Int ind = t.textStart() + TAB_SIZE;
      insertLine(cur.y + 1, IndentText(ind));
      cur.set(ind, cur.y + 1);
    }
  } else if (c == u'/') {
    const Int s = cur.x - 2; // the first '/' of "//"
    if (s >= 1 && t[s] == u'/' && t[s - 1] != u'/' && t[s - 1] != u' ' && !InLiteral(t, s)) {
      t.insert(s, u" ", TOKEN_NONE);
      cur.x++;
    }
  } else if (c != u' ' && x >= 3 && t[x - 2] == u'/' && t[x - 3] == u'/' && !InLiteral(t, x - 3)) {
    t.insert(x - 1, u" ", TOKEN_NONE);
    cur.x++;
  }
}
} // namespace MV::Edit
