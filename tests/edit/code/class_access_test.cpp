/*
 * Declares small class graphs as symbols in a Model and checks what the symbol code answers about
 * them: which class derives from which, whether a member may be used at a given place, and which
 * functions are virtual or return a value. The three access tests each build a Scene in the
 * fixture's model and then vary the member, the class it is reached through and the place of use.
 * The last test declares its own classes instead and calls BuildClassMemberLists after the last
 * declaration, before it asks anything.
 */
#include <gtest/gtest.h>

#include <string>

#include "model_fixture.h"

using namespace MV;
using namespace MVTest;

namespace {
// class Base { protected int prot; private int priv; public int pub; static int count; void method(); Base(); }
// class Derived : Base { void method(); }        class MoreDerived : Derived {}
// class Other { void method(); }                 class PrivDerived : private Base { void method(); }
// class Below : PrivDerived { void method(); }   namespace Tools { int tool; }   int loose;
struct Scene {
  // Borrowed pointers to symbols declared in the model given to the constructor, so a Scene must
  // not be used after that model is gone.
  Symbol *ns, *base, *prot, *priv, *pub, *count, *baseMethod, *ctor, *derived, *derivedMethod, *moreDerived, *other,
      *otherMethod, *privDerived, *privMethod, *below, *belowMethod, *tools, *tool, *loose;

  explicit Scene(Model& m) {
    ns = &m.ns("Game");
    base = &m.cls("Game.Base");
    prot = &m.var("Game.Base.prot", "int", 0, {}, SYMF_PROTECTED);
    priv = &m.var("Game.Base.priv", "int", 0, {}, SYMF_PRIVATE);
    pub = &m.var("Game.Base.pub", "int");
    count = &m.var("Game.Base.count", "int", 0, {}, SYMF_STATIC);
    // func returns the function itself. The list that holds its overloads is its parent, which is
    // why the tests pass baseMethod->parent and ctor->parent where a bare function name is meant.
    baseMethod = &m.func("Game.Base.method");
    ctor = &m.func("Game.Base.Base", SYMF_CTOR, SYMF_CTOR);
    derived = &m.cls("Game.Derived");
    Model::base(*derived, *base);
    derivedMethod = &m.func("Game.Derived.method");
    moreDerived = &m.cls("Game.MoreDerived");
    Model::base(*moreDerived, *derived);
    other = &m.cls("Game.Other");
    otherMethod = &m.func("Game.Other.method");
    privDerived = &m.cls("Game.PrivDerived");
    // The private flag belongs to the link between the two classes, not to either class. Below
    // derives from PrivDerived without it, yet still meets this private link one level down.
    Model::base(*privDerived, *base, QTF_PRIVATE_BASE);
    privMethod = &m.func("Game.PrivDerived.method");
    below = &m.cls("Game.Below");
    Model::base(*below, *privDerived);
    belowMethod = &m.func("Game.Below.method");
    tools = &m.ns("Tools");
    tool = &m.var("Tools.tool", "int");
    loose = &m.var("loose", "int");
  }
};
} // namespace

using ClassAccessTest = ModelTest;

// isBaseOf asks whether the argument is a base of the receiver or the receiver itself, so the
// derived class stands on the left. A null argument gives false.
TEST_F(ClassAccessTest, BaseReachability) {
  Scene s(m());
  EXPECT_TRUE(s.moreDerived->isBaseOf(s.base));
  EXPECT_TRUE(s.base->isBaseOf(s.base));
  EXPECT_FALSE(s.base->isBaseOf(s.derived));
  EXPECT_FALSE(s.other->isBaseOf(nullptr));

  EXPECT_TRUE(s.derived->derivesFrom(s.base));
  EXPECT_TRUE(s.derived->derivesFrom(s.derived));
  // The third argument says whether the class itself counts as one of its own bases.
  EXPECT_FALSE(s.derived->derivesFrom(s.derived, nullptr, false));
  EXPECT_TRUE(s.privDerived->derivesFrom(s.base));                      // the first level follows private bases
  EXPECT_FALSE(s.privDerived->derivesFrom(s.base, nullptr, true, true)); // unless only public ones count
  EXPECT_FALSE(s.below->derivesFrom(s.base));                           // below it never

  // A private link directly under the receiver is ignored unless the third argument is true. From
  // Below the same link lies one level deeper and counts without it, while MoreDerived has only
  // public links and fails even with the flag.
  EXPECT_FALSE(s.privDerived->reachesThroughPrivateBase(s.base));
  EXPECT_TRUE(s.privDerived->reachesThroughPrivateBase(s.base, nullptr, true));
  EXPECT_TRUE(s.below->reachesThroughPrivateBase(s.base));
  EXPECT_FALSE(s.moreDerived->reachesThroughPrivateBase(s.base, nullptr, true));
}

