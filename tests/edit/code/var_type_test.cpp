/*
 * Checks the table of built-in types and the layout arithmetic: names and sizes, the integer types
 * that match the pointer size, and the rounding of offsets.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit/code/var_type.h"

using namespace MV;

TEST(VarType, NamesAndSizes) {
  struct Row {
    Int         type;
    std::string name;
    Int         size;
  } rows[] = {
      {VAR_NONE, "none", 0},   {VAR_VOID, "void", 0},   {VAR_BOOL, "bool", 1},    {VAR_BYTE, "byte", 1},
      {VAR_SBYTE, "sbyte", 1}, {VAR_SHORT, "short", 2}, {VAR_USHORT, "ushort", 2}, {VAR_INT, "int", 4},
      {VAR_UINT, "uint", 4},   {VAR_LONG, "long", 8},   {VAR_ULONG, "ulong", 8},  {VAR_FLT, "flt", 4},
      {VAR_DBL, "dbl", 8},     {VAR_CHAR8, "char8", 1}, {VAR_CHAR, "char", 2},    {VAR_ENUM, "enum", 4},
      {VAR_NULL, "null", 8},   {17, "none", 0},         {-1, "none", 0},          {255, "none", 0},
  };
  // Numbers that are no type, here 17, -1 and 255, are answered like VAR_NONE: name "none", size
  // 0.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(VarTypeName(r.type), r.name);
    EXPECT_EQ(VarTypeSize(r.type), r.size);
  }
  // The null pointer is as wide as a pointer of this machine.
  EXPECT_EQ(VarTypeSize(VAR_NULL), Int(sizeof(void*)));
  for (Int t = 0; t < VAR_NUM; t++) EXPECT_EQ(IsIntegerVarType(t), t >= VAR_BYTE && t <= VAR_ULONG) << t;
}

TEST(VarType, PointerFormsFollowThePointerSize) {
  EXPECT_EQ(PointerSize, 8);
  EXPECT_EQ(PointerIntVarType(), VAR_ULONG);
  EXPECT_EQ(PointerDiffVarType(), VAR_LONG);
  PointerSize = 4;
  EXPECT_EQ(PointerIntVarType(), VAR_UINT);
  EXPECT_EQ(PointerDiffVarType(), VAR_INT);
  EXPECT_EQ(VarTypeSize(VAR_NULL), 4);
  // PointerSize is global, so it must go back to 8 or later tests would see 4-byte pointers.
  PointerSize = 8;
}

TEST(VarType, AlignOffset) {
  struct Row {
    Int offset, size, result;
  } rows[] = {
      {5, 0, 5},  {5, 1, 5},   {5, 2, 6},   {5, 3, 6},   {5, 4, 8},  {5, 7, 8},  {9, 8, 16},
      {9, 16, 16}, {8, 8, 8},  {0, 8, 0},   {6, 4, 8},   {6, 2, 6},  {-5, 4, -4},
      // Saturates instead of wrapping.
      {0x7FFFFFFD, 4, 0x7FFFFFFF}, {0x7FFFFFF8, 8, 0x7FFFFFF8},
  };
  // Offsets round up: 5 with size 4 gives 8, and -5 gives -4. Sizes 3 and 7 act like 2 and 4, so 5
  // with size 7 gives 8, not 7. Sizes 0 and 1 change nothing.
  for (const Row& r : rows) EXPECT_EQ(AlignOffset(r.offset, r.size), r.result) << r.offset << " " << r.size;
}
