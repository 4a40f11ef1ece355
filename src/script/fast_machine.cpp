// The pre-decoded form (fast_code.h): decoding a program, and the run loop
// over it with one label per kind (threaded dispatch through computed
// goto), falling back to the canonical handlers for everything not decoded.
//
// Index:
//   FastAt           addressing of re-encoded operands
//   decoding         the handler table, DecodeProgram
//   the run loop     CodeEnvironment::execute
#include <algorithm>
#include <cassert>
#include <cstring>
#include <unordered_map>

#include "script/arith_operators.h"
#include "script/assign_operators.h"
#include "script/bindings/bind_table.h"
#include "script/code_environment.h"
#include "script/compare_operators.h"
#include "script/fast_code.h"
#include "script/named_instructions.h"
#include "script/script_fault.h"
#include "script/script_table.h"
#include "script/unary_operators.h"

namespace MV {
namespace {
// --- FastAt ----------------------------------------------------------------------
// A re-encoded operand: kind is the byte offset in the machine of the
// register it is relative to, offset and offset2 one 64-bit addend (a
// frame offset, or an absolute address against the null register), so
// that an address costs no test of the kind.
[[gnu::always_inline]] inline Ptr FastAt(const CodeOperand& o, const CodeEnvironment& env) {
  Byte* base = ScriptRead<Byte*>(reinterpret_cast<const Byte*>(&env) + o.kind);
  return AddressPlus(base, IntPtr(ScriptRead<Long>(&o.offset)));
}

// A directly addressed operand (the _D kinds): kind is a mask, all ones for
// a place of the frame and zero for a fixed address, offset and offset2 the
// 64-bit addend; the frame comes from the run loop's registers, which the
// compiler keeps in a processor register (stores of the script's memory
// cannot change them, as they can change the machine's).
struct FastRegs {
  Byte* fp; // the machine's frame
};
[[gnu::always_inline]] inline Ptr FastDirect(const CodeOperand& o, const FastRegs& r) {
  UIntPtr mask = UIntPtr(IntPtr(o.kind));
  return reinterpret_cast<Byte*>((UIntPtr(r.fp) & mask) + UIntPtr(ScriptRead<Long>(&o.offset)));
}

// An operand of the _R kinds: directly addressed (kind the mask of
// FastDirect), or reached through a pointer slot of the frame (kind
// FAST_REF_OPERAND, offset the slot's place in the frame, offset2 added to
// the pointer it holds), as a reference local or an array element the
// "offset" instructions computed. Following the pointer may fault, so the
// _R ops record themselves.
constexpr Int FAST_REF_OPERAND = 2;
[[gnu::always_inline]] inline Ptr FastMixed(const CodeOperand& o, const FastRegs& r) {
  if (o.kind == FAST_REF_OPERAND) return AddressPlus(ScriptRead<Byte*>(AddressPlus(r.fp, o.offset)), o.offset2);
  return FastDirect(o, r);
}

// A comparison fused with the jump on its result: the canonical handler's
// reads and store (CompareOperator::exec), with the result kept for the
// jump instead of read back.
template <typename Operator> struct FastCompare;
template <COMPARE_OP Op, typename L, typename R, OPERATOR_COMPUTE C> struct FastCompare<CompareOperator<Op, L, R, C>> {
  template <auto At, typename Env> [[gnu::always_inline]] static Bool run(const FastOp& f, Env& env) {
    L    l = ScriptRead<L>(At(f.ops[1], env));
    R    r = ScriptRead<R>(At(f.ops[2], env));
    Bool t = CompareCompute<Op, C>(l, r);
    ScriptWrite<Byte>(At(f.ops[0], env), Byte(t));
    return t;
  }
};

// A binary operator whose result the next op assigns: the canonical
// handler's reads and store (ArithOperator::exec), with the result kept
// for the assignment instead of read back.
template <typename Operator> struct FastArith;
template <ARITH_OP Op, typename L, typename R, OPERATOR_COMPUTE C, typename Res>
struct FastArith<ArithOperator<Op, L, R, C, Res>> {
  template <auto At, typename Env> [[gnu::always_inline]] static Res run(const FastOp& f, Env& env) {
    L   l = ScriptRead<L>(At(f.ops[1], env));
    R   r = ScriptRead<R>(At(f.ops[2], env));
    Res v = Res(ArithCompute<Op, C>(l, r));
    ScriptWrite<Res>(At(f.ops[0], env), v);
    return v;
  }
};

// The same with its left operand handed over by the operator before it
// (which stored it where this one would read it).
template <typename Operator> struct FastArithLeft;
template <ARITH_OP Op, typename L, typename R, OPERATOR_COMPUTE C, typename Res>
struct FastArithLeft<ArithOperator<Op, L, R, C, Res>> {
  template <auto At, typename Env> [[gnu::always_inline]] static Res run(const FastOp& f, Env& env, L l) {
    R   r = ScriptRead<R>(At(f.ops[2], env));
    Res v = Res(ArithCompute<Op, C>(l, r));
    ScriptWrite<Res>(At(f.ops[0], env), v);
    return v;
  }
};
template <typename Operator> struct FastLeft;
template <ARITH_OP Op, typename L, typename R, OPERATOR_COMPUTE C, typename Res>
struct FastLeft<ArithOperator<Op, L, R, C, Res>> {
  typedef L Type;
};
// The value an operator hands to the next, one place per type.
struct FastChain {
  U32 i;
  U64 l;
  Dbl d;
  template <typename T> [[gnu::always_inline]] T& at() {
    if constexpr (std::is_same_v<T, U32>) return i;
    else if constexpr (std::is_same_v<T, U64>) return l;
    else return d;
  }
};

// The steps and tests of fused loops: the handler templates of "++"/"--"
// of an int and of the int comparisons (as in fast_operators.inc).
using IncStep = StepOperator<true, U32>;
using DecStep = StepOperator<false, U32>;
using LessTest = CompareOperator<COMPARE_LT, U32, U32, COMPUTE_INT>;
using LessEqualTest = CompareOperator<COMPARE_LE, U32, U32, COMPUTE_INT>;
using GreaterTest = CompareOperator<COMPARE_GT, U32, U32, COMPUTE_INT>;
using GreaterEqualTest = CompareOperator<COMPARE_GE, U32, U32, COMPUTE_INT>;
using NotEqualTest = CompareOperator<COMPARE_NE, U32, U32, COMPUTE_INT>;

// The assignment of a value of type T (as "void operator=(int,int)" and
// the others of fast_operators.inc), and the stored type of a binary
// operator's result.
template <typename T> using FastAssign = AssignOperator<T, T>;
template <typename Operator> struct FastResult;
template <ARITH_OP Op, typename L, typename R, OPERATOR_COMPUTE C, typename Res>
struct FastResult<ArithOperator<Op, L, R, C, Res>> {
  typedef Res Type;
};
// The directly addressed kind of the assignment of a T: the assignments
// that return and fuse are these three.
template <typename T> constexpr Int FastAssignKind() {
  if constexpr (std::is_same_v<T, U32>) return FAST_AssignInt_D;
  else if constexpr (std::is_same_v<T, U64>) return FAST_AssignLong_D;
  else if constexpr (std::is_same_v<T, Dbl>) return FAST_AssignDbl_D;
  else return -1;
}

// The width of each operand of a decoded operator, for the test that its
// places lie inside the frame or the heap.
template <typename Operator> struct FastWidths;
template <typename T, typename V> struct FastWidths<AssignOperator<T, V>> {
  static constexpr Int w[FAST_OPERANDS] = {Int(sizeof(T)), Int(sizeof(V))};
};
template <ARITH_OP Op, typename L, typename R, OPERATOR_COMPUTE C, typename Res>
struct FastWidths<ArithOperator<Op, L, R, C, Res>> {
  static constexpr Int w[FAST_OPERANDS] = {Int(sizeof(Res)), Int(sizeof(L)), Int(sizeof(R))};
};
template <ARITH_OP Op, typename T, typename V, OPERATOR_COMPUTE C> struct FastWidths<ArithAssignOperator<Op, T, V, C>> {
  static constexpr Int w[FAST_OPERANDS] = {Int(sizeof(T)), Int(sizeof(V))};
};
template <COMPARE_OP Op, typename L, typename R, OPERATOR_COMPUTE C> struct FastWidths<CompareOperator<Op, L, R, C>> {
  static constexpr Int w[FAST_OPERANDS] = {1, Int(sizeof(L)), Int(sizeof(R))};
};
template <Bool Up, typename T> struct FastWidths<StepOperator<Up, T>> {
  static constexpr Int w[FAST_OPERANDS] = {Int(sizeof(T))};
};
template <typename T> struct FastWidths<NotOperator<T>> {
  static constexpr Int w[FAST_OPERANDS] = {1, Int(sizeof(T))};
};

Int RegisterOffset(const CodeEnvironment& env, Byte* const& reg) {
  return Int(reinterpret_cast<const Byte*>(&reg) - reinterpret_cast<const Byte*>(&env));
}

// The re-encoded form of a canonical operand; false for the reference
// kinds and anything outside the program (left to the canonical handler).
Bool Resolve(const CodeOperand& o, const CodeEnvironment& env, CodeOperand& out) {
  Byte* const* reg;
  Long         addend = o.offset;
  switch (o.kind) {
    case OPERAND_STACK: reg = &env.frame; break;
    case OPERAND_PARAM: reg = &env.params; break;
    case OPERAND_OBJECT: reg = &env.object; break;
    case OPERAND_RESULT: reg = &env.result, addend = 0; break;
    case OPERAND_HEAP: reg = &env.heap; break;
    case OPERAND_ADDRESS:
      if (UInt(o.offset) >= UInt(env.addressCount)) return false;
      reg = &env.none, addend = Long(IntPtr(env.addresses[o.offset]));
      break;
    case OPERAND_IMMEDIATE: reg = &env.none, addend = Long(IntPtr(&o.offset)); break;
    default: return false;
  }
  out.kind = RegisterOffset(env, *reg);
  std::memcpy(&out.offset, &addend, sizeof(addend));
  return true;
}

// Whether `width` bytes at the operand's offset lie inside the function's
// frame.
Bool InFrame(const CodeOperand& o, Int width, const CodeFunc& func) {
  return o.offset >= 0 && o.offset <= func.frameSize - width;
}

// The directly addressed form of a canonical operand (see FastDirect);
// false for any operand whose access might fault: a place of the frame
// that may reach outside it (the frame lies inside the stack), a global
// outside the heap, and the kinds relative to other registers.
Bool ResolveDirect(const CodeOperand& o, Int width, const CodeEnvironment& env, const CodeFunc& func,
                   CodeOperand& out) {
  Long addend;
  Int  mask = 0;
  switch (o.kind) {
    case OPERAND_STACK:
      if (!InFrame(o, width, func)) return false;
      mask = -1, addend = o.offset;
      break;
    case OPERAND_HEAP:
      if (!env.heap || o.offset < 0 || o.offset > env.heapSize - width) return false;
      addend = Long(IntPtr(env.heap + o.offset));
      break;
    case OPERAND_ADDRESS:
      if (UInt(o.offset) >= UInt(env.addressCount)) return false;
      addend = Long(IntPtr(env.addresses[o.offset]));
      break;
    case OPERAND_IMMEDIATE: addend = Long(IntPtr(&o.offset)); break;
    default: return false;
  }
  out.kind = mask;
  std::memcpy(&out.offset, &addend, sizeof(addend));
  return true;
}

// The _R form of an operand (see FastMixed): directly addressed, or a
// reference whose pointer slot lies inside the frame.
Bool ResolveMixed(const CodeOperand& o, Int width, const CodeEnvironment& env, const CodeFunc& func,
                  CodeOperand& out) {
  if (o.kind != OPERAND_STACK_REF) return ResolveDirect(o, width, env, func, out);
  if (!InFrame(o, Int(sizeof(Ptr)), func)) return false;
  out = Operand(FAST_REF_OPERAND, o.offset, o.offset2);
  return true;
}

// The operand of a binding's resolved copy (see OPERAND_RESOLVED): every
// kind but a local (already the first the addressing tests), an engine
// address outside the table and a reference through an engine address (its
// slot's address and offset2 take more than the fields) stays as it is.
CodeOperand ResolveBound(const CodeOperand& o, const CodeEnvironment& env) {
  Byte* const* reg = null;
  Long         addend = o.offset;
  Bool         reference = false;
  switch (o.kind) {
    case OPERAND_PARAM: reg = &env.params; break;
    case OPERAND_OBJECT: reg = &env.object; break;
    case OPERAND_RESULT: reg = &env.result, addend = 0; break;
    case OPERAND_HEAP: reg = &env.heap; break;
    case OPERAND_ADDRESS:
      if (UInt(o.offset) >= UInt(env.addressCount)) return o;
      reg = &env.none, addend = Long(IntPtr(env.addresses[o.offset]));
      break;
    case OPERAND_IMMEDIATE: reg = &env.none, addend = Long(IntPtr(&o.offset)); break; // its field in the canonical bytes
    case OPERAND_STACK_REF: reg = &env.frame, reference = true; break;
    case OPERAND_PARAM_REF: reg = &env.params, reference = true; break;
    case OPERAND_OBJECT_REF: reg = &env.object, reference = true; break;
    case OPERAND_HEAP_REF: reg = &env.heap, reference = true; break;
    default: return o;
  }
  Int at = RegisterOffset(env, *reg);
  assert(at >= 0 && (at & ~OPERAND_RESOLVED_REGISTER) == 0 && "a register beyond the resolved operands' reach");
  CodeOperand out;
  out.kind = OPERAND_RESOLVED | at | (reference ? OPERAND_RESOLVED_REF : 0);
  if (reference) {
    out.offset = o.offset;
    out.offset2 = o.offset2;
  } else {
    std::memcpy(&out.offset, &addend, sizeof(addend));
  }
  return out;
}

// --- decoding --------------------------------------------------------------------
struct FastTable {
  std::unordered_map<const void*, Int> kinds; // canonical handler -> kind
  FastTable() {
    auto add = [&](InstructionHandler h, Int kind) {
      if (h) kinds.emplace(reinterpret_cast<const void*>(h), kind);
    };
    add(InsGoto, FAST_GOTO);
    add(InsGotoCond1, FAST_GOTO_IF);
    add(InsGotoCondN1, FAST_GOTO_IFN);
    add(InsSetConst4, FAST_SET4);
    add(InsSetConst8, FAST_SET8);
    add(InsCallFunc, FAST_CALL);
    add(InsCallFuncResult, FAST_CALL);
    add(InsCallMethod, FAST_CALL);
    add(InsCallMethodResult, FAST_CALL);
    add(InsOffsetI32, FAST_OFFSET_I32);
    add(InsOffsetU32, FAST_OFFSET_U32);
#define MV_FAST_OPERATOR(name, signature, ...) add(FindScriptFunc(Str(signature)), FAST_##name);
#define MV_FAST_COMPARE MV_FAST_OPERATOR
#define MV_FAST_STEP MV_FAST_OPERATOR
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
  }
  Int kind(InstructionHandler h) const {
    auto it = kinds.find(reinterpret_cast<const void*>(h));
    return it == kinds.end() ? FAST_GENERIC : it->second;
  }
};

Bool IsCompare(Int kind) {
  switch (kind) {
#define MV_FAST_OPERATOR(name, ...)
#define MV_FAST_COMPARE(name, ...) \
  case FAST_##name:                \
  case FAST_##name##_D:
#define MV_FAST_STEP(name, ...)
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
    return true;
    default: return false;
  }
}
Bool IsStep(Int kind) {
  return kind == FAST_IncInt || kind == FAST_DecInt || kind == FAST_IncInt_D || kind == FAST_DecInt_D;
}
// The kind of assignment that may fuse with a directly addressed binary
// operator before it (its _DA kind follows), or -1.
Int AssignAfter(Int kind) {
  switch (kind) {
#define MV_FAST_OPERATOR(name, ...)
#define MV_FAST_ARITH(name, signature, ...) \
  case FAST_##name##_D: return FastAssignKind<typename FastResult<__VA_ARGS__>::Type>();
#define MV_FAST_COMPARE MV_FAST_OPERATOR
#define MV_FAST_STEP MV_FAST_OPERATOR
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_ARITH
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
    default: return -1;
  }
}

// The widths of the operands of an operator's kind.
const Int* Widths(Int kind) {
  switch (kind) {
#define MV_FAST_OPERATOR(name, signature, ...) \
  case FAST_##name: return FastWidths<__VA_ARGS__>::w;
#define MV_FAST_COMPARE MV_FAST_OPERATOR
#define MV_FAST_STEP MV_FAST_OPERATOR
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
    default: return null;
  }
}

// For the _D kind of a binary operator: its result type's index (U32 0,
// U64 1, Dbl 2) as a result and as a left operand; -1 for other kinds.
template <typename T> constexpr Int ChainType() {
  return std::is_same_v<T, U32> ? 0 : std::is_same_v<T, U64> ? 1 : std::is_same_v<T, Dbl> ? 2 : -1;
}
Int ChainResult(Int kind) {
  switch (kind) {
#define MV_FAST_OPERATOR(name, ...)
#define MV_FAST_ARITH(name, signature, ...) \
  case FAST_##name##_D: return ChainType<typename FastResult<__VA_ARGS__>::Type>();
#define MV_FAST_COMPARE MV_FAST_OPERATOR
#define MV_FAST_STEP MV_FAST_OPERATOR
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_ARITH
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
    default: return -1;
  }
}
// The _D or _DA kind of a binary operator: the type index of its left
// operand and its entry taking that operand handed over (_DL, _DLA).
Int ChainLeft(Int kind, Int& entry) {
  switch (kind) {
#define MV_FAST_OPERATOR(name, ...)
#define MV_FAST_ARITH(name, signature, ...)                                                            \
  case FAST_##name##_D: entry = FAST_##name##_DL; return ChainType<typename FastLeft<__VA_ARGS__>::Type>(); \
  case FAST_##name##_DA: entry = FAST_##name##_DLA; return ChainType<typename FastLeft<__VA_ARGS__>::Type>();
#define MV_FAST_COMPARE MV_FAST_OPERATOR
#define MV_FAST_STEP MV_FAST_OPERATOR
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_ARITH
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
    default: return -1;
  }
}

// The directly addressed kind of an operator's kind.
Int Direct(Int kind) {
  switch (kind) {
#define MV_FAST_OPERATOR(name, ...) \
  case FAST_##name: return FAST_##name##_D;
#define MV_FAST_COMPARE MV_FAST_OPERATOR
#define MV_FAST_STEP MV_FAST_OPERATOR
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
    default: return kind;
  }
}

// The _R kind of an operator's kind.
Int Mixed(Int kind) {
  switch (kind) {
#define MV_FAST_OPERATOR(name, ...) \
  case FAST_##name: return FAST_##name##_R;
#define MV_FAST_COMPARE MV_FAST_OPERATOR
#define MV_FAST_STEP MV_FAST_OPERATOR
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
    default: return kind;
  }
}

// Operands a call instruction has: the callee, then the object of a
// method, then the result slot.
Int CallFlags(InstructionHandler h) {
  if (h == InsCallFunc) return 0;
  if (h == InsCallFuncResult) return 2;
  if (h == InsCallMethod) return 1;
  return 3;
}

void DecodeFunction(const CodeEnvironment& env, const CodeFunc& func, FastCode& fc, const FastTable& table) {
  fc.code = func.codeStart();
  fc.size = func.code.elms();
  fc.index.setNum((fc.size >> 2) + 1);
  for (Int i = 0; i < fc.index.elms(); i++) fc.index[i] = -1;
  Int count = 0;
  for (Int at = 0; at + Int(sizeof(CodeInstruction)) <= fc.size; count++) {
    const CodeInstruction& ins = *reinterpret_cast<const CodeInstruction*>(fc.code + at);
    if (ins.operands < 0 || ins.size() > fc.size - at) break; // the canonical loop would run into garbage too
    at += ins.size();
  }
  fc.ops.setNum(count + 1);
  fc.resolved.setNum(fc.size);
  if (fc.size) std::memcpy(fc.resolved.data(), fc.code, size_t(fc.size));
  Int at = 0;
  for (Int n = 0; n < count; n++) {
    FastOp&          op = fc.ops[n];
    CodeInstruction& ins = *reinterpret_cast<CodeInstruction*>(fc.code + at);
    op = FastOp();
    std::memset(op.ops, 0, sizeof(op.ops));
    op.ins = &ins;
    op.handler = ins.handler < UInt(ScriptHandlerElms) ? ScriptHandlers[ins.handler] : null;
    fc.index[at >> 2] = n;
    Int start = at;
    at += ins.size();
    Int kind = op.handler ? table.kind(op.handler) : FAST_GENERIC;
    // An engine binding with the operands its wrapper reads (it reads its
    // own count, so a copy of another count would not be what it reads)
    // runs on its resolved copy.
    if (kind == FAST_GENERIC && op.handler && ins.operands >= 0 && ExpectedOperands(op.handler) == ins.operands) {
      CodeInstruction& copy = *reinterpret_cast<CodeInstruction*>(fc.resolved.data() + start);
      const CodeOperand* o = ins.op();
      for (Int k = 0; k < ins.operands; k++) copy.op()[k] = ResolveBound(o[k], env);
      op.kind = FAST_BIND;
      op.bound = &copy;
      op.boundNext = reinterpret_cast<Byte*>(&copy) + ins.size();
      continue;
    }
    if (kind == FAST_GENERIC || ins.operands > FAST_OPERANDS) continue;
    const CodeOperand* o = ins.op();
    Bool               ok = true;
    op.head = ins;
    if (kind == FAST_CALL) {
      op.flag = CallFlags(op.handler);
      Int expected = 1 + (op.flag & 1) + ((op.flag >> 1) & 1);
      ok = ins.operands == expected && UInt(o[0].offset) < UInt(env.funcCount);
      for (Int k = 1; ok && k < ins.operands; k++) ok = Resolve(o[k], env, op.ops[k]);
      op.callee = o[0].offset;
      op.paramOffset = o[0].offset2;
      op.frameSize = func.frameSize;
    } else if (kind == FAST_GOTO) {
      ok = ins.operands == 1;
    } else if (kind == FAST_GOTO_IF || kind == FAST_GOTO_IFN) {
      ok = ins.operands == 2 && Resolve(o[1], env, op.ops[1]);
    } else if (kind == FAST_SET4 || kind == FAST_SET8) {
      ok = ins.operands == 2;
    } else if (kind == FAST_OFFSET_I32 || kind == FAST_OFFSET_U32) {
      // The slot written, the base whose address is taken, the index, the
      // element size.
      ok = ins.operands == 4 && o[0].kind == OPERAND_STACK_REF && InFrame(o[0], Int(sizeof(Ptr)), func) &&
           o[3].kind == OPERAND_IMMEDIATE && ResolveMixed(o[1], 1, env, func, op.ops[1]) &&
           ResolveMixed(o[2], 4, env, func, op.ops[2]);
      op.ops[0] = o[0];
      op.ops[3] = o[3];
    } else {
      // Direct when every operand is, _R when some are reached through
      // reference slots.
      const Int* widths = Widths(kind);
      Bool       fast = widths != null, refs = false;
      for (Int k = 0; fast && k < ins.operands; k++) {
        fast = ResolveMixed(o[k], widths[k], env, func, op.ops[k]);
        refs |= op.ops[k].kind == FAST_REF_OPERAND;
      }
      if (fast) kind = refs ? Mixed(kind) : Direct(kind);
      else
        for (Int k = 0; ok && k < ins.operands; k++) ok = Resolve(o[k], env, op.ops[k]);
    }
    if (ok) op.kind = kind;
  }
  FastOp& end = fc.ops[count];
  end = FastOp();
  std::memset(end.ops, 0, sizeof(end.ops));
  end.kind = FAST_END;
  end.ins = reinterpret_cast<CodeInstruction*>(fc.code + fc.size);
  // Jump targets, now that every op exists; a target that starts no
  // instruction is left to the canonical handler.
  for (Int n = 0; n < count; n++) {
    FastOp& op = fc.ops[n];
    if (op.kind != FAST_GOTO && op.kind != FAST_GOTO_IF && op.kind != FAST_GOTO_IFN) continue; // FAST_GOTO_END comes from here
    op.jump = fc.at(fc.code + op.ins->op()[0].offset);
    if (!op.jump) op.kind = FAST_GENERIC;
    else if (op.kind == FAST_GOTO && op.jump->kind == FAST_END) op.kind = FAST_GOTO_END;
  }
  // Pairs run as one: a comparison and the conditional jump on its result;
  // a step and the jump after it (a loop's counter and its way back); a
  // binary operator and the assignment of its result; an assignment and the
  // jump to the end (a return). Each op stays where jumps may lead.
  for (Int n = 0; n < count; n++) {
    FastOp &op = fc.ops[n], &next = fc.ops[n + 1]; // next: at most the end
    Int     returned = next.kind == FAST_END ? FAST_END : next.kind == FAST_GOTO_END ? FAST_GOTO_END : -1;
    if (returned >= 0 && (op.kind == FAST_AssignInt || op.kind == FAST_AssignLong || op.kind == FAST_AssignDbl)) {
      op.jump = returned == FAST_END ? &next : next.jump;
      op.kind = op.kind == FAST_AssignInt ? FAST_RETURN_INT : op.kind == FAST_AssignLong ? FAST_RETURN_LONG : FAST_RETURN_DBL;
    } else if (Int assign = AssignAfter(op.kind); assign >= 0 && next.kind == assign) {
      const CodeOperand &result = op.ins->op()[0], &value = next.ins->op()[1];
      if (result.kind == OPERAND_STACK && value.kind == OPERAND_STACK && result.offset == value.offset) op.kind++; // _DA
    } else if (n + 1 == count) {
      continue;
    } else if (IsCompare(op.kind) && (next.kind == FAST_GOTO_IF || next.kind == FAST_GOTO_IFN)) {
      const CodeOperand &result = op.ins->op()[0], &cond = next.ins->op()[1];
      if (result.kind == OPERAND_STACK && cond.kind == OPERAND_STACK && result.offset == cond.offset) {
        op.kind++; // the _JUMP kind follows its comparison
        op.flag = next.kind == FAST_GOTO_IF;
        op.jump = next.jump;
      }
    } else if (IsStep(op.kind) && next.kind == FAST_GOTO) {
      op.kind++; // the _GOTO kind follows its step
      op.jump = next.jump;
    }
  }
  // A binary operator whose result the next one takes as its left operand
  // hands it over; the next op keeps its own kind for the jumps that lead
  // to it, the handing op names the entry (entry) taking the value.
  for (Int n = 0; n + 1 < count; n++) {
    FastOp &op = fc.ops[n], &next = fc.ops[n + 1];
    Int     type = ChainResult(op.kind), entry = -1;
    if (type < 0 || ChainLeft(next.kind, entry) != type) continue;
    const CodeOperand &result = op.ins->op()[0], &left = next.ins->op()[1];
    if (result.kind == OPERAND_STACK && left.kind == OPERAND_STACK && result.offset == left.offset) {
      op.kind += 2; // _DC
      op.entry = entry;
    }
  }
  // A step jumping back to a fused test runs the test itself.
  for (Int n = 0; n < count; n++) {
    FastOp& op = fc.ops[n];
    // Both addressed alike: the loop runs on one addressing.
    Bool direct = op.kind == FAST_IncInt_GOTO_D || op.kind == FAST_DecInt_GOTO_D;
    Bool up = op.kind == FAST_IncInt_GOTO || op.kind == FAST_IncInt_GOTO_D;
    if (!up && op.kind != FAST_DecInt_GOTO && op.kind != FAST_DecInt_GOTO_D) continue;
    Int test = op.jump->kind, loop = -1;
    if (direct) {
      if (up) {
        if (test == FAST_LessInt_JUMP_D) loop = FAST_LOOP_INC_LESS_D;
        else if (test == FAST_LessEqualInt_JUMP_D) loop = FAST_LOOP_INC_LESS_EQUAL_D;
        else if (test == FAST_NotEqualInt_JUMP_D) loop = FAST_LOOP_INC_NOT_EQUAL_D;
      } else {
        if (test == FAST_GreaterInt_JUMP_D) loop = FAST_LOOP_DEC_GREATER_D;
        else if (test == FAST_GreaterEqualInt_JUMP_D) loop = FAST_LOOP_DEC_GREATER_EQUAL_D;
        else if (test == FAST_NotEqualInt_JUMP_D) loop = FAST_LOOP_DEC_NOT_EQUAL_D;
      }
    } else if (up) {
      if (test == FAST_LessInt_JUMP) loop = FAST_LOOP_INC_LESS;
      else if (test == FAST_LessEqualInt_JUMP) loop = FAST_LOOP_INC_LESS_EQUAL;
      else if (test == FAST_NotEqualInt_JUMP) loop = FAST_LOOP_INC_NOT_EQUAL;
    } else {
      if (test == FAST_GreaterInt_JUMP) loop = FAST_LOOP_DEC_GREATER;
      else if (test == FAST_GreaterEqualInt_JUMP) loop = FAST_LOOP_DEC_GREATER_EQUAL;
      else if (test == FAST_NotEqualInt_JUMP) loop = FAST_LOOP_DEC_NOT_EQUAL;
    }
    if (loop >= 0) op.kind = loop;
  }
}

const FastTable& Table() {
  static const FastTable table;
  return table;
}

[[noreturn, gnu::cold]] void BadTarget() { ThrowScriptFault("jump or return into the middle of an instruction"); }
} // namespace

Bool FastCode::current(const CodeFunc& func) const {
  return code == func.codeStart() && size == func.code.elms() && frameSize == func.frameSize &&
         bytes.elms() == size && (!size || !std::memcmp(bytes.data(), code, size_t(size)));
}

void DecodeProgram(CodeEnvironment& env) {
  Int  n = env.addressCount > 0 ? env.addressCount : 0;
  Bool all = env.fast.elms() != env.funcCount || env.fastHeap != env.heap || env.fastHeapSize != env.heapSize ||
             env.fastAddresses.elms() != n ||
             (n && std::memcmp(env.fastAddresses.data(), env.addresses, size_t(n) * sizeof(Ptr)));
  if (all) {
    env.fast.del();
    env.fast.setNum(env.funcCount);
    env.fastHeap = env.heap;
    env.fastHeapSize = env.heapSize;
    env.fastAddresses.setNum(n);
    if (n) std::memcpy(env.fastAddresses.data(), env.addresses, size_t(n) * sizeof(Ptr));
    env.fastLinked = false;
  }
  // A function is decoded when a run first reaches it (the run loop's
  // `decoded`): a program's runs mostly reach few of its functions. One
  // decoded before that has changed since is dropped, and every link is
  // made again.
  if (all) return;
  for (Int i = 0; i < env.funcCount; i++) {
    FastCode& fc = env.fast[i];
    if (!fc.ops.elms() || fc.current(env.funcs[i])) continue;
    fc.ops.del();
    env.fastLinked = false;
  }
}

namespace {
// Function i decoded from its canonical bytes as they stand.
void DecodeOne(CodeEnvironment& env, Int i) {
  FastCode&       fc = env.fast[i];
  const CodeFunc& f = env.funcs[i];
  DecodeFunction(env, f, fc, Table());
  fc.frameSize = f.frameSize;
  fc.bytes.setNum(fc.size);
  if (fc.size) std::memcpy(fc.bytes.data(), fc.code, size_t(fc.size));
}
} // namespace

// --- the run loop ------------------------------------------------------------------
void CodeEnvironment::execute() {
  Int current = Int(func - funcs);
  if (!predecoded || !funcs || current < 0 || current >= funcCount || fast.elms() != funcCount) {
    executeCanonical();
    return;
  }
  static const void* const labels[FAST_KINDS] = {
      &&L_GENERIC, &&L_END, &&L_GOTO, &&L_GOTO_END, &&L_GOTO_IF, &&L_GOTO_IFN, &&L_SET4, &&L_SET8, &&L_CALL, &&L_BIND,
      &&L_LOOP_INC_LESS, &&L_LOOP_INC_LESS_EQUAL, &&L_LOOP_INC_NOT_EQUAL, &&L_LOOP_DEC_GREATER,
      &&L_LOOP_DEC_GREATER_EQUAL, &&L_LOOP_DEC_NOT_EQUAL, &&L_LOOP_INC_LESS_D, &&L_LOOP_INC_LESS_EQUAL_D,
      &&L_LOOP_INC_NOT_EQUAL_D, &&L_LOOP_DEC_GREATER_D, &&L_LOOP_DEC_GREATER_EQUAL_D, &&L_LOOP_DEC_NOT_EQUAL_D,
      &&L_RETURN_INT, &&L_RETURN_LONG, &&L_RETURN_DBL, &&L_OFFSET_I32, &&L_OFFSET_U32,
#define MV_FAST_OPERATOR(name, ...) &&L_##name, &&L_##name##_D, &&L_##name##_R,
#define MV_FAST_ARITH(name, ...) \
  &&L_##name, &&L_##name##_D, &&L_##name##_DA, &&L_##name##_DC, &&L_##name##_DL, &&L_##name##_DLA, &&L_##name##_R,
#define MV_FAST_COMPARE(name, ...) \
  &&L_##name, &&L_##name##_JUMP, &&L_##name##_D, &&L_##name##_JUMP_D, &&L_##name##_R,
#define MV_FAST_STEP(name, ...) &&L_##name, &&L_##name##_GOTO, &&L_##name##_D, &&L_##name##_GOTO_D, &&L_##name##_R,
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_ARITH
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
  };
  // A call's link to a callee not decoded yet stays null until the call
  // first runs; decoding one function moves no other function's ops.
  auto link = [&](FastCode& fc) {
    for (Int i = 0; i < fc.ops.elms(); i++) {
      FastOp& o = fc.ops[i];
      o.go = labels[o.kind];
      if (o.kind == FAST_CALL) o.jump = fast[o.callee].ops.elms() ? fast[o.callee].ops.data() : null;
      o.goLeft = o.entry >= 0 ? labels[o.entry] : null;
    }
  };
  if (!fastLinked) {
    for (Int f = 0; f < fast.elms(); f++) link(fast[f]);
    fastLinked = true;
  }
  // Decoding kept out of the loop: inlined at its three uses, its copies and
  // allocations took registers the operators' fused pairs need (the value a
  // _DC op hands on went through memory).
  auto decodeNow = [&](Int f) __attribute__((noinline, cold)) {
    DecodeOne(*this, f);
    link(fast[f]);
  };
  auto decoded = [&](Int f) -> FastCode& {
    FastCode& fc = fast[f];
    if (!fc.ops.elms()) [[unlikely]] decodeNow(f);
    return fc;
  };
  FastOp* op = decoded(current).at(ip);
  if (!op) BadTarget();
  FastRegs  regs{frame}; // kept equal to frame
  FastChain chain{};     // the value a _DC op hands to the next
  // A call with room for one more CallFrame and for the callee's frame
  // enters it here; any other goes through call(), which grows the call
  // stack or reports the overflow. Every activation counts at least 8
  // bytes of the stack (see call).
  Byte* const stackEnd = stack.data() + stack.elms();
  auto        callRoom = [&] { return std::min(calls.elms(), stack.elms() / 8); };
  Int         callLimit = callRoom();

#ifdef MV_SCRIPT_COUNT
#define MV_FAST_COUNT executed++;
#else
#define MV_FAST_COUNT
#endif
#define DISPATCH()     \
  do {                 \
    MV_FAST_COUNT      \
    goto* op->go;      \
  } while (0)
#define NEXT()  \
  do {          \
    op++;       \
    DISPATCH(); \
  } while (0)
  // An op whose access may fault first leaves itself where the fault guard
  // finds it, so that a fault leaves ip at its instruction as the canonical
  // loop does; the directly addressed ones cannot fault.
#define RECORD() (*static_cast<FastOp* volatile*>(&lastOp) = op)

  DISPATCH();

L_GENERIC: {
  ip = reinterpret_cast<Byte*>(op->ins);
  RECORD();
  assert(op->handler && "handler id outside the table");
  if (!op->handler) ThrowScriptFault("handler id outside the table");
  Int   depth = callDepth;
  Byte* next = op->handler(*op->ins, *this);
  regs.fp = frame;
  if (callDepth == depth && next == reinterpret_cast<Byte*>(op[1].ins)) NEXT();
  if (callDepth != depth) { // entered a function: its return point is looked up at the return
    for (Int d = depth; d < callDepth; d++) calls.data()[d].back = null;
    callLimit = callRoom();
  }
  op = decoded(Int(func - funcs)).at(next);
  if (!op) BadTarget();
  DISPATCH();
}
L_BIND: {
  // As L_GENERIC, on the copy; a wrapper neither calls nor returns, so only
  // where it goes on is checked.
  ip = reinterpret_cast<Byte*>(op->ins);
  RECORD();
  Byte* next = op->handler(*op->bound, *this);
  // Neither is changed by a wrapper; set again, they need not be kept in
  // memory across the call (the frame's copy is reloaded, no pair hands a
  // value over a binding).
  regs.fp = frame;
  chain.d = 0;
  if (next == op->boundNext) [[likely]] NEXT();
  // Elsewhere in the copy: the same place of the canonical bytes.
  FastCode& fc = fast[Int(func - funcs)];
  Byte*     copy = fc.resolved.data();
  if (next >= copy && next <= copy + fc.size) next = fc.code + (next - copy);
  op = fc.at(next);
  if (!op) BadTarget();
  DISPATCH();
}
L_END: {
  if (!callDepth) {
    ip = reinterpret_cast<Byte*>(op->ins);
    return;
  }
  FastOp* back = calls.data()[callDepth - 1].back;
  restoreCaller();
  regs.fp = frame;
  op = back ? back : decoded(Int(func - funcs)).at(ip);
  if (!op) BadTarget();
  DISPATCH();
}
L_GOTO:
  op = op->jump;
  DISPATCH();
L_GOTO_END:
  op = op->jump;
  goto L_END;
L_GOTO_IF:
  RECORD();
  if (ScriptRead<Byte>(FastAt(op->ops[1], *this))) op = op->jump;
  else op++;
  DISPATCH();
L_GOTO_IFN:
  RECORD();
  if (!ScriptRead<Byte>(FastAt(op->ops[1], *this))) op = op->jump;
  else op++;
  DISPATCH();
L_SET4: {
  RECORD();
  const CodeOperand* o = op->ins->op();
  ScriptCopy(AddressPlus(regs.fp, o[0].offset), &o[1].offset, 4);
  NEXT();
}
L_SET8: {
  RECORD();
  const CodeOperand* o = op->ins->op();
  ScriptCopy(AddressPlus(regs.fp, o[0].offset), &o[1].offset, 8);
  NEXT();
}
L_CALL: {
  Ptr       obj = (op->flag & 1) ? FastAt(op->ops[1], *this) : null;
  Ptr       res = (op->flag & 2) ? FastAt(op->ops[(op->flag & 1) + 1], *this) : null;
  CodeFunc& callee = funcs[op->callee];
  Byte*     calleeFrame = AddressPlus(regs.fp, op->frameSize);
  if (callDepth < callLimit && callee.frameSize <= Long(UIntPtr(stackEnd) - UIntPtr(calleeFrame))) [[likely]] {
    CallFrame& c = calls.data()[callDepth++];
    c.func = func;
    c.ip = reinterpret_cast<Byte*>(op[1].ins);
    c.params = params;
    c.object = object;
    c.result = result;
    c.back = op + 1;
    params = AddressPlus(regs.fp, op->paramOffset);
    frame = calleeFrame;
    func = &callee;
    code = callee.codeStart();
    end = callee.codeEnd();
    object = static_cast<Byte*>(obj);
    result = static_cast<Byte*>(res);
  } else {
    ip = reinterpret_cast<Byte*>(op[1].ins); // the return point
    call(callee, op->paramOffset, obj, res);
    calls.data()[callDepth - 1].back = op + 1;
    callLimit = callRoom();
  }
  regs.fp = frame;
  if (!op->jump) [[unlikely]] op->jump = decoded(op->callee).ops.data();
  op = op->jump;
  DISPATCH();
}
  // The value's assignment, then the end of the code (op->jump).
#define MV_FAST_RETURN(label, T)                         \
  label:                                                 \
  RECORD();                                              \
  FastAssign<T>::exec<FastAt>(op->head, *this);          \
  op = op->jump;                                         \
  goto L_END;
  MV_FAST_RETURN(L_RETURN_INT, U32)
  MV_FAST_RETURN(L_RETURN_LONG, U64)
  MV_FAST_RETURN(L_RETURN_DBL, Dbl)
#undef MV_FAST_RETURN
  // The element's address (as the canonical Offset) into the frame's slot.
#define MV_FAST_OFFSET(label, Index)                                                                         \
  label : {                                                                                                   \
    RECORD();                                                                                                 \
    Ptr    base = FastMixed(op->ops[1], regs);                                                                \
    IntPtr scaled = ScaledIndex<Index>(FastMixed(op->ops[2], regs), op->ops[3].offset);                       \
    ScriptWrite<Byte*>(AddressPlus(regs.fp, op->ops[0].offset), AddressPlus(base, scaled));                   \
    NEXT();                                                                                                   \
  }
  MV_FAST_OFFSET(L_OFFSET_I32, I32)
  MV_FAST_OFFSET(L_OFFSET_U32, U32)
#undef MV_FAST_OFFSET
  // The step (op), then the test its jump leads to (op->jump), which jumps
  // on or falls through past its own conditional jump.
#define MV_FAST_LOOP(label, Step, Test, At, Env, Record)                                                \
  label : {                                                                                              \
    Record;                                                                                              \
    Step::exec<At>(op->head, Env);                                                                       \
    FastOp* test = op->jump;                                                                             \
    op = FastCompare<Test>::run<At>(*test, Env) == Bool(test->flag) ? test->jump : test + 2;            \
    DISPATCH();                                                                                          \
  }
#define MV_FAST_LOOPS(suffix, At, Env, Record)                                                 \
  MV_FAST_LOOP(L_LOOP_INC_LESS##suffix, IncStep, LessTest, At, Env, Record)                    \
  MV_FAST_LOOP(L_LOOP_INC_LESS_EQUAL##suffix, IncStep, LessEqualTest, At, Env, Record)         \
  MV_FAST_LOOP(L_LOOP_INC_NOT_EQUAL##suffix, IncStep, NotEqualTest, At, Env, Record)           \
  MV_FAST_LOOP(L_LOOP_DEC_GREATER##suffix, DecStep, GreaterTest, At, Env, Record)              \
  MV_FAST_LOOP(L_LOOP_DEC_GREATER_EQUAL##suffix, DecStep, GreaterEqualTest, At, Env, Record)   \
  MV_FAST_LOOP(L_LOOP_DEC_NOT_EQUAL##suffix, DecStep, NotEqualTest, At, Env, Record)
  MV_FAST_LOOPS(, FastAt, *this, RECORD())
  MV_FAST_LOOPS(_D, FastDirect, regs, (void)0)
#undef MV_FAST_LOOPS
#undef MV_FAST_LOOP
  // Each operator twice: on the machine's registers (recording itself), and
  // directly addressed on the run loop's (_D).
#define MV_FAST_BODIES(name, suffix, At, Env, Record, ...) \
  L_##name##suffix:                                        \
  Record;                                                  \
  __VA_ARGS__::template exec<At>(op->head, Env);           \
  NEXT();
#define MV_FAST_COMPARE_BODIES(name, suffix, At, Env, Record, ...)                                     \
  MV_FAST_BODIES(name, suffix, At, Env, Record, __VA_ARGS__)                                           \
  L_##name##_JUMP##suffix:                                                                             \
  Record;                                                                                              \
  if (FastCompare<__VA_ARGS__>::template run<At>(*op, Env) == Bool(op->flag)) op = op->jump;           \
  else op += 2;                                                                                        \
  DISPATCH();
#define MV_FAST_STEP_BODIES(name, suffix, At, Env, Record, ...) \
  MV_FAST_BODIES(name, suffix, At, Env, Record, __VA_ARGS__)    \
  L_##name##_GOTO##suffix:                                      \
  Record;                                                       \
  __VA_ARGS__::template exec<At>(op->head, Env);                \
  op = op->jump;                                                \
  DISPATCH();
#define MV_FAST_OPERATOR(name, signature, ...)                     \
  MV_FAST_BODIES(name, , FastAt, *this, RECORD(), __VA_ARGS__)     \
  MV_FAST_BODIES(name, _D, FastDirect, regs, (void)0, __VA_ARGS__) \
  MV_FAST_BODIES(name, _R, FastMixed, regs, RECORD(), __VA_ARGS__)
  // A binary operator and the assignment of its result (the next op).
#define MV_FAST_ARITH(name, signature, ...)                                                       \
  MV_FAST_OPERATOR(name, signature, __VA_ARGS__)                                                  \
  L_##name##_DA:                                                                                  \
  /* the assignment (AssignOperator<Res, Res>) of the value just stored */                        \
  ScriptWrite(FastDirect(op[1].ops[0], regs), FastArith<__VA_ARGS__>::template run<FastDirect>(*op, regs)); \
  op += 2;                                                                                        \
  DISPATCH();                                                                                     \
  L_##name##_DC:                                                                                  \
  chain.at<typename FastResult<__VA_ARGS__>::Type>() = FastArith<__VA_ARGS__>::template run<FastDirect>(*op, regs); \
  op++;                                                                                           \
  MV_FAST_COUNT                                                                                   \
  goto* op[-1].goLeft;                                                                            \
  L_##name##_DL:                                                                                  \
  FastArithLeft<__VA_ARGS__>::template run<FastDirect>(*op, regs, chain.at<typename FastLeft<__VA_ARGS__>::Type>()); \
  NEXT();                                                                                         \
  L_##name##_DLA:                                                                                 \
  ScriptWrite(FastDirect(op[1].ops[0], regs),                                                     \
              FastArithLeft<__VA_ARGS__>::template run<FastDirect>(*op, regs, chain.at<typename FastLeft<__VA_ARGS__>::Type>())); \
  op += 2;                                                                                        \
  DISPATCH();
#define MV_FAST_COMPARE(name, signature, ...)                              \
  MV_FAST_COMPARE_BODIES(name, , FastAt, *this, RECORD(), __VA_ARGS__)     \
  MV_FAST_COMPARE_BODIES(name, _D, FastDirect, regs, (void)0, __VA_ARGS__) \
  MV_FAST_BODIES(name, _R, FastMixed, regs, RECORD(), __VA_ARGS__)
#define MV_FAST_STEP(name, signature, ...)                              \
  MV_FAST_STEP_BODIES(name, , FastAt, *this, RECORD(), __VA_ARGS__)     \
  MV_FAST_STEP_BODIES(name, _D, FastDirect, regs, (void)0, __VA_ARGS__) \
  MV_FAST_BODIES(name, _R, FastMixed, regs, RECORD(), __VA_ARGS__)
#include "script/fast_operators.inc"
#undef MV_FAST_OPERATOR
#undef MV_FAST_ARITH
#undef MV_FAST_COMPARE
#undef MV_FAST_STEP
#undef MV_FAST_BODIES
#undef MV_FAST_COMPARE_BODIES
#undef MV_FAST_STEP_BODIES
#undef RECORD
#undef NEXT
#undef DISPATCH
#undef MV_FAST_COUNT
}
} // namespace MV
