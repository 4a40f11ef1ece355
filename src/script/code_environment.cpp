#include "script/code_environment.h"

#include <cassert>
#include <string_view>

#include "base/bytes.h"
#include "platform/message_box.h"
#include "script/code_program.h"
#include "script/script_fault.h"
#include "script/script_table.h"

namespace MV {
namespace {
// Every activation takes at least this much of the stack, also one whose
// frame is empty: a chain of empty frames ends like any overflow instead
// of growing the call stack without bound.
constexpr Int MIN_ACTIVATION = 8;
} // namespace

void CodeEnvironment::create(CodeProgram& program) {
  stack.del();
  calls.clear();
  ip = end = frame = params = object = result = heap = code = null;
  func = null;
  debug = false;
  error.clear();
  stack.setNum(SCRIPT_STACK_SIZE);
  heap = program.heap.data();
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
}

CodeFunc& CodeEnvironment::function(Int index) const {
  if (UInt(index) >= UInt(funcCount)) ThrowScriptFault("call of a function outside the program");
  return funcs[index];
}

Bool CodeEnvironment::run(CodeFunc& f) {
  error.clear();
  // A run that failed left its call stack behind; nothing of it may be
  // resumed by this one.
  calls.clear();
  if (f.frameSize > stack.elms()) {
    error = "Function requires too big stack size";
    return false;
  }
  func = &f;
  frame = stack.data();
  code = f.codeStart();
  ip = code;
  end = f.codeEnd();
  if (debug) return runGuarded();
  try {
    execute();
  } catch (const ScriptFault&) {
    return false;
  }
  return true;
}

void CodeEnvironment::execute() {
  const InstructionHandler* handlers = ScriptHandlers;
  for (;;) {
    Byte* next = ip;
    while (next < end) {
      ip = next; // a fault leaves the registers at its instruction
      CodeInstruction& ins = *reinterpret_cast<CodeInstruction*>(next);
      assert(ins.handler < UInt(ScriptHandlerElms) && "handler id outside the table");
      next = handlers[ins.handler](ins, *this);
    }
    ip = next;
    if (!calls.elms()) return;
    restoreCaller();
  }
}

void CodeEnvironment::restoreCaller() {
  const CallFrame& c = calls.last();
  func = c.func;
  ip = c.ip;
  code = func->codeStart();
  end = func->codeEnd();
  frame -= func->frameSize;
  params = c.params;
  object = c.object;
  result = c.result;
  calls.removeLast();
}

Byte* CodeEnvironment::call(CodeFunc& callee, Int paramOffset, Ptr obj, Ptr res) {
  CallFrame& c = calls.New();
  c.func = func;
  c.ip = ip;
  c.params = params;
  c.object = object;
  c.result = result;
  Byte* callerFrame = frame;
  Byte* calleeFrame = AddressPlus(callerFrame, func->frameSize);
  Long  available = Long(UIntPtr(stack.data()) + UIntPtr(stack.elms()) - UIntPtr(calleeFrame));
  if (callee.frameSize > available || Long(calls.elms()) * MIN_ACTIVATION > stack.elms())
    stackOverflow(callee, available);
  params = AddressPlus(callerFrame, paramOffset);
  frame = calleeFrame;
  func = &callee;
  code = callee.codeStart();
  ip = code;
  end = callee.codeEnd();
  object = static_cast<Byte*>(obj);
  result = static_cast<Byte*>(res);
  return ip;
}

void CodeEnvironment::stackOverflow(const CodeFunc& callee, Long available) {
  Str text = Str("Not enough stack memory available to call function.\nFunction call depth: ") + calls.elms() +
             "\nTotal stack size: " + stack.elms() + "\nStack memory required: " + callee.frameSize +
             "\nStack memory available: " + I64(available);
  if (debug) {
    Platform::MessageBox(u"Error", std::u16string_view(text(), size_t(text.length())), 0);
  } else {
    text += "\nCall stack:";
    text += "\n";
    text += callee.name;
    for (Int i = calls.elms() - 1, listed = 0; i >= 0; i--) {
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
