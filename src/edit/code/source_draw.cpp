// Drawing a source: the coloured text of its lines and view lines (each
// line's widget rebuilt only when drawn and out of date, lines outside the
// clip never drawn), and what the source draws over them: the selection,
// bracket matching, the fading go-to highlight, the definition under the
// mouse in view mode, the cursor, and the information box of the
// highlighted suggestion.
#include <utility>

#include "application/keyboard.h"
#include "application/mouse.h"
#include "base/app.h"
#include "base/text_compare.h"
#include "edit/code/code_chars.h"
#include "edit/code/code_tip.h"
#include "edit/code/command.h"
#include "edit/code/compile_message.h"
#include "edit/code/macro.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "edit/code/symbol.h"
#include "edit/code/theme_colors.h"
#include "graphics/display.h"
#include "graphics/display_draw.h"
#include "graphics/display_state.h"
#include "gui/gui.h"
#include "gui/text.h"
#include "gui/text_ds.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
const Color CYAN(0, 255, 255, 255);
constexpr Flt TIP_GROW = 0.01f;       // the tips' background and outline beyond the text
constexpr Flt INFO_MAX_PIXELS = 520;  // the suggestion box's widest
constexpr Flt INFO_GAP_PIXELS = 24;   // between the pop-up and the box

// "[color=RRGGBBAA][nocode]": the opening code of a run.
void OpenRun(Str& out, const Color& c) {
  static const char digits[] = "0123456789ABCDEF";
  out += u"[color=";
  // Each channel becomes two hex digits, high half first, so Color(0, 255, 255, 51) is written as
  // 00FFFF33.
  for (Byte b : {c.r, c.g, c.b, c.a}) {
    out += Char(digits[b >> 4]);
    out += Char(digits[b & 15]);
  }
  out += u"][nocode]";
}

// The runs of one line: a new run where the colour changes; spaces never
// change it; the last run is left open.
struct RunWriter {
  Str   out;
  // Means something only while `open` is true; add() tests `open` first, so this starting value is
  // never taken for a colour already written.
  Color current{0, 0, 0, 0};
  Bool  open = false;

  void add(Char c, Int type) {
    // These two types inherit whatever run is open, or go out bare when none is. That avoids
    // closing and reopening the same colour around each gap between words.
    if (type != TOKEN_NONE && type != TOKEN_RESERVED) {
      const Color& color = ThemeColors[type];
      if (!open || color != current) {
        if (open) out += u"[/nocode][/color]";
        OpenRun(out, color);
        current = color;
        open = true;
      }
    }
    out += c;
  }
};

// Names of types and namespaces, and macros, show in the keyword colour.
Bool KeywordColoured(const Token& t) {
  if (t.macro) return true;
  const Symbol* s = t.symbol();
  return s && ((s->flags & SYMF_TYPE) || s->type == SYMBOL_NAMESPACE);
}

// The token of `tokens` (in column order) that starts at column x; `at`
// walks forward with the calls.
const Token* TokenStarting(const Memc<Token>& tokens, Int& at, Int x) {
  while (at < tokens.elms() && (tokens[at].col < x || tokens[at].fromMacro())) at++;
  // `at` stays on the token found and never goes back, so one pass over a line must ask for
  // columns in rising order. Tokens that came out of a macro are stepped over, since they do not
  // stand in the text themselves.
  return at < tokens.elms() && tokens[at].col == x ? &tokens[at] : null;
}

// Function bodies are parsed where they are declared, so that the tokens in
// them refer to their locals.
void ParseBodies(Memc<Token>& tokens) {
  for (Int i = 0; i < tokens.elms(); i++) {
    Symbol* space = tokens[i].parent;
    Symbol* func = space ? space->enclosingFunc() : null;
    // Tokens outside a function are passed over, as are functions whose body is already parsed or
    // that have no source to parse from.
    if (!func || (func->flags & SYMF_BODY_PARSED) || !func->source) continue;
    if (Source* s = func->source->editSource()) {
      // Scratch lists: the commands and messages of this parse are dropped when the block ends.
      // What is wanted here is its effect on the tokens.
      Memc<Command>        cmds;
      Memc<CompileMessage> msgs;
      s->parseFuncBody(func, cmds, msgs);
    }
  }
}

