// The math wrappers that compute their result themselves, or that serve the
// texts of another class, against the engine's function of the same name:
// for thousands of random arguments per text (special values, NaNs, zeros
// of both signs, denormals and plain bit patterns among them) the bytes the
// wrapper stores equal the bytes the engine gives, except that any NaN
// equals any NaN: which operand's payload a NaN result carries depends on
// the order in which the compiler puts the operands of a commutative
// operation, which C++ leaves free. Integer vector
// arithmetic is compared where the engine's C++ is defined (no overflow, no
// division by zero, shift counts below 32); the wrap-around, the faults and
// the long shifts beyond that have tests of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>

#include "base/uid.h"
#include "bind_machine.h"
#include "math/box.h"
#include "math/circle.h"
#include "math/color.h"
#include "math/edge.h"
#include "math/rect.h"
#include "math/vec.h"
#include "math/vec2.h"
#include "math/vec4.h"
#include "math/vec_int.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// Each text gets its own run of this many argument sets, and a checker leaves the loop at the
// first mismatch, so a broken wrapper reports one failure, not thousands.
constexpr Int kPropRuns = 10000; // per text
// The widest operand is a VecD4 of four Dbl, 32 bytes, so a slot leaves room after each value. A
// multiple of 8 keeps the slots, which start at offset 8, on 8-byte steps from the frame's start.
constexpr Int kPropSlot = 40;   // bytes per operand in the frame
// Operand 0 lies at 8, operand 1 at 48, operand 2 at 88. The longest call here has six operands
// (reference, object, four arguments) and ends before PropAt(6) = 248, well inside the 512 bytes
// of BindMachine::FRAME. A wider slot or longer argument lists must stay below that.
Int PropAt(Int operand) { return 8 + kPropSlot * operand; }

// Which Int values an engine function is defined for.
struct PropDomain {
  // Both ends are inclusive. Only Int parts are limited by this; Flt, Dbl and Byte parts are drawn
  // without regard to the domain.
  Int  lo = INT_MIN, hi = INT_MAX;             // Int components of vectors and rectangles
  // Separate from the component range because a shift needs a small count while the shifted vector
  // may hold any bits. UInt parameters and half of the I64 ones are drawn from it too.
  Int  scalarLo = INT_MIN, scalarHi = INT_MAX; // Int parameters
  // Applied to every Int that inRange hands out, so the dividends are nonzero as well as the
  // divisors. The range must hold some value other than 0, or the draw would not end.
  Bool nonzero = false;                        // no Int is 0 (divisors)
};
// The default domain of both checkers: full Int range, zero included.
const PropDomain kPropAny;
// Small enough that no tested result leaves Int: a product reaches at most 100000000, and a
// squared distance of two VecI at most 3 * 20000 * 20000 = 1200000000, below 2147483647.
const PropDomain kPropSmall{-10000, 10000, -10000, 10000};
// Besides zero divisors, the narrow range keeps out INT_MIN / -1, whose quotient does not fit an
// Int.
const PropDomain kPropDivide{-10000, 10000, -10000, 10000, true};
// Any component, but counts of 0 to 31 only, since shifting a 32-bit Int by 32 or more is
// undefined in C++.
const PropDomain kPropShift{INT_MIN, INT_MAX, 0, 31};

// The source of all arguments. Its sequence depends on the text and the domain alone, not on which
// tests ran before, so adding or reordering checks leaves the arguments of the others as they
// were. Every draw advances the same generator, so changing the number or order of draws changes
// all values after it.
class PropRandom {
 public:
  // The standard promises equal std::hash results only within one run of a program, so another
  // standard library may produce other arguments for the same text.
  PropRandom(const std::string& seed, const PropDomain& d) : g(std::hash<std::string>()(seed)), d(d) {}