// Each row asks whether code at space may use member through an object of objClass. Protected
// access needs both a method of a deriving class and an object of that class or one below it: from
// Derived::method, prot is reachable through Derived and MoreDerived but not through a plain Base.
TEST_F(ClassAccessTest, MembersThroughObjects) {
  Scene s(m());
  struct Row {
    const char* what;
    Symbol*     member;
    Symbol*     objClass;
    Symbol*     space;
    bool        accessible;
  } rows[] = {
      // A protected member through an object of an unrelated class, of the current class, of a derived one.
      {"protected via unrelated", s.prot, s.base, s.otherMethod, false},
      {"protected via current", s.prot, s.derived, s.derivedMethod, true},
      {"protected via derived", s.prot, s.moreDerived, s.derivedMethod, true},
      {"protected via its base", s.prot, s.base, s.derivedMethod, false},
      {"protected inside its class", s.prot, s.base, s.baseMethod, true},
      {"private inside its class", s.priv, s.base, s.baseMethod, true},
      {"private from a derived class", s.priv, s.derived, s.derivedMethod, false},
      {"public from anywhere", s.pub, s.base, s.otherMethod, true},
      {"public from the namespace", s.pub, s.derived, s.ns, true},
      // A private base below the direct bases hides everything of it.
      {"public through a private base below", s.pub, s.below, s.belowMethod, false},
      {"public through its own private base", s.pub, s.privDerived, s.privMethod, true},
      {"private base seen from an unrelated class", s.pub, s.privDerived, s.otherMethod, false},
      {"class member not allowed", s.base, s.derived, s.ns, false},
      {"namespace through an object", s.tools, s.derived, s.ns, false},
      {"constructor from a method", s.ctor->parent, s.base, s.derivedMethod, false},
      {"keyword", VarTypeSymbol(VAR_INT), s.base, s.ns, false},
  };
  for (const Row& r : rows) {
    // The four flags are fixed for all rows: used through an object, not an exact use, includeSelf
    // on, allowClass off. With allowClass off, a class, a namespace or a keyword is refused as a
    // member.
    EXPECT_EQ(r.member->canBeAccessed(r.objClass, nullptr, r.space, true, false, true, false), r.accessible)
        << r.what;
  }
  // With allowClass a class member is itself what objClass must derive from.
  Symbol& nested = m().cls("Game.Base.Nested");
  Symbol& user = m().cls("Game.NestedUser");
  Model::base(user, nested);
  EXPECT_TRUE(nested.canBeAccessed(&user, nullptr, s.ns, true, false, true, true));
  EXPECT_TRUE(nested.canBeAccessed(&nested, nullptr, s.ns, true, false, true, true));
  // Base contains Nested but does not derive from it, and being the enclosing class is not enough.
  EXPECT_FALSE(nested.canBeAccessed(s.base, nullptr, s.ns, true, false, true, true));
}

