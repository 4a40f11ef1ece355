#include "script/code_environment.h"

#include <cassert>
#include <string_view>

#include "base/bytes.h"
#include "platform/message_box.h"
#include "script/code_program.h"
#include "script/script_fault.h"
#include "script/script_table.h"

namespace MV {
void CodeEnvironment::create(CodeProgram& program) {
  callDepth = 0;
  if (calls.elms() < SCRIPT_CALL_FRAMES_RESERVED) calls.setNum(SCRIPT_CALL_FRAMES_RESERVED);
  ip = end = frame = params = object = result = heap = code = null;
  fast.del();
  fastAddresses.del();
  fastHeap = null;
  fastHeapSize = -1;
  fastLinked = false;
  lastOp = null;
  func = null;
  debug = false;
  error.clear();
  // A stack of the size is kept: a new block holds no defined bytes either,
  // and a debug program's is filled below.
  stack.setNum(SCRIPT_STACK_SIZE);
  heap = program.heap.data();
  heapSize = program.heap.elms();
  debug = program.debug;
  funcs = program.functions.data();
  funcCount = program.functions.elms();
  addresses = program.addresses.data();
  addressCount = program.addresses.elms();
  if (debug) FillMemPattern(stack.data(), stack.elms(), SCRIPT_STACK_PATTERN);
}

void CodeEnvironment::del() {
  stack.del();
  calls.del();
  fast.del();
  fastAddresses.del();
  fastHeap = null;
  fastHeapSize = -1;
  fastLinked = false;
  callDepth = 0;
}

void CodeEnvironment::growCalls() {
  calls.setNum(calls.elms() < SCRIPT_CALL_FRAMES_RESERVED ? SCRIPT_CALL_FRAMES_RESERVED : calls.elms() * 2); // keeps the frames
}

Bool CodeEnvironment::run(CodeFunc& f) {
  error.clear();
  executed = 0;
  // A run that failed left its call stack behind; nothing of it may be
  // resumed by this one.
  callDepth = 0;
  if (f.frameSize > stack.elms()) {
    error = "Function requires too big stack size";
    return false;
  }
  func = &f;
  frame = stack.data();
  code = f.codeStart();
  ip = code;
  end = f.codeEnd();
  lastOp = null;
  if (predecoded) DecodeProgram(*this);
  // Guarded in both configurations: a stray pointer of a script must not end
  // the editor, and the guard costs a few system calls per top-level run.
  return runGuarded();
}

void CodeEnvironment::executeCanonical() {
  const InstructionHandler* handlers = ScriptHandlers;
  // One step: the registers stay at the instruction being performed, so a
  // fault leaves them there.
  auto step = [&](Byte* at) {
    ip = at;
#ifdef MV_SCRIPT_COUNT
    executed++;
#endif
    CodeInstruction& ins = *reinterpret_cast<CodeInstruction*>(at);
    assert(ins.handler < UInt(ScriptHandlerElms) && "handler id outside the table");
    return handlers[ins.handler](ins, *this);
  };
  for (;;) {
    // Four steps a round: fewer taken branches per instruction, and four
    // call sites for the predictor to tell the handlers' order by.
    Byte* next = ip;
    while (next < end) {
      next = step(next);
      if (next >= end) break;
      next = step(next);
      if (next >= end) break;
      next = step(next);
      if (next >= end) break;
      next = step(next);
    }
    ip = next;
    if (!callDepth) return;
    restoreCaller();
  }
}

void CodeEnvironment::stackOverflow(const CodeFunc& callee, Long available) {
  Str text = Str("Not enough stack memory available to call function.\nFunction call depth: ") + callDepth +
             "\nTotal stack size: " + stack.elms() + "\nStack memory required: " + callee.frameSize +
             "\nStack memory available: " + I64(available);
  if (debug) {
    Platform::MessageBox(u"Error", std::u16string_view(text(), size_t(text.length())), 0);
  } else {
    text += "\nCall stack:";
    text += "\n";
    text += callee.name;
    for (Int i = callDepth - 1, listed = 0; i >= 0; i--) {
      text += "\n";
      if (calls[i].func) text += calls[i].func->name;
      if (++listed == SCRIPT_CALL_STACK_LISTED) {
        text += "\n..";
        break;
      }
    }
  }
  error = text;
  ThrowScriptFault("stack overflow");
}
} // namespace MV