  U64 bits() { return g(); }
  // One draw in four comes from the table, one in four is a raw bit pattern, and half are ordinary
  // numbers between -100 and 100, where rounding differences are likelier to show than among
  // extremes.
  Flt flt() {
    // Many entries sit on an edge: 0.49999997f is the last Flt below 0.5, 8388609 is just past
    // 2^23, from where a Flt has no fraction bits, and 2147483648 and -2147483904 are the nearest
    // Flt values outside the Int range.
    static const Flt special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 2.5f, -2.5f, 0.49999997f, 3.0f,
                                  std::numeric_limits<Flt>::quiet_NaN(), std::numeric_limits<Flt>::infinity(),
                                  -std::numeric_limits<Flt>::infinity(), std::numeric_limits<Flt>::denorm_min(),
                                  -std::numeric_limits<Flt>::min(), std::numeric_limits<Flt>::max(), 2147483648.0f,
                                  -2147483904.0f, 8388609.0f, 1e-30f};
    switch (g() % 4) {
      case 0: return special[g() % std::size(special)];
      // The low 32 bits of the draw, reinterpreted. This reaches huge and tiny exponents, and now
      // and then NaNs with payloads that the table does not have.
      case 1: return std::bit_cast<Flt>(UInt(g()));
      default: return Flt(std::uniform_real_distribution<Dbl>(-100, 100)(g));
    }
  }
  Dbl dbl() {
    // The same mix as flt() at Dbl precision. Here -2147483649 can be held exactly, so the value
    // outside the Int range is only one below INT_MIN, where Flt has to step by 256.
    static const Dbl special[] = {0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 2.5, 0.49999999999999994, 3.0,
                                  std::numeric_limits<Dbl>::quiet_NaN(), std::numeric_limits<Dbl>::infinity(),
                                  -std::numeric_limits<Dbl>::infinity(), std::numeric_limits<Dbl>::denorm_min(),
                                  std::numeric_limits<Dbl>::max(), 2147483648.0, -2147483649.0, 1e300};
    switch (g() % 4) {
      case 0: return special[g() % std::size(special)];
      case 1: return std::bit_cast<Dbl>(U64(g()));
      default: return std::uniform_real_distribution<Dbl>(-100, 100)(g);
    }
  }
  // Returns a value from lo to hi, both included. It may use several draws when zero is barred, so
  // the number of draws per argument is not fixed.
  Int inRange(Int lo, Int hi) {
    for (;;) {
      Int v;
      // The unrestricted range gets a branch of its own so that edge values turn up often; drawn
      // evenly from 2^32 values, INT_MIN or 0 would hardly ever appear in 10000 runs.
      if (lo == INT_MIN && hi == INT_MAX) {
        static const Int special[] = {0, 1, -1, INT_MIN, INT_MAX, 2, -2, 255, 256};
        // Two draws in three are arbitrary bits, one in three is an edge value. 255 and 256 matter
        // where a wrapper narrows an Int to a Byte.
        v = g() % 3 ? Int(UInt(g())) : special[g() % std::size(special)];
      } else {
        // The span is worked out in Long because hi - lo + 1 can exceed INT_MAX. For -10000 to
        // 10000 it is 20001, the remainder runs from 0 to 20000, and adding lo gives exactly the
        // range.
        v = Int(Long(lo) + Long(g() % U64(Long(hi) - lo + 1)));
      }
      // A barred zero is drawn again rather than replaced by a fixed value, which keeps the other
      // values equally likely.
      if (!d.nonzero || v) return v;
    }
  }
  Int component() { return inRange(d.lo, d.hi); }
  Int scalar() { return inRange(d.scalarLo, d.scalarHi); }

 private:
  std::mt19937_64 g;
  // Held by copy, so the generator does not depend on how long the caller's domain object lives.
  PropDomain      d;
};

// The component type of the classes the texts take, filled part by part.
template <typename T> struct PropParts;
// The primary template is only declared, so PropMake for a class without an entry here fails to
// compile instead of filling it wrongly. The part type decides both how a class is filled and how
// PropSame compares it, so it must be the type the class really stores.
template <> struct PropParts<Vec2> { using Part = Flt; };
template <> struct PropParts<Vec> { using Part = Flt; };
template <> struct PropParts<Vec4> { using Part = Flt; };
template <> struct PropParts<Rect> { using Part = Flt; };
// Parts are drawn independently, so a Box, like the Rect above, may have its minimum above its
// maximum or hold a NaN. The wrapper must agree with the engine on those too.
template <> struct PropParts<Box> { using Part = Flt; };
template <> struct PropParts<VecD2> { using Part = Dbl; };
template <> struct PropParts<VecD> { using Part = Dbl; };
template <> struct PropParts<VecD4> { using Part = Dbl; };
template <> struct PropParts<VecI2> { using Part = Int; };
template <> struct PropParts<VecI> { using Part = Int; };
template <> struct PropParts<VecI4> { using Part = Int; };
template <> struct PropParts<RectI> { using Part = Int; };
template <> struct PropParts<BoxI> { using Part = Int; };
// Taken as Ints, so whole parts can be edge values such as 0 or -1, which single random bytes
// would rarely build.
template <> struct PropParts<UID> { using Part = Int; };
template <> struct PropParts<VecB4> { using Part = Byte; };
template <> struct PropParts<Color> { using Part = Byte; };

// The parts of a result type: those of the argument types, bytes for others.
template <typename T, typename = void> struct PropPartsOr {
  using Part = Byte;
};
// Chosen when PropParts<T> is defined; otherwise substitution fails quietly and the Byte fallback
// stands. PropSame needs the fallback even for plain numbers, because std::conditional_t names
// both of its alternatives and PropPartsOr<Flt>::Part must therefore exist.
template <typename T> struct PropPartsOr<T, std::void_t<typename PropParts<T>::Part>> : PropParts<T> {};

// Makes one argument of type T. The Flt, Dbl and integer types are drawn directly, and anything
// else is treated as an array of its parts, so a new scalar parameter type needs a branch here.
template <typename T> T PropMake(PropRandom& r) {
  // In this chain a UInt is a converted scalar, so -1 arrives as 4294967295. An I64 is half the
  // time a full 64-bit pattern and half the time an Int-sized value, so that comparing it with an
  // Int is not decided by sheer size every time.
  if constexpr (std::is_same_v<T, Flt>) return r.flt();
  else if constexpr (std::is_same_v<T, Dbl>) return r.dbl();
  else if constexpr (std::is_same_v<T, Int>) return r.scalar();
  else if constexpr (std::is_same_v<T, UInt>) return UInt(r.scalar());
  else if constexpr (std::is_same_v<T, I64>) return r.bits() % 2 ? I64(r.bits()) : I64(r.scalar());
  else {
    using P = typename PropParts<T>::Part;
    // Guarantees that the loop below covers the object to its last byte. It does not notice a
    // wrong part type whose size happens to divide evenly.
    static_assert(sizeof(T) % sizeof(P) == 0);
    // Not initialised here; the loop overwrites all sizeof(T) bytes.
    T v;
    for (size_t i = 0; i < sizeof(T) / sizeof(P); i++) {
      P p;
      if constexpr (std::is_same_v<P, Flt>) p = r.flt();
      else if constexpr (std::is_same_v<P, Dbl>) p = r.dbl();
      else if constexpr (std::is_same_v<P, Int>) p = r.component();
      else p = Byte(r.bits());
      // Copying bytes needs no member names and keeps clear of the aliasing rules, so one loop
      // serves all the classes.
      std::memcpy(reinterpret_cast<Byte*>(&v) + i * sizeof(P), &p, sizeof(P));
    }
    // A vector of equal parts now and then: ties and equalities.
    if (sizeof(T) / sizeof(P) > 1 && r.bits() % 8 == 0)
      for (size_t i = 1; i < sizeof(T) / sizeof(P); i++)
        std::memcpy(reinterpret_cast<Byte*>(&v) + i * sizeof(P), &v, sizeof(P));
    return v;
  }
}

