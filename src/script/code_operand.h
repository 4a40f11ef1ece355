// One operand of an instruction: 12 bytes, a kind and two Int fields whose
// meaning the kind gives. Handlers reach the operand's value through
// address() (defined inline with the machine, code_environment.h).
//
// On this machine pointers are 8 bytes and code buffers may move, so the
// encoding of a few kinds differs from their plain reading:
//   OPERAND_HEAP, OPERAND_HEAP_REF        stay heap-relative while running
//   OPERAND_ADDRESS, OPERAND_ADDRESS_REF  offset indexes the program's
//                                         table of engine addresses
//   OPERAND_IMMEDIATE                     offset and offset2 together are one
//                                         little-endian value of up to 8 bytes
//
// The machine's decoded form (fast_code.h) hands engine bindings copies of
// their instructions whose operands were resolved once, when the function
// was decoded: a negative kind (OPERAND_RESOLVED) names the register by its
// byte offset in the machine, so that addressing one takes no test of the
// canonical kinds. Code the compiler emits never holds them.
#pragma once
#include "base/types.h"

namespace MV {
struct CodeEnvironment;
struct Compiler;
struct Expression;

enum OPERAND_KIND : Int {
  OPERAND_STACK,       // frame + offset
  OPERAND_STACK_REF,   // pointer at (frame + offset), plus offset2
  OPERAND_PARAM,       // parameter base + offset
  OPERAND_PARAM_REF,   // pointer at (parameter base + offset), plus offset2
  OPERAND_OBJECT,      // method object + offset
  OPERAND_OBJECT_REF,  // pointer at (method object + offset), plus offset2
  OPERAND_RESULT,      // the result address register; offset not used
  OPERAND_HEAP,        // heap + offset
  OPERAND_HEAP_REF,    // pointer at (heap + offset), plus offset2
  OPERAND_ADDRESS,     // the engine address at index offset of the program's table
  OPERAND_ADDRESS_REF, // pointer at that engine address, plus offset2
  OPERAND_IMMEDIATE,   // the operand's own value fields
  OPERAND_NUM,
};

// A resolved operand (decoded copies only): kind is OPERAND_RESOLVED, the
// register's byte offset in CodeEnvironment (within
// OPERAND_RESOLVED_REGISTER) and, for a reference, OPERAND_RESOLVED_REF.
//   value      the register plus offset and offset2 read as one 64-bit
//              addend (an absolute address against the machine's null
//              register: a constant, an engine object, an immediate's field
//              in the canonical bytes)
//   reference  the pointer slot at the register plus offset; the value at
//              the pointer stored there plus offset2
constexpr Int OPERAND_RESOLVED = Int(0x80000000u);
constexpr Int OPERAND_RESOLVED_REF = 0x100;
constexpr Int OPERAND_RESOLVED_REGISTER = 0x78; // 8-aligned offsets of the machine's first 16 pointers
// Whether a negative kind is of that form (any other stops a debug build).
constexpr Bool ResolvedKind(Int kind) {
  return (kind & ~(OPERAND_RESOLVED_REF | OPERAND_RESOLVED_REGISTER)) == OPERAND_RESOLVED;
}

struct CodeOperand {
  Int kind;    // OPERAND_KIND
  Int offset;  // by kind; low 32 bits of an immediate
  Int offset2; // added after following a stored pointer; high 32 bits of an immediate

  // Where the operand's value lies.
  Ptr address(const CodeEnvironment& env) const;
  // The pointer slot behind a _REF kind; null for the other kinds.
  Ptr refAddress(const CodeEnvironment& env) const;
  Ptr canonicalRefAddress(const CodeEnvironment& env) const; // refAddress of kinds 0..11
  // address and refAddress in engine bindings: the canonical kinds and the
  // resolved form of the decoded copies (OPERAND_RESOLVED).
  Ptr bindingAddress(const CodeEnvironment& env) const;
  Ptr bindingRefAddress(const CodeEnvironment& env) const;

  // OPERAND_HEAP_REF for a reference, else OPERAND_HEAP.
  CodeOperand& setHeap(Int heapOffset, Int heapOffset2, Bool reference) {
    kind = reference ? OPERAND_HEAP_REF : OPERAND_HEAP;
    offset = heapOffset;
    offset2 = heapOffset2;
    return *this;
  }
  // An immediate of the value's low and high words; an Int has a high word 0.
  CodeOperand& setImmediate(Long value) {
    kind = OPERAND_IMMEDIATE;
    offset = Int(UInt(ULong(value)));
    offset2 = Int(UInt(ULong(value) >> 32));
    return *this;
  }
  CodeOperand& setImmediate(Int value) {
    kind = OPERAND_IMMEDIATE;
    offset = value;
    offset2 = 0;
    return *this;
  }

  // Set by the compiler (script/compiler/operand_expression.cpp): the
  // operand that addresses a typed node's value, its local mapped first
  // when map is set; and the operand of the pointer slot of a reference
  // node. A node whose memory cannot be addressed reports its error and
  // leaves the operand as it was; both return whether they set it.
  Bool setExpression(Expression& e, Compiler& c, Bool map);
  Bool setExpressionRef(Expression& e, Compiler& c);
};
static_assert(sizeof(CodeOperand) == 12, "operands are 12 bytes");

inline CodeOperand Operand(Int kind, Int offset = 0, Int offset2 = 0) { return CodeOperand{kind, offset, offset2}; }
// An immediate holding the value's 8 bytes, little-endian.
inline CodeOperand ImmediateOperand(Long value) {
  return CodeOperand{OPERAND_IMMEDIATE, Int(UInt(ULong(value))), Int(UInt(ULong(value) >> 32))};
}
} // namespace MV
