// Matrix bindings: the in-place products, divisions and inverses against
// their out-of-place forms (the object is source and destination at once),
// scaling with and without the position, moves by a Vec2, the two orders of
// the Matrix3-and-Vec constructor, drawing at pos, and results by value that
// have no storage.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bind_machine.h"
#include "graphics/color_matrix.h"
#include "graphics/obj_matrix.h"
#include "graphics/vtx_ind_buf.h"
#include "math/matrix4.h"
#include "math/orient.h"
#include "math/tri.h"
#include "testing/stand_in_display.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
// A matrix with axes neither unit nor perpendicular, and a position: every
// component takes part in the products.
Matrix BindMatrixSkewed() {
  Matrix m;
  m.setRotateXY(0.3f, -1.1f);
  // Lengths are changed and y is sheared on purpose. For a pure rotation the transpose is the
  // inverse, so a division or inverse that ignored scale or skew would give the right answer by
  // chance.
  m.x *= 2;
  m.y += Vec(0.25f, -0.5f, 0.125f);
  m.z *= 0.75f;
  m.pos.set(3, -1.5f, 7);
  return m;
}

// Stricter than comparing with a tolerance: an in-place form has to do the same arithmetic in the
// same order as the form it is measured against.
template <typename T> Bool BindMatrixSameBits(const T& a, const T& b) { return !std::memcmp(&a, &b, sizeof(T)); }

// The frame offsets of the tests' objects; reference results go to REF.
constexpr Int M_OBJ = 16, M_ARG = 96, M_DEST = 176, M_FLAG = 256, M_REF = 264, M_OUT = 272;
} // namespace

