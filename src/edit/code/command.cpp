#include "edit/code/command.h"

#include "base/reorder.h"

namespace MV {
namespace {
// Moves every element of `from` to the end of `to` (bitwise, as containers
// move elements), leaving `from` empty.
void MoveCommands(Memc<Command>& from, Memc<Command>& to) {
  for (Int i = 0; i < from.elms(); i++) Swap(&to.New(), &from[i], sizeof(Command));
  from.clear(); // only empty commands are left there
}

// Everything but the nested lists.
void CopyFields(Command& to, const Command& from) {
  to.type = from.type;
  to.expr_first = from.expr_first;
  to.expr_last = from.expr_last;
  to.init_first = from.init_first;
  to.init_last = from.init_last;
  to.step_first = from.step_first;
  to.step_last = from.step_last;
  to.label = from.label;
  to.next_label = from.next_label;
  to.code_pos = from.code_pos;
}
} // namespace

// A body nested thousands deep would exhaust the stack if each command
// destroyed its children through its own destructor: they are gathered
// into one list and taken apart from there.
Command::~Command() {
  if (!cmds.elms() && !cmds_else.elms()) return;
  Memc<Command> pending;
  MoveCommands(cmds, pending);
  MoveCommands(cmds_else, pending);
  while (pending.elms()) {
    Command c;
    Swap(&c, &pending.last(), sizeof(Command));
    pending.removeLast();
    MoveCommands(c.cmds, pending);
    MoveCommands(c.cmds_else, pending);
  }
}

Command& Command::copy(const Command& src) {
  // Most statements nest none and the copy holds none yet (a new one of the
  // lowering): the fields alone, without the walk's list.
  if (!src.cmds.elms() && !src.cmds_else.elms() && !cmds.elms() && !cmds_else.elms()) {
    CopyFields(*this, src);
    return *this;
  }
  Command result; // built apart: this command may lie inside src
  struct Pending {
    Command*       to;
    const Command* from;
  };
  Memc<Pending> pending;
  pending.New() = {&result, &src};
  while (pending.elms()) {
    Pending p = pending.last();
    pending.removeLast();
    Command&       to = *p.to;
    const Command& from = *p.from;
    CopyFields(to, from);
    for (auto list : {&Command::cmds, &Command::cmds_else}) {
      (to.*list).setNum((from.*list).elms());
      for (Int i = 0; i < (from.*list).elms(); i++) pending.New() = {&(to.*list)[i], &(from.*list)[i]};
    }
  }
  if (this != &result) Swap(this, &result, sizeof(Command));
  return *this;
}

Int Command::startToken() const {
  // A "do" starts one token before its body; a chain of them is walked, not
  // recursed.
  Int            before = 0;
  const Command* c = this;
  while (c->type == CMD_DO && c->cmds.elms()) {
    before++;
    c = &c->cmds[0];
  }
  Int start;
  switch (c->type) {
    case CMD_EXPR:
    case CMD_LABEL: start = c->expr_first; break;
    case CMD_GROUP:
    case CMD_RETURN:
    case CMD_BREAK:
    case CMD_CONTINUE:
    case CMD_GOTO: start = c->expr_first - 1; break;
    case CMD_IF:
    case CMD_WHILE:
    case CMD_SWITCH:
    case CMD_GOTO_COND:
    case CMD_GOTO_COND_N: start = c->expr_first - 2; break;
    case CMD_FOR: start = c->init_first - 2; break;
    case CMD_DO: start = c->expr_first - 3; break;
    default: start = -1; break;
  }
  return start - before;
}

Int Command::lastToken() const {
  switch (type) {
    case CMD_EXPR:
    case CMD_RETURN:
    case CMD_BREAK:
    case CMD_CONTINUE:
    case CMD_GOTO:
    case CMD_GROUP:
    case CMD_IF:
    case CMD_WHILE:
    case CMD_SWITCH:
    case CMD_GOTO_COND:
    case CMD_GOTO_COND_N: return expr_last >= 0 ? expr_last + 1 : -1;
    case CMD_DO: return expr_last >= 0 ? expr_last + 2 : -1;
    case CMD_FOR: return step_last >= 0 ? step_last + 1 : expr_last >= 0 ? expr_last + 2 : -1;
    case CMD_LABEL: return expr_last >= expr_first ? expr_last : -1;
    default: return -1;
  }
}
} // namespace MV
