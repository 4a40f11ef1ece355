// One compiled function: its frame size, its instruction buffer and its
// signature text (used only in error texts).
//
// compile, linkCalls and relocate are steps of the whole-program build:
// compile in script/compiler/body_build.cpp, the other two in
// script/compiler/link_relocate.cpp.
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "base/str.h"

namespace MV {
struct CodeProgram;
struct CompileMessage;
struct CompilerContext;
struct Symbol;

struct CodeFunc {
  Int        frameSize = 0; // bytes of stack per activation; a multiple of 8
  Mems<Byte> code;          // instructions back to back
  Str8       name;          // "global var init", "global var shut" or the signature text

  CodeFunc& del(); // frees the name and the code

  // Fills this function from func: parameter offsets (in each parameter's
  // frameOffset), the body lowered and emitted, the frame size rounded up
  // to a multiple of 8, the name its signature text. A function without a
  // declaring source stays empty.
  void compile(Symbol& func, Memc<CompileMessage>& msgs, CompilerContext& ctx);
  // Checks that every call instruction names a function of the program
  // (operand 0's offset: its index in the program's list; offset2, the
  // parameter area, stays). Errors without a position otherwise.
  void linkCalls(Memc<CompileMessage>& msgs, const CodeProgram& program);
  // Once the heap exists: heap operands stay heap-relative (the machine's
  // heap register supplies the base, so the buffers may move), so this only
  // checks that every operand has a known kind, that heap operands lie in
  // the heap and engine addresses in the program's table.
  void relocate(Memc<CompileMessage>& msgs, const CodeProgram& program);

  Byte* codeStart() const { return code.data(); }
  Byte* codeEnd() const { return code.data() + code.elms(); }
};
} // namespace MV
