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
} // namespace MV
