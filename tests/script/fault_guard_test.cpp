#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

#include "script_asm.h"

using namespace MV;
using namespace ScriptAsmTest;

namespace {
// Function 0 calls function 2, which faults with `fault`; function 1 marks
// stack offset 4 with 9.
void MakeFaultingProgram(CodeProgram& p, Bool debug, const Asm& fault) {
  MakeProgram(p, 3, debug);
  Asm caller;
  caller.add("call func", {Callee(2, 0)});
  caller.into(p.functions[0], 16);
  Asm mark;
  mark.add("set const 4", {Stack(4), Imm(9)});
  mark.into(p.functions[1], 8);
  fault.into(p.functions[2], 32);
  p.environment.create(p);
}

Asm DivisionByZero() {
  Asm a;
  a.add("set addr stack", {Imm(0), Stack(16)});
  a.add("set addr stack", {Imm(8), Stack(24)});
  a.add("ptr diff", {Stack(16), Stack(0), Stack(8), Imm(0)});
  return a;
}

// Reads through a null pointer (the reference at offset 8 holds null).
Asm NullRead() {
  Asm a;
  a.add("set const 8", {Stack(8), Imm(0)});
  a.add("indirection", {Stack(16), StackRef(8)});
  return a;
}

// Writes through a stray pointer.
Asm StrayWrite() {
  Asm a;
  a.add("set const 8", {Stack(8), Imm(0x10)});
  a.add("set addr stack", {Imm(16), Stack(0)});
  a.add("address of", {StackRef(8), Stack(0)});
  return a;
}

// Writes an array element through a null base (a pointer local holding
// null): the element's address is computed, the write through it faults.
Asm NullElementWrite() {
  Asm a;
  a.add("set const 8", {Stack(8), Imm(0)});
  a.add("set const 4", {Stack(16), Imm(5)});
  a.add("offset 4s", {StackRef(24), StackRef(8), Stack(16), Imm(1)});
  a.add("void operator=(bool,bool)", {StackRef(24), Imm(1)});
  return a;
}

// Reads a bool through a reference slot holding null.
Asm NullElementRead() {
  Asm a;
  a.add("set const 8", {Stack(8), Imm(0)});
  a.add("bool operator!(byte)", {Stack(16), StackRef(8)});
  return a;
}

// An engine binding on a stray object (a reference local holding a stray
// address; a null one would stop the sanitizers' check of the method's
// object before the read).
Asm StrayBoundObject() {
  Asm a;
  a.add("set const 8", {Stack(8), Imm(0x10)});
  a.add("Flt MV.Vec2.length()const", {Stack(16), StackRef(8)});
  return a;
}

// An engine binding returning a reference, its result slot a member of a
// method object that is null (so the slot lies at a stray address).
Asm NullBoundResultSlot() {
  Asm a;
  a.add("set const 8", {Stack(8), Imm(0)});
  a.add("MV.Vec2& MV.Vec2.operator*=(Flt)", {Operand(OPERAND_OBJECT_REF, 16), Stack(16), Stack(24)});
  return a;
}

Bool SameAction(int sig, const struct sigaction& a) {
  struct sigaction now;
  sigaction(sig, nullptr, &now);
  return now.sa_flags == a.sa_flags && (a.sa_flags & SA_SIGINFO ? now.sa_sigaction == a.sa_sigaction : now.sa_handler == a.sa_handler);
}
} // namespace

TEST(FaultGuardTest, DivisionByZeroFailsTheRunInBothConfigurations) {
  for (Bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    CodeProgram p;
    MakeFaultingProgram(p, debug, DivisionByZero());
    EXPECT_FALSE(p.environment.run(p.functions[0]));
    EXPECT_EQ(p.environment.callDepth, 1) << "left where it faulted";
    EXPECT_EQ(p.environment.func, &p.functions[2]);
    EXPECT_EQ(p.environment.ip, p.functions[2].codeStart() + 64) << "at the faulting instruction";
    // The next top-level run starts afresh and completes.
    EXPECT_TRUE(p.environment.run(p.functions[1]));
    EXPECT_EQ(p.environment.callDepth, 0);
    EXPECT_EQ(std::memcmp(p.environment.stack.data() + 4, "\x09\0\0\0", 4), 0);
  }
}

