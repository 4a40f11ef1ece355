// The basic types of the script language, their sizes, and the model-wide
// settings that the layout of classes reads: the pointer size, the enum size
// and the default packing limit.
#pragma once
#include "base/types.h"

namespace MV {
enum VAR_TYPE : Byte {
  VAR_NONE,
  VAR_VOID,
  VAR_BOOL,
  VAR_BYTE,
  VAR_SBYTE,
  VAR_SHORT,
  VAR_USHORT,
  VAR_INT,
  VAR_UINT,
  VAR_LONG,  // 64-bit
  VAR_ULONG,
  VAR_FLT,
  VAR_DBL,
  VAR_CHAR8,
  VAR_CHAR,  // 16-bit
  VAR_ENUM,
  VAR_NULL,  // the null pointer; also the form of pointers
  VAR_NUM,
};

// Compiled scripts share objects with the engine, so the model lays them out
// as the engine's own compiler does: pointers of the machine, 4-byte enums,
// and no packing limit below the largest basic alignment.
extern Int PointerSize; // sizeof(Ptr): 8 on x86_64
extern Int EnumSize;    // 4
constexpr Int DefaultPack = 8;

// The keyword of a basic type; "none" for 0 and anything outside the table.
CChar8* VarTypeName(Int type);
// Bytes of a value: 0 for none, void and anything outside the table.
Int VarTypeSize(Int type);
// byte .. ulong
inline Bool IsIntegerVarType(Int type) { return type >= VAR_BYTE && type <= VAR_ULONG; }

// The integer form of a pointer (logical operators, "!", byte steps) and
// the type of a pointer difference, both following PointerSize.
VAR_TYPE PointerIntVarType();  // ulong for 8-byte pointers, uint for 4
VAR_TYPE PointerDiffVarType(); // long for 8-byte pointers, int for 4

// offset rounded up for a value of the given size or alignment: unchanged
// below 2, to 2 for 2..3, to 4 for 4..7, to 8 from 8 up. Never beyond the
// largest Int.
Int AlignOffset(Int offset, Int size);
} // namespace MV
