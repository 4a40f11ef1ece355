// Overload resolution: the functions considered for a call, each scored by
// the worst conversion quality over its arguments, and the choice among
// them.
#pragma once
#include "edit/code/compiler.h"

namespace MV {
struct FuncCandidate {
  SymbolPtr func;
  // The lowest conversion quality over the arguments; 0 when an argument is
  // missing without a default or is surplus; 6 without arguments.
  Int  worst = 6;
  Bool memberOperator = false; // a class's operator, its first argument the object
};

// Adds and scores one function: those not declared in a loaded source are
// skipped; "operator*", "operator&", "operator+" and "operator-" need as
// many parameters as arguments, "operator++" and "operator--" one
// parameter for the postfix form and none for the prefix one.
void AddFuncCandidate(Memc<FuncCandidate>& list, Symbol* func, Bool postfix, Expression* args, Int count,
                      const Memc<QualifiedType>* templateArgs, Compiler& c, Bool memberOperator);
// AddFuncCandidate for each function of a function list.
void AddFuncCandidates(Memc<FuncCandidate>& list, Symbol* funcList, Bool postfix, Expression* args, Int count,
                       const Memc<QualifiedType>* templateArgs, Compiler& c, Bool memberOperator);

// The choice among the candidates of the call R (its operation F holds the
// arguments) and the typing of R: duplicates removed, the best quality
// first, ties and invalid calls reported in strict mode, a class operator's
// first operand made its object, missing arguments taken from the defaults,
// template arguments deduced, the arguments converted, R's type and memory.
Int ChooseCandidate(Expression& r, Memc<FuncCandidate>& list, Bool construction, Compiler& c);

// A call of F's function or function list.
Int CompileFuncCall(Expression& r, Compiler& c);
// "()" and "[]" on an object of a class: its "operator()" or "operator[]".
Int CompileClassCall(Expression& r, Compiler& c);
// An operator whose operands are not all basic: the global functions named
// "operator" + its text, then the first operand's class's members of that
// name. found tells whether there was any candidate (nothing is reported
// when there was none).
Int CompileClassOperator(Expression& r, Compiler& c, Bool& found);

// Checks and lays out the access to the class member the node names: its
// object found (or "this" inside a method), made the member's class, and a
// data member's memory placed inside the object.
Bool MemberAccess(Expression& e, Compiler& c);
// The node replaced by a copy of its value in a new temporary: "=" for a
// basic or pointer value, the class's copy construction for an object.
Bool CopyToTemporary(Expression& e, Compiler& c);
} // namespace MV