TEST(FaultGuardTest, MemoryFaultsEndTheRunAndTheProcessGoesOn) {
  struct Row {
    const char* what;
    Asm         code;
    Int         faultAt;
  } rows[] = {{"null read", NullRead(), 32},
               {"stray write", StrayWrite(), 64},
               {"element write through null", NullElementWrite(), 120},
               {"element read through null", NullElementRead(), 32},
               {"binding on a stray object", StrayBoundObject(), 32},
               {"binding's result slot through a null object", NullBoundResultSlot(), 32}};
  for (Bool debug : {true, false})
    for (Bool predecoded : {true, false}) // the machine's decoded form and its canonical loop alike
      for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + (debug ? " (debug)" : " (release)") +
                     (predecoded ? " decoded" : " canonical"));
        CodeProgram p;
        MakeFaultingProgram(p, debug, r.code);
        p.environment.predecoded = predecoded;
        for (Int round = 0; round < 2; round++) { // the guard is ready again after a fault
          EXPECT_FALSE(p.environment.run(p.functions[0]));
          EXPECT_EQ(p.environment.ip, p.functions[2].codeStart() + r.faultAt);
          EXPECT_TRUE(p.environment.run(p.functions[1]));
          EXPECT_EQ(p.environment.callDepth, 0);
        }
      }
}

// The operators the machine runs inline on decoded operands fault through
// the registers of a call: a method's null object, and the null result of a
// call that gave none (the assignment before the end runs as a return).
// Either way the run stops with ip at the faulting instruction of the
// callee, in the decoded form as in the canonical loop.
TEST(FaultGuardTest, ADecodedOperatorFaultingThroughTheCallsRegistersStopsAtItself) {
  struct Row {
    const char* what;
    const char* call;
    const char* op;
    CodeOperand place, value;
  } rows[] = {
      {"null object", "call method", "int operator+(int,int)", Stack(0), Operand(OPERAND_OBJECT, 4)},
      {"null result", "call func", "void operator=(int,int)", Result(), Stack(4)},
  };
  for (const Row& r : rows)
    for (Bool predecoded : {true, false}) {
      SCOPED_TRACE(std::string(r.what) + (predecoded ? " (decoded)" : " (canonical)"));
      CodeProgram p;
      MakeProgram(p, 2, false);
      Asm caller;
      caller.add("set const 8", {Stack(8), Imm(0)});
      if (std::string(r.call) == "call method") caller.add(r.call, {Callee(1, 0), StackRef(8)});
      else caller.add(r.call, {Callee(1, 0)});
      caller.into(p.functions[0], 16);
      Asm callee;
      callee.add("set const 4", {Stack(4), Imm(1)});
      Int at = callee.here();
      if (std::string(r.op) == "int operator+(int,int)") callee.add(r.op, {r.place, r.value, Imm(1)});
      else callee.add(r.op, {r.place, r.value});
      callee.into(p.functions[1], 8);
      p.environment.create(p);
      p.environment.predecoded = predecoded;
      EXPECT_FALSE(p.environment.run(p.functions[0]));
      EXPECT_EQ(p.environment.callDepth, 1);
      EXPECT_EQ(p.environment.func, &p.functions[1]);
      EXPECT_EQ(p.environment.ip, p.functions[1].codeStart() + at);
    }
}

TEST(FaultGuardTest, TheSignalHandlersAreOursOnlyWhileAGuardedRunLasts) {
  struct sigaction before[3];
  const int        signals[3] = {SIGSEGV, SIGBUS, SIGFPE};
  for (int i = 0; i < 3; i++) sigaction(signals[i], nullptr, &before[i]);
  stack_t altBefore;
  sigaltstack(nullptr, &altBefore);

  CodeProgram p;
  MakeFaultingProgram(p, true, NullRead());
  EXPECT_FALSE(p.environment.run(p.functions[0]));
  EXPECT_TRUE(p.environment.run(p.functions[1]));

  for (int i = 0; i < 3; i++) EXPECT_TRUE(SameAction(signals[i], before[i])) << signals[i];
  stack_t altAfter;
  sigaltstack(nullptr, &altAfter);
  EXPECT_EQ(altAfter.ss_sp, altBefore.ss_sp);
  EXPECT_EQ(altAfter.ss_flags, altBefore.ss_flags);
}