// With `cells` null the text, columns and types come from the line itself. Otherwise they come
// from the view's cells, whose x is the column in the source line, while the tokens are still
// those of the line.
Str ColouredFrom(Line& l, const CodeLine* cells) {
  RunWriter w;
  // A disabled line is one run in one colour, so no token is looked up and no function body is
  // parsed for it.
  if (l.disabled) {
    OpenRun(w.out, ThemeColors[THEME_DISABLED]);
    if (cells)
      for (Int i = 0; i < cells->chars.elms(); i++) w.out += cells->chars[i].c;
    else
      w.out += static_cast<const Str&>(l);
    return w.out;
  }
  Memc<Token>& active = l.currentTokens();
  ParseBodies(active);
  Int        a = 0, own = 0, prev = -1;
  Int        kind = TOKEN_NONE;
  const Int  n = cells ? cells->chars.elms() : l.length();
  for (Int i = 0; i < n; i++) {
    const Char c = cells ? cells->chars[i].c : l[i];
    const Int  x = cells ? cells->chars[i].x : i;
    const Int  t = cells ? cells->chars[i].type : l.type(i);
    // Tokens are looked up only where the cell type changes, and the kind found there holds until
    // the next change. A name of five letters therefore costs one lookup, not five.
    if (t != prev) {
      kind = t;
      // A cell with a negative column has no place in the source line, so no token can start there
      // and it keeps the colour of its own type.
      if (x >= 0) {
        const Token* at = TokenStarting(active, a, x);
        if (at && KeywordColoured(*at)) kind = TOKEN_KEYWORD;
        // When the current tokens are another list, a macro's name as written is still found in
        // the line's own tokens. `own` is a separate walking index because the two lists advance
        // independently.
        if (&active != &l.tokens) {
          const Token* mine = TokenStarting(l.tokens, own, x);
          if (mine && mine->macro) kind = TOKEN_KEYWORD;
        }
      }
      prev = t;
    }
    // The unchanged type is passed for these two so that add() leaves the run alone, even if the
    // lookup above has set `kind` to the keyword colour.
    w.add(c, t == TOKEN_NONE || t == TOKEN_RESERVED ? t : kind);
  }
  return w.out;
}

Bool IsBracket(Char c) { return c == u'(' || c == u')' || c == u'[' || c == u']' || c == u'{' || c == u'}'; }
// Expects a character that IsBracket() accepts: anything other than the five listed falls to the
// default, which is meant for '}'.
Char Partner(Char c) {
  switch (c) {
    case u'(': return u')';
    case u')': return u'(';
    case u'[': return u']';
    case u']': return u'[';
    case u'{': return u'}';
    default: return u'{';
  }
}
Bool Opening(Char c) { return c == u'(' || c == u'[' || c == u'{'; }

// Null when there is no host; the drawing methods then return without drawing text.
const TextDS* CodeStyle(Bool small = false) {
  SourceHost* host = GetSourceHost();
  return host ? host->codeStyle(small) : null;
}

// The widget of a line made once, in the code style.
Text& Widget(std::unique_ptr<Text>& w, const TextDS* ds) {
  if (!w) {
    w.reset(new Text);
    w->create(Str(), const_cast<TextDS*>(ds));
  }
  // Set on every call, not just at creation, so a widget made earlier follows the style the host
  // gives now. The cast is there because the widget holds a non-const pointer.
  w->tds = const_cast<TextDS*>(ds);
  return *w;
}

// Draws a widget at its row when that row meets the clip vertically.
Bool DrawRow(Text& t, const GuiPC& gpc, Int row, Int columns, const Vec2& cell) {
  // Rows run downwards while y grows upwards, so row 0 lies just below the origin. With a cell
  // height of 0.02, row 2 spans y from -0.06 to -0.04.
  t.rect = Rect(0, -(row + 1) * cell.y, columns * cell.x, -row * cell.y);
  const Rect r = t.rect + gpc.offset;
  if (r.max.y < gpc.clip.min.y || r.min.y > gpc.clip.max.y) return false;
  t.draw(gpc);
  return true;
}

// The find bar's matches in a drawn row, covered in yellow at half opacity.
void DrawMatches(const Str& text, const GuiPC& gpc, Int row, const Vec2& cell) {
  SourceHost* host = GetSourceHost();
  Str         find;
  Bool        case_sensitive = false, whole_words = false;
  if (!host || !text.is() || !host->findText(find, case_sensitive, whole_words)) return;
  const Color yellow(255, 255, 0, 128);
  const Flt   top = gpc.offset.y - row * cell.y;
  // `i` is the number of the match asked for, not a position; the loop ends when the search has no
  // match of that number.
  for (Int i = 0;; i++) {
    const Int at = TextPosI(text, find, i, case_sensitive, whole_words);
    if (at < 0) break;
    const Flt x = gpc.offset.x + at * cell.x;
    DisplayDraw::rect(yellow, Rect(x, top - cell.y, x + find.length() * cell.x, top));
  }
}
} // namespace