// The object is passed as its own parameter as well, the hardest case for an in-place form: every
// element written too early would be read back as input. The expected value comes from the
// engine's form with a separate destination.
TEST(BindMatrixTest, InPlaceFormsOfMatrix3GiveTheOutOfPlaceResult) {
  const Matrix3 a = BindMatrixSkewed().orn();
  struct Row {
    const char* text;
    Bool        flag;     // the Bool operand, when the text has one
    // Computes the reference into r, which shares no memory with a.
    void (*expect)(const Matrix3& a, Matrix3& r, Bool flag);
  } rows[] = {
      {"MV.Matrix3& MV.Matrix3.mul(const MV.Matrix3&)", false, [](const Matrix3& a, Matrix3& r, Bool) { a.mul(a, r); }},
      {"MV.Matrix3& MV.Matrix3.operator*=(const MV.Matrix3&)", false,
       [](const Matrix3& a, Matrix3& r, Bool) { a.mul(a, r); }},
      {"MV.Matrix3& MV.Matrix3.div(const MV.Matrix3&,Bool)", false,
       [](const Matrix3& a, Matrix3& r, Bool f) { a.div(a, r, f); }},
      {"MV.Matrix3& MV.Matrix3.div(const MV.Matrix3&,Bool)", true,
       [](const Matrix3& a, Matrix3& r, Bool f) { a.div(a, r, f); }},
      {"MV.Matrix3& MV.Matrix3.inverse(Bool)", false, [](const Matrix3& a, Matrix3& r, Bool f) { a.inverse(r, f); }},
      {"MV.Matrix3& MV.Matrix3.inverse(Bool)", true, [](const Matrix3& a, Matrix3& r, Bool f) { a.inverse(r, f); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + (r.flag ? " true" : " false"));
    Matrix3 expected;
    r.expect(a, expected, r.flag);
    BindMachine m;
    m.make<Matrix3>(M_OBJ, a);
    m.put<Bool>(M_FLAG, r.flag);
    Bool inverse = std::string(r.text).find("inverse") != std::string::npos;
    Bool flagged = std::string(r.text).find("Bool") != std::string::npos;
    // The text decides the operand list. The inverse has to be asked for first, since its text
    // contains Bool too but it takes no matrix parameter: result, object and flag, against result,
    // object, parameter and flag for div.
    Long advance = inverse   ? m.perform(r.text, {BStackRef(M_REF), BStack(M_OBJ), BStack(M_FLAG)})
                   : flagged ? m.perform(r.text, {BStackRef(M_REF), BStack(M_OBJ), BStack(M_OBJ), BStack(M_FLAG)})
                             : m.perform(r.text, {BStackRef(M_REF), BStack(M_OBJ), BStack(M_OBJ)});
    // An instruction takes 8 bytes plus 12 for each operand, the result counted as one: 44 for
    // three operands, 56 for the four of div.
    EXPECT_EQ(advance, 8 + 12 * (flagged && !inverse ? 4 : 3));
    EXPECT_TRUE(BindMatrixSameBits(m.obj<Matrix3>(M_OBJ), expected));
    EXPECT_EQ(m.get<Ptr>(M_REF), m.at(M_OBJ)) << "the object is the result";
  }
  // The square really is a times a, not a product of half-written rows.
  Matrix3 square;
  // The rows above only compare two engine forms with each other, so an error common to both would
  // pass. Here the product is worked out from the elements.
  a.mul(a, square);
  for (Int i = 0; i < 3; i++)
    for (Int j = 0; j < 3; j++) {
      // Relies on x, y and z lying next to each other, so that ra[i] is row i.
      const Vec* ra = &a.x;
      // Row i times column j. The terms are added from left to right, and since the comparison is
      // exact, another order of summing could differ in the last bit.
      Flt        sum = ra[i][0] * ra[0][j] + ra[i][1] * ra[1][j] + ra[i][2] * ra[2][j];
      EXPECT_EQ((&square.x)[i][j], sum) << i << " " << j;
    }
}

TEST(BindMatrixTest, OutOfPlaceFormsTakeEitherOperandAsDestination) {
  const Matrix  a = BindMatrixSkewed();
  Matrix        b = BindMatrixSkewed();
  // Turned, scaled unevenly and moved, b differs from a in axes and position, so exchanged
  // operands can't go unnoticed.
  b.rotateZ(0.7f).scaleOrn(Vec(1, 0.5f, 2)).move(Vec(-2, 4, 1));
  const Matrix4 a4(a), b4(b);
  enum DEST { DEST_OBJ, DEST_ARG };
  // The destination may share memory with an operand of its own type. That is why a row with a
  // Matrix object and a Matrix3 parameter names the object, and the Matrix by Matrix4 product,
  // whose result is a Matrix4, names the parameter.
  struct Row {
    const char* text;
    DEST        dest;
    Bool        flag;
    Int         objSize, argSize, destSize; // what the operands are: 36 Matrix3, 48 Matrix, 64 Matrix4
  } rows[] = {
      {"void MV.Matrix3.mul(const MV.Matrix3&,MV.Matrix3&)const", DEST_OBJ, false, 36, 36, 36},
      {"void MV.Matrix3.mul(const MV.Matrix3&,MV.Matrix3&)const", DEST_ARG, false, 36, 36, 36},
      {"void MV.Matrix3.div(const MV.Matrix3&,MV.Matrix3&,Bool)const", DEST_OBJ, true, 36, 36, 36},
      {"void MV.Matrix3.div(const MV.Matrix3&,MV.Matrix3&,Bool)const", DEST_ARG, true, 36, 36, 36},
      {"void MV.Matrix3.div(const MV.Matrix3&,MV.Matrix3&,Bool)const", DEST_ARG, false, 36, 36, 36},
      {"void MV.Matrix.mul(const MV.Matrix3&,MV.Matrix&)const", DEST_OBJ, false, 48, 36, 48},
      {"void MV.Matrix.mul(const MV.Matrix&,MV.Matrix&)const", DEST_OBJ, false, 48, 48, 48},
      {"void MV.Matrix.mul(const MV.Matrix&,MV.Matrix&)const", DEST_ARG, false, 48, 48, 48},
      {"void MV.Matrix.div(const MV.Matrix3&,MV.Matrix&,Bool)const", DEST_OBJ, true, 48, 36, 48},
      {"void MV.Matrix.div(const MV.Matrix&,MV.Matrix&,Bool)const", DEST_OBJ, true, 48, 48, 48},
      {"void MV.Matrix.div(const MV.Matrix&,MV.Matrix&,Bool)const", DEST_ARG, true, 48, 48, 48},
      {"void MV.Matrix.div(const MV.Matrix&,MV.Matrix&,Bool)const", DEST_ARG, false, 48, 48, 48},
      {"void MV.Matrix.mul(const MV.Matrix4&,MV.Matrix4&)const", DEST_ARG, false, 48, 64, 64},
      {"void MV.Matrix4.mul(const MV.Matrix4&,MV.Matrix4&)const", DEST_OBJ, false, 64, 64, 64},
      {"void MV.Matrix4.mul(const MV.Matrix4&,MV.Matrix4&)const", DEST_ARG, false, 64, 64, 64},
  };
  // Builds an operand of the type its size stands for: 64 bytes from the 4x4 value, 48 from the
  // whole matrix, 36 from its axes. Slots are 80 bytes apart, so even the largest fits without
  // touching the next one.
  auto place = [&](BindMachine& m, Int at, Int size, const Matrix& three, const Matrix4& four) {
    if (size == 64) m.make<Matrix4>(at, four);
    else if (size == 48) m.make<Matrix>(at, three);
    else m.make<Matrix3>(at, three.orn());
  };
  // Each row runs twice on equal operands, first with a destination of its own, then with the
  // destination laid over an operand. The first run is the reference for the second.
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + (r.dest == DEST_OBJ ? ", the object as destination" : ", the parameter as destination"));
    Bool flagged = std::string(r.text).find("Bool") != std::string::npos;
    // Apart: the operands in three places.
    BindMachine apart;
    place(apart, M_OBJ, r.objSize, a, a4);
    place(apart, M_ARG, r.argSize, b, b4);
    apart.put<Bool>(M_FLAG, r.flag);
    if (flagged) apart.perform(r.text, {BStack(M_OBJ), BStack(M_ARG), BStack(M_DEST), BStack(M_FLAG)});
    else apart.perform(r.text, {BStack(M_OBJ), BStack(M_ARG), BStack(M_DEST)});
    // Together: the destination is one of the operands.
    BindMachine same;
    place(same, M_OBJ, r.objSize, a, a4);
    place(same, M_ARG, r.argSize, b, b4);
    same.put<Bool>(M_FLAG, r.flag);
    // Passing the offset of an operand as the destination is the only difference between the two
    // runs.
    Int  dest = r.dest == DEST_OBJ ? M_OBJ : M_ARG;
    Long advance = flagged ? same.perform(r.text, {BStack(M_OBJ), BStack(M_ARG), BStack(dest), BStack(M_FLAG)})
                           : same.perform(r.text, {BStack(M_OBJ), BStack(M_ARG), BStack(dest)});
    EXPECT_EQ(advance, 8 + 12 * (flagged ? 4 : 3));
    // Only the bytes of the destination type are compared, as the rest of the slot is not part of
    // the result.
    EXPECT_EQ(std::memcmp(same.at(dest), apart.at(M_DEST), size_t(r.destSize)), 0);
  }
}

