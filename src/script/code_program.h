// One compiled project: the global heap, the compiled functions (0 "global
// var init", 1 "global var shut", then the script's functions in compile
// order), the engine addresses its code refers to, and the machine.
#pragma once
#include "base/memc.h"
#include "base/mems.h"
#include "script/code_environment.h"
#include "script/code_func.h"

namespace MV {
struct ClassMemberLists;
struct CompileMessage;
struct CompilerContext;
struct DeclarationCheck;

// The most bytes of constants, literals, global and static variables a
// program may lay out; a larger heap fails the build.
constexpr Int SCRIPT_HEAP_LIMIT = 256 << 20;

struct CodeProgram {
  Bool           debug = false;  // compiled in the Debug configuration
  Int            heapSize = 0;   // bytes of the heap, grown while laying it out
  Int            heapVariables = 0; // globals and static members the build laid out in the heap
  Mems<Byte>     heap;           // constants, literals, global and static variables
  Memc<CodeFunc> functions;
  // Every distinct engine address (a global, or a member inside one) that
  // an OPERAND_ADDRESS or OPERAND_ADDRESS_REF operand names, by index.
  Mems<Ptr>       addresses;
  CodeEnvironment environment;

  CodeProgram() {}
  CodeProgram(const CodeProgram&) = delete;
  CodeProgram& operator=(const CodeProgram&) = delete;
  ~CodeProgram() { del(); }

  // The index of an engine address in `addresses`, added on first use.
  Int internAddress(Ptr address);
  // Frees the environment, the functions (through CodeFunc::del), the
  // addresses and the heap.
  CodeProgram& del();

  // The whole-program build (script/compiler/program_build.cpp): every
  // global laid out in the heap, every function with a body of the
  // project's sources compiled, the global initialisation and shut-down
  // compiled, calls checked, then (without an error message) the heap
  // filled and the machine created. True when the machine is ready.
  Bool compile(Memc<CompileMessage>& msgs);
  // Empties the program and clears what earlier builds left in the
  // symbols: index fields, parsed bodies and the locals they declared.
  CodeProgram& reset();
  // reset, its walk of the cache also showing each symbol to lists and
  // check (either may be null). False when symbols went after the walk (a
  // body's locals), which voids those visits.
  Bool reset(ClassMemberLists* lists, DeclarationCheck* check);
  // Fills "global var init" (at initIndex) and "global var shut" (the next
  // one) from the project's global variables, initialised in dependency
  // order and destroyed in reverse (script/compiler/body_build.cpp).
  // Nothing without both indexes.
  void compileGlobalVars(Int initIndex, Memc<CompileMessage>& msgs, CompilerContext& ctx);
  // One walk of every function's code, from the last: CodeFunc::linkCalls's
  // messages go to msgs, and CodeFunc::relocate's, as they will be against
  // a heap of heapSize bytes, to operandMsgs
  // (script/compiler/link_relocate.cpp).
  void checkCode(Memc<CompileMessage>& msgs, Memc<CompileMessage>& operandMsgs) const;
};
} // namespace MV