// --- line widgets ------------------------------------------------------------------------------
namespace {
// The tokens destroyed in a loop of their own type, the last first as the
// array would: through the array's per-element callback, a source's teardown
// pays a call for every token of every line.
void DropTokens(Memc<Token>& list) {
  Token* t = list.data();
  for (Int i = list.elms() - 1; i >= 0; i--) t[i].~Token();
  // The destructors have already run, so the elements must leave the list without being destroyed
  // a second time when the list itself goes.
  list.removeMovedRange(0, list.elms());
}
} // namespace

// The lists are emptied in the body because the members' own destructors run after it and then
// find no tokens left to destroy one by one.
Line::~Line() {
  DropTokens(preproc_tokens);
  DropTokens(alt_mode.tokens);
  DropTokens(tokens);
}

Str Line::coloredText() { return ColouredFrom(*this, null); }

void Line::draw(const GuiPC& gpc, Int row) {
  const TextDS* ds = CodeStyle();
  const Vec2    cell = source ? source->cellSize() : Vec2(0, 0);
  if (!ds || cell.y <= 0) return;
  Text& t = Widget(widget, ds);
  if (!text_valid) {
    // Set before the text is built, because coloredText() can parse function bodies. If such a
    // parse marks this line out of date, the mark survives to the next draw; setting the flag
    // afterwards would wipe it out.
    text_valid = true;
    t.code(coloredText());
  }
  if (DrawRow(t, gpc, row, length(), cell)) DrawMatches(*this, gpc, row, cell);
}

// These two are defined here, where gui/text.h is included, because destroying a
// std::unique_ptr<Text> needs the complete type.
Source::ViewLine::ViewLine() = default;
Source::ViewLine::~ViewLine() = default;
Source::ViewLine::ViewLine(const ViewLine& v) : CodeLine(v), text_valid(v.text_valid), source(v.source) {}
Source::ViewLine& Source::ViewLine::operator=(const ViewLine& v) {
  if (this == &v) return *this;
  CodeLine::operator=(v);
  // The widget is not shared or copied but dropped below, so the flag is cleared to make the next
  // draw build a new one and fill it.
  text_valid = false;
  source = v.source;
  widget.reset();
  return *this;
}

Str Source::ViewLine::coloredText() const {
  Line* l = source ? source->line(line) : null;
  // Without a source line there are no tokens to consult, so the cells are coloured by their types
  // alone and names of types or macros get no special colour.
  if (!l) {
    RunWriter w;
    for (Int i = 0; i < chars.elms(); i++) w.add(chars[i].c, chars[i].type);
    return w.out;
  }
  return ColouredFrom(*l, this);
}

void Source::ViewLine::draw(const GuiPC& gpc, Int row) {
  const TextDS* ds = CodeStyle();
  const Vec2    cell = source ? source->cellSize() : Vec2(0, 0);
  if (!ds || cell.y <= 0) return;
  Text& t = Widget(widget, ds);
  if (!text_valid) {
    text_valid = true;
    t.code(coloredText());
  }
  if (DrawRow(t, gpc, row, chars.elms(), cell)) {
    // The search runs on the view's own text, so that the positions found are view columns and the
    // yellow boxes fall on the characters as drawn.
    Str text;
    for (Int i = 0; i < chars.elms(); i++) text += chars[i].c;
    DrawMatches(text, gpc, row, cell);
  }
}

// --- the source's own drawing ------------------------------------------------------------------
Vec2 Source::cellPos(const VecI2& pos) const {
  const Vec2 c = cellSize();
  return Vec2(pos.x * c.x, -pos.y * c.y);
}

void Source::drawRange(const GuiPC& c, const Color& color, Int row, Int x0, Int x1) const {
  const Vec2 cell = cellSize();
  // An x1 below x0 means "to the right edge of the client area"; callers pass -1 for it. Equal
  // values give a box of no width.
  const Flt  right = x1 < x0 ? c.client.max.x : c.offset.x + x1 * cell.x;
  DisplayDraw::rect(color, Rect(c.offset.x + x0 * cell.x, c.offset.y - (row + 1) * cell.y, right, c.offset.y - row * cell.y));
}