// Prints the bytes in memory order, so on a little-endian machine 1.0f reads 0000803f. Writing
// each half of a byte by itself keeps leading zeros and makes the stream print numbers, not
// characters. Hex also tells apart values that print alike in decimal, such as two NaNs.
template <typename T> std::string PropHex(const T& v) {
  std::ostringstream s;
  const Byte*        b = reinterpret_cast<const Byte*>(&v);
  for (size_t i = 0; i < sizeof(T); i++) s << std::hex << (b[i] >> 4) << (b[i] & 15);
  return s.str();
}
template <typename... A> std::string PropShown(const std::tuple<A...>& args) {
  std::string s;
  std::apply([&](const auto&... a) { ((s += PropHex(a) + " "), ...); }, args);
  return s;
}

// Bit for bit, but a NaN component equals any NaN.
template <typename T> Bool PropSame(const Byte* got, const T& expected) {
  using P = std::conditional_t<std::is_arithmetic_v<T>, T, typename PropPartsOr<T>::Part>;
  // Only the first sizeof(T) bytes of the slot are compared. What a wrapper writes beyond them is
  // not noticed.
  const Byte* want = reinterpret_cast<const Byte*>(&expected);
  for (size_t i = 0; i < sizeof(T); i += sizeof(P)) {
    // Decided at compile time: integer and Byte parts go straight to the byte comparison.
    if constexpr (std::is_floating_point_v<P>) {
      P a, b;
      std::memcpy(&a, got + i, sizeof(P));
      std::memcpy(&b, want + i, sizeof(P));
      // A value differs from itself only if it is NaN. Both sides must be NaN to be let through; a
      // NaN against a number falls to the comparison below and fails.
      if (a != a && b != b) continue;
    }
    // Comparing bytes and not values is what tells 0.0 from -0.0, which == would call equal.
    if (std::memcmp(got + i, want + i, sizeof(P))) return false;
  }
  return true;
}

template <typename Tuple, size_t... I>
void PropPlace(BindMachine& m, Int first, const Tuple& args, std::index_sequence<I...>) {
  ((m.put(PropAt(first + Int(I)), std::get<I>(args))), ...);
}

// "R text(A...)": the result (or the object a constructor builds) at operand
// 0, the arguments (a method's object first) after it.
template <typename R, typename... A>
void PropCheckValue(const std::string& text, R (*engine)(A...), const PropDomain& d = kPropAny) {
  // Names the text in every failure raised until the function returns, including the one from
  // Bound, since many texts share one TEST.
  SCOPED_TRACE(text);
  InstructionHandler h = Bound(text);
  // Bound has already recorded the failure; returning avoids calling a null handler and lets the
  // remaining texts of the test run.
  if (!h) return;
  // One machine serves all runs, so the frame still holds the previous run's bytes until they are
  // overwritten.
  BindMachine m;
  PropRandom  r(text, d);
  auto        seq = std::index_sequence_for<A...>();
  for (Int run = 0; run < kPropRuns; run++) {
    // The braces matter: they make the draws happen from left to right, where a parenthesised call
    // would leave the order to the compiler and the arguments could differ between compilers.
    std::tuple<A...> args{PropMake<A>(r)...};
    // Covers the result slot and all arguments, up to byte 128 for two arguments. Without it, a
    // wrapper that stores nothing, or only part of its result, could pass on bytes left by the run
    // before.
    m.fill(0, PropAt(1 + Int(sizeof...(A))), 0xA5);
    PropPlace(m, 1, args, seq);
    [&]<size_t... I>(std::index_sequence<I...>) {
      // Operand 0 is the result's slot and the arguments follow in order: for two arguments the
      // offsets are 8, 48 and 88.
      m.perform(h, {BStack(PropAt(0)), BStack(PropAt(1 + Int(I)))...});
    }(seq);
    // Computed from the tuple, not from the frame, so a wrapper that damages its arguments cannot
    // change what the engine is given.
    R expected = std::apply(engine, args);
    if (!PropSame(m.at(PropAt(0)), expected)) {
      ADD_FAILURE() << "arguments " << PropShown(args) << "gave " << PropHex(m.get<R>(PropAt(0))) << ", the engine "
                    << PropHex(expected);
      return;
    }
  }
}