// Compared with the Matrix3 test there is a position as well. It has to be transformed with the
// old axes of the parameter, and those are the object's own axes here, so writing the axes back
// before the position is done would spoil it.
TEST(BindMatrixTest, InPlaceFormsOfMatrixGiveTheOutOfPlaceResult) {
  const Matrix a = BindMatrixSkewed();
  struct Row {
    const char* text;
    Bool        self;  // the parameter is the whole matrix, else its Matrix3 part (the same address)
    Bool        flag;
    void (*expect)(const Matrix& a, Matrix& r, Bool flag);
  } rows[] = {
      {"MV.Matrix& MV.Matrix.mul(const MV.Matrix3&)", false, false,
       [](const Matrix& a, Matrix& r, Bool) { a.mul(a.orn(), r); }},
      {"MV.Matrix& MV.Matrix.operator*=(const MV.Matrix3&)", false, false,
       [](const Matrix& a, Matrix& r, Bool) { a.mul(a.orn(), r); }},
      {"MV.Matrix& MV.Matrix.div(const MV.Matrix3&,Bool)", false, false,
       [](const Matrix& a, Matrix& r, Bool f) { a.div(a.orn(), r, f); }},
      {"MV.Matrix& MV.Matrix.div(const MV.Matrix3&,Bool)", false, true,
       [](const Matrix& a, Matrix& r, Bool f) { a.div(a.orn(), r, f); }},
      {"MV.Matrix& MV.Matrix.div(const MV.Matrix&,Bool)", true, false,
       [](const Matrix& a, Matrix& r, Bool f) { a.div(a, r, f); }},
      {"MV.Matrix& MV.Matrix.div(const MV.Matrix&,Bool)", true, true,
       [](const Matrix& a, Matrix& r, Bool f) { a.div(a, r, f); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text) + (r.flag ? " true" : " false"));
    Matrix expected;
    // Made from the untouched constant a, while the machine below works on a copy of it.
    r.expect(a, expected, r.flag);
    BindMachine m;
    m.make<Matrix>(M_OBJ, a);
    m.put<Bool>(M_FLAG, r.flag);
    Bool flagged = std::string(r.text).find("Bool") != std::string::npos;
    // The object's slot is given twice, as object and as parameter. For a Matrix3 parameter this
    // still works, because the axes start at the address of the matrix.
    if (flagged) m.perform(r.text, {BStackRef(M_REF), BStack(M_OBJ), BStack(M_OBJ), BStack(M_FLAG)});
    else m.perform(r.text, {BStackRef(M_REF), BStack(M_OBJ), BStack(M_OBJ)});
    EXPECT_TRUE(BindMatrixSameBits(m.obj<Matrix>(M_OBJ), expected));
    EXPECT_EQ(m.get<Ptr>(M_REF), m.at(M_OBJ));
  }
  // The inverses, in place and into the object itself as destination.
  for (Bool flag : {false, true}) {
    Matrix expected;
    a.inverse(expected, flag);
    Matrix3 expected3;
    a.orn().inverse(expected3, flag);
    BindMachine m;
    // Three separate copies, because each of the calls below overwrites its object, and the next
    // one needs an input not yet inverted.
    m.make<Matrix>(M_OBJ, a);
    m.make<Matrix>(M_ARG, a);
    m.make<Matrix3>(M_DEST, a.orn());
    m.put<Bool>(M_FLAG, flag);
    EXPECT_EQ(m.perform("MV.Matrix& MV.Matrix.inverse(Bool)", {BStackRef(M_REF), BStack(M_OBJ), BStack(M_FLAG)}), 44);
    EXPECT_TRUE(BindMatrixSameBits(m.obj<Matrix>(M_OBJ), expected)) << flag;
    EXPECT_EQ(m.get<Ptr>(M_REF), m.at(M_OBJ));
    // The const form writes to its parameter and returns that, not the object. With both in one
    // slot it has to read what it needs before overwriting it.
    EXPECT_EQ(m.perform("MV.Matrix& MV.Matrix.inverse(MV.Matrix&,Bool)const",
                        {BStackRef(M_REF), BStack(M_ARG), BStack(M_ARG), BStack(M_FLAG)}),
              56);
    EXPECT_TRUE(BindMatrixSameBits(m.obj<Matrix>(M_ARG), expected)) << flag;
    EXPECT_EQ(m.get<Ptr>(M_REF), m.at(M_ARG)) << "the destination comes back";
    EXPECT_EQ(m.perform("MV.Matrix3& MV.Matrix3.inverse(MV.Matrix3&,Bool)const",
                        {BStackRef(M_REF), BStack(M_DEST), BStack(M_DEST), BStack(M_FLAG)}),
              56);
    EXPECT_TRUE(BindMatrixSameBits(m.obj<Matrix3>(M_DEST), expected3)) << flag;
    EXPECT_EQ(m.get<Ptr>(M_REF), m.at(M_DEST));
  }
}