// Here the fourth argument is false: the member is named without an object. What decides then is
// whether the place can supply an implicit object, whether the member is static, or whether the
// use is exact.
TEST_F(ClassAccessTest, MembersWithoutObjects) {
  Scene s(m());
  // Inside a method of a class that derives from objClass.
  EXPECT_TRUE(s.prot->canBeAccessed(s.derived, nullptr, s.derivedMethod, false, false, true, false));
  // Derived::method does have an object, but priv stays closed to it because it is private to
  // Base.
  EXPECT_FALSE(s.priv->canBeAccessed(s.derived, nullptr, s.derivedMethod, false, false, true, false));
  // Elsewhere a non-static member needs an object ...
  EXPECT_FALSE(s.pub->canBeAccessed(s.base, nullptr, s.ns, false, false, true, false));
  EXPECT_FALSE(s.pub->canBeAccessed(s.base, nullptr, s.otherMethod, false, false, true, false));
  // ... except a function list named at a global place, and exact uses.
  EXPECT_TRUE(s.baseMethod->parent->canBeAccessed(s.base, nullptr, s.ns, false, false, true, false));
  // The exemption hangs on the place: the same list with the same class is refused inside a method
  // of Other.
  EXPECT_FALSE(s.baseMethod->parent->canBeAccessed(s.base, nullptr, s.otherMethod, false, false, true, false));
  EXPECT_TRUE(s.pub->canBeAccessed(s.base, nullptr, s.ns, false, true, true, false));
  // An exact use wants the class that declares the member. pub belongs to Base, so Base passes
  // above and Derived fails, although it inherits pub.
  EXPECT_FALSE(s.pub->canBeAccessed(s.derived, nullptr, s.ns, false, true, true, false));
  // Static members need none.
  EXPECT_TRUE(s.count->canBeAccessed(s.base, nullptr, s.otherMethod, false, false, true, false));
  EXPECT_TRUE(s.count->canBeAccessed(s.derived, nullptr, nullptr, false, false, true, false));
  // includeSelf: whether the owner itself counts as objClass.
  EXPECT_TRUE(s.count->canBeAccessed(s.derived, nullptr, nullptr, false, false, false, false));
  // count is owned by Base. With includeSelf off, objClass has to lie strictly below the owner, so
  // Derived passes and Base itself does not.
  EXPECT_FALSE(s.count->canBeAccessed(s.base, nullptr, nullptr, false, false, false, false));
  // A symbol of the outermost level: only without objClass.
  EXPECT_TRUE(s.loose->canBeAccessed(nullptr, nullptr, s.otherMethod, false, false, true, false));
  EXPECT_FALSE(s.loose->canBeAccessed(s.base, nullptr, s.otherMethod, false, false, true, false));
  // Constructors from a global place.
  EXPECT_TRUE(s.ctor->parent->canBeAccessed(s.base, nullptr, s.ns, false, false, true, false));
}

// The first argument is the space the name is looked up in, the second the place where the code
// stands. They are the same for a plain name and differ for a qualified one such as Base::count.
TEST_F(ClassAccessTest, NamesFromSpaces) {
  Scene s(m());
  Memc<Symbol*> none, usingTools;
  usingTools.New() = s.tools;
  EXPECT_TRUE(s.priv->canBeAccessedFrom(s.baseMethod, s.baseMethod, false, none));
  EXPECT_FALSE(s.priv->canBeAccessedFrom(s.derivedMethod, s.derivedMethod, false, none));
  EXPECT_TRUE(s.prot->canBeAccessedFrom(s.derivedMethod, s.derivedMethod, false, none)); // found through the base
  EXPECT_FALSE(s.pub->canBeAccessedFrom(s.otherMethod, s.otherMethod, false, none));   // no object of Base here
  EXPECT_FALSE(s.pub->canBeAccessedFrom(s.ns, s.ns, false, none));
  EXPECT_TRUE(s.count->canBeAccessedFrom(s.base, s.ns, false, none)); // Base::count from the namespace
  EXPECT_FALSE(s.count->canBeAccessedFrom(s.ns, s.ns, false, none));
  EXPECT_FALSE(s.tool->canBeAccessedFrom(s.ns, s.ns, false, none));
  // The same question as the line before; only the list of used namespaces makes tool visible from
  // Game.
  EXPECT_TRUE(s.tool->canBeAccessedFrom(s.ns, s.ns, false, usingTools));
  EXPECT_TRUE(s.loose->canBeAccessedFrom(s.derivedMethod, s.derivedMethod, false, none));
  // canBeAccessed accepts this same constructor list from the namespace in MembersWithoutObjects;
  // the lookup by name refuses it.
  EXPECT_FALSE(s.ctor->parent->canBeAccessedFrom(s.base, s.ns, false, none));
  Symbol* kw = VarTypeSymbol(VAR_INT);
  EXPECT_TRUE(kw->canBeAccessedFrom(s.ns, s.ns, false, none));
  // The third argument set to true shuts out keywords, which are otherwise found from the
  // namespace.
  EXPECT_FALSE(kw->canBeAccessedFrom(s.ns, s.ns, true, none));
}