// "V& V.text(A...)": the object changed in place and given back by reference.
template <typename V, typename... A>
void PropCheckInPlace(const std::string& text, void (*engine)(V&, A...), const PropDomain& d = kPropAny) {
  // Works as PropCheckValue does, with one more slot: 0 receives the returned reference, 1 holds
  // the object and the arguments start at 2.
  SCOPED_TRACE(text);
  InstructionHandler h = Bound(text);
  if (!h) return;
  BindMachine m;
  PropRandom  r(text, d);
  auto        seq = std::index_sequence_for<A...>();
  for (Int run = 0; run < kPropRuns; run++) {
    V                object = PropMake<V>(r);
    std::tuple<A...> args{PropMake<A>(r)...};
    m.fill(0, PropAt(2 + Int(sizeof...(A))), 0xA5);
    // Must come after the fill, which covers this slot as well.
    m.put(PropAt(1), object);
    PropPlace(m, 2, args, seq);
    [&]<size_t... I>(std::index_sequence<I...>) {
      // The result operand is a stack reference because the wrapper gives back an address, while
      // the object itself is named by its own slot.
      m.perform(h, {BStackRef(PropAt(0)), BStack(PropAt(1)), BStack(PropAt(2 + Int(I)))...});
    }(seq);
    // The engine works on a copy, so the untouched object is still there to be printed on a
    // failure.
    V expected = object;
    std::apply([&](const A&... a) { engine(expected, a...); }, args);
    // Two conditions: the object's bytes match the engine's, and the pointer stored in slot 0 is
    // the address of slot 1. If a failure shows equal bytes, it is the returned reference that is
    // wrong.
    if (!PropSame(m.at(PropAt(1)), expected) || m.get<Byte*>(PropAt(0)) != m.at(PropAt(1))) {
      ADD_FAILURE() << "object " << PropHex(object) << " with " << PropShown(args) << "became "
                    << PropHex(m.get<V>(PropAt(1))) << ", the engine's " << PropHex(expected);
      return;
    }
  }
}
} // namespace

TEST(BindMathPropertyTest, ScalarMinimumMaximumAndAverage) {
  // The unsigned forms against the comparison of unsigned numbers, the
  // averages against the engine's average of one-component-wide vectors.
  PropCheckValue("Int MV.Min(Int,UInt)", +[](Int a, UInt b) { return Int(std::min(UInt(a), b)); });
  // The unary plus turns the lambda into a plain function pointer. Without it the checker could
  // not deduce R and A, as template deduction does not look through a lambda's conversion. For a =
  // 5 and b = -1 the comparison sees 4294967295 and gives 5.
  PropCheckValue("Int MV.Min(UInt,Int)", +[](UInt a, Int b) { return Int(std::min(a, UInt(b))); });
  PropCheckValue("UInt MV.Min(UInt,UInt)", +[](UInt a, UInt b) { return std::min(a, b); });
  // An Int of -1 counts as 4294967295 here and wins over any smaller UInt; a signed comparison
  // would pick the other operand.
  PropCheckValue("UInt MV.Max(Int,UInt)", +[](Int a, UInt b) { return std::max(UInt(a), b); });
  PropCheckValue("UInt MV.Max(UInt,Int)", +[](UInt a, Int b) { return std::max(a, UInt(b)); });
  PropCheckValue("UInt MV.Max(UInt,UInt)", +[](UInt a, UInt b) { return std::max(a, b); });
  // Widening to I64 keeps the sign, so unlike in the unsigned forms above -1 stays below 0.
  PropCheckValue("I64 MV.Min(Int,I64)", +[](Int a, I64 b) { return std::min(I64(a), b); });
  PropCheckValue("I64 MV.Max(Int,I64)", +[](Int a, I64 b) { return std::max(I64(a), b); });
  PropCheckValue("Flt MV.Avg(Flt,Flt)", +[](Flt a, Flt b) { return Avg(Vec2(a), Vec2(b)).x; });
  // The vector type is chosen to match the number of averaged values, and only x is read.
  PropCheckValue("Flt MV.Avg(Flt,Flt,Flt)", +[](Flt a, Flt b, Flt c) { return Avg(Vec(a), Vec(b), Vec(c)).x; });
  PropCheckValue("Flt MV.Avg(Flt,Flt,Flt,Flt)",
                 +[](Flt a, Flt b, Flt c, Flt d) { return Avg(Vec4(a), Vec4(b), Vec4(c), Vec4(d)).x; });
  PropCheckValue("Dbl MV.Avg(Dbl,Dbl)", +[](Dbl a, Dbl b) { return Avg(VecD2(a), VecD2(b)).x; });
  PropCheckValue("Dbl MV.Avg(Dbl,Dbl,Dbl)", +[](Dbl a, Dbl b, Dbl c) { return Avg(VecD(a), VecD(b), VecD(c)).x; });
  PropCheckValue("Dbl MV.Avg(Dbl,Dbl,Dbl,Dbl)",
                 +[](Dbl a, Dbl b, Dbl c, Dbl d) { return Avg(VecD4(a), VecD4(b), VecD4(c), VecD4(d)).x; });
}

