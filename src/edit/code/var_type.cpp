/*
 * Holds names, byte sizes and alignment for the basic types. Enum and pointer-like sizes are read
 * from EnumSize and PointerSize at each call, so a change to either shows at once.
 */
#include "edit/code/var_type.h"

#include <climits>

namespace MV {
Int PointerSize = Int(sizeof(Ptr));
Int EnumSize = 4;

CChar8* VarTypeName(Int type) {
  // Indexed by VAR_TYPE, so the order must follow the enum.
  static CChar8* const names[VAR_NUM] = {"none",  "void", "bool", "byte", "sbyte", "short", "ushort", "int",  "uint",
                                         "long",  "ulong", "flt", "dbl",  "char8", "char",  "enum",   "null"};
  return UInt(type) < UInt(VAR_NUM) ? names[type] : names[VAR_NONE];
}

Int VarTypeSize(Int type) {
  switch (type) {
    case VAR_BOOL:
    case VAR_BYTE:
    case VAR_SBYTE:
    case VAR_CHAR8: return 1;
    case VAR_SHORT:
    case VAR_USHORT:
    case VAR_CHAR: return 2;
    case VAR_INT:
    case VAR_UINT:
    case VAR_FLT: return 4;
    case VAR_LONG:
    case VAR_ULONG:
    case VAR_DBL: return 8;
    case VAR_ENUM: return EnumSize;
    case VAR_NULL: return PointerSize;
    default: return 0;
  }
}

VAR_TYPE PointerIntVarType() { return PointerSize == 8 ? VAR_ULONG : VAR_UINT; }
VAR_TYPE PointerDiffVarType() { return PointerSize == 8 ? VAR_LONG : VAR_INT; }

Int AlignOffset(Int offset, Int size) {
  // The sum is done in Long, so it cannot overflow near the largest Int. Offset 5 with size 4
  // gives (5 + 3) / 4 * 4 = 8; offset -5 gives -4, since division cuts toward zero.
  Long step = size < 2 ? 1 : size < 4 ? 2 : size < 8 ? 4 : 8;
  if (step == 1) return offset;
  Long r = (Long(offset) + step - 1) / step * step;
  if (offset < 0) r = Long(offset) / step * step; // toward zero: still the next multiple up
  return r > INT_MAX ? INT_MAX : Int(r); // saturates rather than wrapping
}
} // namespace MV
