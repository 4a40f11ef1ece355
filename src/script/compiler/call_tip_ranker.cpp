// The code editor's parameter tool tip ranked by this compiler: the call's
// arguments parsed one expression per top-level comma, each overload scored
// by the overload search with them.
#include "edit/code/call_tip.h"
#include "edit/code/source.h"
#include "edit/code/symbol.h"
#include "edit/code/token.h"
#include "script/compiler/compile_calls.h"
#include "script/compiler/expression_parser.h"

namespace MV {
namespace {
Bool OpensGroup(const Token& t) { return t.text == u'(' || t.text == u'[' || t.isTemplateOpen(); }
Bool ClosesGroup(const Token& t) { return t.text == u')' || t.text == u']' || t.isTemplateClose(); }
Bool EndsStatement(const Token& t) { return t.text == u';' || t.text == u'{' || t.text == u'}'; }

// The token closing the group opened at `open`, or the last token before the
// statement ends when the group is still open (the user is typing it).
Int GroupEnd(const Memc<Token*>& tokens, Int open, Bool& closed) {
  Int depth = 0;
  closed = false;
  for (Int i = open; i < tokens.elms(); i++) {
    const Token& t = *tokens[i];
    if (EndsStatement(t)) return i - 1;
    if (OpensGroup(t)) depth++;
    else if (ClosesGroup(t) && --depth == 0) {
      closed = true;
      return i;
    }
  }
  return tokens.elms() - 1;
}

struct ScriptCallTipRanker : Edit::CallTipRanker {
  Bool rank(Edit::Source& s, Int open, Int cursor, const Memc<Symbol*>& funcs, Memc<Edit::CallCandidate>& out,
            Int& arg) override {
    Memc<Token*>& tokens = s.tokens;
    if (UInt(open) >= UInt(tokens.elms())) return false;
    Bool closed = false;
    if (tokens[open]->text != u'(') { // explicit template arguments first
      const Int end = GroupEnd(tokens, open, closed);
      if (!closed || cursor <= end || end + 1 >= tokens.elms() || tokens[end + 1]->text != u'(') return false;
      open = end + 1;
    }
    const Int close = GroupEnd(tokens, open, closed);
    const Int last = closed ? close - 1 : close; // the arguments' last token
    // One range per top-level comma; no tokens at all is no argument.
    Memc<VecI2> ranges;
    arg = 0;
    if (last > open) {
      Int depth = 0, start = open + 1;
      for (Int i = open + 1; i <= last; i++) {
        const Token& t = *tokens[i];
        if (OpensGroup(t)) depth++;
        else if (ClosesGroup(t)) depth--;
        else if (t.text == u',' && depth == 0) {
          ranges.New() = VecI2(start, i - 1);
          start = i + 1;
          if (i <= cursor) arg++;
        }
      }
      ranges.New() = VecI2(start, last);
    }
    // An argument that does not parse (still being typed) stays untyped.
    Memc<Expression> args;
    args.setNum(ranges.elms());
    for (Int i = 0; i < ranges.elms(); i++) {
      if (ranges[i].x > ranges[i].y) continue;
      Memc<CompileMessage> msgs;
      Compiler             c(&msgs, &tokens, &s, null);
      c.strict = false;
      Expression e;
      if (ParseTokens(c, ranges[i].x, ranges[i].y, e)) Swap(args[i], e);
    }
    Memc<FuncCandidate> found;
    Memc<CompileMessage> msgs;
    Compiler             c(&msgs, &tokens, &s, null);
    c.strict = false;
    for (Int i = 0; i < funcs.elms(); i++)
      AddFuncCandidate(found, funcs[i], false, args.data(), args.elms(), null, c, false);
    for (Int i = 0; i < found.elms(); i++) out.New() = Edit::CallCandidate{found[i].func(), found[i].worst};
    return true;
  }
};
} // namespace

void UseScriptCallTipRanker() {
  static ScriptCallTipRanker ranker;
  Edit::SetCallTipRanker(&ranker);
}
} // namespace MV
