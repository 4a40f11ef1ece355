// What each primitive-operator handler computes in: the type that its two
// operand types give (or, for the shifts and bitwise operators, the type
// of the result), recorded with the handler where it is generated, so that
// listings and checks can tell a handler's computation without running it.
#pragma once
#include "script/code_instruction.h"

namespace MV {
enum OPERATOR_COMPUTE : Byte {
  COMPUTE_NONE,       // conversions, truth tests, steps
  COMPUTE_INT,        // signed 32-bit
  COMPUTE_UINT,       // unsigned 32-bit
  COMPUTE_LONG,       // signed 64-bit
  COMPUTE_ULONG,      // unsigned 64-bit
  COMPUTE_FLT,        // single precision, integers rounded to flt first
  COMPUTE_DBL,        // double precision
  COMPUTE_WIDE,       // exact integer and real, rounded once to double
  COMPUTE_RECIPROCAL, // dbl times the flt reciprocal of a flt
};

struct OperatorHandlerInfo {
  InstructionHandler handler;
  OPERATOR_COMPUTE   compute;
};

// The record of a primitive-operator handler; null for any other handler.
const OperatorHandlerInfo* FindOperatorHandlerInfo(InstructionHandler handler);
// "none", "int", "uint", "long", "ulong", "flt", "dbl", "wide", "reciprocal".
CChar8* OperatorComputeName(OPERATOR_COMPUTE compute);
} // namespace MV
