// Operators of int operands that compiled loops and calls use most: the
// first members of the primitive operator families, registered in
// lists/int_operators.sigs. Each reads its operands completely before it
// writes, so a result may share storage with an operand.
#include "script/code_environment.h"

namespace MV {
namespace {
template <typename T> T Read(const CodeOperand& o, const CodeEnvironment& env) { return ScriptRead<T>(o.address(env)); }
template <typename T> void Write(const CodeOperand& o, const CodeEnvironment& env, T v) { ScriptWrite<T>(o.address(env), v); }
// Two's complement wrap-around.
Int Wrap(UInt v) { return Int(v); }
} // namespace

// "int operator+(int,int)"
Byte* OpAddIntInt(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  Write<Int>(o[0], env, Wrap(UInt(Read<Int>(o[1], env)) + UInt(Read<Int>(o[2], env))));
  return NextInstruction<3>(ins);
}
// "int operator-(int,int)"
Byte* OpSubIntInt(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  Write<Int>(o[0], env, Wrap(UInt(Read<Int>(o[1], env)) - UInt(Read<Int>(o[2], env))));
  return NextInstruction<3>(ins);
}
// "bool operator<(int,int)"
Byte* OpLessIntInt(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  Write<Byte>(o[0], env, Read<Int>(o[1], env) < Read<Int>(o[2], env));
  return NextInstruction<3>(ins);
}
// "void operator=(int,int)"
Byte* OpAssignIntInt(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  Write<Int>(o[0], env, Read<Int>(o[1], env));
  return NextInstruction<2>(ins);
}
// "void operator+=(long,int)": computed in long, the int widened by its sign.
Byte* OpAddAssignLongInt(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand* o = ins.op();
  Long value = Read<Int>(o[1], env);
  Write<Long>(o[0], env, Long(ULong(Read<Long>(o[0], env)) + ULong(value)));
  return NextInstruction<2>(ins);
}
// "void operator++(int)"
Byte* OpIncInt(CodeInstruction& ins, CodeEnvironment& env) {
  const CodeOperand& o = ins.op()[0];
  Write<Int>(o, env, Wrap(UInt(Read<Int>(o, env)) + 1u));
  return NextInstruction<1>(ins);
}
} // namespace MV
