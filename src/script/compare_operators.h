// Handler template of "==", "!=", "<", ">", "<=" and ">=": both operands
// brought to the computing type and compared, one byte (1 or 0) stored.
// Reals compare as IEEE 754 does (a NaN is unordered: only "!=" holds);
// "wide" pairs compare the exact values, a ulong after its rounding to
// double.
#pragma once
#include <type_traits>

#include "script/operator_operands.h"
#include "script/wide_real.h"

namespace MV {
enum COMPARE_OP : Byte { COMPARE_EQ, COMPARE_NE, COMPARE_LT, COMPARE_GT, COMPARE_LE, COMPARE_GE };

template <COMPARE_OP Op, typename T> inline Bool Relation(T a, T b) {
  if constexpr (Op == COMPARE_EQ) return a == b;
  else if constexpr (Op == COMPARE_NE) return a != b;
  else if constexpr (Op == COMPARE_LT) return a < b;
  else if constexpr (Op == COMPARE_GT) return a > b;
  else if constexpr (Op == COMPARE_LE) return a <= b;
  else return a >= b;
}

// From a three-way result: -1 below, 0 equal, 1 above, 2 unordered.
template <COMPARE_OP Op> inline Bool RelationOf(Int order) {
  if constexpr (Op == COMPARE_EQ) return order == 0;
  else if constexpr (Op == COMPARE_NE) return order != 0;
  else if constexpr (Op == COMPARE_LT) return order == -1;
  else if constexpr (Op == COMPARE_GT) return order == 1;
  else if constexpr (Op == COMPARE_LE) return order == -1 || order == 0;
  else return order == 0 || order == 1;
}

template <COMPARE_OP Op, OPERATOR_COMPUTE C, typename L, typename R> inline Bool CompareCompute(L l, R r) {
  if constexpr (C == COMPUTE_INT) return Relation<Op>(Int(l), Int(r));
  else if constexpr (C == COMPUTE_UINT) return Relation<Op>(UInt(l), UInt(r));
  else if constexpr (C == COMPUTE_LONG) return Relation<Op>(Long(l), Long(r));
  else if constexpr (C == COMPUTE_ULONG) return Relation<Op>(ULong(l), ULong(r));
  else if constexpr (C == COMPUTE_FLT) return Relation<Op>(Flt(l), Flt(r));
  else if constexpr (C == COMPUTE_DBL) return Relation<Op>(Dbl(l), Dbl(r));
  else {
    static_assert(C == COMPUTE_WIDE, "a computing type");
    if constexpr (std::is_same_v<L, Long>) return RelationOf<Op>(WideCompare(l, Dbl(r)));
    else if constexpr (std::is_same_v<R, Long>) {
      Int order = WideCompare(r, Dbl(l)); // the right side's view: turned around below
      return RelationOf<Op>(order == 2 ? 2 : -order);
    } else {
      return Relation<Op>(Dbl(l), Dbl(r)); // a uint exactly, a ulong rounded to double
    }
  }
}

template <COMPARE_OP Op, typename L, typename R, OPERATOR_COMPUTE C> struct CompareOperator {
  static constexpr OPERATOR_COMPUTE compute = C;
  MV_LOCAL_FAST_PATH(3)
  template <auto At, typename Env> [[gnu::always_inline]] static Byte* exec(CodeInstruction& ins, Env& env) {
    const CodeOperand* o = ins.op();
    L l = ScriptRead<L>(At(o[1], env));
    R r = ScriptRead<R>(At(o[2], env));
    ScriptWrite<Byte>(At(o[0], env), Byte(CompareCompute<Op, C>(l, r)));
    return NextInstruction<3>(ins);
  }
};
} // namespace MV