TEST(BindMathPropertyTest, FloatVectorMembersTheEngineHasInAnotherForm) {
  // The result is a Bool, so NaN leniency plays no part: the wrapper has to give the same answer
  // as the engine for NaN operands and for 0.0 against -0.0.
  PropCheckValue("Bool MV.Vec2.operator==(const MV.Vec2&)const", +[](Vec2 a, Vec2 b) { return a == b; });
  PropCheckValue("Bool MV.Vec2.operator!=(const MV.Vec2&)const", +[](Vec2 a, Vec2 b) { return a != b; });
  PropCheckValue("Bool MV.Vec.operator==(const MV.Vec&)const", +[](Vec a, Vec b) { return a == b; });
  PropCheckValue("Bool MV.Vec.operator!=(const MV.Vec&)const", +[](Vec a, Vec b) { return a != b; });
  PropCheckValue("Bool MV.VecD.operator==(const MV.VecD&)const", +[](VecD a, VecD b) { return a == b; });
  PropCheckValue("Bool MV.VecD.operator!=(const MV.VecD&)const", +[](VecD a, VecD b) { return a != b; });
  PropCheckValue("Bool MV.Vec4.operator==(const MV.Vec4&)const", +[](Vec4 a, Vec4 b) { return a == b; });
  PropCheckValue("Bool MV.Vec4.operator!=(const MV.Vec4&)const", +[](Vec4 a, Vec4 b) { return a != b; });
  PropCheckValue("Bool MV.VecD4.operator==(const MV.VecD4&)const", +[](VecD4 a, VecD4 b) { return a == b; });
  PropCheckValue("Bool MV.VecD4.operator!=(const MV.VecD4&)const", +[](VecD4 a, VecD4 b) { return a != b; });

  PropCheckValue("MV.Vec2 operator!(const MV.Vec2&)", +[](Vec2 v) { return !v; });
  PropCheckValue("MV.VecD2 operator!(const MV.VecD2&)", +[](VecD2 v) { return !v; });
  PropCheckValue("MV.Vec operator!(const MV.Vec&)", +[](Vec v) { return !v; });
  PropCheckValue("MV.VecD operator!(const MV.VecD&)", +[](VecD v) { return !v; });
  PropCheckValue("MV.Vec4 operator!(const MV.Vec4&)", +[](Vec4 v) { return !v; });
  PropCheckValue("MV.VecD4 operator!(const MV.VecD4&)", +[](VecD4 v) { return !v; });

  // The squared length is the engine's dot product of the vector with itself.
  PropCheckValue("Flt MV.Vec2.length2()const", +[](Vec2 v) { return Dot(v, v); });
  PropCheckValue("Dbl MV.VecD2.length2()const", +[](VecD2 v) { return Dot(v, v); });
  PropCheckValue("Flt MV.Vec.length2()const", +[](Vec v) { return Dot(v, v); });
  PropCheckValue("Dbl MV.VecD.length2()const", +[](VecD v) { return Dot(v, v); });
  PropCheckValue("Flt MV.Vec4.length2()const", +[](Vec4 v) { return Dot(v, v); });
  PropCheckValue("Dbl MV.VecD4.length2()const", +[](VecD4 v) { return Dot(v, v); });

  // The rectangle is arbitrary, possibly inverted or with NaN edges, so the order in which a
  // wrapper compares the edges can show in the result.
  PropCheckInPlace("MV.Vec2& MV.Vec2.operator&=(const MV.Rect&)", +[](Vec2& v, Rect r) { v &= r; });
  PropCheckInPlace("MV.Vec& MV.Vec.operator&=(const MV.Box&)", +[](Vec& v, Box b) { v &= b; });
  PropCheckValue("MV.Vec MV.Vec2.xy0()const", +[](Vec2 v) { return Vec(v, 0); });
  // Three arguments of different sizes: the Vec2 takes slot 2, z slot 3 and w slot 4, each in a
  // full slot whatever its size.
  PropCheckInPlace("MV.Vec4& MV.Vec4.set(const MV.Vec2&,Flt,Flt)", +[](Vec4& v, Vec2 xy, Flt z, Flt w) {
    v = Vec4(xy, z, w);
  });
  PropCheckInPlace("MV.VecD4& MV.VecD4.set(const MV.VecD2&,Dbl,Dbl)", +[](VecD4& v, VecD2 xy, Dbl z, Dbl w) {
    v = VecD4(xy, z, w);
  });
}

