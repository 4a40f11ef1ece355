/*
 * Builds small symbol models by hand and checks the texts written for functions, destructors and
 * primitive operators. The fixture's helpers fill in a function's result and parameters, and
 * FuncSignature then reads them back from the symbol. The expected texts are exact to the
 * character, with no blank after a comma, the form in which the script table's entries are looked
 * up. A function that cannot be written completely must give an empty text, never a partial one.
 */
#include <gtest/gtest.h>

#include "edit/code/model_fixture.h"
#include "script/signature.h"

using namespace MV;
using namespace MVTest;

namespace {
class SignatureTest : public ModelTest {
 protected:
  // A parameter of a function, of the type named by its key.
  Symbol& param(Symbol& func, const std::string& name, const std::string& typeKey, Int ptrs = 0, Bool constRef = false) {
    // The parameter is declared below its function's full path, for example MV.FileText.cur.name,
    // so equal parameter names in different functions stay separate symbols.
    Symbol& p = m().var(MVTest::Text(func.parent->fullName()) + "." + MVTest::Text(func.name) + "." + name, typeKey, ptrs, {}, SYMF_PARAM,
                        constRef ? QTF_REFERENCE : 0);
    // A const reference needs both marks: the flag writes the "&" and this bit the "const". With
    // the flag alone the text would be that of a plain reference.
    if (constRef) p.value.constBits = 1;
    // Parameters are appended, so the order of the calls to this helper is the order in the
    // signature.
    func.params.New() = &p;
    return p;
  }
  // The typedef points at its target, but signatures write its own name: Bool over bool appears as
  // "Bool".
  Symbol& typedefOf(const std::string& name, const std::string& target) {
    Symbol& t = m().declare(name, SYMBOL_TYPEDEF);
    t.value.base.require(P(target));
    return t;
  }
  // The flags are replaced, not added to, so a result without flags is returned by value.
  static void result(Symbol& func, Symbol& type, Int flags = 0) {
    func.value.base = &type;
    func.value.flags = flags;
  }
};
} // namespace

TEST_F(SignatureTest, FunctionsWithTheirTypesAsTheKeysWriteThem) {
  m().ns("MV");
  Symbol& boolT = typedefOf("Bool", "bool");
  Symbol& fltT = typedefOf("Flt", "flt");
  typedefOf("CChar8", "char8");
  Symbol& str = m().cls("MV.Str");
  Symbol& str8 = m().cls("MV.Str8");
  Symbol& vec = m().cls("MV.Vec");
  Symbol& fileText = m().cls("MV.FileText");

  Symbol& clear = m().func("MV.Str8.clear");
  result(clear, str8, QTF_REFERENCE);
  EXPECT_EQ(MVTest::Text(FuncSignature(clear)), "MV.Str8& MV.Str8.clear()");

  Symbol& cur = m().func("MV.FileText.cur", SYMF_CONST_METHOD);
  result(cur, boolT);
  // Type keys separate the levels with a backslash, while the signature joins them with dots.
  param(cur, "name", "MV\\Str", 0, true);
  EXPECT_EQ(MVTest::Text(FuncSignature(cur)), "Bool MV.FileText.cur(const MV.Str&)const");

  // A constructor has its class as the result, so the class is written once as the type and again
  // in the name.
  Symbol& ctor = m().func("MV.Vec.Vec", SYMF_CTOR);
  result(ctor, vec);
  for (const char* p : {"x", "y", "z"}) param(ctor, p, "Flt");
  EXPECT_EQ(MVTest::Text(FuncSignature(ctor)), "MV.Vec MV.Vec.Vec(Flt,Flt,Flt)");

  Symbol& plus = m().func("MV.Str.operator+", SYMF_CONST_METHOD);
  result(plus, str);
  // One pointer level adds "*". No const is written, since only the constRef argument would set
  // it.
  param(plus, "t", "CChar8", 1);
  EXPECT_EQ(MVTest::Text(FuncSignature(plus)), "MV.Str MV.Str.operator+(CChar8*)const");

  // Division operators of engine types carry a backtick where the slash
  // would stand, the free ones without a namespace.
  Symbol& vec2 = m().cls("MV.Vec2");
  Symbol& div = m().func("operator/");
  result(div, vec2);
  param(div, "v", "MV\\Vec2", 0, true);
  param(div, "f", "Flt");
  EXPECT_EQ(MVTest::Text(FuncSignature(div)), "MV.Vec2 operator`(const MV.Vec2&,Flt)");
  Symbol& divAssign = m().func("MV.Vec2.operator/=");
  result(divAssign, vec2, QTF_REFERENCE);
  param(divAssign, "f", "Flt");
  EXPECT_EQ(MVTest::Text(FuncSignature(divAssign)), "MV.Vec2& MV.Vec2.operator`=(Flt)");
  (void)fileText;
  (void)fltT;
}