void Source::drawSelection(const GuiPC& c, const Color& color, VecI2 a, VecI2 b, Int extra) const {
  // Callers may pass the ends in either order. From (5, 2) to (3, 4) this colours row 2 from
  // column 5 to the edge, all of row 3, and columns 0 to 2 of row 4; `extra` widens only the last
  // row.
  if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
  if (a.y == b.y) return drawRange(c, color, a.y, a.x, b.x + extra);
  drawRange(c, color, a.y, a.x, -1);
  for (Int y = a.y + 1; y < b.y; y++) drawRange(c, color, y, 0, -1);
  drawRange(c, color, b.y, 0, b.x + extra);
}

void Source::drawBrackets(const GuiPC& c) const {
  // The bracket at the cursor's position goes first; failing that, the character before it is
  // tried, and nothing is drawn if that is no bracket either.
  VecI2 b = cur;
  if (!IsBracket(chr(b)) || !validChar(b)) b.x--;
  const Char ch = chr(b);
  if (!validChar(b) || !IsBracket(ch)) return;
  const Int  group = ColorGroup(type(b));
  const Char other = Partner(ch);
  const Bool forward = Opening(ch);
  // Signed depth: an opening bracket adds one and a closing one takes one away, in both
  // directions, and zero marks the partner. In "(a(b))" the first bracket counts 1, 2, 1, 0 going
  // forward; the last counts -1, -2, -1, 0 going back.
  Int        count = forward ? 1 : -1;
  VecI2      p = b;
  Bool       found = false;
  for (;;) {
    if (forward) stepForward(p);
    else stepBack(p);
    // Leaving the text ends the search without a partner. The test must come before type(p) and
    // chr(p) are asked about the position.
    if (p.y < 0 || p.y >= lines.elms()) break;
    // Brackets of another colour group are not counted, so they cannot upset the balance of the
    // ones being matched.
    if (ColorGroup(type(p)) != group) continue;
    const Char d = chr(p);
    if (d == ch) count += forward ? 1 : -1;
    else if (d == other) count += forward ? -1 : 1;
    else continue;
    if (!count) {
      found = true;
      break;
    }
  }
  const Color& color = ThemeColors[THEME_BRACKETS];
  // The bracket by the cursor is marked even when it has no partner.
  drawRange(c, color, b.y, b.x, b.x + 1);
  if (found && validChar(p)) {
    drawRange(c, color, p.y, p.x, p.x + 1);
    // The extra column takes in the later bracket, since a range otherwise stops short of its end
    // position.
    drawSelection(c, color, p, b, 1);
  }
}

void Source::drawRows(const GuiPC& c) { drawRows(c, slidebar[1].offset(), clientRect.h()); }

void Source::drawRows(const GuiPC& c, Flt top, Flt h) {
  const Vec2 cell = cellSize();
  if (cell.y <= 0) return;
  // Rows cut by either edge are included. With cell height 0.1, top 0.25 and h 0.5, rows 2 to 8
  // are drawn. DrawRow() drops those that miss the clip, and the loops below stop at the end of
  // the list.
  const Int first = Max(0, Floor(top / cell.y)), last = Ceil((top + h) / cell.y);
  if (view_shown) {
    for (Int y = first; y <= last && y < view_lines.elms(); y++) view_lines[y].draw(c, y);
  } else {
    for (Int y = first; y <= last && y < lines.elms(); y++) lines[y].draw(c, y);
  }
}

