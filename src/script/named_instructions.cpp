// Index:
//   jumps               goto, goto cond, goto cond n
//   calls               call func, call method (with or without a result)
//   constants           set const, set const heap, indirection
//   addresses           set addr, address of
//   pointer arithmetic  offset, add ptr, ptr add, inc/dec ptr, ptr diff
#include "script/named_instructions.h"

#include "script/code_environment.h"
#include "script/script_fault.h"

namespace MV {
namespace {
// --- jumps --------------------------------------------------------------------
// A jump target is a byte offset from the start of the current code.
Byte* JumpTarget(const CodeEnvironment& env, const CodeOperand& target) { return AddressPlus(env.code, target.offset); }

// T fixes both the width read and the comparison: with the bytes 00 01 in memory, a U16 test finds
// a nonzero value, while a Byte test sees only the 00 and reports zero.
template <typename T> Bool NotZero(CPtr p) { return ScriptRead<T>(p) != T(0); } // floating: -0 is zero, NaN is not

// Handles a condition of any operand kind, through address(). It is kept out of line so that this
// call does not burden the short path in GotoCond; both must decide alike.
template <typename T, Bool Jump> [[gnu::noinline]] Byte* GotoCondGeneral(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  // Jump selects the sense: true jumps on a nonzero condition, false on a zero one. Operand 0 is
  // the target and operand 1 the condition, and falling through skips both.
  if (NotZero<T>(o[1].address(env)) == Jump) return JumpTarget(env, o[0]);
  return NextInstruction<2>(ins);
}
// A condition in a local or temporary (nearly always) is tested without a
// call, so the hot loop's jumps save no registers.
template <typename T, Bool Jump> Byte* GotoCond(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  // The offset is relative to the frame only for the stack kind, so this test has to come before
  // the direct addressing below.
  if (o[1].kind != OPERAND_STACK) [[unlikely]] return GotoCondGeneral<T, Jump>(ins, env);
  if (NotZero<T>(AddressPlus(env.frame, o[1].offset)) == Jump) return JumpTarget(env, o[0]);
  return NextInstruction<2>(ins);
}

// --- calls --------------------------------------------------------------------
// The return point is set before the call saves it.
template <Int Operands> Byte* Call(CodeInstruction& ins, CodeEnvironment& env, Ptr object, Ptr result) {
  // One operand names the callee with two numbers: offset selects the function through
  // env.function, and offset2 is handed on to env.call unchanged.
  const CodeOperand& callee = ins.op()[0];
  // Operands must count the callee and any object and result operands, or execution would resume
  // inside this instruction's operands.
  env.ip = NextInstruction<Operands>(ins);
  return env.call(env.function(callee.offset), callee.offset2, object, result);
}

// --- constants ------------------------------------------------------------------
template <Int Size> Byte* SetConst(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  // The value lies in the instruction itself, starting at the offset field of operand 1. With Size
  // 8 the copy runs on past that 4-byte field, so it depends on how CodeOperand lays out its
  // members. The destination is a frame slot whatever kind operand 0 states.
  ScriptCopy(AddressPlus(env.frame, o[0].offset), &o[1].offset, Size);
  return NextInstruction<2>(ins);
}
// Differs from SetConst only in the source: the value is fetched from the address operand 1
// resolves to instead of from the instruction's own bytes.
template <Int Size> Byte* SetConstHeap(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  ScriptCopy(AddressPlus(env.frame, o[0].offset), o[1].address(env), Size);
  return NextInstruction<2>(ins);
}

// --- pointer arithmetic -----------------------------------------------------------

template <typename Index> Byte* Offset(CodeInstruction& ins, CodeEnvironment& env) {
  // Operands are the result, the base, the index and the element size. The base operand's own
  // address is the start of the elements; no pointer is loaded from it, unlike in PtrAdd. With a
  // base at 1000, index 3 and size 12 the result is 1036. No bounds are checked here.
  const CodeOperand* o = ins.op();
  Byte* element = AddressPlus(o[1].address(env), ScaledIndex<Index>(o[2].address(env), o[3].offset));
  // The computed address itself is stored, at the place refAddress gives; the element is neither
  // read nor written.
  ScriptWrite<Byte*>(o[0].refAddress(env), element);
  return NextInstruction<4>(ins);
}

// Moves a stored pointer in place by index times element size. The place is resolved once and
// serves for both the read and the write.
template <typename Index> Byte* AddPtr(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  Ptr place = o[0].address(env);
  ScriptWrite<Byte*>(place, AddressPlus(ScriptRead<Byte*>(place), ScaledIndex<Index>(o[1].address(env), o[2].offset)));
  return NextInstruction<3>(ins);
}

// Loads the pointer held at operand 1, adds the scaled index and stores the sum at operand 0. The
// sum is complete before the write, so the result may be the same variable as the source pointer
// or the index.
template <typename Index> Byte* PtrAdd(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  Byte* p = AddressPlus(ScriptRead<Byte*>(o[1].address(env)), ScaledIndex<Index>(o[2].address(env), o[3].offset));
  ScriptWrite<Byte*>(o[0].address(env), p);
  return NextInstruction<4>(ins);
}

// Adds a (possibly negative) byte count to the pointer at the operand.
Byte* StepPtr(CodeInstruction& ins, CodeEnvironment& env, IntPtr step) {
  Ptr place = ins.op()[0].address(env);
  ScriptWrite<Byte*>(place, AddressPlus(ScriptRead<Byte*>(place), step));
  return NextInstruction<1>(ins);
}
} // namespace

// Has no operands, so execution goes on directly behind the instruction's header.
Byte* InsNop(CodeInstruction& ins, CodeEnvironment&) { return NextInstruction<0>(ins); }
// Only the offset of the operand is used, and it counts from env.code, not from this instruction;
// a backward jump therefore needs no negative offset.
Byte* InsGoto(CodeInstruction& ins, CodeEnvironment& env) { return JumpTarget(env, ins.op()[0]); }
Byte* InsGotoCond1(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<Byte, true>(ins, env); }
Byte* InsGotoCond2(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<U16, true>(ins, env); }
Byte* InsGotoCond4(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<U32, true>(ins, env); }
Byte* InsGotoCond8(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<U64, true>(ins, env); }
// The real variants compare by value. The bits of a flt -0.0 are 0x80000000, so InsGotoCond4 would
// jump on it where this one does not.
Byte* InsGotoCondF(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<Flt, true>(ins, env); }
Byte* InsGotoCondD(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<Dbl, true>(ins, env); }
// The N variants jump when the condition is zero. A NaN is not zero, so InsGotoCondNF and
// InsGotoCondND fall through on it.
Byte* InsGotoCondN1(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<Byte, false>(ins, env); }
Byte* InsGotoCondN2(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<U16, false>(ins, env); }
Byte* InsGotoCondN4(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<U32, false>(ins, env); }
Byte* InsGotoCondN8(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<U64, false>(ins, env); }
Byte* InsGotoCondNF(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<Flt, false>(ins, env); }
Byte* InsGotoCondND(CodeInstruction& ins, CodeEnvironment& env) { return GotoCond<Dbl, false>(ins, env); }

// Without an object or a result, null is passed for both, and the callee is the only operand.
Byte* InsCallFunc(CodeInstruction& ins, CodeEnvironment& env) { return Call<1>(ins, env, null, null); }
Byte* InsCallFuncResult(CodeInstruction& ins, CodeEnvironment& env) {
  return Call<2>(ins, env, null, ins.op()[1].address(env));
}
// Operand 1 is the object here, but the result in InsCallFuncResult: the two instructions have the
// same length and differ only in which argument of Call receives the address.
Byte* InsCallMethod(CodeInstruction& ins, CodeEnvironment& env) {
  return Call<2>(ins, env, ins.op()[1].address(env), null);
}
Byte* InsCallMethodResult(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  // Both addresses are resolved as arguments, before Call changes env.ip or enters the callee, so
  // they refer to the caller's state.
  return Call<3>(ins, env, o[1].address(env), o[2].address(env));
}

Byte* InsSetConst1(CodeInstruction& ins, CodeEnvironment& env) { return SetConst<1>(ins, env); }
Byte* InsSetConst2(CodeInstruction& ins, CodeEnvironment& env) { return SetConst<2>(ins, env); }
Byte* InsSetConst4(CodeInstruction& ins, CodeEnvironment& env) { return SetConst<4>(ins, env); }
Byte* InsSetConst8(CodeInstruction& ins, CodeEnvironment& env) { return SetConst<8>(ins, env); }
Byte* InsSetConstHeap1(CodeInstruction& ins, CodeEnvironment& env) { return SetConstHeap<1>(ins, env); }
Byte* InsSetConstHeap2(CodeInstruction& ins, CodeEnvironment& env) { return SetConstHeap<2>(ins, env); }
Byte* InsSetConstHeap4(CodeInstruction& ins, CodeEnvironment& env) { return SetConstHeap<4>(ins, env); }
Byte* InsSetConstHeap8(CodeInstruction& ins, CodeEnvironment& env) { return SetConstHeap<8>(ins, env); }

// Stores where operand 1 lies, not the value found there. The slot receives a whole pointer and so
// needs eight bytes.
Byte* InsSetAddrStack(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  ScriptWrite<Ptr>(AddressPlus(env.frame, o[0].offset), o[1].address(env));
  return NextInstruction<2>(ins);
}
// The same store with the slot's offset counted from env.heap instead of the frame.
Byte* InsSetAddrHeap(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  ScriptWrite<Ptr>(AddressPlus(env.heap, o[0].offset), o[1].address(env));
  return NextInstruction<2>(ins);
}
// The destination is env.result, so the single operand is the source.
Byte* InsSetAddrResult(CodeInstruction& ins, CodeEnvironment& env) {
  ScriptWrite<Ptr>(env.result, ins.op()[0].address(env));
  return NextInstruction<1>(ins);
}
// Here the destination is resolved by its kind, where the two variants above fix the base it is
// counted from.
Byte* InsAddressOf(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  ScriptWrite<Ptr>(o[0].address(env), o[1].address(env));
  return NextInstruction<2>(ins);
}

// The index type decides how the same bytes count: 0xFF is -1 as I8 and 255 as U8, so with element
// size 4 the address moves by -4 or by 1020.
Byte* InsOffsetI8(CodeInstruction& ins, CodeEnvironment& env) { return Offset<I8>(ins, env); }
Byte* InsOffsetU8(CodeInstruction& ins, CodeEnvironment& env) { return Offset<U8>(ins, env); }
Byte* InsOffsetI16(CodeInstruction& ins, CodeEnvironment& env) { return Offset<I16>(ins, env); }
Byte* InsOffsetU16(CodeInstruction& ins, CodeEnvironment& env) { return Offset<U16>(ins, env); }
Byte* InsOffsetI32(CodeInstruction& ins, CodeEnvironment& env) { return Offset<I32>(ins, env); }
Byte* InsOffsetU32(CodeInstruction& ins, CodeEnvironment& env) { return Offset<U32>(ins, env); }
Byte* InsAddPtrI8(CodeInstruction& ins, CodeEnvironment& env) { return AddPtr<I8>(ins, env); }
Byte* InsAddPtrU8(CodeInstruction& ins, CodeEnvironment& env) { return AddPtr<U8>(ins, env); }
Byte* InsAddPtrI16(CodeInstruction& ins, CodeEnvironment& env) { return AddPtr<I16>(ins, env); }
Byte* InsAddPtrU16(CodeInstruction& ins, CodeEnvironment& env) { return AddPtr<U16>(ins, env); }
Byte* InsAddPtrI32(CodeInstruction& ins, CodeEnvironment& env) { return AddPtr<I32>(ins, env); }
Byte* InsAddPtrU32(CodeInstruction& ins, CodeEnvironment& env) { return AddPtr<U32>(ins, env); }
Byte* InsPtrAddI8(CodeInstruction& ins, CodeEnvironment& env) { return PtrAdd<I8>(ins, env); }
Byte* InsPtrAddU8(CodeInstruction& ins, CodeEnvironment& env) { return PtrAdd<U8>(ins, env); }
Byte* InsPtrAddI16(CodeInstruction& ins, CodeEnvironment& env) { return PtrAdd<I16>(ins, env); }
Byte* InsPtrAddU16(CodeInstruction& ins, CodeEnvironment& env) { return PtrAdd<U16>(ins, env); }
Byte* InsPtrAddI32(CodeInstruction& ins, CodeEnvironment& env) { return PtrAdd<I32>(ins, env); }
Byte* InsPtrAddU32(CodeInstruction& ins, CodeEnvironment& env) { return PtrAdd<U32>(ins, env); }

// These steps are bytes already and are built into the handler, so the instruction carries just
// the pointer operand.
Byte* InsIncPtr2(CodeInstruction& ins, CodeEnvironment& env) { return StepPtr(ins, env, 2); }
Byte* InsIncPtr4(CodeInstruction& ins, CodeEnvironment& env) { return StepPtr(ins, env, 4); }
Byte* InsIncPtr8(CodeInstruction& ins, CodeEnvironment& env) { return StepPtr(ins, env, 8); }
Byte* InsDecPtr2(CodeInstruction& ins, CodeEnvironment& env) { return StepPtr(ins, env, -2); }
Byte* InsDecPtr4(CodeInstruction& ins, CodeEnvironment& env) { return StepPtr(ins, env, -4); }
Byte* InsDecPtr8(CodeInstruction& ins, CodeEnvironment& env) { return StepPtr(ins, env, -8); }
Byte* InsIncPtrN(CodeInstruction& ins, CodeEnvironment& env) {
  // The address StepPtr returns is dropped because it skips one operand only; the step is a second
  // one.
  StepPtr(ins, env, IntPtr(ins.op()[1].offset));
  return NextInstruction<2>(ins);
}
Byte* InsDecPtrN(CodeInstruction& ins, CodeEnvironment& env) {
  // Widened before the sign change, so that a step of -2147483648 becomes 2147483648 instead of
  // overflowing 32 bits.
  StepPtr(ins, env, -IntPtr(ins.op()[1].offset));
  return NextInstruction<2>(ins);
}

// Counts the elements from the pointer at operand 2 to the one at operand 1, with the element size
// in operand 3.
Byte* InsPtrDiff(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  // Subtracted unsigned so that it wraps, then taken as signed: 0x1000 - 0x1018 gives -24 bytes,
  // which is -3 elements of size 8. A distance that is no multiple of the size is cut toward zero,
  // so 10 bytes of size 4 give 2.
  Long bytes = Long(ScriptRead<UIntPtr>(o[1].address(env)) - ScriptRead<UIntPtr>(o[2].address(env)));
  Long count = ScriptDiv<Long>(bytes, o[3].offset); // element size 0: a fault, nothing written
  ScriptWrite<Long>(o[0].address(env), count);
  return NextInstruction<4>(ins);
}
} // namespace MV
