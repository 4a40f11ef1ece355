// One saved activation of the machine's call stack: what a call replaces
// and the end of the callee's code restores.
#pragma once
#include "base/types.h"

namespace MV {
struct CodeFunc;
struct FastOp;

struct CallFrame {
  CodeFunc* func;   // the caller
  Byte*     ip;     // the return point: the instruction after the call
  Byte*     params; // the caller's parameter base
  Byte*     object; // the caller's method object
  Byte*     result; // the caller's result address
  FastOp*   back;   // the decoded op of the return point; null when the run loop must look it up
};
} // namespace MV
