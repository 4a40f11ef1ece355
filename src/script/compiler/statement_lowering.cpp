/*
 * Turns a tree of statements into a flat command list by recursion: list() stamps the scope label
 * and hands its commands to one(), which writes simple commands as copies and calls list() again
 * for the bodies of control structures. The walk shares the label counter in the compiler and the
 * output list. Named labels must have their numbers before the walk starts, because gotos read
 * them from the label symbols.
 */
#include "script/compiler/statement_lowering.h"

#include "edit/code/symbol.h"
#include "edit/code/token.h"
#include "edit/code/type_parser.h"
#include "script/compiler/compile_report.h"

namespace MV {
namespace {
struct Lowering {
  Compiler&      c;
  Memc<Command>& out;

  // Reserves a whole block of consecutive numbers at once, so labels drawn later by nested
  // statements cannot collide with it.
  Int draw(Int count) {
    Int first = c.labels;
    c.labels += count;
    return first;
  }
  Command& append(Int type, Int target = -1, Int scope = -1) {
    Command& n = out.New();
    n.type = type;
    n.label = target;
    n.next_label = scope;
    return n;
  }
  void label(Int number) { append(CMD_LABEL, number); }
  Command& condition(Int type, Int first, Int last, Int target, Int scope) {
    Command& n = append(type, target, scope);
    n.expr_first = first;
    n.expr_last = last;
    return n;
  }

  // The number of the label a goto or label statement names by its token;
  // the parser's target when the token names none.
  Int namedLabel(const Command& cmd) {
    Token* t = c.tokens ? TokenAt(*c.tokens, cmd.expr_first) : null;
    if (t && t->symbol && t->symbol->type == SYMBOL_LABEL) return t->symbol->frameOffset;
    return cmd.label;
  }

  void list(Memc<Command>& cmds, Int b, Int k, Int r, Int s, Int depth) {
    for (Int i = 0; i < cmds.elms(); i++) cmds[i].next_label = s;
    for (Int i = 0; i < cmds.elms(); i++) one(cmds[i], b, k, r, depth);
  }

  void one(Command& cmd, Int b, Int k, Int r, Int depth) {
    Bool nested = cmd.type == CMD_GROUP || cmd.type == CMD_IF || cmd.type == CMD_FOR || cmd.type == CMD_WHILE ||
                  cmd.type == CMD_DO;
    // The outermost statements have depth 0, so 256 nested levels pass and the next one is dropped
    // whole; its siblings are still lowered.
    if (nested && depth >= MAX_STATEMENT_NESTING) {
      CompileError(c, u"Statements are nested too deeply", c.tokens ? TokenAt(*c.tokens, cmd.startToken()) : null);
      return;
    }
    switch (cmd.type) {
      case CMD_GROUP: {
        Int l = draw(1);
        list(cmd.cmds, b, k, r, l, depth + 1);
        label(l);
        break;
      }
      case CMD_IF: {
        // With l = 10, a false condition jumps to 11; label 10 ends the first branch's scope, 12
        // the else branch's, and 13 the condition's own. Without an else, 12 is not placed.
        Int  l = draw(4);
        Bool otherwise = cmd.cmds_else.elms() > 0;
        condition(CMD_GOTO_COND_N, cmd.expr_first, cmd.expr_last, l + 1, l + 3);
        list(cmd.cmds, b, k, r, l, depth + 1);
        label(l);
        if (otherwise) append(CMD_GOTO, l + 3);
        label(l + 1);
        if (otherwise) {
          list(cmd.cmds_else, b, k, r, l + 2, depth + 1);
          label(l + 2);
        }
        label(l + 3);
        break;
      }
      case CMD_FOR: {
        Int l = draw(5), x = l + 4;
        if (cmd.init_last >= cmd.init_first) condition(CMD_EXPR, cmd.init_first, cmd.init_last, -1, x);
        label(l);
        if (cmd.expr_last >= cmd.expr_first) condition(CMD_GOTO_COND_N, cmd.expr_first, cmd.expr_last, x, x);
        // The continue label l + 2 stands after the body's scope label l + 1: a continue destroys
        // the body's locals before it jumps, and landing on l + 1 would destroy them twice.
        list(cmd.cmds, x, l + 2, r, l + 1, depth + 1);
        label(l + 1);
        label(l + 2);
        if (cmd.step_last >= cmd.step_first) {
          condition(CMD_EXPR, cmd.step_first, cmd.step_last, -1, l + 3);
          label(l + 3);
        }
        append(CMD_GOTO, l);
        label(x);
        break;
      }
      case CMD_WHILE: {
        Int l = draw(3);
        label(l);
        condition(CMD_GOTO_COND_N, cmd.expr_first, cmd.expr_last, l + 2, l + 2);
        list(cmd.cmds, l + 2, l, r, l + 1, depth + 1);
        label(l + 1);
        append(CMD_GOTO, l);
        label(l + 2);
        break;
      }
      case CMD_DO: {
        Int l = draw(4);
        label(l);
        list(cmd.cmds, l + 3, l + 2, r, l + 1, depth + 1);
        label(l + 1);
        label(l + 2);
        condition(CMD_GOTO_COND, cmd.expr_first, cmd.expr_last, l, l + 3);
        label(l + 3);
        break;
      }
      case CMD_RETURN:
      case CMD_BREAK:
      case CMD_CONTINUE: {
        Command& n = out.New().copy(cmd);
        n.label = cmd.type == CMD_RETURN ? r : cmd.type == CMD_BREAK ? b : k;
        break;
      }
      case CMD_GOTO:
      case CMD_LABEL: {
        Int target = namedLabel(cmd);
        out.New().copy(cmd).label = target;
        break;
      }
      default: out.New().copy(cmd); break;
    }
  }
};
} // namespace

void FlattenCommands(Compiler& c, Memc<Command>& cmds, Memc<Command>& out, Int breakLabel, Int continueLabel,
                     Int returnLabel, Int scopeLabel) {
  Lowering{c, out}.list(cmds, breakLabel, continueLabel, returnLabel, scopeLabel, 0);
}

void LowerFunctionBody(Compiler& c, Symbol& func, Memc<Command>& body, Memc<Command>& out) {
  c.labels = 0;
  // Named labels take the lowest numbers: with two of them they get 0 and 1, end is 2, ret is 3
  // and the statements draw from 4.
  for (Int i = func.members.elms() - 1; i >= 0; i--)
    if (Symbol* s = func.members[i]; s && s->type == SYMBOL_LABEL) s->frameOffset = c.labels++;
  Int end = c.labels, ret = end + 1;
  c.labels = end + 2;
  out.reserve(body.elms() + 2); // at least the statements and the two labels
  FlattenCommands(c, body, out, -1, -1, ret, end);
  // The order matters: falling off the body passes end, where its locals die, while a return has
  // already destroyed them and must land behind that.
  for (Int label : {end, ret}) {
    Command& n = out.New();
    n.type = CMD_LABEL;
    n.label = label;
  }
}
} // namespace MV