TEST_F(SignatureTest, TemplateArgumentsAndArrays) {
  m().ns("MV");
  typedefOf("UInt", "uint");
  Symbol& memb = m().cls("MV.Memb");
  Symbol& membT = m().declare("MV.Memb.T", SYMBOL_TYPENAME);
  // The class owns a typename symbol, and every argument given to the template later names that
  // symbol as its boundParam.
  memb.templateParams.New() = &membT;
  Symbol& memc = m().cls("MV.Memc");
  Symbol& memcT = m().declare("MV.Memc.T", SYMBOL_TYPENAME);
  memc.templateParams.New() = &memcT;
  Symbol& vtx = m().cls("MV.VtxFull");
  Symbol& mesh = m().cls("MV.MeshBase");

  Symbol& tri = m().func("MV.Triangulate");
  tri.value.base.require(P("void"));
  Symbol& lists = param(tri, "lists", "MV\\Memb");
  lists.value.flags = QTF_REFERENCE;
  {
    // The nested type is built from the inside out: VtxFull is bound to Memc's parameter, and the
    // finished Memc is then copied into Memb's argument.
    QualifiedType inner;
    inner.base = &memc;
    QualifiedType& vtxArg = inner.templateArgs.New();
    vtxArg.base = &vtx;
    vtxArg.boundParam = &memcT;
    QualifiedType& outer = lists.value.templateArgs.New();
    outer = inner;
    // Set after the copy, which would otherwise overwrite it. The outer argument belongs to Memb's
    // parameter, the inner one to Memc's.
    outer.boundParam = &membT;
  }
  // The flag is set directly because the helper's constRef would add a const as well.
  param(tri, "mesh", "MV\\MeshBase").value.flags = QTF_REFERENCE;
  param(tri, "flags", "UInt");
  Symbol& names = param(tri, "names", "bool");
  // One dimension of 256 is written behind the type, giving "bool[256]".
  names.value.dims.setNum(1);
  names.value.dims[0] = 256;
  EXPECT_EQ(MVTest::Text(FuncSignature(tri)), "void MV.Triangulate(MV.Memb<MV.Memc<MV.VtxFull>>&,MV.MeshBase&,UInt,bool[256])");
  (void)mesh;
}

TEST_F(SignatureTest, AFunctionWithAnUnresolvedTypeHasNoSignature) {
  m().ns("MV");
  Symbol& cls = m().cls("MV.Obj");
  Symbol& f = m().func("MV.Obj.set");
  result(f, cls);
  param(f, "a", "int");
  // A complete function first, so the empty texts below can only come from the one thing changed
  // each time.
  EXPECT_EQ(MVTest::Text(FuncSignature(f)), "MV.Obj MV.Obj.set(int)");
  Symbol& unresolved = param(f, "b", "int");
  unresolved.value.base.clear();
  EXPECT_EQ(MVTest::Text(FuncSignature(f)), "");
  // The unresolved parameter goes first; otherwise it would still cause the empty text and hide
  // the case of the missing one.
  f.params.removeLast();
  f.params.New(); // a missing parameter
  EXPECT_EQ(MVTest::Text(FuncSignature(f)), "");

  // No result was set, and that alone leaves the signature empty, even without parameters.
  Symbol& noResult = m().func("MV.Obj.get");
  EXPECT_EQ(MVTest::Text(FuncSignature(noResult)), "");
}

// The text is made from the class, with no destructor declared. The whole path is kept and its
// last level repeated behind the tilde: MV.Game.Obj ends in ".Obj.~Obj()".
TEST_F(SignatureTest, DestructorsCarryEveryLevelOfTheirName) {
  m().ns("MV");
  m().ns("MV.Game");
  EXPECT_EQ(MVTest::Text(DtorSignature(m().cls("MV.Pak"))), "void MV.Pak.~Pak()");
  EXPECT_EQ(MVTest::Text(DtorSignature(m().cls("MV.Game.Obj"))), "void MV.Game.Obj.~Obj()");
}

