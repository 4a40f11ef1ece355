// Command: one statement of a function body as the statement parser builds
// it, and as the compiler flattens it into jumps and labels. Token ranges
// index the source's token list and last until it is tokenized again.
#pragma once
#include "base/memc.h"

namespace MV {
enum CMD_TYPE : Int {
  CMD_NONE,
  CMD_EXPR,        // expression or declaration statement; range without the ';'
  CMD_GROUP,       // braced block: cmds, range between the braces
  CMD_IF,          // range: the condition; cmds then, cmds_else else
  CMD_FOR,         // init, range (condition) and step; cmds the body
  CMD_WHILE,
  CMD_DO,          // cmds the body, range the condition
  CMD_SWITCH,
  CMD_RETURN,      // range: the value, empty for none
  CMD_BREAK,
  CMD_CONTINUE,
  CMD_GOTO,        // range: the label name
  CMD_GOTO_COND,   // flattening: jump to label when the range is true
  CMD_GOTO_COND_N, // flattening: jump to label when the range is false
  CMD_LABEL,       // range: the label's name token
};

struct Command {
  Int           type = CMD_NONE;
  Memc<Command> cmds, cmds_else;
  Int           expr_first = 0, expr_last = -1; // inclusive; last < first: empty
  Int           init_first = 0, init_last = -1; // CMD_FOR
  Int           step_first = 0, step_last = -1; // CMD_FOR
  Int           label = -1;      // a label's number, or a jump's target
  Int           next_label = -1; // the label right after the construct holding it
  Int           code_pos = 0;    // instructions emitted before it

  Command() {}
  // The nested statements go too, however deep they nest.
  ~Command();
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  // A copy of another command with both nested lists, however deep they
  // nest; the command may lie inside them.
  Command& copy(const Command& src);

  // The token where the statement starts, for placing messages about it:
  // the expression's first, the keyword or "{" before it, or -1.
  Int startToken() const;
  // The token where the statement ends, for placing messages about its
  // outcome: the ";" of a simple statement, the ")" of a condition, the "}"
  // of a block, the label's name; -1 for a command without tokens (one
  // made by the compiler's lowering).
  Int lastToken() const;
};
} // namespace MV