TEST(BindMathPropertyTest, TextsServedByTheWrapperOfAnotherClass) {
  PropCheckInPlace("MV.Vec& MV.Vec.set(Flt,Flt,Flt)", +[](Vec& v, Flt x, Flt y, Flt z) { v.set(x, y, z); });
  PropCheckInPlace("MV.Vec& MV.Vec.operator*=(Flt)", +[](Vec& v, Flt s) { v *= s; });
  // A constructor goes through PropCheckValue: the object is built in slot 0, and no reference is
  // returned that could be checked.
  PropCheckValue("MV.Vec MV.Vec.Vec(Flt,Flt,Flt)", +[](Flt x, Flt y, Flt z) { return Vec(x, y, z); });
  PropCheckInPlace("MV.VecD& MV.VecD.set(Dbl,Dbl,Dbl)", +[](VecD& v, Dbl x, Dbl y, Dbl z) { v.set(x, y, z); });
  PropCheckInPlace("MV.Vec4& MV.Vec4.set(Flt,Flt,Flt,Flt)", +[](Vec4& v, Flt x, Flt y, Flt z, Flt w) {
    v.set(x, y, z, w);
  });
  PropCheckInPlace("MV.Rect& MV.Rect.set(Flt,Flt,Flt,Flt)", +[](Rect& r, Flt a, Flt b, Flt c, Flt d) {
    r.set(a, b, c, d);
  });
  PropCheckValue("MV.Vec4 MV.Vec4.Vec4(Flt,Flt,Flt,Flt)", +[](Flt x, Flt y, Flt z, Flt w) { return Vec4(x, y, z, w); });
  PropCheckValue("Bool MV.VecD2.operator==(const MV.VecD2&)const", +[](VecD2 a, VecD2 b) { return a == b; });
  PropCheckValue("Bool MV.VecD2.operator!=(const MV.VecD2&)const", +[](VecD2 a, VecD2 b) { return a != b; });
  PropCheckValue("Bool MV.UID.operator==(const MV.UID&)const", +[](UID a, UID b) { return a == b; });
  PropCheckValue("Bool MV.UID.operator!=(const MV.UID&)const", +[](UID a, UID b) { return a != b; });
  PropCheckValue("Bool MV.VecI4.operator==(const MV.VecI4&)const", +[](VecI4 a, VecI4 b) { return a == b; });
  PropCheckValue("Bool MV.VecI4.operator!=(const MV.VecI4&)const", +[](VecI4 a, VecI4 b) { return a != b; });
  PropCheckValue("Bool MV.RectI.operator==(const MV.RectI&)const", +[](RectI a, RectI b) { return a == b; });
  PropCheckValue("Bool MV.RectI.operator!=(const MV.RectI&)const", +[](RectI a, RectI b) { return a != b; });
  // The returned Int has to match exactly. A wrapper that gives 2 where the engine gives 1 fails,
  // though the sign agrees.
  PropCheckValue("Int MV.Compare(const MV.VecB4&,const MV.VecB4&)", +[](VecB4 a, VecB4 b) { return Compare(a, b); });
  PropCheckValue("Int MV.Compare(const MV.Color&,const MV.Color&)", +[](Color a, Color b) { return Compare(a, b); });
  // The components still take the full Int range, with negative numbers among them; only the count
  // is limited.
  PropCheckInPlace("MV.VecI4& MV.VecI4.operator<<=(Int)", +[](VecI4& v, Int n) { v <<= n; }, kPropShift);
  PropCheckInPlace("MV.VecI4& MV.VecI4.operator>>=(Int)", +[](VecI4& v, Int n) { v >>= n; }, kPropShift);
  PropCheckInPlace("MV.RectI& MV.RectI.operator<<=(Int)", +[](RectI& r, Int n) { r <<= n; }, kPropShift);
  PropCheckInPlace("MV.RectI& MV.RectI.operator>>=(Int)", +[](RectI& r, Int n) { r >>= n; }, kPropShift);
}

