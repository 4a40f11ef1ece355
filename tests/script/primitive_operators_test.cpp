#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "script/operator_compute.h"
#include "script/script_fault.h"
#include "script/var_type_rules.h"
#include "script_asm.h"

using namespace MV;
using namespace ScriptAsmTest;

namespace {
// --- the oracle's table (operator_oracle.py, generated with the tests) ----------------------------------
struct OracleCase {
  ULong first, second, expected;
  Byte  outcome; // 0 exact bytes, 1 any flt NaN, 2 any dbl NaN, 3 fault
};
struct OracleSignature {
  std::string             text;
  Byte                    shape, written, firstWidth, secondWidth;
  std::vector<OracleCase> cases;
};

template <typename T> bool OracleTake(FILE* f, T& v) { return std::fread(&v, sizeof(T), 1, f) == 1; }

std::vector<OracleSignature> ReadOperatorOracle() {
  std::vector<OracleSignature> sigs;
  FILE* f = std::fopen(MV_OPERATOR_ORACLE, "rb");
  if (!f) return sigs;
  char magic[4];
  UInt count = 0;
  if (std::fread(magic, 4, 1, f) == 1 && !std::memcmp(magic, "MVOP", 4) && OracleTake(f, count)) {
    for (UInt i = 0; i < count; i++) {
      OracleSignature s;
      U16 length = 0;
      UInt cases = 0;
      if (!OracleTake(f, length)) break;
      s.text.resize(length);
      if (std::fread(s.text.data(), 1, length, f) != length || !OracleTake(f, s.shape) || !OracleTake(f, s.written) ||
          !OracleTake(f, s.firstWidth) || !OracleTake(f, s.secondWidth) || !OracleTake(f, cases))
        break;
      for (UInt c = 0; c < cases; c++) {
        OracleCase k;
        if (!OracleTake(f, k.first) || !OracleTake(f, k.second) || !OracleTake(f, k.outcome) || !OracleTake(f, k.expected))
          break;
        s.cases.push_back(k);
      }
      sigs.push_back(std::move(s));
    }
  }
  std::fclose(f);
  return sigs;
}

// One instruction and a frame of 128 bytes with a canary pattern; places at
// frame offsets 16 (result or target), 48 and 80.
constexpr Int OPS_FRAME = 128, OPS_RESULT = 16, OPS_FIRST = 48, OPS_SECOND = 80;

struct OperatorBench {
  CodeProgram        p;
  Memc<Byte>         code;
  InstructionHandler handler = nullptr;

