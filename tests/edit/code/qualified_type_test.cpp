/*
 * Pins how a type made of a base symbol, pointer levels, dimensions, const bits, flags and
 * template arguments is measured, resolved, compared and printed. Dimensions are listed from the
 * innermost outwards, and an entry of -2 among them is a pointer level. Bit n of constBits makes
 * level n const, where level 0 is the base and the pointer levels and then the dimensions follow.
 * Resolving replaces typedefs and bound template parameters step by step, with a bound that ends
 * cycles. Types are built with the helper below or from symbols that the fixture's model declares.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_fixture.h"

using namespace MV;
using namespace MVTest;

using QualifiedTypeTest = ModelTest;

namespace {
// Builds a type on a symbol named by its key; the callers here pass keywords, which the fixture
// has set up. The pointer count is narrowed to a signed 8-bit value.
QualifiedType Type(const char16_t* baseKey, Int ptrs = 0, std::vector<Int> dims = {}, Byte constBits = 0,
                   Int flags = 0) {
  QualifiedType t;
  t.base.require(baseKey);
  t.ptrs = I8(ptrs);
  t.constBits = constBits;
  t.flags = flags;
  t.dims.setNum(Int(dims.size()));
  for (size_t i = 0; i < dims.size(); i++) t.dims[Int(i)] = dims[i];
  return t;
}
// Copies the dimensions into a standard vector, which the test macros can compare and print.
std::vector<Int> Dims(const QualifiedType& t) {
  std::vector<Int> d;
  for (Int i = 0; i < t.dims.elms(); i++) d.push_back(t.dims[i]);
  return d;
}
} // namespace

// The outermost level decides the form: the last dimension if there is one, otherwise the pointer
// levels. hasPtr also finds a pointer further in. Sizes multiply from the outside until a pointer
// is met: {-2, 3} is 3 * 8 = 24, {2, 3} is 3 * 2 * 4 = 24. 0x10000 * 0x10000 ints would be 2^34
// bytes, so the size stops at the largest Int.
TEST_F(QualifiedTypeTest, PointerAndArrayForms) {
  struct Row {
    Int              ptrs;
    std::vector<Int> dims;
    bool             isPtr, isArray, isObj, hasPtr;
    Int              size, alignment;
  } rows[] = {
      {0, {}, false, false, true, false, 4, 4},
      {1, {}, true, false, false, true, 8, 8},
      {0, {3, -2}, true, false, false, true, 8, 8},   // pointer to an array of 3
      {0, {-2, 3}, false, true, false, true, 24, 8},  // array of 3 pointers to arrays
      {0, {0}, false, true, false, false, 4, 4},       // unknown sizes do not multiply
      {0, {-1}, false, true, false, false, 4, 4},
      {0, {5, -2}, true, false, false, true, 8, 8},
      {0, {2, 3}, false, true, false, false, 24, 4},
      {2, {4}, false, true, false, true, 32, 8},        // array of 4 pointers to pointers
      {0, {0x10000, 0x10000}, false, true, false, false, 0x7FFFFFFF, 4}, // saturates
  };
  for (const Row& r : rows) {
    QualifiedType t = Type(u"int", r.ptrs, r.dims);
    SCOPED_TRACE(MVTest::Text(t.asText()));
    EXPECT_EQ(t.isPtr(), r.isPtr);
    EXPECT_EQ(t.isArray(), r.isArray);
    EXPECT_EQ(t.isObj(), r.isObj);
    EXPECT_EQ(t.hasPtr(), r.hasPtr);
    EXPECT_EQ(t.size(), r.size);
    EXPECT_EQ(t.alignment(), r.alignment);
  }
  QualifiedType ref = Type(u"dbl", 0, {}, 0, QTF_REFERENCE);
  EXPECT_EQ(ref.size(true), 8);
  EXPECT_EQ(ref.size(false), 8);
  // A dbl reference measures 8 either way, so it cannot tell the two modes apart. A char8 can: 8
  // as the reference that is stored, 1 as the value referred to.
  QualifiedType refChar = Type(u"char8", 0, {}, 0, QTF_REFERENCE);
  EXPECT_EQ(refChar.size(true), 8);
  EXPECT_EQ(refChar.size(false), 1);
  EXPECT_EQ(refChar.alignment(), 8);
  EXPECT_EQ(QualifiedType().size(), 0);
  EXPECT_EQ(QualifiedType().alignment(), 0);

  // Exactly one pointer level and no dimensions; a void** or an array of void* does not count.
  EXPECT_TRUE(Type(u"void", 1).isVoidPtr());
  EXPECT_FALSE(Type(u"void", 2).isVoidPtr());
  EXPECT_FALSE(Type(u"void", 1, {3}).isVoidPtr());
  EXPECT_TRUE(Type(u"int").isBasicOrPtr());
  EXPECT_FALSE(QualifiedType().isBasicOrPtr());
}

TEST_F(QualifiedTypeTest, ConstPerLevel) {
  QualifiedType t = Type(u"int", 1, {4}); // levels: 0 base, 1 pointer, 2 the dimension
  EXPECT_FALSE(t.isConst());
  t.setConst(true);
  // setConst acts on the outermost level, here the dimension at level 2, so the bit is 1 << 2 = 4.
  EXPECT_EQ(t.constBits, 4);
  EXPECT_TRUE(t.isConst());
  t.setConst(false);
  EXPECT_EQ(t.constBits, 0);
  t.constBits = 1;
  EXPECT_EQ(MVTest::Text(t.asText()), "const int *[4]");
  EXPECT_EQ(MVTest::Text(t.asText(false, false)), "int*[4]");
}

TEST_F(QualifiedTypeTest, ApplyingATypedef) {
  // typedef int Five[5];  const Five* p;  -> p is a pointer to an array of 5 ints.
  QualifiedType target = Type(u"int", 0, {5});
  // The const belongs to the typedef's name, hence bit 0. Once the name is replaced by int[5],
  // level 0 is the int, so the bit has to move up by the one level that the typedef brings.
  QualifiedType use = Type(u"int", 1, {}, 1);
  use.flags = QTF_REFERENCE;
  use.applyTypedef(target);
  // The pointer moves from ptrs into the dimensions as -2, because levels in ptrs lie inside the
  // array: left there, the type would read as an array of 5 pointers.
  EXPECT_EQ(Dims(use), (std::vector<Int>{5, -2}));
  EXPECT_EQ(use.ptrs, 0);
  EXPECT_EQ(use.constBits, 2); // the const of the typedef use moved to level 1
  EXPECT_TRUE(use.isRef());
  EXPECT_TRUE(use.isPtr());

  // Without dimensions the pointer levels add up.
  QualifiedType alias = Type(u"char", 1, {}, 1); // const char*
  QualifiedType twice = Type(u"int", 2, {}, 2);
  // The alias has one pointer level, so the use's bits shift up by one and the alias's own are
  // added: (2 << 1) | 1 = 5, levels 0 and 2.
  twice.applyTypedef(alias);
  EXPECT_EQ(twice.ptrs, 3);
  EXPECT_EQ(twice.constBits, (2 << 1) | 1);
  EXPECT_EQ(MVTest::Text(twice.asText()), "const char * *const *"); // level 2 const: the second pointer from the base

  // A type applied to itself.
  QualifiedType self = Type(u"int", 1);
  // Source and target are the same object here, so its levels must be read before they are
  // overwritten: 1 + 1 = 2.
  self.applyTypedef(self);
  EXPECT_EQ(self.ptrs, 2);
}

// A typedef of more than 127 pointer levels wraps the signed level count:
// the use's const bits are shifted out, as for 8 levels or more, never by a
// negative amount.
TEST_F(QualifiedTypeTest, TypedefOfWrappedPointerLevelsKeepsOnlyItsOwnConstBits) {
  for (Int levels : {8, 130, 255}) {
    SCOPED_TRACE(levels);
    QualifiedType target = Type(u"int");
    // As signed 8-bit values these are 8, -126 and -1.
    target.ptrs = I8(levels); // 130 and 255 wrap negative
    target.constBits = 1;
    QualifiedType use = Type(u"int", 0, {}, 1);
    use.applyTypedef(target);
    // The one bit left is the target's own. Had the use's bit been shifted by 1 to 7 levels
    // instead, a second bit would show.
    EXPECT_EQ(use.constBits, 1);
  }
}

TEST_F(QualifiedTypeTest, TypedefChainStopsAfter127Steps) {
  std::vector<Symbol*> links;
  for (int i = 0; i < 200; i++) {
    Symbol& t = m().declare(Numbered("T", size_t(i)), SYMBOL_TYPEDEF);
    // Names the next typedef before it is declared. The later declaration finds this same symbol
    // by its key and fills it in, so the chain closes up.
    t.value.base.require(i == 199 ? Str(u"int") : P(Numbered("T", size_t(i + 1))));
    links.push_back(&t);
  }
  QualifiedType t;
  t.base = links[0];
  t.resolve();
  // One step per typedef: 127 steps from T0 end at T127, with the rest of the chain still ahead.
  EXPECT_EQ(t.base(), links[127]);
  EXPECT_EQ(ResolveBaseSymbol(links[0], nullptr), links[127]);
  // A second call starts its count anew and covers the 73 steps that are left, 72 typedefs and
  // then int.
  t.resolve();
  EXPECT_EQ(t.base->varType, VAR_INT);
}

TEST_F(QualifiedTypeTest, CyclesEndEmpty) {
  Symbol& a = m().declare("A", SYMBOL_TYPEDEF);
  Symbol& b = m().declare("B", SYMBOL_TYPEDEF);
  a.value.base = &b;
  b.value.base = &a;
  QualifiedType t;
  t.base = &a;
  // Size, alignment and the destructor check follow typedefs too, so on a cycle they have to end
  // with an empty answer.
  EXPECT_EQ(t.size(), 0);
  EXPECT_EQ(t.alignment(), 0);
  EXPECT_FALSE(t.hasDestructor());
  t.resolve(); // 127 steps, then stops
  // Where the walk stops depends on whether the number of steps is odd or even, so either symbol
  // will do.
  EXPECT_TRUE(t.base() == &a || t.base() == &b);

  // typedef Box<Rec> Rec: every step adds an argument that names the typedef again.
  Symbol& box = m().cls("Box");
  Symbol& param = m().declare("Box.T", SYMBOL_TYPENAME);
  Add(box.templateParams, &param);
  Symbol& rec = m().declare("Rec", SYMBOL_TYPEDEF);
  rec.value.base = &box;
  QualifiedType& arg = rec.value.templateArgs.New();
  arg.base = &rec;
  arg.boundParam = &param;
  QualifiedType r;
  r.base = &rec;
  RecursionGuard guard;
  r.resolve(nullptr, guard);
  EXPECT_TRUE(guard.exceeded);
  // The guard records that the limit was hit, while its depth is back at 0 because each level is
  // undone on the way out. The outer base is still resolved to Box; just the nesting of arguments
  // was cut off.
  EXPECT_EQ(guard.depth, 0);
  EXPECT_EQ(r.base(), &box);
}

TEST_F(QualifiedTypeTest, TemplateParametersResolveThroughBoundArguments) {
  Symbol& holder = m().cls("Holder");
  Symbol& t = m().declare("Holder.T", SYMBOL_TYPENAME);
  Add(holder.templateParams, &t);
  Memc<QualifiedType> args;
  args.New() = Type(u"dbl", 1);
  // The binding is by symbol: resolving looks for the argument whose boundParam is the parameter
  // it has met.
  args[0].boundParam = &t;

  QualifiedType use;
  use.base = &t;
  use.ptrs = 1;
  use.resolve(&args);
  EXPECT_EQ(use.base->varType, VAR_DBL);
  // T* with T bound to dbl* gives dbl**, one level from the use and one from the argument.
  // ResolveBaseSymbol gives the base alone, without levels.
  EXPECT_EQ(use.ptrs, 2);
  EXPECT_EQ(ResolveBaseSymbol(&t, &args)->varType, VAR_DBL);

  // Unbound: the parameter stays.
  QualifiedType unbound;
  unbound.base = &t;
  unbound.resolve();
  EXPECT_EQ(unbound.base(), &t);
  EXPECT_EQ(ResolveBaseSymbol(&t, nullptr), &t);
  // An argument naming the parameter itself stops at once.
  args[0].base = &t;
  unbound.resolve(&args);
  EXPECT_EQ(unbound.base(), &t);
}

TEST_F(QualifiedTypeTest, SameAndSameDecl) {
  Symbol& fn = m().func("f");
  // The overload's own name is part of the path, since the parameters belong to one overload and
  // not to the list of functions named f.
  Symbol& t = m().declare("f." + MVTest::Text(fn.name) + ".T", SYMBOL_TYPENAME);
  Symbol& u = m().declare("f." + MVTest::Text(fn.name) + ".U", SYMBOL_TYPENAME);
  QualifiedType a, b;
  a.base = &t;
  b.base = &u;
  // sameDecl accepts two template parameters of a function under different names, where same
  // insists on one symbol. Pointer levels still have to agree, as the check after next shows.
  EXPECT_TRUE(a.sameDecl(b));
  EXPECT_FALSE(a.same(b));
  b.ptrs = 1;
  EXPECT_FALSE(a.sameDecl(b));
  EXPECT_TRUE(QualifiedType().sameDecl(QualifiedType()));
  EXPECT_FALSE(a.sameDecl(QualifiedType()));

  QualifiedType x = Type(u"int", 1, {}, 1), y = Type(u"int", 1, {}, 0);
  EXPECT_FALSE(x.same(y));
  // The second argument turns the comparison of const bits off, and the third, used below, that of
  // references.
  EXPECT_TRUE(x.same(y, false));
  y.constBits = 1;
  y.flags = QTF_REFERENCE;
  EXPECT_FALSE(x.same(y));
  EXPECT_TRUE(x.same(y, true, false));
  EXPECT_FALSE(Type(u"int", 0, {3}).same(Type(u"int", 0, {4})));

  // Arguments bound to the base's parameters must agree.
  Symbol& box = m().cls("Box");
  Symbol& p = m().declare("Box.T", SYMBOL_TYPENAME);
  Add(box.templateParams, &p);
  QualifiedType b1, b2;
  b1.base = b2.base = &box;
  // With no arguments on either side both parameters are unbound and agree. Binding one side alone
  // makes the types differ, as do different arguments.
  EXPECT_TRUE(b1.same(b2));
  b1.templateArgs.New() = Type(u"int");
  b1.templateArgs[0].boundParam = &p;
  EXPECT_FALSE(b1.same(b2));
  b2.templateArgs.New() = Type(u"flt");
  b2.templateArgs[0].boundParam = &p;
  EXPECT_FALSE(b1.same(b2));
  b2.templateArgs[0].base.require(u"int");
  EXPECT_TRUE(b1.same(b2));
}

TEST_F(QualifiedTypeTest, AsText) {
  m().ns("MV");
  Symbol& str = m().cls("MV.Str");
  Symbol& map = m().cls("MV.Map");
  Symbol& key = m().declare("MV.Map.Key", SYMBOL_TYPENAME);
  Symbol& data = m().declare("MV.Map.Data", SYMBOL_TYPENAME);
  Add(map.templateParams, &key);
  Add(map.templateParams, &data);

  QualifiedType s;
  s.base = &str;
  s.constBits = 1;
  s.flags = QTF_REFERENCE;
  EXPECT_EQ(MVTest::Text(s.asText()), "const MV.Str &");
  EXPECT_EQ(MVTest::Text(s.asText(false)), "const MV.Str&");
  // The arguments after the spacing switch off the reference and the const in turn; the base's
  // full name stays.
  EXPECT_EQ(MVTest::Text(s.asText(true, true, false)), "const MV.Str");
  EXPECT_EQ(MVTest::Text(s.asText(true, false, true)), "MV.Str &");

  QualifiedType mt;
  mt.base = &map;
  mt.templateArgs.New().base = &str;
  mt.templateArgs[0].boundParam = &key;
  EXPECT_EQ(MVTest::Text(mt.asText()), "MV.Map<MV.Str ,Data>"); // an unbound argument prints the parameter's name
  EXPECT_EQ(MVTest::Text(mt.asText(false)), "MV.Map<MV.Str,Data>");
  QualifiedType& inner = mt.templateArgs.New();
  inner.base = &map;
  inner.boundParam = &data;
  // The last argument asks for a space between two closing brackets, so that they cannot be read
  // as a shift. The inner map has no arguments and prints its parameters' names.
  EXPECT_EQ(MVTest::Text(mt.asText(false, true, true, false, true)), "MV.Map<MV.Str,MV.Map<Key,Data> >");
  EXPECT_EQ(MVTest::Text(mt.asText(false)), "MV.Map<MV.Str,MV.Map<Key,Data>>");

  QualifiedType arr = Type(u"int", 0, {-1, 3});
  // Dimensions print from the outermost inwards, the reverse of how they are stored. An unknown
  // size prints as empty brackets, or as 1 when the fourth argument is set.
  EXPECT_EQ(MVTest::Text(arr.asText()), "int[3][]");
  EXPECT_EQ(MVTest::Text(arr.asText(true, true, true, true)), "int[3][1]");
  // Level 1 is the dimension and level 2 the pointer outside it, so bit 2, value 4, is the
  // pointer's const.
  QualifiedType ptrArr = Type(u"int", 0, {4, -2}, 4);
  EXPECT_EQ(MVTest::Text(ptrArr.asText()), "int *const[4]");
  EXPECT_EQ(MVTest::Text(QualifiedType().asText()), "unknown");
}

// Appended after other text, each form reads as asText gives it alone, and
// the text before it stays.
TEST_F(QualifiedTypeTest, AppendTextAfterOtherText) {
  m().ns("MV");
  Symbol& str = m().cls("MV.Str");
  Symbol& map = m().cls("MV.Map");
  Symbol& key = m().declare("MV.Map.Key", SYMBOL_TYPENAME);
  Add(map.templateParams, &key);
  QualifiedType ref;
  ref.base = &str;
  ref.constBits = 1;
  ref.flags = QTF_REFERENCE;
  QualifiedType mt;
  mt.base = &map;
  mt.templateArgs.New().base = &str;
  mt.templateArgs[0].boundParam = &key;
  const QualifiedType arr = Type(u"int", 0, {-1, 3}), ptrArr = Type(u"int", 0, {4, -2}, 4);
  struct Row {
    const QualifiedType* type;
    Bool                 spaces;
    const char*          text;
  } rows[] = {
      {&ref, false, "const MV.Str&"},    {&ref, true, "const MV.Str &"},     {&mt, false, "MV.Map<MV.Str>"},
      {&arr, false, "int[3][]"},         {&ptrArr, true, "int *const[4]"},   {&ptrArr, false, "int*const[4]"},
  };
  for (const Row& r : rows) {
    // The buffer already holds text, so a form that judged its spacing by the whole buffer, not by
    // what it added itself, would differ from asText.
    Str out(u"void f(");
    r.type->appendText(out, r.spaces);
    EXPECT_EQ(MVTest::Text(out), std::string("void f(") + r.text) << r.text;
    EXPECT_EQ(MVTest::Text(r.type->asText(r.spaces)), r.text);
  }
}

TEST_F(QualifiedTypeTest, CopiesAndClear) {
  Symbol& box = m().cls("Box");
  Symbol& p = m().declare("Box.T", SYMBOL_TYPENAME);
  QualifiedType a = Type(u"int", 2, {3, -2}, 5, QTF_REFERENCE);
  // Replaces the int that the helper set, so that the argument added below binds to a parameter of
  // the type's own base.
  a.base = &box;
  a.tmplIndex = 1;
  a.templateArgs.New() = Type(u"flt");
  a.templateArgs[0].boundParam = &p;
  a.templateArgs[0].tmplIndex = 0;
  QualifiedType b = a;
  EXPECT_TRUE(b.same(a));
  EXPECT_EQ(b.tmplIndex, 1);
  EXPECT_EQ(b.templateArgs[0].boundParam(), &p);

  // With false the argument list keeps its elements but each is reset, which the check of its
  // tmplIndex shows. With true the list is emptied as well.
  b.clear(false);
  EXPECT_FALSE(b.base);
  EXPECT_EQ(b.ptrs + b.constBits + b.flags + b.dims.elms(), 0);
  EXPECT_EQ(b.tmplIndex, TMPL_INDEX_NONE);
  ASSERT_EQ(b.templateArgs.elms(), 1);
  EXPECT_EQ(b.templateArgs[0].tmplIndex, TMPL_INDEX_NONE);
  b.clear(true);
  EXPECT_EQ(b.templateArgs.elms(), 0);
  EXPECT_TRUE(a.same(a)); // the original keeps its own
  // Clearing the copy has not touched this argument, so the copy had a list of its own and did not
  // share the original's.
  EXPECT_EQ(a.templateArgs[0].tmplIndex, 0);
}
