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
