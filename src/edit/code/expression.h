// Expression: one node of an expression tree made from tokens, as the
// script compiler and the code editor's type queries build it. A node owns
// its three child lists; nodes move and swap as whole values.
//
// A tree of one operation is a result node R whose `func` holds the
// operation node F; F's `params` are the inputs and F's `parent` the
// object; R carries the result's type and memory. On a result node,
// `parent` holds the nodes whose code goes before its own (the pointer of
// an indirection, the node a base-class view was made from).
#pragma once
#include "base/bstr.h"
#include "base/mems.h"
#include "edit/code/expression_pool.h"
#include "edit/code/qualified_type.h"

namespace MV {
struct Token;
struct CodeInstruction;
struct CodeEnvironment;

// The machine's operation on one instruction, which returns the address of
// the next one to run (script/code_instruction.h declares the same type).
typedef Byte* (*InstructionHandler)(CodeInstruction& instruction, CodeEnvironment& environment);

// Where a node's value lives (Expression::Mem::kind).
enum EXPR_MEM_KIND : Int {
  EXPR_MEM_NONE,       // no memory (a string literal is handled by its text)
  EXPR_MEM_GLOBAL = 1, // symbol: the variable; index: its heap offset, negative for an engine global
  EXPR_MEM_LOCAL = 2,  // index: the place in Compiler::locals
  EXPR_MEM_PARAM = 3,  // symbol: the parameter; index: its offset in the parameter area
  EXPR_MEM_OBJECT = 4, // the object of the method being compiled; offset locates the member
  EXPR_MEM_RESULT = 5, // the running function's result
  EXPR_MEM_CONST = 6,  // a constant known while compiling: its value is the node's text
};

// What an operator is, set with its priority from its text, so that typing
// tells operators apart without comparing texts. The primitive operators
// come first (OPC_ASSIGN … OPC_DEC), in one run per group.
enum OPERATOR_CODE : Byte {
  OPC_NONE, // not an operator, or one of no code below
  OPC_ASSIGN, OPC_MUL_ASSIGN, OPC_DIV_ASSIGN, OPC_MOD_ASSIGN, OPC_ADD_ASSIGN, OPC_SUB_ASSIGN, OPC_SHL_ASSIGN,
  OPC_SHR_ASSIGN, OPC_AND_ASSIGN, OPC_OR_ASSIGN, OPC_XOR_ASSIGN,                        // "=" … "^="
  OPC_MUL, OPC_DIV, OPC_MOD, OPC_ADD, OPC_SUB, OPC_SHL, OPC_SHR, OPC_AND, OPC_OR, OPC_XOR, // "*" … "^"
  OPC_LESS, OPC_GREATER, OPC_LESS_EQUAL, OPC_GREATER_EQUAL, OPC_EQUAL, OPC_NOT_EQUAL, OPC_SAME,
  OPC_NOT_SAME,                                                                           // "<" … "!!="
  OPC_AND_AND, OPC_OR_OR, OPC_XOR_XOR,                                                    // "&&" "||" "^^"
  OPC_NOT, OPC_COMPLEMENT, OPC_INC, OPC_DEC,                                              // "!" "~" "++" "--"
  OPC_PRIMITIVE_END,                                                                      // end of the primitive ones
  OPC_DOT = OPC_PRIMITIVE_END, OPC_ARROW, OPC_SCOPE, // ".", "->", "::"
  OPC_COMMA, OPC_QUESTION, OPC_INDEX, OPC_CALL,     // ",", "?", "[]", "()"
};
inline Bool IsAssignmentCode(Byte c) { return c >= OPC_ASSIGN && c <= OPC_XOR_ASSIGN; }
inline Bool IsArithmeticCode(Byte c) { return c >= OPC_MUL && c <= OPC_XOR; }
inline Bool IsComparisonCode(Byte c) { return c >= OPC_LESS && c <= OPC_NOT_SAME; }
inline Bool IsLogicalCode(Byte c) { return c >= OPC_AND_AND && c <= OPC_XOR_XOR; }

struct Expression {
  // Where the node's value lives.
  struct Mem {
    Int       kind = EXPR_MEM_NONE;
    SymbolPtr symbol;      // the variable or parameter
    Long      index = -1;  // local index, parameter offset or heap offset; negative: none
    Long      offset = 0;  // bytes added to the address: members, array elements, bases
    Long      offset2 = 0; // bytes added after following the stored pointer of a reference
  };

  BStr               text;
  Bool               instance = false;    // a value, not a type or namespace
  Bool               target = false;      // made from (or calls) the target token
  Bool               op = false;
  Bool               member_op = false;   // ".", "->" or "::"
  Bool               left_to_right = false;
  Bool               isTemporary = false; // computed into a temporary, not a variable
  Bool               conditional = false; // in a branch of a "?:" of unknown condition
  Byte               flags = 0;           // 1: result operand first, 2: object operand next
  Byte               priority = 0;        // 0 for non-operators
  Byte               opCode = OPC_NONE;   // OPERATOR_CODE of an operator's text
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

  // priority, left_to_right and opCode from the text of an operator
  // (non-operators: 0, left to right and OPC_NONE).
  Expression& setPriority();

  // A constant known while compiling: number, character, boolean and null
  // literals, enum elements and folded results (not string literals).
  Bool known() const { return mem.kind == EXPR_MEM_CONST; }

  // A deep copy of another node (the whole tree below it); the node may lie
  // inside that tree. Trees of any depth copy without deep recursion.
  Expression& copy(const Expression& src);
  // Every field but the three child lists, which stay as they are.
  Expression& copyValue(const Expression& src);

  // Another node's memory, member offset and offset2.
  Expression& setMemoryFrom(const Expression& src) {
    mem = src.mem;
    return *this;
  }
  // Bytes added to the address: after the stored pointer for a reference,
  // else to the member offset.
  Expression& addMemberOffset(Long bytes);
  // isTemporary, and no node along the first-object chain is a value.
  Bool isPureTemporary() const;
  // There is an object, and some node along the first-object chain (first
  // object, its first object ...) is a value: a member reached through an
  // explicit object.
  Bool hasObjectValue() const;
};

// The precedence of an operator text (higher binds tighter; 1 for an
// operator of no group) and whether equal ones group from the left.
Byte OperatorPriority(const BStr& text, Bool& left_to_right);

// The OPERATOR_CODE of an operator's text (OPC_NONE for one of no code).
Byte OperatorCode(const BStr& text);

// Exchanges two nodes completely.
void Swap(Expression& a, Expression& b);
} // namespace MV
