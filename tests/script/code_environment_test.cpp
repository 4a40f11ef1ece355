#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "script_asm.h"

using namespace MV;
using namespace ScriptAsmTest;

namespace {
Int EnvStackInt(CodeProgram& p, Int offset) {
  Int v;
  std::memcpy(&v, p.environment.stack.data() + offset, 4);
  return v;
}

// Records the boxes shown while it lives.
struct BoxRecorder {
  std::vector<std::pair<std::string, std::string>> boxes;
  BoxRecorder() {
    Platform::SetMessageBoxSink([this](std::u16string_view caption, std::u16string_view text) {
      boxes.emplace_back(Platform::ToUtf8(caption), Platform::ToUtf8(text));
    });
  }
  ~BoxRecorder() { Platform::SetMessageBoxSink(nullptr); }
};

// Function 1 calls itself n - 1 times, n taken from its int parameter;
// function 0 calls it with n = depth and then marks stack offset 4.
void MakeRecursion(CodeProgram& p, Int frameSize, Int depth, Bool debug, Int extraFunctions = 0) {
  MakeProgram(p, 2 + extraFunctions, debug);
  Asm driver;
  driver.add("set const 4", {Stack(0), Imm(depth)});
  driver.add("call func", {Callee(1, 0)});
  driver.add("set const 4", {Stack(4), Imm(1)});
  driver.into(p.functions[0], frameSize, "void Main()");
  Asm rec;
  rec.add("bool operator<(int,int)", {Stack(8), Param(0), Imm(2)});
  Int exit = rec.add("goto cond 1", {Imm(0), Stack(8)});
  rec.add("int operator-(int,int)", {Stack(0), Param(0), Imm(1)});
  rec.add("call func", {Callee(1, 0)});
  rec.target(exit, rec.here());
  rec.into(p.functions[1], frameSize, "void Rec(int)");
  p.environment.create(p);
}

// Function k calls function k + 1, for k below `chain`; function `chain`
// ("big") needs a frame as large as the stack.
void MakeChain(CodeProgram& p, Int chain) {
  MakeProgram(p, chain + 1, false);
  for (Int k = 0; k < chain; k++) {
    Asm a;
    a.add("call func", {Callee(k + 1, 0)});
    a.into(p.functions[k], 8, (std::string("f") + std::to_string(k)).c_str());
  }
  Asm big;
  big.into(p.functions[chain], SCRIPT_STACK_SIZE, "big");
  p.environment.create(p);
}
} // namespace

TEST(CodeEnvironmentTest, CreateGivesAFreshMachine) {
  CodeProgram p;
  MakeProgram(p, 2, true);
  p.heap.setNum(24);
  Int global = 0;
  p.internAddress(&global);
  CodeEnvironment& e = p.environment;
  e.ip = e.frame = reinterpret_cast<Byte*>(&global); // left over from an earlier program
  e.create(p);
  EXPECT_EQ(e.stack.elms(), 1048576);
  EXPECT_EQ(e.ip, nullptr);
  EXPECT_EQ(e.end, nullptr);
  EXPECT_EQ(e.frame, nullptr);
  EXPECT_EQ(e.params, nullptr);
  EXPECT_EQ(e.object, nullptr);
  EXPECT_EQ(e.result, nullptr);
  EXPECT_EQ(e.func, nullptr);
  EXPECT_EQ(e.heap, p.heap.data());
  EXPECT_EQ(e.funcs, p.functions.data());
  EXPECT_EQ(e.funcCount, 2);
  EXPECT_EQ(e.addresses, p.addresses.data());
  EXPECT_EQ(e.addressCount, 1);
  EXPECT_TRUE(e.debug);
  EXPECT_EQ(e.callDepth, 0);
  // A debug stack reads 0xBAADF00D in every word not yet written.
  const Byte* s = e.stack.data();
  Int         wrong = 0;
  for (Int i = 0; i < e.stack.elms(); i += 4) wrong += s[i] != 0x0D || s[i + 1] != 0xF0 || s[i + 2] != 0xAD || s[i + 3] != 0xBA;
  EXPECT_EQ(wrong, 0);
  // Created again: the same block, filled again.
  e.stack[8] = 1;
  e.create(p);
  EXPECT_EQ(e.stack.data(), s);
  EXPECT_EQ(e.stack[8], 0x0D);
  e.del();
  EXPECT_EQ(e.stack.elms(), 0);
}