// One value of 2 drives all rows: the table says by which factor the axes and the position should
// have changed. The operator written with a backtick divides, hence 0.5, and the scaleOrn forms
// keep the position, hence 1.
TEST(BindMatrixTest, ScaleScalesThePositionAndScaleOrnDoesNot) {
  const Matrix a = BindMatrixSkewed();
  struct Row {
    const char* text;
    Bool        vector; // a Vec operand, else a Flt
    Flt         axes, pos; // the factors, x of the Vec
  } rows[] = {
      {"MV.Matrix& MV.Matrix.scale(Flt)", false, 2, 2},
      {"MV.Matrix& MV.Matrix.operator*=(Flt)", false, 2, 2},
      {"MV.Matrix& MV.Matrix.operator`=(Flt)", false, 0.5f, 0.5f},
      {"MV.Matrix& MV.Matrix.scaleOrn(Flt)", false, 2, 1},
      {"MV.Matrix& MV.Matrix.scale(const MV.Vec&)", true, 2, 2},
      {"MV.Matrix& MV.Matrix.operator*=(const MV.Vec&)", true, 2, 2},
      {"MV.Matrix& MV.Matrix.operator`=(const MV.Vec&)", true, 0.5f, 0.5f},
      {"MV.Matrix& MV.Matrix.scaleOrn(const MV.Vec&)", true, 2, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    m.make<Matrix>(M_OBJ, a);
    // The Vec has three equal components, so the vector forms can share the expected factors of
    // the number forms.
    if (r.vector) m.make<Vec>(M_ARG, 2.0f, 2.0f, 2.0f);
    else m.put<Flt>(M_ARG, 2);
    EXPECT_EQ(m.perform(r.text, {BStackRef(M_REF), BStack(M_OBJ), BStack(M_ARG)}), 44);
    const Matrix& s = m.obj<Matrix>(M_OBJ);
    // Exact comparison is fair because 2 and 0.5 are powers of two: dividing by 2 and multiplying
    // by 0.5 give the same float.
    EXPECT_EQ(s.x, a.x * r.axes);
    EXPECT_EQ(s.z, a.z * r.axes);
    EXPECT_EQ(s.pos, a.pos * r.pos);
    EXPECT_EQ(m.get<Ptr>(M_REF), m.at(M_OBJ));
  }
  // Matrix3's scale by a number is its multiplication.
  BindMachine m;
  m.make<Matrix3>(M_OBJ, a.orn());
  m.put<Flt>(M_ARG, 3);
  m.perform("MV.Matrix3& MV.Matrix3.scale(Flt)", {BStackRef(M_REF), BStack(M_OBJ), BStack(M_ARG)});
  // The expected side multiplies a temporary copy, so the shared constant a is not changed.
  EXPECT_TRUE(BindMatrixSameBits(m.obj<Matrix3>(M_OBJ), Matrix3(a.orn()) *= 3.0f));
}

TEST(BindMatrixTest, MovesByAVec2LeaveZAndTheAxes) {
  const Matrix a = BindMatrixSkewed();
  struct Row {
    const char* text;
    Int         kind; // 2: a Vec2, 3: a Vec, 1: three Flt
    // Lets one set of expectations serve both directions: with -1 the offsets are subtracted.
    Flt         sign;
  } rows[] = {
      {"MV.Matrix& MV.Matrix.move(const MV.Vec2&)", 2, 1},
      {"MV.Matrix& MV.Matrix.operator+=(const MV.Vec2&)", 2, 1},
      {"MV.Matrix& MV.Matrix.operator-=(const MV.Vec2&)", 2, -1},
      {"MV.Matrix& MV.Matrix.move(const MV.Vec&)", 3, 1},
      {"MV.Matrix& MV.Matrix.operator+=(const MV.Vec&)", 3, 1},
      {"MV.Matrix& MV.Matrix.operator-=(const MV.Vec&)", 3, -1},
      {"MV.Matrix& MV.Matrix.move(Flt,Flt,Flt)", 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    m.make<Matrix>(M_OBJ, a);
    Long advance;
    if (r.kind == 1) {
      // Three number operands, each in a slot of its own 8 bytes apart, not one packed Vec.
      m.put<Flt>(M_ARG, 0.5f);
      m.put<Flt>(M_ARG + 8, 0.25f);
      m.put<Flt>(M_ARG + 16, 4);
      advance = m.perform(r.text, {BStackRef(M_REF), BStack(M_OBJ), BStack(M_ARG), BStack(M_ARG + 8), BStack(M_ARG + 16)});
      // Five operands: the result, the object and three numbers, 8 + 12 * 5.
      EXPECT_EQ(advance, 68);
    } else {
      // The third number is loaded for the Vec2 rows too. A binding that wrongly read a whole Vec
      // would move z from 7 to 11 or 3, which the check on z catches.
      m.make<Vec>(M_ARG, 0.5f, 0.25f, 4.0f); // a Vec2 operand is its first two
      advance = m.perform(r.text, {BStackRef(M_REF), BStack(M_OBJ), BStack(M_ARG)});
      EXPECT_EQ(advance, 44);
    }
    const Matrix& s = m.obj<Matrix>(M_OBJ);
    EXPECT_EQ(s.pos.x, a.pos.x + r.sign * 0.5f);
    EXPECT_EQ(s.pos.y, a.pos.y + r.sign * 0.25f);
    EXPECT_EQ(s.pos.z, r.kind == 2 ? a.pos.z : a.pos.z + r.sign * 4);
    // A move may touch the position and nothing else, so the axes are compared bit by bit.
    EXPECT_TRUE(BindMatrixSameBits(s.orn(), a.orn()));
    EXPECT_EQ(m.get<Ptr>(M_REF), m.at(M_OBJ));
  }
  // The free operators build a moved copy and leave the operand.
  for (const char* text : {"MV.Matrix operator+(const MV.Matrix&,const MV.Vec2&)", "MV.Matrix operator-(const MV.Matrix&,const MV.Vec2&)"}) {
    BindMachine m;
    m.make<Matrix>(M_OBJ, a);
    m.make<Vec2>(M_ARG, 1.0f, 2.0f);
    EXPECT_EQ(m.perform(text, {BStack(M_DEST), BStack(M_OBJ), BStack(M_ARG)}), 44);
    // The sign is taken from the operator in the text. From (3, -1.5, 7) the move by (1, 2) leads
    // to (4, 0.5, 7) with plus and to (2, -3.5, 7) with minus.
    Flt sign = std::string(text).find("+") != std::string::npos ? 1.0f : -1.0f;
    EXPECT_EQ(m.obj<Matrix>(M_DEST).pos, Vec(a.pos.x + sign, a.pos.y + 2 * sign, a.pos.z)) << text;
    // The operand is taken by const reference, so it must come out of the call unchanged.
    EXPECT_TRUE(BindMatrixSameBits(m.obj<Matrix>(M_OBJ), a));
  }
}

TEST(BindMatrixTest, BothOrdersOfAxesAndPositionBuildTheSameMatrix) {
  const Matrix a = BindMatrixSkewed();
  BindMachine m;
  m.make<Matrix3>(M_OBJ, a.orn());
  m.make<Vec>(M_ARG, a.pos);
  // The two destinations get different filler, so a byte that a constructor left unwritten would
  // differ from a, and the two results could not agree by accident either.
  m.fill(M_DEST, 48, 0xAB);
  m.fill(M_OUT, 48, 0xCD);
  // A constructor is called like a function returning by value: the storage to build in comes
  // first, then the parameters.
  EXPECT_EQ(m.perform("MV.Matrix MV.Matrix.Matrix(const MV.Matrix3&,const MV.Vec&)", {BStack(M_DEST), BStack(M_OBJ), BStack(M_ARG)}), 44);
  EXPECT_EQ(m.perform("MV.Matrix MV.Matrix.Matrix(const MV.Vec&,const MV.Matrix3&)", {BStack(M_OUT), BStack(M_ARG), BStack(M_OBJ)}), 44);
  EXPECT_TRUE(BindMatrixSameBits(m.obj<Matrix>(M_DEST), a));
  EXPECT_TRUE(BindMatrixSameBits(m.obj<Matrix>(M_OUT), a));
  // The scale-and-position constructors: (Vec, Flt) moves first, (Flt, Vec) scales first.
  m.make<Vec>(M_ARG, 1.0f, 2.0f, 3.0f);
  m.put<Flt>(M_FLAG, 2);
  // The position goes in before the scaling and is scaled with the axes: (1, 2, 3) * 2 = (2, 4,
  // 6).
  m.perform("MV.Matrix MV.Matrix.Matrix(const MV.Vec&,Flt)", {BStack(M_DEST), BStack(M_ARG), BStack(M_FLAG)});
  EXPECT_EQ(m.obj<Matrix>(M_DEST).pos, Vec(2, 4, 6));
  m.perform("MV.Matrix MV.Matrix.Matrix(Flt,const MV.Vec&)", {BStack(M_DEST), BStack(M_FLAG), BStack(M_ARG)});
  // Here the position is set after the scaling and stays (1, 2, 3). The y axis, (0, 2, 0), shows
  // that the factor did reach the axes.
  EXPECT_EQ(m.obj<Matrix>(M_DEST).pos, Vec(1, 2, 3));
  EXPECT_EQ(m.obj<Matrix>(M_DEST).y, Vec(0, 2, 0));
}

TEST(BindMatrixTest, AResultByValueWithoutStorageReadsNothing) {
  // Every parameter is a reference whose pointer slot holds null: reading
  // one would fault.
  struct Row {
    const char* text;
    // Counts the result as an operand, so a member without parameters has 2: the result and the
    // object.
    Int         operands;
  } rows[] = {
      {"MV.Matrix MV.Matrix.Matrix(const MV.Matrix3&,const MV.Vec&)", 3},
      {"MV.Matrix MV.Matrix.Matrix(const MV.Vec&,const MV.Matrix3&)", 3},
      {"MV.Matrix operator+(const MV.Matrix&,const MV.Vec&)", 3},
      {"MV.Matrix operator-(const MV.Matrix&,const MV.Vec2&)", 3},
      {"MV.Matrix3 MV.GetTransform(const MV.Matrix3&,const MV.Matrix3&)", 3},
      {"MV.Matrix MV.GetTransform(const MV.Matrix&,const MV.Matrix&)", 3},
      {"MV.Vec MV.Matrix3.angles()const", 2},
      {"MV.Vec MV.Matrix3.axis(Bool)const", 3},
      {"MV.Matrix3 MV.Matrix3.Matrix3(const MV.Quaternion&)", 2},
      {"MV.Matrix4 MV.Matrix4.Matrix4(const MV.Matrix&)", 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    BindMachine m;
    // With a null result pointer the caller offers no place for the value. The binding then has to
    // leave its parameters alone, not merely drop the value at the end.
    m.env().result = nullptr;
    // One null slot serves as every reference operand of the call.
    m.put<Ptr>(M_REF, nullptr);
    Long advance = r.operands == 2 ? m.perform(r.text, {BResult(), BStackRef(M_REF)})
                                   : m.perform(r.text, {BResult(), BStackRef(M_REF), BStackRef(M_REF)});
    // Even with nothing computed the full length has to be reported, 32 for two operands and 44
    // for three, just as in a call that does its work.
    EXPECT_EQ(advance, 8 + 12 * r.operands);
  }
}

// The same axes are drawn twice, once by the engine's Matrix3 form with the position passed in and
// once through the script binding, and the recorded batches have to be equal.
TEST(BindMatrixTest, MatrixDrawDrawsTheAxesAtItsPosition) {
  MVTest::StandInDisplay display; // the batcher draws into the device's buffers
  const Matrix a = BindMatrixSkewed();
  const Color  cx(255, 0, 0, 255), cy(0, 255, 0, 255), cz(0, 0, 255, 255);
  // Flattens the batches into one byte string of type, flags and vertex data, so that two drawings
  // can be compared with ==. It has to be taken before clearBatches empties the list.
  auto snapshot = [] {
    std::vector<Byte> bytes;
    for (Int i = 0; i < VI.batches().elms(); i++) {
      const DrawBatch& b = VI.batches()[i];
      bytes.push_back(b.type);
      bytes.push_back(b.flags);
      bytes.insert(bytes.end(), b.vtx.data(), b.vtx.data() + b.vtx.elms());
    }
    return bytes;
  };
  for (Bool arrow : {false, true}) {
    // Both drawings start from an ended batcher and an empty list, otherwise leftovers of the
    // first would turn up in the snapshot of the second.
    VI.end();
    VI.clearBatches();
    a.orn().draw(a.pos, cx, cy, cz, arrow);
    VI.end();
    std::vector<Byte> direct = snapshot();
    VI.end();
    VI.clearBatches();
    BindMachine m;
    m.make<Matrix>(M_OBJ, a);
    m.make<Color>(M_ARG, cx);
    m.make<Color>(M_ARG + 8, cy);
    m.make<Color>(M_ARG + 16, cz);
    m.put<Bool>(M_FLAG, arrow);
    // No result operand, since the function returns void: the object, three colors and the flag
    // make five, 8 + 12 * 5 = 68.
    EXPECT_EQ(m.perform("void MV.Matrix.draw(const MV.Color&,const MV.Color&,const MV.Color&,Bool)const",
                        {BStack(M_OBJ), BStack(M_ARG), BStack(M_ARG + 8), BStack(M_ARG + 16), BStack(M_FLAG)}),
              68);
    VI.end();
    // Two empty recordings would be equal as well, so the reference must hold something for the
    // comparison to count.
    EXPECT_FALSE(direct.empty());
    EXPECT_EQ(snapshot(), direct) << arrow;
    VI.clearBatches();
  }
}

TEST(BindMatrixTest, ConversionsAndTheTextsOfOtherTypes) {
  BindMachine m;
  // A Tri by a number: its points, not its normal (so no Matrix wrapper could serve it).
  Tri& t = m.make<Tri>(M_OBJ);
  t.p[0].set(1, 2, 3);
  t.p[1].set(-1, 0, 4);
  t.p[2].set(2, 2, 2);
  t.n.set(0, 0, 1);
  m.put<Flt>(M_FLAG, 2);
  m.perform("MV.Tri& MV.Tri.operator*=(Flt)", {BStackRef(M_REF), BStack(M_OBJ), BStack(M_FLAG)});
  // (-1, 0, 4) * 2. The normal is a direction and keeps its length while the points are scaled.
  EXPECT_EQ(t.p[1], Vec(-2, 0, 8));
  EXPECT_EQ(t.n, Vec(0, 0, 1));
  m.perform("MV.Tri& MV.Tri.operator`=(Flt)", {BStackRef(M_REF), BStack(M_OBJ), BStack(M_FLAG)});
  // Dividing by the same 2 brings the point back exactly, since a power of two costs no precision
  // here.
  EXPECT_EQ(t.p[1], Vec(-1, 0, 4));
  EXPECT_EQ(m.get<Ptr>(M_REF), m.at(M_OBJ));
  // ColorMatrix.setRGB: the identity.
  ColorMatrix& c = m.make<ColorMatrix>(M_ARG);
  // A position that is not zero beforehand shows that setRGB resets the position along with the
  // axes.
  c.pos.set(5, 5, 5);
  m.perform("MV.ColorMatrix& MV.ColorMatrix.setRGB()", {BStackRef(M_REF), BStack(M_ARG)});
  // The cast limits the byte comparison to the Matrix part, which has the type of MatrixIdentity.
  EXPECT_TRUE(BindMatrixSameBits(static_cast<const Matrix&>(c), MatrixIdentity));
  // SetMatrix sets the object matrix of the next draws.
  const Matrix a = BindMatrixSkewed();
  m.make<Matrix>(M_DEST, a);
  // One operand and no result: 8 + 12 = 20.
  EXPECT_EQ(m.perform("void MV.SetMatrix(const MV.Matrix&)", {BStack(M_DEST)}), 20);
  EXPECT_TRUE(BindMatrixSameBits(ObjMatrix, a));
  // ObjMatrix is global, so it is set back to the identity, or later draws in this process would
  // use the skewed matrix.
  SetMatrix(MatrixIdentity);
  // Matrix4 from a Matrix: the axes with w 0, the position with w 1.
  m.perform("MV.Matrix4 MV.Matrix4.Matrix4(const MV.Matrix&)", {BStack(M_OUT), BStack(M_DEST)});
  // With w 1 a position takes part in translation, and with w 0 an axis does not, as usual for
  // homogeneous coordinates.
  EXPECT_EQ(m.obj<Matrix4>(M_OUT).pos, Vec4(a.pos, 1));
  EXPECT_EQ(m.obj<Matrix4>(M_OUT).y, Vec4(a.y, 0));
}
