/*
 * Maps a type, a size or a pair of flags to the instruction handler that fits it. Type-driven
 * pickers put their variants in a six-slot table and pass it to one of two shared selectors, one
 * for index types and one for conditions, which resolve typedefs and return a slot. The others
 * return a handler directly, except the pointer steps, which yield a name to look up. Nothing here
 * changes state, so call order is free, but callers must expect null for types or sizes that match
 * no variant.
 */
#include "script/instruction_pickers.h"

#include "edit/code/symbol.h"
#include "script/named_instructions.h"
#include "script/var_type_rules.h"

namespace MV {
namespace {
// A type's size and basic type after typedefs; false without a base.
Bool SizeAndVarType(const QualifiedType& type, Int& size, Int& varType) {
  if (!type.base) return false;
  // Resolving works in place, so a copy keeps the caller's type as it was.
  QualifiedType t = type;
  t.resolve();
  // Checked again because resolving may change the base, which is dereferenced below.
  if (!t.base) return false;
  size = t.size(false);
  varType = t.isObj() ? Int(t.base->varType) : Int(VAR_NULL);
  return true;
}

// Variants ordered 1s, 1u, 2s, 2u, 4s|8s, 4u|8u.
InstructionHandler ByIndex(const QualifiedType& index, const InstructionHandler (&variants)[6]) {
  Int size, varType;
  if (!SizeAndVarType(index, size, varType)) return null;
  // The unsigned variant sits one slot after the signed one: an unsigned 2-byte index gives 2 + 1
  // = 3, which is InsOffsetU16 in OffsetHandler.
  Int u = VarTypeIsSigned(varType) ? 0 : 1;
  switch (size) {
    case 1: return variants[u];
    case 2: return variants[2 + u];
    case 4:
    case 8: return variants[4 + u];
    default: return null;
  }
}

// Variants ordered 1, 2, 4, 8, f, d.
InstructionHandler ByCondition(const QualifiedType& condition, const InstructionHandler (&variants)[6]) {
  QualifiedType t = condition;
  t.resolve(); // a typedef may stand for a pointer
  if (t.isPtr()) return PointerSize == 4 ? variants[2] : PointerSize == 8 ? variants[3] : null;
  if (!t.isObj() || !t.base) return null;
  switch (t.base->varType) {
    case VAR_BOOL:
    case VAR_BYTE:
    case VAR_SBYTE:
    case VAR_CHAR8: return variants[0];
    case VAR_SHORT:
    case VAR_USHORT:
    case VAR_CHAR: return variants[1];
    case VAR_INT:
    case VAR_UINT:
    case VAR_ENUM: return variants[2];
    case VAR_LONG:
    case VAR_ULONG: return variants[3];
    // Floating types need their own slots although they match int and long in size: -0.0 equals
    // zero but has a nonzero bit pattern, so an integer test would take it as true.
    case VAR_FLT: return variants[4];
    case VAR_DBL: return variants[5];
    default: return null;
  }
}
} // namespace

InstructionHandler NopHandler() { return InsNop; }
InstructionHandler GotoHandler() { return InsGoto; }
InstructionHandler CallHandler(Bool method, Bool result) {
  if (method) return result ? InsCallMethodResult : InsCallMethod;
  return result ? InsCallFuncResult : InsCallFunc;
}
// The same handler as SetConstHandler(8, true), so a change to it reaches both uses.
InstructionHandler IndirectionHandler() { return InsSetConstHeap8; }
InstructionHandler AddressOfHandler() { return InsAddressOf; }
InstructionHandler PtrDiffHandler() { return InsPtrDiff; }
InstructionHandler SetAddrHeapHandler() { return InsSetAddrHeap; }
InstructionHandler SetAddrStackHandler() { return InsSetAddrStack; }
InstructionHandler SetAddrResultHandler() { return InsSetAddrResult; }

InstructionHandler OffsetHandler(const QualifiedType& index) {
  // Slot order must match what ByIndex expects; the compiler can't catch a swapped entry, since
  // the handlers share one type.
  static const InstructionHandler v[6] = {InsOffsetI8, InsOffsetU8, InsOffsetI16, InsOffsetU16, InsOffsetI32, InsOffsetU32};
  return ByIndex(index, v);
}
InstructionHandler AddPtrHandler(const QualifiedType& index) {
  static const InstructionHandler v[6] = {InsAddPtrI8, InsAddPtrU8, InsAddPtrI16, InsAddPtrU16, InsAddPtrI32, InsAddPtrU32};
  return ByIndex(index, v);
}
InstructionHandler PtrAddHandler(const QualifiedType& index) {
  static const InstructionHandler v[6] = {InsPtrAddI8, InsPtrAddU8, InsPtrAddI16, InsPtrAddU16, InsPtrAddI32, InsPtrAddU32};
  return ByIndex(index, v);
}

InstructionHandler GotoCondHandler(const QualifiedType& condition) {
  static const InstructionHandler v[6] = {InsGotoCond1, InsGotoCond2, InsGotoCond4, InsGotoCond8, InsGotoCondF, InsGotoCondD};
  return ByCondition(condition, v);
}
InstructionHandler GotoCondNHandler(const QualifiedType& condition) {
  static const InstructionHandler v[6] = {InsGotoCondN1, InsGotoCondN2, InsGotoCondN4,
                                          InsGotoCondN8, InsGotoCondNF, InsGotoCondND};
  return ByCondition(condition, v);
}

InstructionHandler SetConstHandler(Int size, Bool heap) {
  switch (size) {
    case 1: return heap ? InsSetConstHeap1 : InsSetConst1;
    case 2: return heap ? InsSetConstHeap2 : InsSetConst2;
    case 4: return heap ? InsSetConstHeap4 : InsSetConst4;
    case 8: return heap ? InsSetConstHeap8 : InsSetConst8;
    default: return null;
  }
}

Str PtrStepName(Bool increment, Int elmSize) {
  Str name = increment ? "inc ptr " : "dec ptr ";
  // Size 4 gives "inc ptr 4", while 1 or 12 gives "inc ptr n" and needs the size operand.
  if (elmSize == 2 || elmSize == 4 || elmSize == 8) return name + elmSize;
  return name + u'n';
}
} // namespace MV