TEST(CodeEnvironmentTest, EmptyFunctionCompletesAtOnce) {
  CodeProgram p;
  MakeProgram(p, 1, false);
  p.environment.create(p);
  EXPECT_TRUE(p.environment.run(p.functions[0]));
  EXPECT_EQ(p.environment.callDepth, 0);
}

TEST(CodeEnvironmentTest, CallPassesParametersObjectAndResultAndReturnsAfterTheCall) {
  for (Bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    CodeProgram p;
    MakeProgram(p, 3, debug);
    // Caller (frame 64): calls the method with its parameter area at 16, the
    // object at 32 and the result at 40; then calls an empty function and
    // marks offset 0.
    Asm caller;
    Int call = caller.add("call method result", {Callee(1, 16), Stack(32), Stack(40)});
    caller.add("call func", {Callee(2, 0)});
    caller.add("set const 4", {Stack(0), Imm(7)});
    caller.into(p.functions[0], 64);
    // Callee: records its parameter base and object, returns its frame
    // offset 16 by reference.
    Asm callee;
    callee.add("set addr stack", {Imm(0), Param(0)});
    callee.add("set addr stack", {Imm(8), Operand(OPERAND_OBJECT, 0)});
    callee.add("set addr result", {Stack(16)});
    callee.into(p.functions[1], 24);
    p.environment.create(p);
    CodeEnvironment& e = p.environment;
    EXPECT_EQ(call, 0);
    ASSERT_TRUE(e.run(p.functions[0]));
    Byte* base = e.stack.data();
    Byte* recorded[3];
    std::memcpy(recorded, base + 64, 16);
    std::memcpy(recorded + 2, base + 40, 8);
    EXPECT_EQ(recorded[0], base + 16) << "parameter base";
    EXPECT_EQ(recorded[1], base + 32) << "method object";
    EXPECT_EQ(recorded[2], base + 64 + 16) << "the result slot received the callee's reference";
    EXPECT_EQ(EnvStackInt(p, 0), 7) << "execution went on after both calls";
    // The caller's registers are back.
    EXPECT_EQ(e.func, &p.functions[0]);
    EXPECT_EQ(e.frame, base);
    EXPECT_EQ(e.params, nullptr);
    EXPECT_EQ(e.object, nullptr);
    EXPECT_EQ(e.result, nullptr);
    EXPECT_EQ(e.callDepth, 0);
  }
}

TEST(CodeEnvironmentTest, RecursionTenThousandDeepWith64ByteFrames) {
  CodeProgram p;
  MakeRecursion(p, 64, 10000, false);
  EXPECT_TRUE(p.environment.run(p.functions[0]));
  EXPECT_EQ(EnvStackInt(p, 4), 1);
  EXPECT_EQ(p.environment.callDepth, 0);
  EXPECT_FALSE(p.environment.error.is());
}

TEST(CodeEnvironmentTest, RecursionWith128ByteFramesFailsAtTheCallThatCrossesTheStack) {
  const std::string overflow =
      "Not enough stack memory available to call function.\nFunction call depth: 8192\nTotal stack size: 1048576\n"
      "Stack memory required: 128\nStack memory available: 0";
  {
    SCOPED_TRACE("release: the text lists the call stack");
    BoxRecorder boxes;
    CodeProgram p;
    MakeRecursion(p, 128, 10000, false);
    EXPECT_FALSE(p.environment.run(p.functions[0]));
    std::string listing = overflow + "\nCall stack:\nvoid Rec(int)";
    for (Int i = 0; i < 16; i++) listing += "\nvoid Rec(int)";
    EXPECT_EQ(MVTest::Txt(p.environment.error), listing + "\n..");
    EXPECT_TRUE(boxes.boxes.empty());
  }
  {
    SCOPED_TRACE("debug: an error box");
    BoxRecorder boxes;
    CodeProgram p;
    MakeRecursion(p, 128, 10000, true);
    EXPECT_FALSE(p.environment.run(p.functions[0]));
    EXPECT_EQ(MVTest::Txt(p.environment.error), overflow);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].first, "Error");
    EXPECT_EQ(boxes.boxes[0].second, overflow);
    EXPECT_EQ(EnvStackInt(p, 4), Int(0xBAADF00D)) << "the marker is never reached";
  }
}