  OperatorBench() {
    MakeProgram(p, 1, false);
    p.environment.create(p);
    p.environment.frame = p.environment.stack.data() + 64;
  }
  Byte* frame() { return p.environment.frame; }
  CodeInstruction& ins() { return *reinterpret_cast<CodeInstruction*>(code.data()); }
  void set(InstructionHandler h, std::initializer_list<CodeOperand> ops) {
    handler = h;
    code.clear();
    AddInstruction(code, h, Int(ops.size()));
    Int i = 0;
    for (const CodeOperand& o : ops) ins().op()[i++] = o;
  }
  void canary() {
    for (Int i = 0; i < OPS_FRAME; i++) frame()[i] = Byte(0xA5 + i * 7);
  }
  void put(Int offset, ULong bits, Int width) { std::memcpy(frame() + offset, &bits, size_t(width)); }
  ULong get(Int offset, Int width) {
    ULong v = 0;
    std::memcpy(&v, frame() + offset, size_t(width));
    return v;
  }
  // Where the handler leads, from the instruction's start; -1 for a fault.
  Long perform() {
    try {
      return handler(ins(), p.environment) - code.data();
    } catch (const ScriptFault&) {
      return -1;
    }
  }
};

bool OracleIsNan(ULong bits, Byte outcome) {
  if (outcome == 1) {
    Flt f;
    U32 b = U32(bits);
    std::memcpy(&f, &b, 4);
    return std::isnan(f);
  }
  Dbl d;
  std::memcpy(&d, &bits, 8);
  return std::isnan(d);
}

// The written place against the oracle's outcome: exact bytes or a NaN.
testing::AssertionResult OracleMatches(const OracleCase& k, ULong got) {
  if (k.outcome == 1 || k.outcome == 2) {
    if (OracleIsNan(got, k.outcome)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected a NaN, got 0x" << std::hex << got;
  }
  if (got == k.expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "expected 0x" << std::hex << k.expected << ", got 0x" << got;
}

std::string OracleCaseText(const OracleSignature& s, const OracleCase& k) {
  char buf[160];
  std::snprintf(buf, sizeof(buf), "%s with 0x%llx, 0x%llx", s.text.c_str(), (unsigned long long)k.first,
                (unsigned long long)k.second);
  return buf;
}
} // namespace

// Every signature against the oracle: the written place byte for byte at
// exactly its width, every other byte of the frame untouched (the canary),
// the instruction's length as the step, and at a fault no byte written.
// Binary operators are run again with the result in the place of the left
// and then of the right operand, giving the same value.
TEST(PrimitiveOperatorsTest, EverySignatureAgreesWithTheOracle) {
  std::vector<OracleSignature> sigs = ReadOperatorOracle();
  ASSERT_EQ(sigs.size(), 2475u) << "the oracle's table " << MV_OPERATOR_ORACLE;
  OperatorBench b;
  Long cases = 0;
  for (const OracleSignature& s : sigs) {
    InstructionHandler h = FindScriptFunc(MVTest::P(s.text));
    ASSERT_NE(h, nullptr) << "no handler for \"" << s.text << "\"";
    ASSERT_FALSE(s.cases.empty()) << s.text;
    Int  operands = s.shape == 1 ? 1 : s.shape == 4 ? 3 : 2;
    Long step = CodeInstruction::InstructionSize(operands);
    if (s.shape == 1) b.set(h, {Stack(OPS_RESULT)});
    else if (s.shape == 4) b.set(h, {Stack(OPS_RESULT), Stack(OPS_FIRST), Stack(OPS_SECOND)});
    else b.set(h, {Stack(OPS_RESULT), Stack(OPS_FIRST)});
    for (const OracleCase& k : s.cases) {
      cases++;
      // The frame as it should be after the instruction, but for the written place.
      b.canary();
      if (s.shape == 1) b.put(OPS_RESULT, k.first, s.firstWidth);
      else if (s.shape == 3) {
        b.put(OPS_RESULT, k.first, s.firstWidth);
        b.put(OPS_FIRST, k.second, s.secondWidth);
      } else {
        b.put(OPS_FIRST, k.first, s.firstWidth);
        if (s.shape == 4) b.put(OPS_SECOND, k.second, s.secondWidth);
      }
      Byte before[OPS_FRAME];
      std::memcpy(before, b.frame(), OPS_FRAME);
      Long next = b.perform();
      if (k.outcome == 3) {
        EXPECT_EQ(next, -1) << OracleCaseText(s, k) << ": expected a fault";
        EXPECT_EQ(std::memcmp(before, b.frame(), OPS_FRAME), 0) << OracleCaseText(s, k) << ": written at a fault";
        continue;
      }
      EXPECT_EQ(next, step) << OracleCaseText(s, k);
      EXPECT_TRUE(OracleMatches(k, b.get(OPS_RESULT, s.written))) << OracleCaseText(s, k);
      std::memcpy(before + OPS_RESULT, b.frame() + OPS_RESULT, s.written);
      EXPECT_EQ(std::memcmp(before, b.frame(), OPS_FRAME), 0) << OracleCaseText(s, k) << ": a byte beyond the result changed";
      if (s.shape != 4) continue;
      for (Int alias : {OPS_FIRST, OPS_SECOND}) {
        b.set(h, {Stack(alias), Stack(OPS_FIRST), Stack(OPS_SECOND)});
        b.canary();
        b.put(OPS_FIRST, k.first, s.firstWidth);
        b.put(OPS_SECOND, k.second, s.secondWidth);
        EXPECT_EQ(b.perform(), step) << OracleCaseText(s, k);
        EXPECT_TRUE(OracleMatches(k, b.get(alias, s.written)))
            << OracleCaseText(s, k) << " with the result in the place of operand " << (alias == OPS_FIRST ? 1 : 2);
      }
      b.set(h, {Stack(OPS_RESULT), Stack(OPS_FIRST), Stack(OPS_SECOND)});
    }
    if (HasFailure()) break; // one signature's failures are enough to read
  }
  EXPECT_GT(cases, 100000);
}

namespace {
// --- the rule table ----------------------------------------------------------------------------------------
const Int OPS_NUMERIC[] = {VAR_BYTE, VAR_SBYTE, VAR_SHORT, VAR_USHORT, VAR_INT, VAR_UINT, VAR_LONG, VAR_ULONG, VAR_FLT, VAR_DBL};
const Int OPS_INTEGER[] = {VAR_BYTE, VAR_SBYTE, VAR_SHORT, VAR_USHORT, VAR_INT, VAR_UINT, VAR_LONG, VAR_ULONG};

// The computing type of a pair: rows left, columns right, each of small
// (byte, sbyte, short, ushort, int), uint, long, ulong, flt, dbl.
CChar8* const OPS_COMPUTE_TABLE[6][6] = {
    {"int", "uint", "long", "ulong", "flt", "dbl"},        {"uint", "uint", "long", "ulong", "wide", "wide"},
    {"long", "long", "long", "ulong", "wide", "wide"},     {"ulong", "ulong", "ulong", "ulong", "wide", "wide"},
    {"flt", "wide", "wide", "wide", "flt", "dbl"},         {"dbl", "wide", "wide", "wide", "dbl", "dbl"}};
Int OpsTableIndex(Int t) {
  switch (t) {
    case VAR_UINT: return 1;
    case VAR_LONG: return 2;
    case VAR_ULONG: return 3;
    case VAR_FLT: return 4;
    case VAR_DBL: return 5;
    default: return 0;
  }
}
std::string OpsComputing(const std::string& op, Int l, Int r) {
  if (op == "/" && l == VAR_DBL && r == VAR_FLT) return "reciprocal";
  return OPS_COMPUTE_TABLE[OpsTableIndex(l)][OpsTableIndex(r)];
}

std::string OpsText(Int result, const std::string& op, Int l, Int r) {
  return std::string(VarTypeName(result)) + " operator" + op + "(" + VarTypeName(l) + "," + VarTypeName(r) + ")";
}

struct OpsExpected {
  std::string text, compute; // compute empty: not checked
};

// Every primitive-operator text with the computing type the rules give,
// the result types by the compiler's own rules (var_type_rules.h).
std::vector<OpsExpected> OpsExpectedTexts() {
  std::vector<OpsExpected> all;
  const std::pair<const char*, VAR_TYPE (*)(Int, Int)> arith[] = {
      {"*", VarTypeMulAddResult}, {"/", VarTypeDivResult}, {"%", VarTypeModResult}, {"+", VarTypeMulAddResult}, {"-", VarTypeBinaryResult}};
  for (const auto& [op, rule] : arith)
    for (Int l : OPS_NUMERIC)
      for (Int r : OPS_NUMERIC) {
        if (rule(l, r) == VAR_NONE) continue;
        all.push_back({OpsText(rule(l, r), op, l, r), OpsComputing(op, l, r)});
      }
  for (const char* op : {"<<", ">>", "&", "^", "|"})
    for (Int l : OPS_INTEGER)
      for (Int r : OPS_INTEGER) {
        VAR_TYPE res = op[0] == '<' || op[0] == '>' ? VarTypeShiftResult(l, r) : VarTypeBitResult(l, r);
        all.push_back({OpsText(res, op, l, r), VarTypeName(res)});
      }
  for (const char* op : {"==", "!=", "<", ">", "<=", ">="})
    for (Int l : OPS_NUMERIC)
      for (Int r : OPS_NUMERIC) all.push_back({OpsText(VAR_BOOL, op, l, r), OpsComputing(op, l, r)});
  const Int storage[] = {VAR_BYTE, VAR_SHORT, VAR_INT, VAR_LONG, VAR_FLT, VAR_DBL};
  for (const char* op : {"&&", "||"})
    for (Int l : storage)
      for (Int r : storage) all.push_back({OpsText(VAR_BOOL, op, l, r), ""});
  for (Int t : storage) {
    all.push_back({std::string("bool operator!(") + VarTypeName(t) + ")", ""});
    all.push_back({std::string("void operator++(") + VarTypeName(t) + ")", ""});
    all.push_back({std::string("void operator--(") + VarTypeName(t) + ")", ""});
  }
  for (Int t : OPS_INTEGER)
    all.push_back({std::string(VarTypeName(VarTypeIntPromote(t))) + " operator~(" + VarTypeName(t) + ")",
                   VarTypeName(VarTypeIntPromote(t))});
  for (Int t : OPS_NUMERIC)
    all.push_back({std::string(VarTypeName(VarTypeArithPromote(t))) + " operator-(" + VarTypeName(t) + ")",
                   VarTypeName(VarTypeArithPromote(t))});
  std::vector<Int> targets = {VAR_BOOL};
  targets.insert(targets.end(), std::begin(OPS_NUMERIC), std::end(OPS_NUMERIC));
  for (Int t : targets) {
    for (Int v : OPS_NUMERIC) all.push_back({OpsText(VAR_VOID, "=", t, v), ""});
    if (t == VAR_BOOL) all.push_back({OpsText(VAR_VOID, "=", t, t), ""});
    Int left = t == VAR_BOOL ? VAR_BYTE : t;
    for (const char* op : {"+", "-", "*", "/", "%", "<<", ">>", "&", "^", "|"}) {
      Bool integral = std::string("+-*/").find(op[0]) == std::string::npos || op[1];
      if (integral && VarTypeIsReal(t)) continue;
      for (Int v : OPS_NUMERIC) {
        if (integral && VarTypeIsReal(v)) continue;
        std::string o = op, compute;
        if (o == "<<" || o == ">>") compute = VarTypeName(VarTypeIntPromote(left));
        else if (o == "&" || o == "^" || o == "|") compute = VarTypeName(VarTypeBitResult(left, v));
        else compute = OpsComputing(o, left, v);
        all.push_back({OpsText(VAR_VOID, o + "=", t, v), compute});
      }
    }
  }
  return all;
}

Bool OpsIsPrimitiveKey(const std::string& key) {
  for (Int t = VAR_VOID; t <= VAR_DBL; t++)
    if (key.rfind(std::string(VarTypeName(t)) + " operator", 0) == 0) return true;
  return false;
}
} // namespace

// Each text the rules give is in the table, served by a handler that
// computes in the type of the rule table (shifts and bitwise operators: the
// result's type); and the table holds no other primitive-operator text.
TEST(PrimitiveOperatorsTest, TextsAndComputingTypesFollowTheRules) {
  std::vector<OpsExpected> expected = OpsExpectedTexts();
  std::set<std::string>    texts;
  for (const OpsExpected& e : expected) {
    EXPECT_TRUE(texts.insert(e.text).second) << "given twice: " << e.text;
    InstructionHandler h = FindScriptFunc(MVTest::P(e.text));
    if (!h) {
      ADD_FAILURE() << "no handler for \"" << e.text << "\"";
      continue;
    }
    const OperatorHandlerInfo* info = FindOperatorHandlerInfo(h);
    ASSERT_NE(info, nullptr) << e.text;
    if (!e.compute.empty()) {
      EXPECT_EQ(OperatorComputeName(info->compute), e.compute) << e.text;
    }
  }
  EXPECT_EQ(texts.size(), 2475u);
  for (Int i = 0; i < ScriptFuncTableElms; i++) {
    std::string key = ScriptFuncTable[i].signature;
    if (OpsIsPrimitiveKey(key)) {
      EXPECT_TRUE(texts.count(key)) << "a text no rule gives: " << key;
    }
  }
}

// Every integer "/" and "%", binary or compound, in a run of either
// configuration (both are guarded): a zero
// divisor fails the run with the machine at the instruction and nothing
// written; the most negative int by -1 does so only where the computation
// is signed 32-bit (an int dividend and an sbyte, short or int divisor).
TEST(PrimitiveOperatorsTest, IntegerDivisionFaultsFailTheGuardedRun) {
  struct Row {
    std::string text;
    Bool        compound;
    Int         left, right;
  };
  std::vector<Row> rows;
  for (const char* op : {"/", "%"})
    for (Int l : OPS_INTEGER)
      for (Int r : OPS_INTEGER) {
        rows.push_back({OpsText(op[0] == '/' ? VarTypeDivResult(l, r) : VarTypeModResult(l, r), op, l, r), false, l, r});
        rows.push_back({OpsText(VAR_VOID, std::string(op) + "=", l, r), true, l, r});
        if (l == VAR_BYTE) rows.push_back({OpsText(VAR_VOID, std::string(op) + "=", VAR_BOOL, r), true, VAR_BOOL, r});
      }
  for (const Row& r : rows)
    for (Bool debug : {false, true})
      for (Bool minusOne : {false, true}) {
        SCOPED_TRACE(r.text + (debug ? " (debug)" : " (release)"));
        CodeProgram p;
        MakeProgram(p, 1, debug);
        Asm a;
        if (r.compound) a.add(r.text, {Stack(0), Stack(16)});
        else a.add(r.text, {Stack(0), Stack(8), Stack(16)});
        a.into(p.functions[0], 32);
        p.environment.create(p);
        Byte* frame = p.environment.stack.data();
        ULong dividend = minusOne ? 0xFFFFFFFF80000000ull : 0x12345678ull, divisor = minusOne ? ~0ull : 0;
        std::memcpy(frame, "\x11\x22\x33\x44\x55\x66\x77\x88", 8);
        if (r.compound) std::memcpy(frame, &dividend, size_t(VarTypeSize(r.left)));
        else std::memcpy(frame + 8, &dividend, 8);
        std::memcpy(frame + 16, &divisor, 8);
        Byte before[32];
        std::memcpy(before, frame, 32);
        Bool faults = !minusOne || (r.left == VAR_INT && (r.right == VAR_SBYTE || r.right == VAR_SHORT || r.right == VAR_INT));
        EXPECT_EQ(p.environment.run(p.functions[0]), !faults) << (minusOne ? "most negative by -1" : "by zero");
        if (faults) {
          EXPECT_EQ(p.environment.ip, p.functions[0].codeStart()) << "the machine stays at the instruction";
          EXPECT_EQ(std::memcmp(before, frame, 32), 0) << "nothing written";
        }
      }
}

// A decided "&&" or "||" never addresses its right operand: a reference
// holding null there is not followed.
TEST(PrimitiveOperatorsTest, LogicalOperatorsSkipTheRightOperandWhenTheLeftDecides) {
  const Int storage[] = {VAR_BYTE, VAR_SHORT, VAR_INT, VAR_LONG, VAR_FLT, VAR_DBL};
  OperatorBench b;
  for (Bool isAnd : {true, false})
    for (Int l : storage)
      for (Int r : storage) {
        std::string text = OpsText(VAR_BOOL, isAnd ? "&&" : "||", l, r);
        SCOPED_TRACE(text);
        InstructionHandler h = FindScriptFunc(MVTest::P(text));
        ASSERT_NE(h, nullptr);
        b.set(h, {Stack(OPS_RESULT), Stack(OPS_FIRST), StackRef(OPS_SECOND)});
        b.canary();
        b.put(OPS_SECOND, 0, 8); // the reference: null
        ULong left = 0;           // false for "&&"; for "||" a true value of the left type
        if (!isAnd) left = l == VAR_FLT ? 0x3F800000ull : l == VAR_DBL ? 0x3FF0000000000000ull : 1;
        b.put(OPS_FIRST, left, VarTypeSize(l));
        EXPECT_EQ(b.perform(), 44);
        EXPECT_EQ(b.get(OPS_RESULT, 1), isAnd ? 0u : 1u);
      }
}

// A compound assignment whose value is its own target ("a += a") gives what
// it gives with the value in a place of its own.
TEST(PrimitiveOperatorsTest, CompoundAssignmentOfAPlaceToItself) {
  const ULong samples[] = {0, 1, 3, 0x80, 0xFF, 0x8000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x100000001,
                           0x8000000000000000, 0xFFFFFFFFFFFFFFFF, 0x3F800000, 0x4000000000000000};
  OperatorBench b;
  for (const char* op : {"+=", "-=", "*=", "/=", "%=", "<<=", ">>=", "&=", "^=", "|="})
    for (Int t : OPS_NUMERIC) {
      std::string text = OpsText(VAR_VOID, op, t, t);
      InstructionHandler h = FindScriptFunc(MVTest::P(text));
      if (VarTypeIsReal(t) && !h) continue; // no "%=" or shifts of reals
      ASSERT_NE(h, nullptr) << text;
      Int w = VarTypeSize(t);
      for (ULong v : samples) {
        SCOPED_TRACE(text + " with " + std::to_string(v));
        b.set(h, {Stack(OPS_RESULT), Stack(OPS_FIRST)});
        b.canary();
        b.put(OPS_RESULT, v, w);
        b.put(OPS_FIRST, v, w);
        Long separate = b.perform();
        ULong expected = b.get(OPS_RESULT, w);
        b.set(h, {Stack(OPS_RESULT), Stack(OPS_RESULT)});
        b.canary();
        b.put(OPS_RESULT, v, w);
        EXPECT_EQ(b.perform(), separate);
        if (separate > 0 && !(VarTypeIsReal(t) && OracleIsNan(expected, w == 4 ? 1 : 2))) {
          EXPECT_EQ(b.get(OPS_RESULT, w), expected);
        }
      }
    }
}