TEST_F(SignatureTest, PrimitiveOperatorsOverBareKeywords) {
  // Makes bare keyword types, optionally as const references. In the calls below the result comes
  // first, then one operand for a unary operator or two for a binary one.
  auto type = [](Int varType, Bool constRef = false) {
    QualifiedType t;
    t.base = VarTypeSymbol(varType);
    if (constRef) {
      t.constBits = 1;
      t.flags = QTF_REFERENCE;
    }
    return t;
  };
  EXPECT_EQ(MVTest::Text(OperatorSignature(Str("-"), type(VAR_INT), type(VAR_UINT))), "int operator-(uint)");
  EXPECT_EQ(MVTest::Text(OperatorSignature(Str("+"), type(VAR_UINT), type(VAR_BYTE), type(VAR_BYTE))), "uint operator+(byte,byte)");
  // The operands are const references here, yet the text must hold only "bool" and "flt".
  EXPECT_EQ(MVTest::Text(OperatorSignature(Str("+="), type(VAR_VOID), type(VAR_BOOL, true), type(VAR_FLT, true))),
            "void operator+=(bool,flt)");
  // Between primitives the slash stays a slash; the backtick belongs to the operators of engine
  // types.
  EXPECT_EQ(MVTest::Text(OperatorSignature(Str("/"), type(VAR_INT), type(VAR_INT), type(VAR_INT))), "int operator/(int,int)");
}

// The engine declares its primitive types inside MV; texts write them by
// their own names, also inside templates and behind const, while engine
// classes keep the space.
TEST_F(SignatureTest, PrimitiveTypedefsOfTheEngineSpaceAreWrittenBare) {
  m().ns("MV");
  Symbol& fltT = typedefOf("MV.Flt", "flt");
  typedefOf("MV.CChar8", "char8");
  Symbol& box = m().cls("MV.Box");
  m().cls("MV.Flter"); // a class whose name begins with a primitive's

  Symbol& lerp = m().func("MV.Box.lerpX", SYMF_CONST_METHOD);
  result(lerp, fltT);
  param(lerp, "s", "MV\\Flt");
  EXPECT_EQ(MVTest::Text(FuncSignature(lerp)), "Flt MV.Box.lerpX(Flt)const");

  Symbol& make = m().func("MV.Box.named");
  result(make, box, QTF_REFERENCE);
  param(make, "text", "MV\\CChar8", 1);
  // Flter starts with the letters of Flt, so removing the space by prefix alone would wrongly
  // write "Flter" without it.
  param(make, "f", "MV\\Flter", 0, true);
  EXPECT_EQ(MVTest::Text(FuncSignature(make)), "MV.Box& MV.Box.named(CChar8*,const MV.Flter&)");
}

// A text whose first mention of the space is a class and a later one a
// primitive: only the primitive loses the space, and what stands before the
// first mention stays.
TEST_F(SignatureTest, PrimitivesInsideTemplateArgumentsAreWrittenBare) {
  m().ns("MV");
  Symbol& fltT = typedefOf("MV.Flt", "flt");
  Symbol& flter = m().cls("MV.Flter");
  Symbol& memc = m().cls("MV.Memc");
  Symbol& memcT = m().declare("MV.Memc.T", SYMBOL_TYPENAME);
  memc.templateParams.New() = &memcT;
  m().cls("MV.Box");

  Symbol& sum = m().func("MV.Box.sum");
  result(sum, fltT);
  // Gives a Memc parameter its element type, bound to Memc's own typename.
  const auto listOf = [&](Symbol& p, Symbol& element) {
    QualifiedType& arg = p.value.templateArgs.New();
    arg.base = &element;
    arg.boundParam = &memcT;
  };
  listOf(param(sum, "values", "MV\\Memc", 0, true), fltT);
  Symbol& named = param(sum, "named", "MV\\Memc");
  named.value.flags = QTF_REFERENCE;
  listOf(named, flter);
  EXPECT_EQ(MVTest::Text(FuncSignature(sum)), "Flt MV.Box.sum(const MV.Memc<Flt>&,MV.Memc<MV.Flter>&)");
  // A type written on its own must match the piece of the signature made from it, const and
  // reference included.
  const QualifiedType& values = sum.params[0]->value;
  EXPECT_EQ(MVTest::Text(SignatureTypeText(values)), "const MV.Memc<Flt>&");
}