TEST(CodeEnvironmentTest, ACalleeFrameThatExactlyFillsTheStackFits) {
  for (Int extra : {0, 8}) {
    SCOPED_TRACE(extra);
    CodeProgram p;
    MakeProgram(p, 2, false);
    Asm caller;
    caller.add("call func", {Callee(1, 0)});
    caller.into(p.functions[0], 64);
    Asm callee;
    callee.add("set const 8", {Stack(SCRIPT_STACK_SIZE - 64 - 8), Imm(-1)}); // the last 8 bytes
    callee.into(p.functions[1], SCRIPT_STACK_SIZE - 64 + extra);
    p.environment.create(p);
    EXPECT_EQ(p.environment.run(p.functions[0]), extra == 0);
    if (extra) {
      EXPECT_NE(MVTest::Txt(p.environment.error).find("\nStack memory required: 1048520\nStack memory available: 1048512\n"),
                std::string::npos);
    }
  }
}

TEST(CodeEnvironmentTest, OverflowListsSixteenSavedFramesThenDots) {
  struct Row {
    Int         chain;
    std::string names;
  } rows[] = {
      {20, "\nbig\nf19\nf18\nf17\nf16\nf15\nf14\nf13\nf12\nf11\nf10\nf9\nf8\nf7\nf6\nf5\nf4\n.."},
      {16, "\nbig\nf15\nf14\nf13\nf12\nf11\nf10\nf9\nf8\nf7\nf6\nf5\nf4\nf3\nf2\nf1\nf0\n.."},
      {3, "\nbig\nf2\nf1\nf0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.chain);
    CodeProgram p;
    MakeChain(p, r.chain);
    EXPECT_FALSE(p.environment.run(p.functions[0]));
    std::string text = MVTest::Txt(p.environment.error);
    std::string depth = "Function call depth: " + std::to_string(r.chain) + "\n";
    EXPECT_NE(text.find(depth), std::string::npos) << text;
    size_t list = text.find("\nCall stack:");
    ASSERT_NE(list, std::string::npos) << text;
    EXPECT_EQ(text.substr(list + 12), r.names);
  }
}

TEST(CodeEnvironmentTest, AFrameLargerThanTheStackFailsTheRunWithoutEndingTheProgram) {
  CodeProgram p;
  MakeProgram(p, 2, false);
  Asm a;
  a.add("set const 4", {Stack(0), Imm(5)});
  a.into(p.functions[0], SCRIPT_STACK_SIZE + 8);
  a.into(p.functions[1], SCRIPT_STACK_SIZE);
  p.environment.create(p);
  EXPECT_FALSE(p.environment.run(p.functions[0]));
  EXPECT_EQ(MVTest::Txt(p.environment.error), "Function requires too big stack size");
  EXPECT_TRUE(p.environment.run(p.functions[1])) << "a frame of exactly the stack runs";
  EXPECT_FALSE(p.environment.error.is());
  EXPECT_EQ(EnvStackInt(p, 0), 5);
}

TEST(CodeEnvironmentTest, ARunAfterAFailedOneStartsWithAnEmptyCallStack) {
  CodeProgram p;
  MakeRecursion(p, 128, 10000, false, 1);
  Asm mark;
  mark.add("set const 4", {Stack(4), Imm(9)});
  mark.into(p.functions[2], 8);
  std::memset(p.environment.stack.data(), 0, 8);
  EXPECT_FALSE(p.environment.run(p.functions[0]));
  EXPECT_EQ(p.environment.callDepth, 8192) << "the failed run left its call stack";
  // Had the abandoned frames been resumed when this code ends, the driver
  // would go on and overwrite the mark with its own.
  EXPECT_TRUE(p.environment.run(p.functions[2]));
  EXPECT_EQ(p.environment.callDepth, 0);
  EXPECT_EQ(EnvStackInt(p, 4), 9);
}

TEST(CodeEnvironmentTest, EmptyFramesCannotRecurseWithoutBound) {
  // A function with an empty frame that calls itself never exhausts the
  // stack by its frames; the call stack's depth ends it like an overflow.
  CodeProgram p;
  MakeProgram(p, 1, false);
  Asm a;
  a.add("call func", {Callee(0, 0)});
  a.into(p.functions[0], 0, "void Loop()");
  p.environment.create(p);
  EXPECT_FALSE(p.environment.run(p.functions[0]));
  EXPECT_NE(MVTest::Txt(p.environment.error).find("Function call depth: 131073\n"), std::string::npos);
}

TEST(CodeEnvironmentTest, ACallOutsideTheProgramFailsTheRun) {
  for (Bool debug : {false, true}) {
    CodeProgram p;
    MakeProgram(p, 1, debug);
    Asm a;
    a.add("call func", {Callee(1, 0)});
    a.add("call func", {Callee(-1, 0)});
    a.into(p.functions[0], 8);
    p.environment.create(p);
    EXPECT_FALSE(p.environment.run(p.functions[0])) << debug;
  }
}

// The decoded form is kept from run to run and follows the code: a callee
// rewritten in place (same size, another operator) or grown into a new
// buffer runs as it now stands, and so does a frame size changed alone.
TEST(CodeEnvironmentTest, RunsFollowCodeChangedBetweenThem) {
  CodeProgram p;
  MakeProgram(p, 2, false);
  Asm caller;
  caller.add("call func", {Callee(1, 0)});
  caller.into(p.functions[0], 16);
  auto callee = [&](CChar8* op, Bool grow) {
    Asm a;
    a.add(op, {Param(0), Imm(10), Imm(1)});
    if (grow) a.add("int operator+(int,int)", {Param(0), Param(0), Imm(100)});
    a.into(p.functions[1], 8);
  };
  callee("int operator-(int,int)", false);
  p.environment.create(p);
  ASSERT_TRUE(p.environment.run(p.functions[0]));
  EXPECT_EQ(EnvStackInt(p, 0), 9);
  ASSERT_TRUE(p.environment.run(p.functions[0]));
  EXPECT_EQ(EnvStackInt(p, 0), 9) << "run again unchanged";
  Byte* before = p.functions[1].codeStart();
  callee("int operator+(int,int)", false);
  ASSERT_EQ(p.functions[1].codeStart(), before) << "rewritten in place";
  ASSERT_TRUE(p.environment.run(p.functions[0]));
  EXPECT_EQ(EnvStackInt(p, 0), 11);
  callee("int operator*(int,int)", true);
  ASSERT_TRUE(p.environment.run(p.functions[0]));
  EXPECT_EQ(EnvStackInt(p, 0), 110);
  // A frame too small for what the caller's call writes past it: the run
  // that follows must see the new size.
  p.functions[0].frameSize = SCRIPT_STACK_SIZE;
  EXPECT_FALSE(p.environment.run(p.functions[0]));
}

// A function is decoded when a run first reaches it: a run that never calls
// it leaves it undecoded, and a later run's call decodes and links it from a
// caller decoded before, both in one run and over several.
TEST(CodeEnvironmentTest, FunctionsAreDecodedWhenARunFirstReachesThem) {
  CodeProgram p;
  MakeProgram(p, 3, false);
  Asm caller;
  caller.add("call func", {Callee(1, 0)});
  caller.add("call func", {Callee(1, 0)});
  caller.into(p.functions[0], 16);
  Asm callee;
  callee.add("int operator+(int,int)", {Param(0), Param(0), Imm(3)});
  callee.into(p.functions[1], 8);
  Asm other;
  other.add("set const 4", {Stack(4), Imm(5)});
  other.into(p.functions[2], 8);
  p.environment.create(p);
  CodeEnvironment& e = p.environment;

  ASSERT_TRUE(e.run(p.functions[2]));
  EXPECT_EQ(EnvStackInt(p, 4), 5);
  ASSERT_EQ(e.fast.elms(), 3);
  EXPECT_EQ(e.fast[0].ops.elms(), 0) << "not reached";
  EXPECT_EQ(e.fast[1].ops.elms(), 0) << "not reached";
  EXPECT_GT(e.fast[2].ops.elms(), 0);

  std::memset(e.stack.data(), 0, 4);
  ASSERT_TRUE(e.run(p.functions[0]));
  EXPECT_EQ(EnvStackInt(p, 0), 6) << "both calls ran the callee";
  EXPECT_GT(e.fast[1].ops.elms(), 0);
  ASSERT_TRUE(e.run(p.functions[0]));
  EXPECT_EQ(EnvStackInt(p, 0), 12) << "linked calls in a later run";

  // The callee changed: dropped, decoded again when the next call reaches it.
  Asm changed;
  changed.add("int operator*(int,int)", {Param(0), Param(0), Imm(2)});
  changed.into(p.functions[1], 8);
  ASSERT_TRUE(e.run(p.functions[2]));
  EXPECT_EQ(e.fast[1].ops.elms(), 0) << "dropped, not reached";
  ASSERT_TRUE(e.run(p.functions[0]));
  EXPECT_EQ(EnvStackInt(p, 0), 48);
}
