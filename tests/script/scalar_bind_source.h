// Operands for the scalar binding tests: the special values first in
// mind (NaN of both signs, signed zeros, infinities, denormals, the bounds
// of the tolerances, the ends of the integer range), then random bit
// patterns and random values of ordinary size, all from a fixed seed; and a
// check that a binding stores, bit for bit, what a C++ function gives for
// the same operands.
#pragma once
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "bind_machine.h"
#include "math/scalar.h"

namespace BindMachineTest {
struct ScalarBindSource {
  std::mt19937_64 rng{0x5CA1A7B1u};

  MV::ULong bits() { return rng(); }
  MV::Dbl   real(MV::Dbl lo, MV::Dbl hi) { return std::uniform_real_distribution<MV::Dbl>(lo, hi)(rng); }
  template <typename T, size_t N> T pick(const T (&v)[N]) { return v[bits() % N]; }

  template <typename T> T next() {
    using namespace MV;
    MV::ULong way = bits() % 8; // 0, 1: special; 2: any bits; else ordinary
    if constexpr (std::is_same_v<T, Bool>) {
      return (bits() & 1) != 0;
    } else if constexpr (std::is_same_v<T, Flt>) {
      static const Flt special[] = {
          std::bit_cast<Flt>(0x7FC00000u), std::bit_cast<Flt>(0xFFC00000u), std::bit_cast<Flt>(0x7F800001u),
          0.0f, -0.0f, std::numeric_limits<Flt>::infinity(), -std::numeric_limits<Flt>::infinity(),
          std::bit_cast<Flt>(0x00000001u), std::bit_cast<Flt>(0x80000001u), std::bit_cast<Flt>(0x007FFFFFu),
          std::numeric_limits<Flt>::min(), std::numeric_limits<Flt>::max(), -std::numeric_limits<Flt>::max(),
          1.0f, -1.0f, 0.5f, -0.5f, 2.0f, EPS, -EPS, std::nextafter(EPS, 1.0f), -std::nextafter(EPS, 1.0f),
          3e-5f, 4e-5f, PI, -PI, PI2, 1e-20f, 1e20f, 3.0f, 4.0f};
      if (way < 2) return pick(special);
      if (way == 2) return std::bit_cast<Flt>(UInt(bits()));
      return Flt(way & 1 ? real(-4, 4) : real(-1e4, 1e4));
    } else if constexpr (std::is_same_v<T, Dbl>) {
      static const Dbl special[] = {
          std::bit_cast<Dbl>(0x7FF8000000000000ull), std::bit_cast<Dbl>(0xFFF8000000000000ull), 0.0, -0.0,
          std::numeric_limits<Dbl>::infinity(), -std::numeric_limits<Dbl>::infinity(),
          std::bit_cast<Dbl>(0x0000000000000001ull), std::bit_cast<Dbl>(0x8000000000000001ull),
          std::numeric_limits<Dbl>::min(), std::numeric_limits<Dbl>::max(), 1.0, -1.0, 0.5, -0.5, EPSD, -EPSD,
          std::nextafter(EPSD, 1.0), 5e-7, -5e-7, PID, PI2D, 1e-300, 3.0, 4.0};
      if (way < 2) return pick(special);
      if (way == 2) return std::bit_cast<Dbl>(bits());
      return way & 1 ? real(-4, 4) : real(-1e4, 1e4);
    } else if constexpr (std::is_same_v<T, Int>) {
      static const Int special[] = {INT_MIN, INT_MAX, INT_MIN + 1, 0, 1, -1, 2, 3, 4, 46341, -46341, 65536, 1291};
      if (way < 2) return pick(special);
      if (way == 2) return Int(UInt(bits()));
      return Int(bits() % 2001) - 1000;
    } else {
      static_assert(std::is_same_v<T, I64>, "no source of this type");
      static const I64 special[] = {INT64_MIN, INT64_MAX, INT64_MIN + 1, 0, 1, -1, I64(INT_MIN), I64(1) << 40};
      if (way < 2) return pick(special);
      if (way == 2) return I64(bits());
      return I64(bits() % 2001) - 1000;
    }
  }
};

// Offsets: parameter i at 16 + 16 i, the result at 400 (16 bytes that it
// must not pass).
constexpr MV::Int SCALAR_BIND_RESULT = 400;

template <typename T> std::string ScalarBindHex(const T& v) {
  unsigned char b[sizeof(T)];
  std::memcpy(b, &v, sizeof(T));
  std::string s;
  static const char digits[] = "0123456789ABCDEF";
  for (size_t i = sizeof(T); i-- > 0;) {
    s += digits[b[i] >> 4];
    s += digits[b[i] & 15];
  }
  return s;
}

template <typename T> MV::Int ScalarBindIsNaN(const T& v) {
  if constexpr (std::is_floating_point_v<T>) return v != v;
  else return 0;
}

// One round: operands from the source into the frame, the instruction, and
// the comparison with fn (given copies of the same operands). False on the
// first difference, which it reports.
template <typename R, typename... A, size_t... I>
bool ScalarBindRound(BindMachine& m, MV::InstructionHandler h, const std::string& text, R (*fn)(A...), bool exactNaN,
                     ScalarBindSource& src, std::index_sequence<I...>) {
  using Args = std::tuple<std::remove_cvref_t<A>...>;
  Args args{src.next<std::remove_cvref_t<A>>()...};
  (m.put(16 + 16 * MV::Int(I), std::get<I>(args)), ...);
  m.fill(SCALAR_BIND_RESULT, 16, 0xEE);
  Args expectArgs = args;
  auto operands = [&] {
    std::string list;
    ((list += (I ? " " : "") + ScalarBindHex(std::get<I>(args))), ...);
    return list;
  };
  // Where two NaNs meet in a sum or product (operands, or NaNs made on the
  // way by 0 times infinity and the like), which one passes on, its sign and
  // payload, follows the compiler's choice of operand order, which may
  // differ between the engine's build and this one: then any NaN matches
  // any NaN. The sign and magnitude forms keep NaN bits exact.
  auto same = [&](const auto& got, const auto& expected) {
    return !std::memcmp(&got, &expected, sizeof(got)) ||
           (!exactNaN && ScalarBindIsNaN(got) && ScalarBindIsNaN(expected));
  };
  bool agree = true;
  if constexpr (std::is_void_v<R>) {
    fn(std::get<I>(expectArgs)...);
    m.perform(h, {BStack(16 + 16 * MV::Int(I))...});
  } else {
    R expected = fn(std::get<I>(expectArgs)...);
    m.perform(h, {BStack(SCALAR_BIND_RESULT), BStack(16 + 16 * MV::Int(I))...});
    R got = m.get<R>(SCALAR_BIND_RESULT);
    if (!same(got, expected)) {
      ADD_FAILURE() << text << " of " << operands() << ": " << ScalarBindHex(got) << ", expected "
                    << ScalarBindHex(expected);
      agree = false;
    }
    for (MV::Int b = MV::Int(sizeof(R)); b < 16; b++)
      if (m.get<MV::Byte>(SCALAR_BIND_RESULT + b) != 0xEE) {
        ADD_FAILURE() << text << ": the result's store went past its " << sizeof(R) << " bytes";
        agree = false;
        break;
      }
  }
  // Reference parameters the function changes.
  auto changed = [&](auto index, const auto& value) {
    constexpr size_t i = decltype(index)::value;
    using P = std::tuple_element_t<i, std::tuple<A...>>;
    if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>) {
      auto got = m.get<std::remove_cvref_t<P>>(16 + 16 * MV::Int(i));
      if (!same(got, value)) {
        ADD_FAILURE() << text << " of " << operands() << ": parameter " << i << " became " << ScalarBindHex(got)
                      << ", expected " << ScalarBindHex(value);
        agree = false;
      }
    }
  };
  (changed(std::integral_constant<size_t, I>(), std::get<I>(expectArgs)), ...);
  return agree;
}

// The binding of `text` against fn over `rounds` operand sets; stops at the
// first difference.
enum SCALAR_BIND_NAN { SCALAR_BIND_ANY_NAN, SCALAR_BIND_EXACT_NAN };
template <typename R, typename... A>
void ScalarBindAgrees(const std::string& text, R (*fn)(A...), SCALAR_BIND_NAN nan = SCALAR_BIND_ANY_NAN,
                      MV::Int rounds = 10000) {
  SCOPED_TRACE(text);
  MV::InstructionHandler h = Bound(text);
  if (!h) return;
  ScalarBindSource src;
  BindMachine      m;
  for (MV::Int r = 0; r < rounds; r++)
    if (!ScalarBindRound(m, h, text, fn, nan == SCALAR_BIND_EXACT_NAN, src, std::index_sequence_for<A...>())) return;
}
} // namespace BindMachineTest
