// The forty operators of Number pairs and triples with a double, a single
// Number or another pair (triple): each component by the Number operator of
// the same sign, the double converted as the Number operators take it (real
// mode) and kept on its side, so 2 - (x, y) is (2 - x, 2 - y). Every
// component is computed, last to first, before the result is built from
// them x first: a result stored over either operand reads nothing changed.
// A zero divisor gives what the Number division gives (0, with the signs'
// exclusive or): the big-number code tests for it and divides nothing, so no
// processor fault can end a run. The lists name these with via=.
#pragma once
#include <type_traits>

#include "math/number.h"

namespace MV::Departure {
inline const Number& NumberPart(const Number2& v, Int i) { return i ? v.y : v.x; }
inline const Number& NumberPart(const Number3& v, Int i) { return i == 2 ? v.z : i ? v.y : v.x; }

template <typename N, typename F> inline N NumberEach(F f) {
  if constexpr (std::is_same_v<N, Number2>) {
    Number y = f(1), x = f(0);
    return Number2(x, y);
  } else {
    Number z = f(2), y = f(1), x = f(0);
    return Number3(x, y, z);
  }
}

#define MV_NUMBER_PAIR_OPERATOR(N, Op, op)                                                                          \
  inline N N##Op##Dbl(const N& a, Dbl d) {                                                                           \
    return NumberEach<N>([&](Int i) { return NumberPart(a, i) op Number(d); });                                     \
  }                                                                                                                  \
  inline N Dbl##Op##N(Dbl d, const N& a) {                                                                           \
    return NumberEach<N>([&](Int i) { return Number(d) op NumberPart(a, i); });                                     \
  }                                                                                                                  \
  inline N N##Op##Number(const N& a, const Number& n) {                                                              \
    return NumberEach<N>([&](Int i) { return NumberPart(a, i) op n; });                                             \
  }                                                                                                                  \
  inline N Number##Op##N(const Number& n, const N& a) {                                                              \
    return NumberEach<N>([&](Int i) { return n op NumberPart(a, i); });                                             \
  }                                                                                                                  \
  inline N N##Op##N(const N& a, const N& b) {                                                                        \
    return NumberEach<N>([&](Int i) { return NumberPart(a, i) op NumberPart(b, i); });                              \
  }
MV_NUMBER_PAIR_OPERATOR(Number2, Add, +)
MV_NUMBER_PAIR_OPERATOR(Number2, Sub, -)
MV_NUMBER_PAIR_OPERATOR(Number2, Mul, *)
MV_NUMBER_PAIR_OPERATOR(Number2, Div, /)
MV_NUMBER_PAIR_OPERATOR(Number3, Add, +)
MV_NUMBER_PAIR_OPERATOR(Number3, Sub, -)
MV_NUMBER_PAIR_OPERATOR(Number3, Mul, *)
MV_NUMBER_PAIR_OPERATOR(Number3, Div, /)
#undef MV_NUMBER_PAIR_OPERATOR
} // namespace MV::Departure