TEST(BindMathPropertyTest, IntegerVectorArithmeticWhereTheEngineIsDefined) {
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator+=(Int)", +[](VecI2& v, Int s) { v += s; }, kPropSmall);
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator-=(Int)", +[](VecI2& v, Int s) { v -= s; }, kPropSmall);
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator*=(Int)", +[](VecI2& v, Int s) { v *= s; }, kPropSmall);
  // In the binding texts a backquote stands where C++ has the division sign, here and in the other
  // division texts.
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator`=(Int)", +[](VecI2& v, Int s) { v /= s; }, kPropDivide);
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator+=(const MV.VecI2&)", +[](VecI2& v, VecI2 o) { v += o; }, kPropSmall);
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator-=(const MV.VecI2&)", +[](VecI2& v, VecI2 o) { v -= o; }, kPropSmall);
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator*=(const MV.VecI2&)", +[](VecI2& v, VecI2 o) { v *= o; }, kPropSmall);
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator`=(const MV.VecI2&)", +[](VecI2& v, VecI2 o) { v /= o; },
                   kPropDivide);
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator<<=(Int)", +[](VecI2& v, Int n) { v <<= n; }, kPropShift);
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator>>=(Int)", +[](VecI2& v, Int n) { v >>= n; }, kPropShift);
  // The text names an Int parameter, but the call passes only the reference and the object. The
  // expected value is the prefix form, whose changed object is also what the reference leads to.
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator++(Int)", +[](VecI2& v) { ++v; }, kPropSmall);
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator--(Int)", +[](VecI2& v) { --v; }, kPropSmall);
  // The small range keeps INT_MIN out, whose negation does not fit an Int; the same holds for
  // abs() below.
  PropCheckInPlace("MV.VecI2& MV.VecI2.chs()", +[](VecI2& v) { v.chs(); }, kPropSmall);
  PropCheckInPlace("MV.VecI2& MV.VecI2.abs()", +[](VecI2& v) { v.abs(); }, kPropSmall);
  // Takes the default domain, so the bounds and components include INT_MIN and INT_MAX, and the
  // rectangle may be inverted.
  PropCheckInPlace("MV.VecI2& MV.VecI2.operator&=(const MV.RectI&)", +[](VecI2& v, RectI r) { v &= r; });
  PropCheckValue("Int MV.VecI2.sum()const", +[](VecI2 v) { return v.sum(); }, kPropSmall);

  PropCheckInPlace("MV.VecI& MV.VecI.operator+=(Int)", +[](VecI& v, Int s) { v += s; }, kPropSmall);
  PropCheckInPlace("MV.VecI& MV.VecI.operator-=(Int)", +[](VecI& v, Int s) { v -= s; }, kPropSmall);
  PropCheckInPlace("MV.VecI& MV.VecI.operator*=(Int)", +[](VecI& v, Int s) { v *= s; }, kPropSmall);
  PropCheckInPlace("MV.VecI& MV.VecI.operator`=(Int)", +[](VecI& v, Int s) { v /= s; }, kPropDivide);
  PropCheckInPlace("MV.VecI& MV.VecI.operator+=(const MV.VecI&)", +[](VecI& v, VecI o) { v += o; }, kPropSmall);
  PropCheckInPlace("MV.VecI& MV.VecI.operator-=(const MV.VecI&)", +[](VecI& v, VecI o) { v -= o; }, kPropSmall);
  PropCheckInPlace("MV.VecI& MV.VecI.operator*=(const MV.VecI&)", +[](VecI& v, VecI o) { v *= o; }, kPropSmall);
  PropCheckInPlace("MV.VecI& MV.VecI.operator`=(const MV.VecI&)", +[](VecI& v, VecI o) { v /= o; }, kPropDivide);
  PropCheckInPlace("MV.VecI& MV.VecI.operator<<=(Int)", +[](VecI& v, Int n) { v <<= n; }, kPropShift);
  PropCheckInPlace("MV.VecI& MV.VecI.operator>>=(Int)", +[](VecI& v, Int n) { v >>= n; }, kPropShift);
  PropCheckInPlace("MV.VecI& MV.VecI.operator++(Int)", +[](VecI& v) { ++v; }, kPropSmall);
  PropCheckInPlace("MV.VecI& MV.VecI.operator--(Int)", +[](VecI& v) { --v; }, kPropSmall);
  PropCheckInPlace("MV.VecI& MV.VecI.chs()", +[](VecI& v) { v.chs(); }, kPropSmall);
  PropCheckInPlace("MV.VecI& MV.VecI.abs()", +[](VecI& v) { v.abs(); }, kPropSmall);
  PropCheckInPlace("MV.VecI& MV.VecI.operator&=(const MV.BoxI&)", +[](VecI& v, BoxI b) { v &= b; });
  PropCheckValue("Int MV.VecI.sum()const", +[](VecI v) { return v.sum(); }, kPropSmall);

  PropCheckInPlace("MV.VecI4& MV.VecI4.operator+=(Int)", +[](VecI4& v, Int s) { v += s; }, kPropSmall);
  PropCheckInPlace("MV.VecI4& MV.VecI4.operator-=(Int)", +[](VecI4& v, Int s) { v -= s; }, kPropSmall);
  PropCheckInPlace("MV.VecI4& MV.VecI4.operator*=(Int)", +[](VecI4& v, Int s) { v *= s; }, kPropSmall);
  PropCheckInPlace("MV.VecI4& MV.VecI4.operator+=(const MV.VecI4&)", +[](VecI4& v, VecI4 o) { v += o; }, kPropSmall);
  PropCheckInPlace("MV.VecI4& MV.VecI4.operator-=(const MV.VecI4&)", +[](VecI4& v, VecI4 o) { v -= o; }, kPropSmall);
  PropCheckInPlace("MV.VecI4& MV.VecI4.operator*=(const MV.VecI4&)", +[](VecI4& v, VecI4 o) { v *= o; }, kPropSmall);
  PropCheckInPlace("MV.VecI4& MV.VecI4.operator`=(const MV.VecI4&)", +[](VecI4& v, VecI4 o) { v /= o; },
                   kPropDivide);
  PropCheckInPlace("MV.VecI4& MV.VecI4.operator++(Int)", +[](VecI4& v) { ++v; }, kPropSmall);
  PropCheckInPlace("MV.VecI4& MV.VecI4.operator--(Int)", +[](VecI4& v) { --v; }, kPropSmall);
  PropCheckInPlace("MV.VecI4& MV.VecI4.chs()", +[](VecI4& v) { v.chs(); }, kPropSmall);
  PropCheckInPlace("MV.VecI4& MV.VecI4.abs()", +[](VecI4& v) { v.abs(); }, kPropSmall);
  PropCheckValue("Int MV.VecI4.sum()const", +[](VecI4 v) { return v.sum(); }, kPropSmall);

  PropCheckValue("Bool MV.VecI2.operator==(const MV.VecI2&)const", +[](VecI2 a, VecI2 b) { return a == b; });
  PropCheckValue("Bool MV.VecI2.operator!=(const MV.VecI2&)const", +[](VecI2 a, VecI2 b) { return a != b; });
  PropCheckValue("Bool MV.VecI.operator==(const MV.VecI&)const", +[](VecI a, VecI b) { return a == b; });
  PropCheckValue("Bool MV.VecI.operator!=(const MV.VecI&)const", +[](VecI a, VecI b) { return a != b; });
  // The differences reach 20000, so the two squares add up to at most 800000000 and stay within
  // Int.
  PropCheckValue("Int MV.Dist2(const MV.VecI2&,const MV.VecI2&)", +[](VecI2 a, VecI2 b) { return Dist2(a, b); },
                 kPropSmall);
  PropCheckValue("Int MV.Dist2(const MV.VecI&,const MV.VecI&)", +[](VecI a, VecI b) { return Dist2(a, b); }, kPropSmall);
  // The distance is compared bit for bit, so a wrapper that rounds differently on the way to the
  // Flt result fails.
  PropCheckValue("Flt MV.Dist(const MV.VecI2&,const MV.VecI2&)", +[](VecI2 a, VecI2 b) { return Dist(a, b); },
                 kPropSmall);
  PropCheckValue("Flt MV.Dist(const MV.VecI&,const MV.VecI&)", +[](VecI a, VecI b) { return Dist(a, b); }, kPropSmall);
  PropCheckValue("MV.VecI2 MV.Perp(const MV.VecI2&)", +[](VecI2 v) { return Perp(v); }, kPropSmall);
}

