/*
 * Checks how well the script compiler can convert one expression into a type, as the number that
 * overload search compares: 6 is an exact fit, 2 a construction through a class constructor and 0
 * no conversion. The quality helper runs a single trial and can return the converted node, while
 * ConversionQuality rates an argument against a parameter symbol. The tests go from basic types
 * through references, pointers and arrays to constructors and base classes. Trials must leave no
 * messages and no extra locals behind. The last test covers ConvertTo, which changes the node for
 * good, and the depth limit of the search.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "compiler_fixture.h"
#include "edit/code/class_members.h"
#include "script/compiler/conversions.h"
#include "script/compiler/expression_compile.h"
#include "script/instruction_pickers.h"
#include "script/script_table.h"

using namespace CompilerTest;

namespace {
class ConversionsTest : public CompilerFixture {
 protected:
  // Gives the best quality found, or 0 when the search finds nothing, since best starts there. A
  // fresh guard for each call keeps the nesting depth of one trial out of the next.
  Int quality(Expression& s, const QualifiedType& t, Expression* converted = nullptr) {
    Int            best = 0;
    RecursionGuard guard;
    ConvertExpression(s, t, best, converted, c(), guard);
    return best;
  }
  // Bit 0 of constBits is the innermost level: with ptrs 0 it makes the value const, with ptrs 1
  // the value pointed to.
  QualifiedType type(Int varType, UInt constBits = 0, Bool ref = false, Int ptrs = 0) {
    QualifiedType t = BasicType(varType);
    t.ptrs = I8(ptrs);
    t.constBits = Byte(constBits);
    if (ref) t.flags |= QTF_REFERENCE;
    return t;
  }
  QualifiedType type(Symbol& s) {
    QualifiedType t;
    t.setBase(&s);
    return t;
  }
  // A parameter of a function, of the given type.
  Symbol& param(const QualifiedType& t) {
    // The number in the name gives each parameter its own symbol. The int it is declared with is
    // just a placeholder, replaced by t on the next line.
    Symbol& p = m().var(MVTest::Numbered("conversion_param", size_t(params++)), "int", 0, {}, SYMF_PARAM);
    p.value = t;
    return p;
  }
  Int params = 0;
};

// The basic conversion kinds as the language defines them: rows the
// target, columns the source, void bool byte sbyte short ushort int uint
// long ulong flt dbl char8 char enum null.
const char* const KIND_TABLE[16] = {
    "6000000000000000", "0644444444440000", "0464444444444400", "0446444444444400",
    "0444644444444400", "0444464444444400", "0444446444444400", "0444444644444400",
    "0444444464444400", "0444444446444400", "0444444444640000", "0444444444460000",
    "0444444444006400", "0444444444004600", "0444444444000000", "0000000000000006",
};
} // namespace

TEST_F(ConversionsTest, TheBasicKindsCellByCell) {
  // Types count from VAR_VOID as 1, hence the -1 on both indexes. Row flt, column dbl holds 4, so
  // a dbl converts to flt; column char8 in the same row holds 0.
  for (Int target = VAR_VOID; target <= VAR_NULL; target++)
    for (Int source = VAR_VOID; source <= VAR_NULL; source++)
      EXPECT_EQ(BasicConversionKind(target, source), KIND_TABLE[target - 1][source - 1] - '0')
          << VarTypeName(target) << " <- " << VarTypeName(source);
  // Types on either side of the table's range give 0, like a pair that can't convert.
  EXPECT_EQ(BasicConversionKind(VAR_NONE, VAR_INT), 0);
  EXPECT_EQ(BasicConversionKind(VAR_INT, VAR_NUM), 0);
}

TEST_F(ConversionsTest, ValuesOfEveryBasicTypeThroughTrialAssignments) {
  Symbol& mood = m().declare("Mood", SYMBOL_ENUM);
  Symbol& other = m().declare("Weather", SYMBOL_ENUM);
  auto    typeOf = [&](Int vt) { return vt == VAR_ENUM ? type(mood) : type(vt); };
  // Every value type as a variable, to every basic type and to another enum.
  for (Int source = VAR_BOOL; source <= VAR_ENUM; source++)
    for (Int target = VAR_VOID; target <= VAR_NULL; target++) {
      Expression s;
      variable(s, typeOf(source));
      // The table has 0 for enum to enum, because the basic type alone can't tell two enums apart.
      // Equal indexes here mean the same Mood symbol on both sides, which is an exact 6.
      Int expected = source == target ? 6 : KIND_TABLE[target - 1][source - 1] - '0';
      EXPECT_EQ(quality(s, typeOf(target)), expected) << VarTypeName(target) << " <- " << VarTypeName(source);
    }
  Expression s;
  variable(s, type(mood));
  EXPECT_EQ(quality(s, type(other)), 0);
  EXPECT_EQ(msgs.elms(), 0); // trials are quiet
  // 14 source types times 16 targets give 224 variables, and s makes 225. A higher count would
  // mean that a trial left one of its temporaries in the compiler's locals.
  EXPECT_EQ(c().locals.elms(), 14 * 16 + 1); // the variables' own: the trials' temporaries went
}

TEST_F(ConversionsTest, QualitiesOfArgumentsForParameters) {
  Symbol& mood = m().declare("Mood", SYMBOL_ENUM);
  Expression intVar, intConst, fltVar, charVar, enumVar, null;
  variable(intVar, VAR_INT);
  number(intConst, "7");
  variable(fltVar, VAR_FLT);
  variable(charVar, VAR_CHAR);
  variable(enumVar, type(mood));
  make(null, "null", TOKEN_KEYWORD);
  struct Row {
    Expression*   arg;
    QualifiedType param;
    Int           quality;
    const char*   what;
  };
  // A difference in const costs one point, in either direction: an int constant to int gives 5
  // instead of 6, and to flt 3 instead of 4. A non-const reference needs a variable of exactly its
  // type, so the constant, the flt and null all give 0 there. Enums convert one way, from int but
  // not to it.
  const Row rows[] = {
      {&intVar, type(VAR_INT), 6, "int variable to int"},
      {&intConst, type(VAR_INT), 5, "int constant to int"},
      {&intConst, type(VAR_INT, 1, true), 6, "int constant to const int&"},
      {&intVar, type(VAR_INT, 0, true), 6, "int variable to int&"},
      {&intConst, type(VAR_INT, 0, true), 0, "int constant to int&"},
      {&fltVar, type(VAR_INT, 0, true), 0, "flt variable to int&"},
      {&fltVar, type(VAR_INT), 4, "flt to int"},
      {&intConst, type(VAR_FLT), 3, "int constant to flt"},
      {&charVar, type(VAR_FLT), 0, "char to flt"},
      {&intVar, type(mood), 4, "int to enum"},
      {&enumVar, type(VAR_INT), 0, "enum to int"},
      {&null, type(VAR_INT, 0, false, 1), 6, "null to a pointer"},
      {&null, type(VAR_INT, 0, true, 1), 0, "null to a pointer reference"},
      {&intVar, type(VAR_INT, 1), 5, "int variable to const int"},
  };
  for (const Row& r : rows) EXPECT_EQ(ConversionQuality(*r.arg, param(r.param), nullptr, c()), r.quality) << r.what;
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(ConversionsTest, PointersConvertToAndFromVoidWithoutLosingConst) {
  Symbol& cls = m().cls("Node");
  struct Row {
    QualifiedType from, to;
    Int           quality;
    const char*   what;
  };
  // Void pointers convert both ways at 4, and gaining const costs one point. Losing const gives 0
  // even towards void*, so the void rule can't be used to get around it.
  const Row rows[] = {
      {type(VAR_INT, 0, false, 1), type(VAR_VOID, 0, false, 1), 4, "int* to void*"},
      {type(VAR_VOID, 0, false, 1), type(VAR_INT, 0, false, 1), 4, "void* to int*"},
      {type(VAR_INT, 0, false, 1), type(VAR_INT, 1, false, 1), 5, "int* to const int*"},
      {type(VAR_INT, 1, false, 1), type(VAR_INT, 0, false, 1), 0, "const int* to int*"},
      {type(VAR_INT, 1, false, 1), type(VAR_VOID, 0, false, 1), 0, "const int* to void*"},
      {type(VAR_CHAR, 0, false, 1), type(VAR_INT, 0, false, 1), 0, "char* to int*"},
      {type(VAR_INT, 0, false, 1), type(VAR_INT), 0, "int* to int"},
      {type(VAR_INT), type(VAR_INT, 0, false, 1), 0, "int to int*"},
      {type(cls), type(VAR_INT), 0, "a class without operators to int"},
  };
  for (const Row& r : rows) {
    Expression s;
    variable(s, r.from);
    EXPECT_EQ(quality(s, r.to), r.quality) << r.what;
  }
  // An array decays into a pointer to its first element, computed straight
  // into the temporary it converts into.
  QualifiedType array = type(VAR_INT);
  array.dims.setNum(1);
  array.dims[0] = 4;
  Expression a, converted;
  variable(a, array);
  EXPECT_EQ(quality(a, type(VAR_INT, 0, false, 1), &converted), 6);
  ASSERT_EQ(converted.func.elms(), 1);
  const Expression& f = converted.func[0];
  // Normally the converted value would be copied into its temporary. Here the address-of operation
  // already writes there, as both parameters name the same memory, so the copy becomes a nop.
  EXPECT_EQ(f.handler, NopHandler());
  EXPECT_EQ(f.params[1].mem.kind, f.params[0].mem.kind);
  EXPECT_EQ(f.params[1].mem.index, f.params[0].mem.index);
  EXPECT_EQ(f.params[1].func[0].handler, AddressOfHandler());
  EXPECT_EQ(msgs.elms(), 0);
}

TEST_F(ConversionsTest, ConstructionsFromOneValue) {
  Symbol& meter = m().cls("Meter");
  Symbol& ctor = m().func("Meter.Meter", SYMF_CTOR);
  // The constructor's value type is set to the class it builds, and each parameter is linked both
  // ways: through parent and in the params list.
  ctor.value.setBase(&meter);
  Symbol& value = m().var("Meter.Meter.value", "int", 0, {}, SYMF_PARAM);
  value.parent = &ctor;
  Add(ctor.params, &value);
  Symbol& pair = m().cls("Pair");
  Symbol& pairCtor = m().func("Pair.Pair", SYMF_CTOR);
  pairCtor.value.setBase(&pair);
  for (const char* name : {"Pair.Pair.first", "Pair.Pair.second"}) {
    Symbol& p = m().var(name, "int", 0, {}, SYMF_PARAM);
    p.parent = &pairCtor;
    Add(pairCtor.params, &p);
  }
  // With a default for the second parameter, Pair can be built from one value like Meter.
  pairCtor.params[1]->flags |= SYMF_HAS_INIT; // a default for the second
  Symbol& narrow = m().cls("Narrow");
  // From an int, byte and short both convert at 4, so neither constructor wins and the class can't
  // be built from it.
  for (const char* t : {"byte", "short"}) {
    Symbol& f = m().func("Narrow.Narrow", SYMF_CTOR);
    f.value.setBase(&narrow);
    Symbol& p = m().var(std::string("Narrow.Narrow.") + t, t, 0, {}, SYMF_PARAM);
    p.parent = &f;
    Add(f.params, &p);
  }
  Symbol& bare = m().cls("Bare");

  Expression i, f, converted;
  variable(i, VAR_INT);
  variable(f, VAR_FLT);
  // The result is a local of the class type, holding one constructor call with the int as its
  // parameter. That call keeps the object it constructs as its parent node.
  EXPECT_EQ(quality(i, type(meter), &converted), 2);
  ASSERT_EQ(converted.func.elms(), 1);
  EXPECT_EQ(converted.type.base(), &meter);
  EXPECT_EQ(converted.mem.kind, EXPR_MEM_LOCAL);
  EXPECT_EQ(converted.func[0].symbol(), &ctor);
  ASSERT_EQ(converted.func[0].params.elms(), 1);
  EXPECT_EQ(converted.func[0].parent.elms(), 1); // the constructed object
  EXPECT_EQ(quality(f, type(meter)), 2);         // through the int parameter
  EXPECT_EQ(quality(i, type(pair)), 2);          // the second has its default
  EXPECT_EQ(quality(i, type(narrow)), 0);        // two equal candidates: none
  EXPECT_EQ(quality(i, type(bare)), 0);
  QualifiedType constMeter = type(meter);
  constMeter.setConst(true);
  EXPECT_EQ(quality(i, constMeter), 2); // capped: never better than 2

  // With conversions off, constructors are not tried, so the same int that gave 2 now gives 0. The
  // mode is switched back at once because the checks below need it.
  c().conversions = false;
  EXPECT_EQ(quality(i, type(meter)), 0);
  c().conversions = true;
  // Messages are allowed here so that a trial which forgot to silence itself would report the
  // ambiguous constructors.
  c().quiet = false;
  EXPECT_EQ(quality(i, type(narrow)), 0);
  EXPECT_FALSE(c().quiet); // the trial's modes come back
  EXPECT_TRUE(c().conversions);
  EXPECT_EQ(msgs.elms(), 0);

  // As an argument of a call: quality 2 through the constructor.
  EXPECT_EQ(ConversionQuality(i, param(type(meter)), nullptr, c()), 2);
}

TEST_F(ConversionsTest, DerivedObjectsAsTheirBases) {
  Symbol& a = m().cls("Left");
  m().var("Left.x", "int");
  Symbol& b = m().cls("Right");
  m().var("Right.y", "dbl");
  Symbol& mid = m().cls("Middle");
  // Bases are laid out in the order they are added, so Left must come first for the offsets
  // checked below.
  MVTest::Model::base(mid, a);
  MVTest::Model::base(mid, b);
  m().var("Middle.z", "int");
  Symbol& top = m().cls("Top");
  Symbol& pad = m().cls("Pad");
  m().var("Pad.p", "long");
  MVTest::Model::base(top, pad);
  MVTest::Model::base(top, mid);
  // Has to follow the last member and base declaration, as the base offsets come from the lists
  // built here.
  BuildClassMemberLists();

  Expression s, converted;
  variable(s, type(mid));
  s.mem.offset = 100;
  EXPECT_EQ(quality(s, type(b), &converted), 6);
  EXPECT_EQ(converted.type.base(), &b);
  // The 100 already in the node is kept and Right's place is added to it: 100 + 8 = 108. The
  // object before the step to the base stays reachable as parent.
  EXPECT_EQ(converted.mem.offset, 108); // Right sits after Left's 4 bytes, aligned to 8
  ASSERT_EQ(converted.parent.elms(), 1);
  EXPECT_EQ(converted.parent[0].type.base(), &mid);
  EXPECT_EQ(quality(s, type(a)), 6);
  // The way down is refused: a Middle need not be part of a Top.
  EXPECT_EQ(quality(s, type(top)), 0);

  // Through two levels, a reference adding its offsets after its pointer.
  Expression t;
  variable(t, type(top));
  t.type.flags |= QTF_REFERENCE;
  t.type.setConst(true);
  ASSERT_TRUE(ToType(t, type(b)));
  EXPECT_EQ(t.type.base(), &b);
  EXPECT_TRUE(t.type.isRef() && t.type.isConst());
  // For a reference, offset says where the pointer lies and must not move. The way to the base
  // goes into offset2, which is added after the pointer is read: 8 + 8 = 16.
  EXPECT_EQ(t.mem.offset, 0);
  EXPECT_EQ(t.mem.offset2, 16); // Pad's 8 bytes, then Right's 8 inside Middle
  // Each level passed leaves one parent, so two steps lead from Right over Middle back to Top.
  EXPECT_EQ(t.parent[0].parent[0].type.base(), &top);
  Expression u;
  variable(u, type(a));
  EXPECT_FALSE(ToType(u, type(top)));
  // Left has no base classes, so even index 0 names none and the call fails.
  EXPECT_FALSE(ToBase(u, 0));
}

TEST_F(ConversionsTest, ConvertToReplacesTheNodeAndTheGuardStopsTheSearch) {
  Expression i, null, name;
  variable(i, VAR_INT);
  make(null, "null", TOKEN_KEYWORD);
  ASSERT_TRUE(ConvertTo(i, type(VAR_DBL), c()));
  EXPECT_EQ(BasicVarType(i.type), VAR_DBL);
  ASSERT_EQ(i.func.elms(), 1);
  // The node now stands for the new dbl, and the assignment that fills it from the int is its
  // operation.
  EXPECT_EQ(i.func[0].handler, FindScriptFunc(u"void operator=(dbl,int)"));
  EXPECT_TRUE(ConvertTo(null, type(VAR_INT, 0, false, 1), c()));
  // Null just takes on the pointer type, so no instruction is added.
  EXPECT_EQ(null.func.elms(), 0);
  name.type = type(VAR_INT);
  EXPECT_FALSE(ConvertTo(name, type(VAR_INT), c())); // a type name, no value
  Expression f;
  variable(f, VAR_FLT);
  // A reference to int can't be bound to a converted copy of a flt.
  EXPECT_FALSE(ConvertTo(f, type(VAR_INT, 0, true), c()));

  // A search nested as deep as the guard allows finds nothing.
  Expression s;
  variable(s, VAR_INT);
  Int            best = 0;
  RecursionGuard guard;
  // Entering the search takes one level. From LIMIT - 1 that reaches the limit, and best keeps its
  // 0 although the types are equal.
  guard.depth = RecursionGuard::LIMIT - 1;
  ConvertExpression(s, type(VAR_INT), best, nullptr, c(), guard);
  EXPECT_EQ(best, 0);
  // One level lower there is room for this single step. The exceeded mark from the first search is
  // cleared as well, so that the second starts fresh and finds the exact 6.
  guard.depth = RecursionGuard::LIMIT - 2;
  guard.exceeded = false;
  ConvertExpression(s, type(VAR_INT), best, nullptr, c(), guard);
  EXPECT_EQ(best, 6);
}
