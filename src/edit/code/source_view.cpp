// View mode: the summary of a source as view lines (function bodies
// collapsed into ";", private sections hidden), each cell keeping the column
// of the character it shows, the mapping between view and text positions,
// and switching between the text and the summary.
#include "base/reorder.h"
#include "edit/code/code_lines.h"
#include "edit/code/source.h"
#include "edit/code/source_host.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
using ViewCell = CodeLine::Cell;
constexpr ViewCell HIDDEN{u' ', -1, TOKEN_RESERVED};

Bool OperatorCell(const ViewCell& c, Char ch) { return c.c == ch && c.type == TOKEN_OPERATOR; }

// A one-letter name "C" at column x (the script's const method mark).
Bool LoneC(const Line& l, Int x) {
  if (l[x] != u'C' || l.type(x) != TOKEN_NAME) return false;
  return (x == 0 || l.type(x - 1) != TOKEN_NAME) && (x + 1 >= l.length() || l.type(x + 1) != TOKEN_NAME);
}

// The bodies collapsed (unless `bodies`): every line one view line, but the
// empty lines inside a body.
// `spare`: the previous summary, whose cell arrays the new lines take over
// (a rebuild then mostly allocates nothing).
void CollapseBodies(const Source& s, Memc<CodeLine>& out, Bool bodies, Memc<Source::ViewLine>& spare) {
  Int  spares = 0;
  auto line = [&](Int y) -> CodeLine& {
    CodeLine& v = out.New();
    v.line = y;
    if (spares < spare.elms()) Swap(&v.chars, &spare[spares++].chars, UInt(sizeof(v.chars)));
    return v;
  };
  Int  depth = 0;
  Bool header = false;
  Int  header_line = -1, header_cell = 0; // out index and cell of the pending header's end
  Int  hidden_run = -1;                    // out index of the hidden line of the latest run of body lines
  out.reserve(s.lines.elms());
  for (Int y = 0; y < s.lines.elms(); y++) {
    const Line& l = s.lines[y];
    CChar*      text = l();
    const Byte* types = l.types.data();
    const Int   length = l.length(), typed = Min(l.types.elms(), length);
    if (depth > 0) {
      if (!length) continue;
      // A line the body goes on past shows nothing. The clean-up drops a
      // blanked line whatever its length, and a run of them as it drops one,
      // so one hidden cell stands for the run. (Inside a body no header is
      // pending.)
      Int inner = depth;
      for (Int i = 0; i < typed && inner > 0; i++)
        if (types[i] == TOKEN_OPERATOR) {
          if (text[i] == u'{') inner++;
          else if (text[i] == u'}') inner--;
        }
      if (inner > 0) {
        if (hidden_run < 0 || hidden_run != out.elms() - 1) {
          hidden_run = out.elms();
          CodeLine& hidden = line(y);
          hidden.chars.setNum(1);
          hidden.chars[0] = HIDDEN;
        }
        depth = inner;
        continue;
      }
    }
    CodeLine& v = line(y);
    v.chars.setNum(length); // one cell per character, hidden or shown
    ViewCell* cells = v.chars.data();
    Int       shift = 0; // cells before the character's: one more once the header's ';' went into this line
    for (Int i = 0; i < length; i++) {
      const Char c = text[i];
      const Byte t = i < typed ? types[i] : Byte(TOKEN_NONE);
      if (!bodies && t == TOKEN_OPERATOR) {
        if (c == u')' && !depth) {
          header = true;
          header_line = out.elms() - 1;
          header_cell = i + shift;
        } else if (c == u'{') {
          if (!depth && header && header_line >= 0) {
            // The header's line ends in ';' right after the header; on the
            // brace's own line the space there becomes it.
            CodeLine& h = out[header_line];
            const Int at = header_cell + 1;
            if (h.line == y && at < h.chars.elms() && h.chars[at].c == u' ') {
              h.chars[at] = ViewCell{u';', -1, TOKEN_OPERATOR};
            } else {
              h.insert(at, u";", TOKEN_OPERATOR);
              if (&h == &v) cells = v.chars.data(), shift++;
            }
            depth++;
          } else if (depth) {
            depth++;
          }
        }
      }
      const Int cell = i + shift;
      if (depth) {
        cells[cell] = HIDDEN;
        if (c == u'}' && t == TOKEN_OPERATOR) depth--;
      } else {
        cells[cell] = ViewCell{c, i, t};
      }
      // Keywords (and "C") after the parameter list keep the header pending;
      // anything else ends it.
      if (t != TOKEN_NONE && t != TOKEN_RESERVED && t != TOKEN_COMMENT && c != u')') {
        if (t == TOKEN_KEYWORD || (c == u'C' && LoneC(l, i))) {
          if (header && !depth) {
            header_line = out.elms() - 1;
            header_cell = cell;
          }
        } else {
          header = false;
        }
      }
    }
  }
}

