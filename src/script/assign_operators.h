// Handler template of "=": the value converted to the target's type and
// written at exactly the target's width. Integers extend by their own
// signedness and keep the target's low bytes; reals truncate into an
// integer target through a 32- or 64-bit intermediate (RealToInteger); a
// bool target takes the truth of the value (a NaN is true, -0.0 false),
// except that a bool value is copied as its byte.
#pragma once
#include "script/operator_operands.h"

namespace MV {
template <typename T, typename V> struct AssignOperator {
  static constexpr OPERATOR_COMPUTE compute = COMPUTE_NONE;
  MV_LOCAL_FAST_PATH(2)
  template <auto At, typename Env> [[gnu::always_inline]] static Byte* exec(CodeInstruction& ins, Env& env) {
    const CodeOperand* o = ins.op();
    V v = ScriptRead<V>(At(o[1], env));
    StoreConverted<T>(At(o[0], env), v);
    return NextInstruction<2>(ins);
  }
};
} // namespace MV
