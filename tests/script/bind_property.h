// Property checks of engine bindings: a text performed with random
// arguments (special values, NaNs, zeros of both signs, infinities and plain
// bit patterns among them) against the engine function of the same effect on
// copies: the bytes every wrapper stores, its result and every operand after
// the call, except that any NaN equals any NaN (which operand's payload a NaN
// carries is the compiler's choice).
#pragma once
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "bind_machine.h"
#include "math/edge.h"
#include "math/number.h"
#include "math/plane.h"
#include "math/quad.h"
#include "math/rect.h"
#include "math/tri.h"
#include "math/vec_int.h"

namespace BindGeometryPropertyTest {
using namespace MV;
using namespace BindMachineTest;
constexpr Int kRuns = 1000; // per text
constexpr Int kSlot = 256;  // bytes per operand
inline Int SlotAt(Int operand) { return 8 + kSlot * operand; }

struct GeoDomain {
  Int  lo = -20000, hi = 20000;             // Int components of vectors and rectangles
  Int  scalarLo = -20000, scalarHi = 20000; // Int parameters
  Bool nonzero = false;                     // no Int parameter is 0 (divisors)
};

class GeoRandom {
 public:
  GeoRandom(const std::string& seed, const GeoDomain& d) : g(std::hash<std::string>()(seed)), d(d) {}

  Flt flt() {
    static const Flt special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 3.0f, 1e-30f,
                                  std::numeric_limits<Flt>::quiet_NaN(), std::numeric_limits<Flt>::infinity(),
                                  -std::numeric_limits<Flt>::infinity(), std::numeric_limits<Flt>::denorm_min(),
                                  std::numeric_limits<Flt>::max()};
    switch (g() % 5) {
      case 0: return special[g() % std::size(special)];
      case 1: return std::bit_cast<Flt>(UInt(g()));
      default: return Flt(std::uniform_real_distribution<Dbl>(-100, 100)(g));
    }
  }
  Dbl dbl() {
    static const Dbl special[] = {0.0, -0.0, 1.0, -1.0, 0.5, 3.0, std::numeric_limits<Dbl>::quiet_NaN(),
                                  std::numeric_limits<Dbl>::infinity(), std::numeric_limits<Dbl>::denorm_min(), 1e300};
    switch (g() % 5) {
      case 0: return special[g() % std::size(special)];
      case 1: return std::bit_cast<Dbl>(U64(g()));
      default: return std::uniform_real_distribution<Dbl>(-100, 100)(g);
    }
  }
  Int integer() { return Int(Long(d.lo) + Long(g() % U64(Long(d.hi) - d.lo + 1))); }
  Int scalar() {
    for (;;) {
      Int v = Int(Long(d.scalarLo) + Long(g() % U64(Long(d.scalarHi) - d.scalarLo + 1)));
      if (!d.nonzero || v) return v;
    }
  }
  // Numbers of both modes, from moderate doubles and Ints.
  Number number() {
    switch (g() % 4) {
      case 0: return Number(Int(g() % 2001) - 1000);
      case 1: return Number(0);
      default: return Number(std::uniform_real_distribution<Dbl>(-1000, 1000)(g));
    }
  }

 private:
  std::mt19937_64 g;
  GeoDomain       d;
};