// The private sections hidden: from "private:" to "public" or "protected"
// at the section's own level. The class's closing brace ends a section
// too, so that a class without a later label hides nothing after it.
void HidePrivate(const Source& s, Memc<CodeLine>& out) {
  Bool       inside = false;
  Int        level = 0;
  Memc<Bool> drop;
  drop.setNumZero(out.elms());
  for (Int y = 0; y < out.elms(); y++) {
    CodeLine&   v = out[y];
    const Line* l = s.line(v.line);
    const Bool  directive = l && l->preproc;
    const Bool  began_inside = inside;
    ViewCell* cells = v.chars.data(); // assigned below, never resized
    const Int n = v.chars.elms();
    for (Int k = 0; k < n; k++) {
      const ViewCell& cell = cells[k];
      // Only a keyword cell starting with 'p' can start or end a section.
      const Bool p_word = cell.c == u'p' && cell.type == TOKEN_KEYWORD;
      if (!inside) {
        if (p_word && !directive && v.keywordAt(k, "private") && k + 7 < n && cells[k + 7].c == u':') {
          inside = true;
          level = 1;
        } else {
          continue;
        }
      } else if (OperatorCell(cell, u'{')) {
        level++;
      } else if (OperatorCell(cell, u'}')) {
        if (--level <= 0) {
          inside = false;
          continue;
        }
      } else if (p_word && level == 1 && (v.keywordAt(k, "public") || v.keywordAt(k, "protected"))) {
        inside = false;
        // The word keeps its indentation.
        for (Int i = 0; i < k; i++)
          if (cells[i].type == TOKEN_RESERVED) cells[i] = ViewCell{u' ', -1, TOKEN_NONE};
        continue;
      }
      cells[k] = HIDDEN;
    }
    drop[y] = began_inside && inside && !v.chars.elms();
  }
  RemoveCodeLines(out, drop);
}
} // namespace

void Source::buildView(Bool bodies, Bool privates) {
  view_bodies = bodies;
  view_private = privates;
  Memc<CodeLine> out;
  CollapseBodies(*this, out, bodies, view_lines);
  if (!privates) HidePrivate(*this, out);
  if (!(bodies && privates)) CleanCodeLines(out);
  view_lines.clear();
  view_lines.setNum(out.elms());
  for (Int i = 0; i < out.elms(); i++) {
    ViewLine& v = view_lines[i];
    v.line = out[i].line;
    v.source = this;
    v.text_valid = false;
    Swap(&v.chars, &out[i].chars, UInt(sizeof(v.chars))); // the cells move as they lie
  }
}

void Source::setViewMode() {
  SourceHost*        host = GetSourceHost();
  const SourceLayout l = host ? host->layout() : SourceLayout();
  const Bool         on = l.view_mode;
  // 1. The source line at the top stays there.
  const Int a = Round(scroll.y);
  Int       c = a;
  if (view_shown) c = view_lines.elms() ? view_lines[Mid(a, 0, view_lines.elms() - 1)].line : view_top >= 0 ? view_top : a;
  view_top = -1;
  // 2.
  if (on && ((lines.elms() && !view_lines.elms()) || l.view_bodies != view_bodies || l.view_private != view_private))
    buildView(l.view_bodies, l.view_private);
  // 3.
  view_shown = on;
  // 4.
  if (on) c = viewLineOf(c);
  scroll.y = scroll.y - a + c;
  setRects();
}

Int Source::viewLineOf(Int l) const {
  for (Int i = view_lines.elms() - 1; i >= 0; i--)
    if (view_lines[i].line <= l) return i;
  return 0;
}

VecI2 Source::toView(const VecI2& pos) const {
  if (!view_lines.elms()) return VecI2(0, 0);
  const Int       y = viewLineOf(pos.y);
  const ViewLine& v = view_lines[y];
  const Int       x = v.line == pos.y ? v.cellOf(pos.x) : 0;
  return VecI2(x < 0 ? 0 : x, y);
}

Bool Source::fromView(const VecI2& view, VecI2& pos) const {
  if (UInt(view.y) >= UInt(view_lines.elms())) return false;
  const ViewLine& v = view_lines[view.y];
  if (UInt(view.x) >= UInt(v.chars.elms())) return false;
  pos.set(v.chars[view.x].x, v.line);
  const Line* l = line(pos.y);
  return l && UInt(pos.x) < UInt(l->length());
}
} // namespace MV::Edit
