// The operand shape shared by the primitive-operator handlers: values read
// at exactly their own width, a bool target read as its byte, results
// converted to the target's type and written at exactly its width, and the
// macros through which the generated files define each handler and its
// OperatorHandlerInfo from one handler template.
#pragma once
#include <type_traits>

#include "script/code_environment.h"
#include "script/operator_compute.h"
#include "script/operator_values.h"

namespace MV {
// An operand's address with the stack kind (the compiler's locals and
// temporaries, most operands) inline and every other kind out of line, so
// that thousands of handlers stay small and their common path makes no call.
Ptr OtherOperandAddress(const CodeOperand& o, const CodeEnvironment& env);
[[gnu::always_inline]] inline Ptr OperandAddress(const CodeOperand& o, const CodeEnvironment& env) {
  if (o.kind == OPERAND_STACK) [[likely]] return AddressPlus(env.frame, o.offset);
  return OtherOperandAddress(o, env);
}

// The fast path of the hot handlers: when every operand is a local,
// temporary or immediate (nearly all in loops), the handler runs with
// addressing that needs neither a call nor a saved register; any other
// kind runs the same body out of line with the general addressing.
typedef Ptr (*OperandAddressing)(const CodeOperand& o, const CodeEnvironment& env);
[[gnu::always_inline]] inline Bool IsLocalOperand(const CodeOperand& o) {
  return o.kind == OPERAND_STACK || o.kind == OPERAND_IMMEDIATE;
}
// The operands' checks and-ed as numbers, not with &&: one branch for all
// of them instead of one each.
template <Int N> [[gnu::always_inline]] inline Bool LocalOperands(const CodeInstruction& ins) {
  const CodeOperand* o   = ins.op();
  UInt               all = 1;
  for (Int i = 0; i < N; i++) all &= UInt(IsLocalOperand(o[i]));
  return all != 0;
}
[[gnu::always_inline]] inline Ptr LocalOperandAddress(const CodeOperand& o, const CodeEnvironment& env) {
  return o.kind == OPERAND_STACK ? Ptr(AddressPlus(env.frame, o.offset)) : Ptr(const_cast<Int*>(&o.offset));
}
// Defines run() of a handler template whose body is
// `template <auto At, typename Env> static Byte* exec(ins, env)`, where At(o, env)
// gives an operand's address (the run loop of the decoded form passes its own
// addressing and registers).
#define MV_LOCAL_FAST_PATH(N)                                                          \
  static Byte* run(CodeInstruction& ins, CodeEnvironment& env) {                       \
    if (LocalOperands<N>(ins)) [[likely]] return exec<LocalOperandAddress>(ins, env); \
    return general(ins, env);                                                          \
  }                                                                                    \
  [[gnu::noinline]] static Byte* general(CodeInstruction& ins, CodeEnvironment& env) { \
    return exec<OperandAddress>(ins, env);                                             \
  }

template <typename T> using OperandStorage = std::conditional_t<std::is_same_v<T, Bool>, Byte, T>;

template <typename T> inline OperandStorage<T> LoadOperand(CPtr at) { return ScriptRead<OperandStorage<T>>(at); }

// A computed value of any integer or real type into a T place: bool by
// truth, an integer from an integer by its low bytes, an integer from a
// real by truncation (RealToInteger), a real by rounding.
template <typename T, typename V> inline void StoreConverted(Ptr at, V v) {
  if constexpr (std::is_same_v<T, Bool>) ScriptWrite<Byte>(at, Byte(IsTrue(v)));
  else if constexpr (std::is_integral_v<T> && IsRealValue<V>) ScriptWrite<T>(at, RealToInteger<T>(v));
  else ScriptWrite<T>(at, T(v));
}

template <typename T> constexpr OPERATOR_COMPUTE ComputeOfType() {
  if constexpr (std::is_same_v<T, Int>) return COMPUTE_INT;
  else if constexpr (std::is_same_v<T, UInt>) return COMPUTE_UINT;
  else if constexpr (std::is_same_v<T, Long>) return COMPUTE_LONG;
  else if constexpr (std::is_same_v<T, ULong>) return COMPUTE_ULONG;
  else if constexpr (std::is_same_v<T, Flt>) return COMPUTE_FLT;
  else if constexpr (std::is_same_v<T, Dbl>) return COMPUTE_DBL;
  else return COMPUTE_NONE;
}
} // namespace MV

// A handler named `name` that runs the handler template given after it.
#define MV_OPERATOR_HANDLER(name, ...) \
  Byte* name(CodeInstruction& ins, CodeEnvironment& env) { return __VA_ARGS__::run(ins, env); }
// The OperatorHandlerInfo of that handler.
#define MV_OPERATOR_INFO(name, ...) {name, __VA_ARGS__::compute},
