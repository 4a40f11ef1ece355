// The typing of operation trees that the compiler builds itself: a result
// node R whose single operation node F holds the operator (or the type
// name of a construction) and, in F's params, the operands. Each gives R
// its type and memory, folds constants, and chooses F's instruction
// handler and call flags, so that emission only writes instructions.
//
// The value is a conversion quality: 0 on failure, above 0 on success; 6
// but for assignments, which give 6 for two sides of the same type, else
// the basic conversion kind of the two sides (BasicConversionKind), 4 for
// a pointer assignment between different pointer types. An assignment of
// kind 0 keeps its handler: only the conversion search treats it as none.
//
// Checks follow the compiler's modes: `strict` enforces them; with `quiet`
// (a trial conversion) a failed choice of operator or function, a const
// violation and an invalid call fail without a message.
#pragma once
#include <initializer_list>

#include "edit/code/compiler.h"

namespace MV {
// The instruction of an operation node has a result operand, an object
// operand (Expression::flags).
enum CALL_FLAG : Byte {
  CALL_RESULT = 0x1,
  CALL_OBJECT = 0x2,
};

// Types one operation: the keywords, casts, built-in operators, pointer
// arithmetic and "[]" here; calls, constructions and the operators of
// classes through overload resolution (compile_calls.h).
Int CompileExpression(Expression& r, Compiler& c);

// "sizeof", "typeid" and the four named casts.
Int CompileKeyword(Expression& r, Compiler& c);
// A type name applied to operands: a cast to a reference, basic or pointer
// type, or the construction of a class.
Int CompileTypeApplied(Expression& r, Compiler& c);
// "[]" on a pointer or an array; a class's "operator[]".
Int CompileIndex(Expression& r, Compiler& c);
// The built-in unary operators (a class operand first tries its class's).
Int CompileUnary(Expression& r, Compiler& c);
// The built-in binary operators but the assignments, and "?".
Int CompileBinary(Expression& r, Compiler& c);
Int CompileTernary(Expression& r, Compiler& c);
// A value cast to a basic type: an assignment into a new temporary of it.
Int CompileValueCast(Expression& r, const QualifiedType& target, Compiler& c);

// "=" and the compound assignments on basic and pointer operands.
Int CompileAssignment(Expression& r, Compiler& c);
// The built-in "&" (address of) and "*" (indirection) of one operand.
Int CompileAddressOf(Expression& r, Compiler& c);
Int CompileIndirection(Expression& r, Compiler& c);
// A construction of a class from the arguments, through its constructors.
Int CompileConstruction(Expression& r, Compiler& c);

// The node wrapped into "&" of itself (into "*" of itself) and typed.
Bool TakeAddress(Expression& e, Compiler& c);
Bool Dereference(Expression& e, Compiler& c);

// A result node over one new operation node (given its operator text,
// which must outlive the node, or left empty when null) with the operands
// moved in, in order.
Expression& MakeOperation(Expression& r, CChar* op, Token* at, std::initializer_list<Expression*> operands);
} // namespace MV
