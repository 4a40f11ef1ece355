// The computation of "*", "/", "%", "+" and "-" for a computing type,
// shared by the binary operators and the compound assignments. Integer
// types compute in the unsigned type of their width (wrap-around) and
// divide signed or unsigned by the computing type; a zero divisor, and the
// most negative int divided by -1 in signed 32 bits, are faults of the
// script, thrown before anything is written. The 64-bit signed division of
// the most negative long by -1 gives that value back (remainder 0).
#pragma once
#include <climits>
#include <type_traits>

#include "script/operator_compute.h"
#include "script/operator_values.h"
#include "script/script_fault.h"
#include "script/wide_real.h"

namespace MV {
enum ARITH_OP : Byte { ARITH_MUL, ARITH_DIV, ARITH_MOD, ARITH_ADD, ARITH_SUB };

template <OPERATOR_COMPUTE C> struct ComputeValueOf { typedef Dbl Type; };
template <> struct ComputeValueOf<COMPUTE_INT> { typedef UInt Type; };
template <> struct ComputeValueOf<COMPUTE_UINT> { typedef UInt Type; };
template <> struct ComputeValueOf<COMPUTE_LONG> { typedef ULong Type; };
template <> struct ComputeValueOf<COMPUTE_ULONG> { typedef ULong Type; };
template <> struct ComputeValueOf<COMPUTE_FLT> { typedef Flt Type; };
// The type that holds a computation's value: the bits of an integer
// computation, the real of a floating one (double for "wide").
template <OPERATOR_COMPUTE C> using ComputeValue = typename ComputeValueOf<C>::Type;

template <ARITH_OP Op, Bool Signed, typename U> inline U IntegerArith(U a, U b) {
  if constexpr (Op == ARITH_ADD) return U(a + b);
  else if constexpr (Op == ARITH_SUB) return U(a - b);
  else if constexpr (Op == ARITH_MUL) return U(a * b);
  else {
    if (!b) ThrowScriptFault("integer division by zero");
    if constexpr (Signed) {
      typedef std::make_signed_t<U> S;
      if (S(b) == -1) {
        if constexpr (sizeof(U) == 4)
          if (S(a) == INT_MIN) ThrowScriptFault("integer division overflow");
        return Op == ARITH_DIV ? U(U(0) - a) : U(0); // the most negative long stays itself
      }
      return Op == ARITH_DIV ? U(S(a) / S(b)) : U(S(a) % S(b));
    } else {
      return Op == ARITH_DIV ? a / b : a % b;
    }
  }
}

template <ARITH_OP Op, typename T> inline T RealArith(T a, T b) {
  static_assert(Op != ARITH_MOD, "no remainder of reals");
  if constexpr (Op == ARITH_ADD) return a + b;
  else if constexpr (Op == ARITH_SUB) return a - b;
  else if constexpr (Op == ARITH_MUL) return a * b;
  else return a / b;
}

// A uint converts to double exactly, a ulong rounded to the nearest double;
// a long takes the exact path of wide_real.h.
template <typename T> inline Dbl WideOperand(T v) {
  static_assert(!std::is_same_v<T, Long>, "a long side is exact");
  return Dbl(v);
}

template <ARITH_OP Op, typename L, typename R> inline Dbl WideArith(L l, R r) {
  if constexpr (std::is_same_v<L, Long>) {
    Dbl b = Dbl(r);
    if constexpr (Op == ARITH_ADD) return WideAdd(l, b);
    else if constexpr (Op == ARITH_SUB) return WideSub(l, b);
    else if constexpr (Op == ARITH_MUL) return WideMul(l, b);
    else return WideDiv(l, b);
  } else if constexpr (std::is_same_v<R, Long>) {
    Dbl a = Dbl(l);
    if constexpr (Op == ARITH_ADD) return WideAdd(r, a);
    else if constexpr (Op == ARITH_SUB) return WideSub(a, r);
    else if constexpr (Op == ARITH_MUL) return WideMul(r, a);
    else return WideDiv(a, r);
  } else {
    return RealArith<Op>(WideOperand(l), WideOperand(r));
  }
}

// L and R are the operands as read; an integer narrower than the computing
// type widens by its own signedness.
template <ARITH_OP Op, OPERATOR_COMPUTE C, typename L, typename R> inline ComputeValue<C> ArithCompute(L l, R r) {
  if constexpr (C == COMPUTE_INT || C == COMPUTE_UINT) return IntegerArith<Op, C == COMPUTE_INT>(UInt(l), UInt(r));
  else if constexpr (C == COMPUTE_LONG || C == COMPUTE_ULONG)
    return IntegerArith<Op, C == COMPUTE_LONG>(ULong(l), ULong(r));
  else if constexpr (C == COMPUTE_FLT) return RealArith<Op>(Flt(l), Flt(r));
  else if constexpr (C == COMPUTE_DBL) return RealArith<Op>(Dbl(l), Dbl(r));
  else if constexpr (C == COMPUTE_RECIPROCAL) {
    static_assert(Op == ARITH_DIV && std::is_same_v<L, Dbl> && std::is_same_v<R, Flt>, "dbl divided by flt only");
    return l * Dbl(Flt(1.0f / r));
  } else {
    static_assert(C == COMPUTE_WIDE, "a computing type");
    return WideArith<Op>(l, r);
  }
}
} // namespace MV