void Source::draw(const GuiPC& gpc) {
  if (hidden() || gpc.hidden) return;
  Region::draw(gpc); // the bars and the corner; a shown source has no background of its own
  const Vec2 cell = cellSize();
  if (cell.y <= 0) return;
  const GuiPC c = childrenPC(gpc);
  DisplayState::clip(c.clip);
  // 1.
  if (!view_shown) {
    // The fills are drawn before the rows, so the text stays on top of them.
    if (hasSelection()) drawSelection(c, ThemeColors[THEME_SELECTION], sel, cur, 0);
    drawBrackets(c);
  }
  // 2.
  if (goto_line >= 0 && goto_line < lines.elms() && goto_alpha > 0) {
    Color fade = CYAN;
    // The highlight holds full strength while goto_alpha is 2 or more and fades below that: a
    // value of 1 gives 128 of 255. Adding 0.5 rounds to the nearest step.
    fade.a = Byte(Mid(goto_alpha / 2, 0.f, 1.f) * 255 + 0.5f);
    drawRange(c, fade, view_shown ? viewLineOf(goto_line) : goto_line, 0, -1);
  }
  // 3. The definition of the name under the mouse in view mode.
  Source* preview = null; // 9: where the definition lies out of sight
  // The preview is chosen here but drawn at the very end, so that it covers the rows, the cursor
  // and the tips.
  Int     preview_line = -1;
  if (view_shown && App.active() && mouseOverText()) {
    const Vec2  m = mouseCell();
    const VecI2 view(Max(0, Floor(m.x)), Max(0, Floor(m.y)));
    VecI2       pos;
    if (fromView(view, pos)) {
      // findDefinition() moves `cur` to this position while it parses the surrounding function and
      // then restores it, so asking during a draw leaves the cursor in place.
      const Definition d = findDefinition(pos);
      Source*          target = d.symbol && d.symbol->source ? d.symbol->source->editSource() : d.macro ? d.macro->source : null;
      Int              target_line = -1;
      if (d.symbol) {
        // If the source or the declaring token cannot be had, target_line stays -1: the name is
        // still marked below, but there is neither a filled line nor a preview.
        if (const Token* t = target ? target->token(d.symbol->declToken) : null) target_line = t->lineIndex();
      } else if (d.macro) {
        target_line = d.macro->line;
      }
      if (target == this && target_line >= 0) {
        Color fill = CYAN;
        fill.a = 51;
        drawRange(c, fill, viewLineOf(target_line), 0, -1);
      }
      if (target && target_line >= 0) {
        Int first, last;
        visibleRows(first, last);
        const Int row = target == this ? viewLineOf(target_line) : -1;
        // A preview is shown when the definition is in another source, or in this one on a row
        // that is scrolled out of view.
        if (target != this || row < first || row > last) preview = target, preview_line = target_line;
      }
      if (d.symbol || d.macro) {
        const ViewLine& v = view_lines[view.y];
        // d.x0 and d.x1 are columns of the source line, while `i` is a view column. Each cell is
        // therefore tested by its own source column; cells with a negative column never match.
        for (Int i = 0; i < v.chars.elms(); i++)
          if (v.chars[i].x >= d.x0 && v.chars[i].x < d.x1) drawRange(c, ThemeColors[THEME_SELECTION], view.y, i, i + 1);
      }
    }
  }
  // 4.
  drawRows(c);
  // Sets the clip again in case drawing the rows has left a different one.
  DisplayState::clip(c.clip);
  // 5. The cursor.
  if (hasKeyboard() && App.active() && !Kb.caretHidden()) {
    const Vec2 p = c.offset + cellPos(cur) + Vec2(D.pixelToScreenSize(Vec2(1, 1)).x, 0);
    if (Overwrite && !hasSelection()) {
      // Where there is no character under the cursor, as past the end of a line, a space stands in
      // for it.
      if (const TextDS* ds = CodeStyle()) DisplayDraw::cursorChar(*ds, p, cell.y, chr(cur) ? chr(cur) : u' ');
    } else {
      DisplayDraw::cursorLine(ThemeColors[TOKEN_NAME], p, cell.y);
    }
  }
  // 6.
  if (hasKeyboard()) drawCallTip(c);
  // 7.
  drawSuggestionInfo(gpc);
  // 8, 9.
  if (view_shown && App.active() && mouseOverText()) drawFullLineTip(c);
  if (preview) drawPreview(c, *preview, preview_line);
}

// --- view mode: the whole of a long line, and a definition out of sight -------------------------
namespace {
Bool SpaceCell(const CodeLine::Cell& c) { return c.c == u' '; }
} // namespace

