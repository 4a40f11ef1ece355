/*
 * Pins the rules by which variable types are converted, promoted and combined. Two tables of rows
 * cover single types and pairs of operands, including types that have no result, and the last test
 * adds const loss, offset alignment and the integer types for pointers. The functions are called
 * directly with type numbers, so no symbols or keywords are set up.
 */
#include <gtest/gtest.h>

#include "script/var_type_rules.h"

using namespace MV;

// Storage drops the sign, so uint is stored as int. The integer form keeps it and turns char into
// ushort and bool into byte, while the character form leaves bool alone. The last row uses a
// number outside the table: the three forms return it unchanged, and both promotions answer none.
TEST(VarTypeRulesTest, SignednessAndForms) {
  struct Row {
    Int  type;
    Bool isSigned, isReal;
    Int  storage, integer, character, intPromote, arithPromote;
  } rows[] = {
      {VAR_NONE, false, false, VAR_NONE, VAR_NONE, VAR_NONE, VAR_NONE, VAR_NONE},
      {VAR_VOID, false, false, VAR_VOID, VAR_VOID, VAR_VOID, VAR_NONE, VAR_NONE},
      {VAR_BOOL, false, false, VAR_BYTE, VAR_BYTE, VAR_BOOL, VAR_INT, VAR_INT},
      {VAR_BYTE, false, false, VAR_BYTE, VAR_BYTE, VAR_BYTE, VAR_INT, VAR_INT},
      {VAR_SBYTE, true, false, VAR_BYTE, VAR_SBYTE, VAR_SBYTE, VAR_INT, VAR_INT},
      {VAR_SHORT, true, false, VAR_SHORT, VAR_SHORT, VAR_SHORT, VAR_INT, VAR_INT},
      {VAR_USHORT, false, false, VAR_SHORT, VAR_USHORT, VAR_USHORT, VAR_INT, VAR_INT},
      {VAR_INT, true, false, VAR_INT, VAR_INT, VAR_INT, VAR_INT, VAR_INT},
      {VAR_UINT, false, false, VAR_INT, VAR_UINT, VAR_UINT, VAR_UINT, VAR_INT},
      {VAR_LONG, true, false, VAR_LONG, VAR_LONG, VAR_LONG, VAR_LONG, VAR_LONG},
      {VAR_ULONG, false, false, VAR_LONG, VAR_ULONG, VAR_ULONG, VAR_ULONG, VAR_LONG},
      {VAR_FLT, true, true, VAR_FLT, VAR_FLT, VAR_FLT, VAR_NONE, VAR_FLT},
      {VAR_DBL, true, true, VAR_DBL, VAR_DBL, VAR_DBL, VAR_NONE, VAR_DBL},
      {VAR_CHAR8, false, false, VAR_BYTE, VAR_BYTE, VAR_BYTE, VAR_INT, VAR_INT},
      {VAR_CHAR, false, false, VAR_SHORT, VAR_USHORT, VAR_USHORT, VAR_INT, VAR_INT},
      {VAR_ENUM, true, false, VAR_INT, VAR_INT, VAR_INT, VAR_INT, VAR_INT},
      {VAR_NULL, false, false, VAR_NULL, VAR_NULL, VAR_NULL, VAR_NONE, VAR_NONE},
      {40, false, false, 40, 40, 40, VAR_NONE, VAR_NONE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(VarTypeName(r.type));
    EXPECT_EQ(VarTypeIsSigned(r.type), r.isSigned);
    EXPECT_EQ(VarTypeIsReal(r.type), r.isReal);
    EXPECT_EQ(VarTypeStorage(r.type), r.storage);
    EXPECT_EQ(VarTypeToInteger(r.type), r.integer);
    EXPECT_EQ(VarTypeCharToInteger(r.type), r.character);
    // This promotion keeps uint and ulong and has no answer for floating types. The next one turns
    // them into int and long and lets floating types through.
    EXPECT_EQ(VarTypeIntPromote(r.type), r.intPromote);
    EXPECT_EQ(VarTypeArithPromote(r.type), r.arithPromote);
  }
}

// The order of the operands matters. A division takes its size from the left and is unsigned if
// either side is: int by ulong gives uint, ulong by int gives ulong. A shift ignores the right
// integer's size, so int by long stays int. The bit operators take the wider size, so uint with
// long gives ulong. Subtraction of integers gives a signed type even for two ulongs.
TEST(VarTypeRulesTest, ResultTypesOfBinaryOperators) {
  enum Op { MUL_ADD, SUB, DIV, MOD, SHIFT, BIT };
  struct Row {
    Op  op;
    Int left, right, result;
  } rows[] = {
      {SUB, VAR_INT, VAR_UINT, VAR_INT},       {MUL_ADD, VAR_UINT, VAR_INT, VAR_UINT},
      {DIV, VAR_LONG, VAR_INT, VAR_LONG},      {DIV, VAR_INT, VAR_LONG, VAR_INT},
      {DIV, VAR_INT, VAR_ULONG, VAR_UINT},     {DIV, VAR_ULONG, VAR_INT, VAR_ULONG},
      {MOD, VAR_UINT, VAR_INT, VAR_UINT},      {SHIFT, VAR_INT, VAR_LONG, VAR_INT},
      {SHIFT, VAR_ULONG, VAR_INT, VAR_ULONG},  {SHIFT, VAR_BYTE, VAR_INT, VAR_UINT},
      {BIT, VAR_INT, VAR_LONG, VAR_LONG},      {BIT, VAR_UINT, VAR_LONG, VAR_ULONG},
      {BIT, VAR_SHORT, VAR_SBYTE, VAR_INT},    {MUL_ADD, VAR_FLT, VAR_LONG, VAR_FLT},
      {MUL_ADD, VAR_DBL, VAR_BYTE, VAR_DBL},   {MUL_ADD, VAR_FLT, VAR_DBL, VAR_DBL},
      {MOD, VAR_FLT, VAR_INT, VAR_NONE},       {SHIFT, VAR_INT, VAR_DBL, VAR_NONE},
      {BIT, VAR_FLT, VAR_INT, VAR_NONE},       {SUB, VAR_ULONG, VAR_ULONG, VAR_LONG},
      {SUB, VAR_DBL, VAR_INT, VAR_DBL},
      // Small unsigned operands give unsigned results.
      {MUL_ADD, VAR_BOOL, VAR_BOOL, VAR_UINT}, {MUL_ADD, VAR_CHAR8, VAR_SBYTE, VAR_UINT},
      {MUL_ADD, VAR_SHORT, VAR_USHORT, VAR_UINT}, {MUL_ADD, VAR_CHAR, VAR_CHAR, VAR_UINT},
      {MUL_ADD, VAR_SBYTE, VAR_SBYTE, VAR_INT}, {MUL_ADD, VAR_ENUM, VAR_INT, VAR_INT},
      {MUL_ADD, VAR_LONG, VAR_INT, VAR_LONG},  {MUL_ADD, VAR_LONG, VAR_UINT, VAR_ULONG},
      // No operator on none, void or null.
      {MUL_ADD, VAR_NULL, VAR_INT, VAR_NONE},  {SUB, VAR_INT, VAR_VOID, VAR_NONE},
      {DIV, VAR_NONE, VAR_INT, VAR_NONE},      {MOD, VAR_INT, VAR_NULL, VAR_NONE},
      {SHIFT, VAR_VOID, VAR_INT, VAR_NONE},    {BIT, VAR_INT, VAR_NONE, VAR_NONE},
      // Nor on a type outside the table, on either side.
      {MUL_ADD, -1, VAR_INT, VAR_NONE},        {SUB, VAR_INT, VAR_NUM, VAR_NONE},
      {DIV, 1000, VAR_LONG, VAR_NONE},         {BIT, VAR_ULONG, -300, VAR_NONE},
  };
  for (const Row& r : rows) {
    // The rows include -300 and 1000, so VarTypeName must give a text for any number; a
    // std::string cannot be built from null.
    SCOPED_TRACE(std::string(VarTypeName(r.left)) + " op" + std::to_string(r.op) + " " + VarTypeName(r.right));
    // The SUB rows go through VarTypeBinaryResult, and BIT is what remains when no other operator
    // matches.
    VAR_TYPE got = r.op == MUL_ADD ? VarTypeMulAddResult(r.left, r.right)
                   : r.op == SUB   ? VarTypeBinaryResult(r.left, r.right)
                   : r.op == DIV   ? VarTypeDivResult(r.left, r.right)
                   : r.op == MOD   ? VarTypeModResult(r.left, r.right)
                   : r.op == SHIFT ? VarTypeShiftResult(r.left, r.right)
                                   : VarTypeBitResult(r.left, r.right);
    EXPECT_EQ(got, r.result);
  }
}

TEST(VarTypeRulesTest, UnaryPromotionsAndConstLoss) {
  // ~bool and ~ushort are int, ~uint uint; -uint int, -ulong long, -char int.
  EXPECT_EQ(VarTypeIntPromote(VAR_BOOL), VAR_INT);
  EXPECT_EQ(VarTypeIntPromote(VAR_USHORT), VAR_INT);
  EXPECT_EQ(VarTypeIntPromote(VAR_UINT), VAR_UINT);
  EXPECT_EQ(VarTypeArithPromote(VAR_UINT), VAR_INT);
  EXPECT_EQ(VarTypeArithPromote(VAR_ULONG), VAR_LONG);
  EXPECT_EQ(VarTypeArithPromote(VAR_CHAR), VAR_INT);
  // The first mask is the source's, the second the target's, and const is lost when the source has
  // a bit the target lacks. From 3 to 1 bit 1 disappears; from 1 to 3 one is only gained.
  EXPECT_FALSE(LosesConst(1, 3));
  EXPECT_TRUE(LosesConst(3, 1));
  EXPECT_FALSE(LosesConst(0, 0));
  // The masks are compared bit by bit, not by size: 0x7F has seven bits set, but not the one in
  // 0x80.
  EXPECT_TRUE(LosesConst(0x80, 0x7F));
  // Offsets for frames, parameter areas and the heap come from the model.
  EXPECT_EQ(AlignOffset(9, 16), 16);
  // An alignment of 3 shows that rounding up works beyond powers of two. Masking would give (5 +
  // 2) & ~2 = 5, while the next multiple of 3 is 6.
  EXPECT_EQ(AlignOffset(5, 3), 6);
  // Pointers are 8 bytes: ulong is their integer form, a difference is long.
  EXPECT_EQ(VarTypeSize(VAR_NULL), 8);
  EXPECT_EQ(PointerIntVarType(), VAR_ULONG);
  EXPECT_EQ(PointerDiffVarType(), VAR_LONG);
}
