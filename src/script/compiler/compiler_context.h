// CompilerContext: what every function's compiler of one whole-program
// build shares: the constants laid out in the program's global heap (equal
// bytes interned once) and the initial bytes of global variables known at
// compile time. Nothing is written into the heap while compiling, because
// the heap is made only after every function has compiled: the context
// keeps the bytes with their heap offsets, and fillHeap copies them in.
//
// Every heap offset handed out comes from the program's running heap size,
// which grows at once to the end of the new block, so constants, globals
// and static locals never overlap.
#pragma once
#include <unordered_map>

#include "base/memc.h"
#include "base/mems.h"
#include "edit/code/command.h"
#include "edit/code/compiler.h"
#include "edit/code/expression.h"
#include "edit/code/symbol_ptr.h"

namespace MV {
struct CodeProgram;
struct Compiler;
struct Symbol;

struct HeapEntry {
  Int dataOffset = 0; // first byte in CompilerContext::bytes
  Int heapOffset = 0; // where the bytes go in the program's heap
  Int length = 0;     // above 0
};

struct CompilerContext {
  // A global whose initialiser assigns a known constant gets the value as
  // initial heap data instead of code; the build sets it before compiling.
  Bool            foldGlobalConstants = false;
  Memc<HeapEntry> initialData; // in the order recorded
  Memc<Byte>      bytes;       // of every constant and every piece of initial data, back to back
  CodeProgram&    program;     // whose heap size grows

  explicit CompilerContext(CodeProgram& program);
  ~CompilerContext();
  CompilerContext(const CompilerContext&) = delete;
  CompilerContext& operator=(const CompilerContext&) = delete;

  // The heap offset of the constant with these bytes: the one already
  // interned, else a new block aligned (AlignOffset) at the end of the heap.
  // 0, and nothing done, for null data or a length of 0 or less.
  Int heapConst(CPtr data, Int length, Int alignment);
  // Records that the heap bytes at heapOffset start with these bytes (the
  // space belongs to a global laid out already). Nothing for null data or a
  // length of 0 or less. Entries are not merged: of two covering the same
  // bytes the earlier one wins, as fillHeap copies from the end.
  void heapData(Int heapOffset, CPtr data, Int length);

  // Every interned constant, ordered by its bytes compared as unsigned
  // values over the shorter length, a prefix before the longer entry.
  const Memc<HeapEntry>& constants() const;
  // What the build does once every function has compiled: the constants
  // and then the initial data, each list from its last entry to its first,
  // copied into the heap. Entries that do not fit in size are skipped.
  void fillHeap(Byte* heap, Int size) const;

  // The place of a script function in the program's function list, which
  // call instructions name: the index the build gave it (its frameOffset),
  // else the next free one, given now (0 and 1 are the global
  // initialisation and shut-down). Functions given an index here are kept
  // in `calledFuncs` in index order, for the build to compile into place.
  Int             funcIndex(Symbol& func);
  Memc<SymbolPtr> calledFuncs;
  Int             nextFuncIndex = 2;

  // The working lists of one function's emission (its code, the places of
  // its labels, its jumps, the nodes of a returned value), handed from one
  // function to the next so that their blocks are made once a build;
  // `emitting` while a function holds them. They hold nothing between
  // functions.
  Memc<Byte>       emitCode;
  Memc<Int>        emitLabels, emitJumps;
  Memc<Expression> emitNodes;
  Bool             emitting = false;
  // The same for a function body's statements (as parsed and lowered) and
  // its compiler's locals; `compilingBody` while a function holds them.
  Memc<Command>    bodyCommands, bodyFlat;
  Memc<Local>      bodyLocals;
  Bool             compilingBody = false;

  // The values of enum elements worked out during this build, by element.
  Bool findEnumValue(const Symbol* element, Long& value) const;
  void setEnumValue(const Symbol* element, Long value);

 private:
  struct Slot {
    Int  entry = -1; // index into _interned; -1 empty
    UInt hash = 0;
  };
  Memc<HeapEntry>         _interned; // in the order interned
  Mems<Slot>              _table;    // open addressing over _interned, a power of two
  mutable Memc<HeapEntry> _sorted;   // _interned in constant order, redone when it grew
  std::unordered_map<const Symbol*, Long> _enumValues;

  Int  findSlot(const Byte* data, Int length, UInt hash) const;
  void growTable();
};

// The compiler's access to the heap: its context's heapConst and heapData.
// A compiler without a context reports "CompilerContext not set" (at its
// source, without a token); heapConst then gives 0 and heapData records
// nothing.
Int  HeapConst(Compiler& c, CPtr data, Int length, Int alignment);
void HeapData(Compiler& c, Int heapOffset, CPtr data, Int length);
// A fresh slot of the program's heap for a variable (a function's static
// local), aligned; -1 without a context (reported as above).
Int  HeapSlot(Compiler& c, Int length, Int alignment);
// A block at the end of a layout (the heap, a frame): its offset, the size
// grown past it. Sizes that would pass the largest Int stay there instead of
// wrapping, for the limits checked later.
Int  GrowLayout(Int& size, Int length, Int alignment);
} // namespace MV
