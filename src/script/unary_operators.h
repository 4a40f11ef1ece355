// Handler templates of the unary operators: "!", "~" and "-" (result,
// operand) and the in-place steps "++" and "--" (one operand).
#pragma once
#include <type_traits>

#include "script/operator_operands.h"

namespace MV {
// 1 when the value is zero over its whole width; a real when it equals 0.0
// (both zeros give 1, a NaN 0).
template <typename T> struct NotOperator {
  static constexpr OPERATOR_COMPUTE compute = COMPUTE_NONE;
  MV_LOCAL_FAST_PATH(2)
  template <auto At, typename Env> [[gnu::always_inline]] static Byte* exec(CodeInstruction& ins, Env& env) {
    const CodeOperand* o = ins.op();
    T v = ScriptRead<T>(At(o[1], env));
    ScriptWrite<Byte>(At(o[0], env), Byte(!IsTrue(v)));
    return NextInstruction<2>(ins);
  }
};

// The operand widened to the result's width by its own signedness, then
// inverted ("~") or negated in two's complement ("-", wrapping); a real
// negates by its sign bit alone.
template <Bool Negate, typename T, typename Res> struct SignOperator {
  static constexpr OPERATOR_COMPUTE compute = ComputeOfType<Res>();
  MV_LOCAL_FAST_PATH(2)
  template <auto At, typename Env> [[gnu::always_inline]] static Byte* exec(CodeInstruction& ins, Env& env) {
    const CodeOperand* o = ins.op();
    T   v = ScriptRead<T>(At(o[1], env));
    Res r;
    if constexpr (std::is_floating_point_v<T>) {
      static_assert(Negate && std::is_same_v<T, Res>, "a real negates into its own type");
      r = FlipSign(v);
    } else {
      typedef std::make_unsigned_t<Res> U;
      r = Res(Negate ? U(U(0) - U(v)) : U(~U(v)));
    }
    ScriptWrite<Res>(At(o[0], env), r);
    return NextInstruction<2>(ins);
  }
};

// Adds or subtracts one in place: modulo the width for an integer (so the
// signed and unsigned types of one size share a handler), rounded to
// nearest for a real.
template <Bool Up, typename T> struct StepOperator {
  static constexpr OPERATOR_COMPUTE compute = COMPUTE_NONE;
  MV_LOCAL_FAST_PATH(1)
  template <auto At, typename Env> [[gnu::always_inline]] static Byte* exec(CodeInstruction& ins, Env& env) {
    Ptr place = At(ins.op()[0], env);
    T   v = ScriptRead<T>(place);
    if constexpr (std::is_floating_point_v<T>) ScriptWrite<T>(place, Up ? T(v + T(1)) : T(v - T(1)));
    else ScriptWrite<T>(place, Up ? T(v + 1u) : T(v - 1u));
    return NextInstruction<1>(ins);
  }
};
} // namespace MV