TEST(BindMathPropertyTest, IntegerVectorsScaledIntoFloatVectors) {
  // The engine's conversion into the float vector, then its scaling; a
  // division multiplies by the Flt reciprocal.
  PropCheckValue("MV.Vec2 operator*(const MV.VecI2&,Flt)", +[](VecI2 v, Flt s) { return Vec2(v) * s; });
  // Components come from the full Int range, where a Flt cannot hold every value: 16777217 becomes
  // 16777216 before the scaling. A wrapper that multiplied at higher precision first could round
  // to other bytes.
  PropCheckValue("MV.Vec operator*(const MV.VecI&,Flt)", +[](VecI v, Flt s) { return Vec(v) * s; });
  PropCheckValue("MV.Vec4 operator*(const MV.VecI4&,Flt)", +[](VecI4 v, Flt s) { return Vec4(v) * s; });
  // How the quotient is formed shows in the bytes. With the smallest denormal as s, 1 / s
  // overflows to infinity and a zero component times that is NaN, where dividing directly would
  // give 0.
  PropCheckValue("MV.Vec2 operator`(const MV.VecI2&,Flt)", +[](VecI2 v, Flt s) { return Vec2(v) / s; });
  PropCheckValue("MV.Vec operator`(const MV.VecI&,Flt)", +[](VecI v, Flt s) { return Vec(v) / s; });
  PropCheckValue("MV.Vec4 operator`(const MV.VecI4&,Flt)", +[](VecI4 v, Flt s) { return Vec4(v) / s; });
}

TEST(BindMathPropertyTest, ByteVectorsOverTheEnginesByteOperators) {
  // The Int is cut to its low 8 bits before the addition: 256 adds 0 and -1 adds 255. The scalars
  // cover the full Int range, so the wrapper has to narrow in the same way.
  PropCheckInPlace("MV.VecB4& MV.VecB4.operator+=(Int)", +[](VecB4& v, Int s) { v += Byte(s); });
  PropCheckInPlace("MV.VecB4& MV.VecB4.operator-=(Int)", +[](VecB4& v, Int s) { v -= Byte(s); });
  PropCheckInPlace("MV.VecB4& MV.VecB4.operator++(Int)", +[](VecB4& v) { ++v; });
  PropCheckInPlace("MV.VecB4& MV.VecB4.operator--(Int)", +[](VecB4& v) { --v; });
  // The result is an Int, so all of its bytes are compared. A wrapper that stored just the one
  // Byte would leave 0xA5 in the others and fail.
  PropCheckValue("Int MV.VecB4.min()const", +[](VecB4 v) { return Int(v.min()); });
  PropCheckValue("Int MV.VecB4.max()const", +[](VecB4 v) { return Int(v.max()); });
  PropCheckValue("Bool MV.VecB4.operator==(const MV.VecB4&)const", +[](VecB4 a, VecB4 b) { return a == b; });
  PropCheckValue("Bool MV.VecB4.operator!=(const MV.VecB4&)const", +[](VecB4 a, VecB4 b) { return a != b; });
}

TEST(BindMathPropertyTest, SignedFractionsAndComponentCounts) {
  // The signed fraction is what the engine's whole part leaves.
  PropCheckValue("Flt MV.FracS(Flt)", +[](Flt x) { return x - Flt(IntPart(x)); });
  PropCheckValue("Dbl MV.FracS(Dbl)", +[](Dbl x) { return x - IntPart(x); });
  // The range can be zero, infinite or NaN. Where that makes the result NaN, PropSame accepts any
  // NaN from the wrapper.
  PropCheckValue("Flt MV.FracS(Flt,Flt)", +[](Flt x, Flt range) {
    // The quotient is rounded to Flt once and used twice. A wrapper that kept it at higher
    // precision could end in other bytes.
    Flt t = x / range;
    return (t - Flt(IntPart(t))) * range;
  });
  PropCheckValue("Dbl MV.FracS(Dbl,Dbl)", +[](Dbl x, Dbl range) {
    Dbl t = x / range;
    return (t - IntPart(t)) * range;
  });
  // The argument's class is part of the text, so each overload is looked up on its own and gets
  // its own random sequence.
  PropCheckValue("Int MV.Elms(const MV.Vec2&)", +[](Vec2 v) { return Elms(v); });
  PropCheckValue("Int MV.Elms(const MV.VecD2&)", +[](VecD2 v) { return Elms(v); });
  PropCheckValue("Int MV.Elms(const MV.VecI2&)", +[](VecI2 v) { return Elms(v); });
  PropCheckValue("Int MV.Elms(const MV.Vec&)", +[](Vec v) { return Elms(v); });
  PropCheckValue("Int MV.Elms(const MV.VecD&)", +[](VecD v) { return Elms(v); });
  PropCheckValue("Int MV.Elms(const MV.VecI&)", +[](VecI v) { return Elms(v); });
  PropCheckValue("Int MV.Elms(const MV.Vec4&)", +[](Vec4 v) { return Elms(v); });
  PropCheckValue("Int MV.Elms(const MV.VecD4&)", +[](VecD4 v) { return Elms(v); });
  PropCheckValue("Int MV.Elms(const MV.VecI4&)", +[](VecI4 v) { return Elms(v); });
  PropCheckValue("Int MV.Elms(const MV.VecB4&)", +[](VecB4 v) { return Elms(v); });
}