// Random values of the argument types, part by part.
template <typename T> T GeoMake(GeoRandom& r);
template <typename T, typename P> T GeoFill(GeoRandom& r, P (GeoRandom::*part)()) {
  static_assert(sizeof(T) % sizeof(P) == 0 && std::is_trivially_copyable_v<T>);
  T v;
  for (size_t i = 0; i < sizeof(T) / sizeof(P); i++) {
    P p = (r.*part)();
    std::memcpy(reinterpret_cast<Byte*>(&v) + i * sizeof(P), &p, sizeof(P));
  }
  return v;
}
template <typename T> T GeoMake(GeoRandom& r) {
  if constexpr (std::is_same_v<T, Flt>) return r.flt();
  else if constexpr (std::is_same_v<T, Dbl>) return r.dbl();
  else if constexpr (std::is_same_v<T, Int>) return r.scalar();
  else if constexpr (std::is_pointer_v<T>) return nullptr; // output pointers: passed on as null
  else if constexpr (std::is_same_v<T, Number>) return r.number();
  else if constexpr (std::is_same_v<T, Number2>) return Number2(r.number(), r.number());
  else if constexpr (std::is_same_v<T, Number3>) return Number3(r.number(), r.number(), r.number());
  else if constexpr (std::is_same_v<T, RectI> || std::is_same_v<T, VecI2> || std::is_same_v<T, VecI4>)
    return GeoFill<T>(r, &GeoRandom::integer);
  else if constexpr (std::is_same_v<T, VecD2> || std::is_same_v<T, VecD> || std::is_same_v<T, EdgeD2> ||
                     std::is_same_v<T, EdgeD> || std::is_same_v<T, PlaneD2> || std::is_same_v<T, PlaneD> ||
                     std::is_same_v<T, TriD2> || std::is_same_v<T, TriD> || std::is_same_v<T, QuadD>)
    return GeoFill<T>(r, &GeoRandom::dbl);
  else return GeoFill<T>(r, &GeoRandom::flt);
}

// Equal bytes, or NaNs of the part's width at the same place.
template <typename P> Bool GeoSamePart(const Byte* a, const Byte* b) {
  if (!std::memcmp(a, b, sizeof(P))) return true;
  if constexpr (std::is_floating_point_v<P>) {
    P x, y;
    std::memcpy(&x, a, sizeof(P));
    std::memcpy(&y, b, sizeof(P));
    return std::isnan(x) && std::isnan(y);
  }
  return false;
}
inline Bool NumberSame(const Number& a, const Number& b) {
  return a.sign == b.sign && a.real == b.real && !std::memcmp(a.d, b.d, sizeof(a.d));
}

template <typename T> Bool GeoSame(const void* a, const void* b) {
  // Numbers by their fields: the bytes between them are padding.
  if constexpr (std::is_same_v<T, Number> || std::is_same_v<T, Number2> || std::is_same_v<T, Number3>) {
    for (size_t i = 0; i < sizeof(T) / sizeof(Number); i++) {
      Number x, y;
      std::memcpy(&x, static_cast<const Byte*>(a) + i * sizeof(Number), sizeof(Number));
      std::memcpy(&y, static_cast<const Byte*>(b) + i * sizeof(Number), sizeof(Number));
      if (!NumberSame(x, y)) return false;
    }
    return true;
  }
  const Byte *x = static_cast<const Byte*>(a), *y = static_cast<const Byte*>(b);
  using P = std::conditional_t<std::is_same_v<T, Flt> || (!std::is_arithmetic_v<T> && alignof(T) == 4 &&
                                                          !std::is_same_v<T, RectI> && !std::is_same_v<T, VecI2> &&
                                                          !std::is_same_v<T, VecI4>),
                               Flt, std::conditional_t<std::is_same_v<T, Dbl> || (!std::is_arithmetic_v<T> && alignof(T) == 8), Dbl, Byte>>;
  if constexpr (std::is_same_v<T, Bool>) return (*x != 0) == (*y != 0);
  else if constexpr (!(std::is_same_v<T, Number> || std::is_same_v<T, Number2> || std::is_same_v<T, Number3>)) {
    for (size_t i = 0; i + sizeof(P) <= sizeof(T); i += sizeof(P))
      if (!GeoSamePart<P>(x + i, y + i)) return false;
    return true;
  }
}

