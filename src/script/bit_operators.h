// Handler templates of "<<", ">>", "&", "^" and "|" and of their compound
// assignments. A shift count is the lowest byte of the right operand,
// whatever its type: taken modulo 32 in 32 bits, while in 64 bits a count
// of 64 or more shifts everything out (">>" of a negative long leaves -1).
// No shift is ever a C++ shift by the width or more.
#pragma once
#include <type_traits>

#include "script/operator_operands.h"

namespace MV {
// P is the computing type: Int, UInt, Long or ULong.
template <Bool Left, typename P> inline P ShiftCompute(P v, Byte count) {
  typedef std::make_unsigned_t<P> U;
  if constexpr (sizeof(P) == 4) {
    count &= 31;
  } else if (count >= 64) {
    if constexpr (std::is_signed_v<P>)
      if (!Left && v < 0) return P(-1);
    return P(0);
  }
  return Left ? P(U(v) << count) : P(v >> count); // ">>" of a signed value copies its sign
}

// The computing type of a shift by its left operand: the narrow types, bool
// and int as int; uint, long and ulong as themselves.
template <typename T> using ShiftPromoted =
    std::conditional_t<sizeof(T) < 4 || std::is_same_v<T, Bool>, Int, T>;

// Res is the result type, which the left operand alone gives.
template <Bool Left, typename L, typename Res> struct ShiftOperator {
  static constexpr OPERATOR_COMPUTE compute = ComputeOfType<Res>();
  static Byte* run(CodeInstruction& ins, CodeEnvironment& env) {
    const CodeOperand* o = ins.op();
    L    l = ScriptRead<L>(OperandAddress(o[1], env));
    Byte count = ScriptRead<Byte>(OperandAddress(o[2], env));
    ScriptWrite<Res>(OperandAddress(o[0], env), ShiftCompute<Left, Res>(Res(l), count));
    return NextInstruction<3>(ins);
  }
};

template <Bool Left, typename T> struct ShiftAssignOperator {
  typedef ShiftPromoted<T>                  P;
  static constexpr OPERATOR_COMPUTE compute = ComputeOfType<P>();
  static Byte* run(CodeInstruction& ins, CodeEnvironment& env) {
    const CodeOperand* o = ins.op();
    Ptr  target = OperandAddress(o[0], env);
    Byte count = ScriptRead<Byte>(OperandAddress(o[1], env));
    StoreConverted<T>(target, ShiftCompute<Left, P>(P(LoadOperand<T>(target)), count));
    return NextInstruction<2>(ins);
  }
};

enum BIT_OP : Byte { BIT_AND, BIT_XOR, BIT_OR };

template <BIT_OP Op, typename U> inline U BitCompute(U a, U b) {
  if constexpr (Op == BIT_AND) return U(a & b);
  else if constexpr (Op == BIT_XOR) return U(a ^ b);
  else return U(a | b);
}

// Both sides widen to the result's width by their own signedness; the
// result's signedness plays no part in the bits.
template <BIT_OP Op, typename L, typename R, typename Res> struct BitOperator {
  typedef std::make_unsigned_t<Res>         U;
  static constexpr OPERATOR_COMPUTE compute = ComputeOfType<Res>();
  static Byte* run(CodeInstruction& ins, CodeEnvironment& env) {
    const CodeOperand* o = ins.op();
    L l = ScriptRead<L>(OperandAddress(o[1], env));
    R r = ScriptRead<R>(OperandAddress(o[2], env));
    ScriptWrite<U>(OperandAddress(o[0], env), BitCompute<Op>(U(l), U(r)));
    return NextInstruction<3>(ins);
  }
};

// In 64 bits when either side is 64-bit, otherwise 32; a bool target takes
// part as its byte, unsigned.
template <BIT_OP Op, typename T, typename V> struct BitAssignOperator {
  static constexpr Bool Wide = sizeof(T) == 8 || sizeof(V) == 8;
  static constexpr Bool Signed = std::is_signed_v<T> && std::is_signed_v<V>;
  typedef std::conditional_t<Wide, ULong, UInt> U;
  static constexpr OPERATOR_COMPUTE compute =
      Wide ? (Signed ? COMPUTE_LONG : COMPUTE_ULONG) : (Signed ? COMPUTE_INT : COMPUTE_UINT);
  static Byte* run(CodeInstruction& ins, CodeEnvironment& env) {
    const CodeOperand* o = ins.op();
    Ptr target = OperandAddress(o[0], env);
    V   v = ScriptRead<V>(OperandAddress(o[1], env));
    StoreConverted<T>(target, BitCompute<Op>(U(LoadOperand<T>(target)), U(v)));
    return NextInstruction<2>(ins);
  }
};
} // namespace MV
