// Expression: one node of an expression tree made from tokens, as the
// script compiler and the code editor's type queries build it. A node owns
// its three child lists; nodes move and swap as whole values.
#pragma once
#include "base/bstr.h"
#include "base/mems.h"
#include "edit/code/qualified_type.h"

namespace MV {
struct Token;
struct CodeInstruction;
struct CodeEnvironment;

// The machine's operation on one instruction.
typedef void (*InstructionHandler)(CodeInstruction& instruction, CodeEnvironment& environment);

enum EXPR_MEM_KIND : Int {
  EXPR_MEM_NONE,
  EXPR_MEM_GLOBAL = 1, // a global or static variable at its symbol's offset
  EXPR_MEM_LOCAL = 2,  // index: the place in Compiler::locals
  EXPR_MEM_PARAM = 3,  // the symbol and its offset
  EXPR_MEM_THIS = 4,   // the object of the method being compiled
  EXPR_MEM_KNOWN = 6,  // a constant known while compiling
};

struct Expression {
  // Where the node's value lives.
  struct Mem {
    Int       kind = EXPR_MEM_NONE;
    SymbolPtr symbol;     // the variable or parameter
    Long      index = -1; // local index or parameter offset; -1 unset
    Long      offset = 0;
    Long      offset2 = 0;
  };

  BStr               text;
  Bool               instance = false;    // a value, not a type or namespace
  Bool               target = false;      // made from (or calls) the target token
  Bool               op = false;
  Bool               member_op = false;   // ".", "->" or "::"
  Bool               left_to_right = false;
  Bool               known = false;       // a constant known while compiling
  Bool               conditional = false; // in a branch of a "?:" of unknown condition
  Byte               flags = 0;           // 1: result operand first, 2: object operand next
  Byte               priority = 0;        // 0 for non-operators
  QualifiedType      type;
  SymbolPtr          symbol;
  Mems<Expression>   parent; // the object of a member access (at most one)
  Mems<Expression>   func;   // the called function or operator function (at most one)
  Mems<Expression>   params; // operands or arguments, in order
  Token*             origin = null;
  InstructionHandler handler = null;
  Mem                mem;

  Expression() {}
  // The whole tree below goes, however deep.
  ~Expression();
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  // priority and left_to_right from the text of an operator (non-operators:
  // 0, and left to right).
  Expression& setPriority();
};

// The precedence of an operator text (higher binds tighter; 1 for an
// operator of no group) and whether equal ones group from the left.
Byte OperatorPriority(const BStr& text, Bool& left_to_right);

// Exchanges two nodes completely.
void Swap(Expression& a, Expression& b);
} // namespace MV
