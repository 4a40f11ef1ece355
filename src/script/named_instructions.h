// The machine's own instructions: jumps, calls, constants, addresses and
// pointer arithmetic. Each is registered in the binding table under its name
// (lists/named_instructions.sigs); the pickers (instruction_pickers.h) choose
// among the variants.
//
// Pointers are 8 bytes: every pointer stored or read here is 8 bytes and
// pointer arithmetic is 64-bit. An index read as 4 or 8 bytes takes its low
// 32 bits, sign-extended for the "s" variants and zero-extended for "u".
#pragma once
#include "script/code_instruction.h"

namespace MV {
#define MV_INSTRUCTION(name) Byte* name(CodeInstruction& ins, CodeEnvironment& env)
MV_INSTRUCTION(InsNop);
MV_INSTRUCTION(InsGoto);
MV_INSTRUCTION(InsGotoCond1);
MV_INSTRUCTION(InsGotoCond2);
MV_INSTRUCTION(InsGotoCond4);
MV_INSTRUCTION(InsGotoCond8);
MV_INSTRUCTION(InsGotoCondF);
MV_INSTRUCTION(InsGotoCondD);
MV_INSTRUCTION(InsGotoCondN1);
MV_INSTRUCTION(InsGotoCondN2);
MV_INSTRUCTION(InsGotoCondN4);
MV_INSTRUCTION(InsGotoCondN8);
MV_INSTRUCTION(InsGotoCondNF);
MV_INSTRUCTION(InsGotoCondND);
MV_INSTRUCTION(InsCallFunc);
MV_INSTRUCTION(InsCallFuncResult);
MV_INSTRUCTION(InsCallMethod);
MV_INSTRUCTION(InsCallMethodResult);
MV_INSTRUCTION(InsSetConst1);
MV_INSTRUCTION(InsSetConst2);
MV_INSTRUCTION(InsSetConst4);
MV_INSTRUCTION(InsSetConst8);
MV_INSTRUCTION(InsSetConstHeap1);
MV_INSTRUCTION(InsSetConstHeap2);
MV_INSTRUCTION(InsSetConstHeap4);
MV_INSTRUCTION(InsSetConstHeap8); // also "indirection": a pointer is 8 bytes
MV_INSTRUCTION(InsSetAddrStack);
MV_INSTRUCTION(InsSetAddrHeap);
MV_INSTRUCTION(InsSetAddrResult);
MV_INSTRUCTION(InsAddressOf);
// By how the index is read: 1s, 1u, 2s, 2u, then 4s and 8s, 4u and 8u.
MV_INSTRUCTION(InsOffsetI8);
MV_INSTRUCTION(InsOffsetU8);
MV_INSTRUCTION(InsOffsetI16);
MV_INSTRUCTION(InsOffsetU16);
MV_INSTRUCTION(InsOffsetI32);
MV_INSTRUCTION(InsOffsetU32);
MV_INSTRUCTION(InsAddPtrI8);
MV_INSTRUCTION(InsAddPtrU8);
MV_INSTRUCTION(InsAddPtrI16);
MV_INSTRUCTION(InsAddPtrU16);
MV_INSTRUCTION(InsAddPtrI32);
MV_INSTRUCTION(InsAddPtrU32);
MV_INSTRUCTION(InsPtrAddI8);
MV_INSTRUCTION(InsPtrAddU8);
MV_INSTRUCTION(InsPtrAddI16);
MV_INSTRUCTION(InsPtrAddU16);
MV_INSTRUCTION(InsPtrAddI32);
MV_INSTRUCTION(InsPtrAddU32);
MV_INSTRUCTION(InsIncPtr2);
MV_INSTRUCTION(InsIncPtr4);
MV_INSTRUCTION(InsIncPtr8);
MV_INSTRUCTION(InsIncPtrN);
MV_INSTRUCTION(InsDecPtr2);
MV_INSTRUCTION(InsDecPtr4);
MV_INSTRUCTION(InsDecPtr8);
MV_INSTRUCTION(InsDecPtrN);
MV_INSTRUCTION(InsPtrDiff);
#undef MV_INSTRUCTION
} // namespace MV