// A copy of the view line with spaces closed up and breaks after ';' and
// before "//", for reading a line too long for the view.
void Source::reflowTip(const ViewLine& from, Memc<ViewLine>& out) const {
  out.clear();
  ViewLine* l = &out.New();
  l->line = from.line;
  l->source = from.source;
  const Memc<CodeLine::Cell>& in = from.chars;
  Int                         i = 0;
  while (i < in.elms() && SpaceCell(in[i])) i++; // leading spaces
  for (; i < in.elms(); i++) {
    const CodeLine::Cell& c = in[i];
    if (SpaceCell(c)) {
      // This is the last character kept, not the last one read, so a run of spaces shrinks to one
      // at most.
      const Char before = l->chars.elms() ? l->chars.last().c : 0;
      const Char after = i + 1 < in.elms() ? in[i + 1].c : 0;
      const Bool after_star_paren = l->chars.elms() >= 2 && l->chars[l->chars.elms() - 2].c == u'(' && before == u'*';
      const Bool after_amp = l->chars.elms() >= 2 && l->chars[l->chars.elms() - 2].c == u' ' && before == u'&';
      // Drops spaces that are not needed for reading: "a = ( b )" becomes "a =(b)".
      if (before == u' ' || before == u'(' || before == u'=' || after == u')' || after == u',' || after == u';' ||
          after_star_paren || after_amp || (after == u'(' && c.x < 0))
        continue;
      // The break replaces the space it falls on, so "a = 1; b = 2; // n" gives the rows "a =1;",
      // "b =2;" and "// n". A ';' or "//" with no space at that point causes no break.
      const Bool comment = i + 2 < in.elms() && in[i + 1].c == u'/' && in[i + 2].c == u'/';
      if (before == u';' || comment) {
        l = &out.New();
        l->line = from.line;
        l->source = from.source;
        continue;
      }
    }
    l->chars.New() = c;
  }
}

void Source::drawFullLineTip(const GuiPC& c) {
  const Vec2 cell = cellSize();
  const Vec2 m = mouseCell();
  const Int  row = Floor(m.y);
  // The casts turn a negative row into a huge number, so one comparison rejects rows above the
  // first and past the last.
  if (UInt(row) >= UInt(view_lines.elms()) || cell.x <= 0) return;
  const ViewLine& v = view_lines[row];
  if (v.chars.elms() * cell.x < 0.95f * c.client.w()) return;
  Memc<ViewLine> tip;
  reflowTip(v, tip);
  const Rect& area = c.client;
  const Flt   h = tip.elms() * cell.y, y = Ms.pos().y;
  // The box goes below the mouse by preference; if it would pass the bottom of the client area,
  // the next line puts it above.
  Rect        box(area.min.x + 0.1f, y - 0.15f - h, area.max.x - 0.1f, y - 0.15f);
  if (box.min.y < area.min.y) box = Rect(box.min.x, y + 0.15f, box.max.x, y + 0.15f + h);
  // The clip is lifted so the shadow can spread beyond the box, then narrowed to the box for the
  // text.
  DisplayState::clip(null);
  DisplayDraw::shadow(190, box, 0.0875f);
  DisplayDraw::rect(ThemeColors[0], box);
  GuiPC at(c);
  at.hidden = false;
  at.offset = Vec2(box.min.x, box.max.y);
  at.clip = at.client = box;
  DisplayState::clip(box);
  for (Int i = 0; i < tip.elms(); i++) tip[i].draw(at, i);
}

void Source::drawPreview(const GuiPC& c, Source& target, Int line) {
  Rect box = c.client;
  box.min.x = box.max.x - 0.4f * box.w();
  box.extend(-0.05f);
  if (box.w() <= 0 || box.h() <= 0) return;
  if (&target != this) target.resize();
  const Vec2 cell = target.cellSize();
  if (cell.y <= 0) return;
  DisplayState::clip(null);
  DisplayDraw::shadow(190, box, 0.0875f);
  DisplayDraw::rect(ThemeColors[0], box);
  // The target's line in the middle of the box.
  const Int  row = target.view_shown ? target.viewLineOf(line) : line;
  // `top` is the distance scrolled down the target. For row 50, cell height 0.02 and a box 0.6
  // high it is 1 + 0.01 - 0.3 = 0.71. For a line near the start it is negative, which leaves empty
  // space above the first row.
  const Flt  top = row * cell.y + cell.y / 2 - box.h() / 2;
  GuiPC      at(c);
  at.hidden = false;
  at.offset = Vec2(box.min.x, box.max.y + top);
  at.clip = at.client = box;
  DisplayState::clip(box);
  Color fill(0, 255, 255, 51);
  target.drawRange(at, fill, row, 0, -1);
  target.drawRows(at, top, box.h());
}