TEST_F(ClassAccessTest, VirtualFunctionsAndDestructors) {
  Model& m = this->m();
  Symbol& shape = m.cls("Shape");
  Symbol& shapeDtor = m.func("Shape.~Shape", SYMF_DTOR | SYMF_VIRTUAL, SYMF_DTOR);
  Symbol& draw = m.func("Shape.draw", SYMF_VIRTUAL);
  // The path includes the name the model gave this very function, which keeps the parameters of
  // the two Circle.draw overloads apart. Declaring the parameter is not enough: Add puts it into
  // params, by which overloads are matched.
  Add(draw.params, &m.var("Shape.draw." + MVTest::Text(draw.name) + ".x", "int", 0, {}, SYMF_PARAM));
  Symbol& plain = m.func("Shape.plain");
  Symbol& circle = m.cls("Circle");
  Model::base(circle, shape);
  Symbol& circleDtor = m.func("Circle.~Circle", SYMF_DTOR, SYMF_DTOR);
  // Declared without the virtual flag. It becomes virtual because Shape.draw takes the same int;
  // the flt overload below matches nothing in Shape and stays plain.
  Symbol& drawInt = m.func("Circle.draw");
  Add(drawInt.params, &m.var("Circle.draw." + MVTest::Text(drawInt.name) + ".x", "int", 0, {}, SYMF_PARAM));
  Symbol& drawFlt = m.func("Circle.draw");
  Add(drawFlt.params, &m.var("Circle.draw." + MVTest::Text(drawFlt.name) + ".x", "flt", 0, {}, SYMF_PARAM));
  Symbol& pod = m.cls("Pod");
  m.var("Pod.i", "int");
  Symbol& holder = m.cls("Holder");
  m.var("Holder.circle", "Circle");
  Symbol& pointing = m.cls("Pointing");
  m.var("Pointing.circle", "Circle", 1);
  Symbol& dtorOnly = m.cls("DtorOnly");
  m.func("DtorOnly.~DtorOnly", SYMF_DTOR, SYMF_DTOR);
  BuildClassMemberLists();

  EXPECT_TRUE(shape.hasVirtualDestructor());
  EXPECT_TRUE(circle.hasVirtualDestructor());
  EXPECT_FALSE(dtorOnly.hasVirtualDestructor());
  EXPECT_TRUE(shapeDtor.isVirtualFunc());
  // ~Circle carries no virtual flag and has another name than ~Shape, yet inherits being virtual
  // from it.
  EXPECT_TRUE(circleDtor.isVirtualFunc());
  EXPECT_TRUE(drawInt.isVirtualFunc());
  EXPECT_FALSE(drawFlt.isVirtualFunc());
  EXPECT_FALSE(plain.isVirtualFunc());
  EXPECT_TRUE(circle.hasVirtualFunc(&drawInt));
  EXPECT_FALSE(circle.hasVirtualFunc(&drawFlt));
  EXPECT_FALSE(circle.hasVirtualFunc(nullptr));
  EXPECT_TRUE(circle.hasVirtualFuncs());
  EXPECT_FALSE(pod.hasVirtualFuncs());

  EXPECT_TRUE(circle.hasDestructor());
  EXPECT_TRUE(holder.hasDestructor());    // a member needs one
  EXPECT_FALSE(pointing.hasDestructor()); // a pointer does not
  EXPECT_TRUE(dtorOnly.hasDestructor());
  EXPECT_FALSE(pod.hasDestructor());

  QualifiedType out;
  // Plain void counts as no result, so resultType returns false. One pointer level turns the same
  // base into void*, which is a result.
  drawInt.value.base.require(u"void");
  EXPECT_FALSE(drawInt.resultType(nullptr, out));
  drawInt.value.ptrs = 1;
  EXPECT_TRUE(drawInt.resultType(nullptr, out));
  EXPECT_TRUE(out.isVoidPtr());
  Symbol& size = m.func("Circle.size");
  size.value.base.require(u"size_t");
  EXPECT_TRUE(size.resultType(nullptr, out));
  // size_t is reported as the basic type behind it.
  EXPECT_EQ(out.base->varType, VAR_ULONG);
  // A destructor has no result, and neither has a symbol that is not a function.
  EXPECT_FALSE(circleDtor.resultType(nullptr, out));
  EXPECT_FALSE(circle.resultType(nullptr, out));
}
