// Handler templates of "*", "/", "%", "+" and "-": the binary operators
// (result, left, right) and their compound assignments (target, value).
// Both read every input before they write, so a result may share storage
// with an input.
#pragma once
#include "script/arith_compute.h"
#include "script/operator_operands.h"

namespace MV {
// Res is the stored type: an integer result keeps the low bytes of the
// computation, a flt result rounds a double one.
template <ARITH_OP Op, typename L, typename R, OPERATOR_COMPUTE C, typename Res> struct ArithOperator {
  static constexpr OPERATOR_COMPUTE compute = C;
  MV_LOCAL_FAST_PATH(3)
  template <auto At, typename Env> [[gnu::always_inline]] static Byte* exec(CodeInstruction& ins, Env& env) {
    const CodeOperand* o = ins.op();
    L l = ScriptRead<L>(At(o[1], env));
    R r = ScriptRead<R>(At(o[2], env));
    ScriptWrite<Res>(At(o[0], env), Res(ArithCompute<Op, C>(l, r)));
    return NextInstruction<3>(ins);
  }
};

// target op= value: computed as the binary operator on (target, value), a
// bool target taking part as its byte, and converted back to the target's
// type. A flt value with a uint, long or ulong target computes "wide", so
// its double result is truncated without a rounding to flt.
template <ARITH_OP Op, typename T, typename V, OPERATOR_COMPUTE C> struct ArithAssignOperator {
  static constexpr OPERATOR_COMPUTE compute = C;
  MV_LOCAL_FAST_PATH(2)
  template <auto At, typename Env> [[gnu::always_inline]] static Byte* exec(CodeInstruction& ins, Env& env) {
    const CodeOperand* o = ins.op();
    Ptr target = At(o[0], env);
    V   v = ScriptRead<V>(At(o[1], env));
    StoreConverted<T>(target, ArithCompute<Op, C>(LoadOperand<T>(target), v));
    return NextInstruction<2>(ins);
  }
};
} // namespace MV