// --- the information box of the highlighted suggestion -----------------------------------------
Str Source::suggestionInfo() const {
  if (!suggestionHighlighted()) return Str();
  const Suggestion& sg = suggestions[suggest_cursor];
  Str               out;
  // Puts the line break before each line but the first, so the text never ends in a stray one.
  auto              line = [&](const Str& t) {
    if (out.is()) out += u'\n';
    out += t;
  };
  if (sg.is_macro) {
    const Macro* m = null;
    const MacroTables& tables = CodeMacros();
    const Int          i = FindMacro(tables.active, sg.name);
    if (i >= 0) m = &tables.active[i];
    line(u"Type:");
    line(u"   Macro");
    line(Str());
    line(u"Definition:");
    line(Str(u"   ") + (m ? m->definition : sg.definition));
    return out;
  }
  const Symbol* s = sg.symbol();
  if (!s) return Str();
  // A list holding a single function is described as that function, so its definition is shown
  // directly and not as a list of one.
  if (s->type == SYMBOL_FUNC_LIST && s->funcs.elms() == 1 && s->funcs[0]) s = s->funcs[0]();
  line(u"Type:");
  line(Str(u"   ") + Str(s->typeName()));
  if (s->type != SYMBOL_FUNC_LIST) {
    line(Str());
    line(u"Definition:");
    line(Str(u"   ") + s->definition());
  }
  if (s->type != SYMBOL_KEYWORD && s->type != SYMBOL_PREPROC) {
    line(Str());
    line(u"Full name:");
    line(Str(u"   ") + s->fullName());
  }
  const Str help = s->type == SYMBOL_KEYWORD || s->type == SYMBOL_PREPROC ? s->keywordHelp() : Str();
  if (help.is()) {
    line(Str());
    line(u"Comments:");
    Memc<Str> parts = Split(help, u'\n');
    for (Int i = 0; i < parts.elms(); i++) line(Str(u"   ") + parts[i]);
  }
  if (s->type == SYMBOL_FUNC_LIST) {
    line(Str());
    line(u"Functions:");
    for (Int i = 0; i < s->funcs.elms(); i++)
      if (const Symbol* f = s->funcs[i]()) line(Str(u"   ") + f->definitionColored(-1) + f->comments());
  }
  return out;
}

void Source::drawSuggestionInfo(const GuiPC& gpc) const {
  if (suggest_region.hidden()) return;
  const TextDS* ds = CodeStyle(true);
  const Str     info = suggestionInfo();
  if (!ds || !info.is()) return;
  CodeTip    tip(*ds, info, INFO_MAX_PIXELS * D.pixelToScreenSize(Vec2(1, 1)).x);
  const Flt  gap = INFO_GAP_PIXELS * D.pixelToScreenSize(Vec2(1, 1)).x;
  const Rect popup = suggest_region.rect;
  Flt        x = popup.max.x + gap;
  if (x + tip.width > D.w()) {
    // The box moves to the left of the pop-up when it would pass the right edge of the display,
    // but goes back to the right if the left has no room either.
    x = popup.min.x - gap - tip.width;
    if (x < screenClient().min.x) x = popup.max.x + gap;
  }
  tip.draw(x, popup.max.y, gpc.clip);
}

// --- tool tips ---------------------------------------------------------------------------------
CodeTip::CodeTip(const TextDS& ds, const Str& code, Flt max_width) : style(ds) {
  text.create(Str(), const_cast<TextDS*>(&ds));
  // The colour codes are taken in here first; the widths below are then measured on the widget's
  // text, not on `code`.
  text.code(code);
  text.autoLine = AUTO_LINE_WORDS;
  Memc<Str> rows = Split(text.text, u'\n');
  for (Int i = 0; i < rows.elms(); i++) width = Max(width, ds.textWidth(rows[i]()));
  // Rows wider than the limit are wrapped at words when drawn; a short text keeps a narrow box.
  width = Min(width, max_width);
}

void CodeTip::draw(Flt x, Flt top, const Rect& clip) {
  // Counted with the same width and wrapping that the text is drawn with, so the box is as high as
  // the wrapped text.
  const Int  n = style.textLines(text.text(), width, AUTO_LINE_WORDS);
  const Rect box(x, top - n * style.space.y * style.scale.y, x + width, top);
  Rect       grown = box;
  grown.extend(TIP_GROW);
  DisplayState::clip(clip);
  DisplayDraw::rect(Color(255, 255, 255, 255), grown);
  DisplayDraw::rectL(Color(0, 0, 0, 112), grown);
  text.rect = box;
  GuiPC screen;
  screen.clip = screen.client = clip;
  text.draw(screen);
}
} // namespace MV::Edit