// Performs the text once per run with random arguments and compares with
// engine(args...) on copies: Ret is the text's result (a reference: the
// object operand itself), Args the operands after the result.
template <typename Ret, typename... Args, typename F>
void GeoProp(const std::string& text, F engine, const GeoDomain& domain = GeoDomain()) {
  SCOPED_TRACE(text);
  InstructionHandler h = Bound(text);
  if (!h) return;
  GeoRandom r(text, domain);
  constexpr Int n = Int(sizeof...(Args));
  constexpr Bool hasResult = !std::is_void_v<Ret>;
  // One machine for every run (a new one per run is most of the test's time
  // under the sanitizers): each run starts on a frame as a new machine's,
  // zeroed over every slot, the result slot then filled with a pattern.
  BindMachine m;
  for (Int run = 0; run < kRuns; run++) {
    std::tuple<Args...> args{GeoMake<Args>(r)...};
    m.fill(0, SlotAt(n + 1), 0);
    m.fill(SlotAt(0), kSlot, 0xA5);
    std::apply([&](auto&... a) {
      Int i = 1;
      ((std::memcpy(m.at(SlotAt(i++)), &a, sizeof(a))), ...);
    }, args);
    std::vector<CodeOperand> ops;
    if (hasResult) ops.push_back(std::is_reference_v<Ret> ? BStackRef(SlotAt(0)) : BStack(SlotAt(0)));
    for (Int i = 1; i <= n; i++) ops.push_back(BStack(SlotAt(i)));
    Memc<Byte> code;
    Int        at = AddInstruction(code, h, Int(ops.size()));
    for (size_t i = 0; i < ops.size(); i++) InstructionAt(code, at).op()[i] = ops[i];
    h(InstructionAt(code, at), m.env());

    if constexpr (!hasResult) {
      std::apply(engine, args);
    } else if constexpr (std::is_reference_v<Ret>) {
      auto& ref = std::apply(engine, args);
      EXPECT_EQ(static_cast<const void*>(&ref), static_cast<const void*>(&std::get<0>(args)));
      EXPECT_EQ(m.get<Byte*>(SlotAt(0)), m.at(SlotAt(1))) << "the object by reference";
    } else {
      Ret expected = std::apply(engine, args);
      ASSERT_TRUE(GeoSame<Ret>(m.at(SlotAt(0)), &expected)) << "the result, run " << run;
    }
    Bool same = true;
    std::apply([&](auto&... a) {
      Int i = 1;
      ((same = same && GeoSame<std::remove_cvref_t<decltype(a)>>(m.at(SlotAt(i++)), &a)), ...);
    }, args);
    ASSERT_TRUE(same) << "the operands after the call, run " << run;
  }
}
// Every by-value text of a reviewed list (a file of "operands<tab>text"
// lines in the test data): with a null result address the instruction only
// advances, and no byte of the operands (`stride` bytes apart) changes.
// Gives the number of texts checked.
inline Int CheckByValueTextsWithoutResult(const char* list, Int stride) {
  std::ifstream in(std::string(MV_SCRIPT_TEST_DATA) + "/" + list);
  EXPECT_TRUE(in) << list;
  std::string line;
  Int         checked = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t      tab = line.find('\t');
    Int         operands = std::stoi(line.substr(0, tab));
    std::string text = line.substr(tab + 1);
    std::string result = text.substr(0, text.find(' '));
    Bool byValue = result.compare(0, 3, "MV.") == 0 && result.back() != '&' && result.back() != '*';
    if (!byValue) continue;
    SCOPED_TRACE(text);
    BindMachine m;
    m.fill(0, BindMachine::FRAME, 0x3C);
    m.env().result = nullptr;
    InstructionHandler h = Bound(text);
    if (!h) continue;
    Memc<Byte> code;
    Int        at = AddInstruction(code, h, operands);
    InstructionAt(code, at).op()[0] = BResult();
    for (Int i = 1; i < operands; i++) InstructionAt(code, at).op()[i] = BStack(8 + stride * i);
    Byte* next = h(InstructionAt(code, at), m.env());
    EXPECT_EQ(next - reinterpret_cast<Byte*>(&InstructionAt(code, at)), 8 + 12 * operands);
    for (Int i = 0; i < BindMachine::FRAME; i++)
      if (m.get<Byte>(i) != 0x3C) {
        ADD_FAILURE() << "operand byte " << i << " changed";
        break;
      }
    checked++;
  }
  return checked;
}
} // namespace BindGeometryPropertyTest
