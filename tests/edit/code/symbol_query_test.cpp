/*
 * Declares small symbol trees and checks what each symbol then reports about its place, kind,
 * access, templates, body, tokens, dependencies and members. The tests build their trees through
 * the model that the fixture's m() returns, using dotted paths, and set by hand the flags and
 * fields that the queries read. A function declared with func() lies under a function list holding
 * its overloads, so several queries are asked of the list as well as of one overload. The later
 * tests also check calls that change symbols: body reset, token remapping, dependency collection
 * and the rebuilding of class member lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_source.h"
#include "model_fixture.h"

using namespace MV;
using namespace MVTest;

using SymbolQueryTest = ModelTest;

namespace {
// Gives the last path segment of one overload. That segment is drawn when the function is
// declared, so a path leading into a function body has to be put together at run time.
std::string Nested(const Symbol& f) { return MVTest::Text(f.name); }
} // namespace

TEST_F(SymbolQueryTest, PlaceInTheTree) {
  Model&  m = this->m();
  Symbol& game = m.ns("Game");
  Symbol& outer = m.cls("Game.Outer");
  Symbol& anon = m.cls("Game.Outer.Nameless 0", SYMF_NAMELESS | SYMF_TRANSPARENT | SYMF_HIDDEN);
  Symbol& x = m.var("Game.Outer.Nameless 0.x", "int");
  Symbol& inner = m.cls("Game.Outer.Inner");
  Symbol& run = m.func("Game.Outer.Inner.run");
  // Two segments stand for the function, the list "run" and then the overload. A path without the
  // second one would put the block beside the overload instead of inside it.
  std::string runPath = "Game.Outer.Inner.run." + Nested(run);
  Symbol& body = m.declare(runPath + ".Nameless 0", SYMBOL_SPACE);
  Symbol& local = m.var(runPath + ".Nameless 0.i", "int");
  Symbol& localClass = m.cls(runPath + ".Nameless 0.Local");
  Symbol& method = m.func(runPath + ".Nameless 0.Local.g");
  Symbol& deep = m.var(runPath + ".Nameless 0.Local.g." + Nested(method) + ".y", "int");
  Symbol& loose = m.var("loose", "int");

  // The climb from x meets the transparent nameless class first and passes through it to Outer.
  // parentNonTransparent starts at the parent, while firstNonTransparent starts at the symbol
  // itself, so outer answers with itself.
  EXPECT_EQ(x.parentNonTransparent(), &outer);
  EXPECT_EQ(anon.firstNonTransparent(), &outer);
  EXPECT_EQ(outer.firstNonTransparent(), &outer);
  // The block is nameless by its key only. It is declared without SYMF_TRANSPARENT, so the climb
  // stops there.
  EXPECT_EQ(local.parentNonTransparent(), &body);
  EXPECT_EQ(run.parentNonTransparent(), &inner); // the function list is transparent

  // Above local come the block, the overload, its list, Inner, Outer and Game. The nearest class
  // on that way is Inner and the outermost is Outer. A class counts as its own nearest class.
  EXPECT_EQ(local.outermostClass(), &outer);
  EXPECT_EQ(local.nearestClass(), &inner);
  EXPECT_EQ(outer.nearestClass(), &outer);
  EXPECT_EQ(deep.nearestNamespace(), &game);
  // A symbol at the top has no namespace above it, so callers must expect null here.
  EXPECT_EQ(loose.nearestNamespace(), nullptr);

  // enclosingFunc looks at the symbol itself first and gives up at the first class. From deep it
  // therefore finds g, while outermostFunc goes on past Local and reaches run.
  EXPECT_EQ(local.enclosingFunc(), &run);
  EXPECT_EQ(run.enclosingFunc(), &run);
  EXPECT_EQ(x.enclosingFunc(), nullptr);
  EXPECT_EQ(deep.enclosingFunc(), &method);
  EXPECT_EQ(deep.outermostFunc(), &run);
  EXPECT_EQ(localClass.enclosingFunc(), nullptr); // the class comes first
  // Unlike enclosingFunc, insideFunc looks past classes: Local has no enclosing function before a
  // class is met, yet it still lies inside run.
  EXPECT_TRUE(local.insideFunc());
  EXPECT_TRUE(localClass.insideFunc());
  EXPECT_FALSE(run.insideFunc()); // its own list does not count
  EXPECT_FALSE(x.insideFunc());
  EXPECT_FALSE(game.insideFunc());

  // The test includes the symbol itself, so deep is its own ancestor. Code that needs a strict
  // ancestor has to rule out equality separately.
  EXPECT_TRUE(outer.isAncestorOf(&deep));
  EXPECT_TRUE(deep.isAncestorOf(&deep));
  EXPECT_FALSE(deep.isAncestorOf(&outer));
  EXPECT_FALSE(outer.isAncestorOf(nullptr));

  // Namespace members are global just like symbols at the top; members of a class are not, even
  // when that class is nameless.
  EXPECT_TRUE(loose.isGlobal());
  EXPECT_TRUE(m.var("Game.count", "int").isGlobal());
  EXPECT_FALSE(x.isGlobal());
  EXPECT_TRUE(x.isClassNonStatic());
  EXPECT_FALSE(local.isClassNonStatic());
}

TEST_F(SymbolQueryTest, KindsOfFunctionsAndVariables) {
  Model&  m = this->m();
  Symbol& cls = m.cls("C");
  Symbol& method = m.func("C.method", SYMF_PROTECTED);
  Symbol& priv = m.func("C.method", SYMF_PRIVATE);
  Symbol& outside = m.func("C.method", SYMF_OUTSIDE_CLASS); // public, but defined outside: not counted
  Symbol& statik = m.func("C.make", SYMF_STATIC);
  // A SYMBOL_FUNC with pointer levels or with SYMF_FUNC_REF is a variable that refers to a
  // function. The rows below expect isVar for both and isFunc for neither.
  Symbol& ptr = m.declare("C.callback", SYMBOL_FUNC);
  ptr.funcPtrLevels = 1;
  Symbol& ref = m.declare("C.handler", SYMBOL_FUNC, SYMF_FUNC_REF);
  Symbol& global = m.func("helper");

  // Levels run from 0 for private through 1 for protected to 2 for public, and a list reports its
  // most accessible counted overload. Here 1 and 0 give 1; counting the outside definition would
  // give 2.
  EXPECT_EQ(method.parent->accessLevel(), 1);
  EXPECT_EQ(method.accessLevel(), 1);
  EXPECT_EQ(priv.accessLevel(), 0);
  EXPECT_EQ(outside.accessLevel(), 2);
  EXPECT_FALSE(method.parent->isStatic());
  EXPECT_TRUE(statik.parent->isStatic());
  // The overload left out of the access level does count here: its static flag alone turns the
  // answer for the whole list.
  outside.flags |= SYMF_STATIC;
  EXPECT_TRUE(method.parent->isStatic()); // any overload
  // With no overload to raise it, the level stays at 0, the most restricted one.
  EXPECT_EQ(m.declare("C.empty", SYMBOL_FUNC_LIST).accessLevel(), 0);

  struct Row {
    Symbol* s;
    bool    isVar, isFunc, classNonStaticFunc, globalFunc;
  } rows[] = {
      {&priv, false, true, true, false},     {&statik, false, true, false, false},
      {&ptr, true, false, false, false},     {&ref, true, false, false, false},
      {&global, false, true, false, true},   {&cls, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(MVTest::Text(r.s->key));
    EXPECT_EQ(r.s->isVar(), r.isVar);
    EXPECT_EQ(r.s->isFunc(), r.isFunc);
    EXPECT_EQ(r.s->isClassNonStaticFunc(), r.classNonStaticFunc);
    EXPECT_EQ(r.s->isGlobalFunc(), r.globalFunc);
  }
  // A static member is static without being global, a static variable at the top is both, and a
  // plain member is neither. The two queries differ only in needing one or both of these
  // properties.
  Symbol& sv = m.var("C.shared", "int", 0, {}, SYMF_STATIC);
  EXPECT_TRUE(sv.isGlobalOrStatic());
  EXPECT_FALSE(sv.isGlobalAndStatic());
  Symbol& gs = m.var("file", "int", 0, {}, SYMF_STATIC);
  EXPECT_TRUE(gs.isGlobalAndStatic());
  EXPECT_FALSE(m.var("C.member", "int").isGlobalOrStatic());
}

TEST_F(SymbolQueryTest, TemplatesAndOperators) {
  Model&  m = this->m();
  Symbol& outer = m.cls("Outer");
  Add(outer.templateParams, &m.declare("Outer.T", SYMBOL_TYPENAME));
  Symbol& mid = m.cls("Outer.Mid");
  Symbol& inner = m.cls("Outer.Mid.Inner");
  Add(inner.templateParams, &m.declare("Outer.Mid.Inner.U", SYMBOL_TYPENAME));
  Symbol& method = m.func("Outer.Mid.Inner.get");
  Symbol& plain = m.cls("Plain");
  Symbol& plainMethod = m.func("Plain.get");
  Symbol& generic = m.func("Plain.convert");
  Add(generic.templateParams, &m.declare("Plain.convert." + MVTest::Text(generic.name) + ".V", SYMBOL_TYPENAME));

  // Counts the classes above the symbol that have template parameters of their own. For get these
  // are Inner with U and Outer with T; Mid has none and adds nothing, which gives 2.
  EXPECT_EQ(method.templateClassLevels(), 2);
  EXPECT_EQ(inner.templateClassLevels(), 1); // its own parameters do not count
  EXPECT_EQ(mid.templateClassLevels(), 1);
  EXPECT_TRUE(method.insideTemplateClass());
  // A function is a template either through a class around it, as get is, or through its own
  // parameters, as convert is.
  EXPECT_TRUE(method.isTemplateFunc());
  EXPECT_FALSE(plainMethod.isTemplateFunc());
  EXPECT_TRUE(generic.isTemplateFunc());
  EXPECT_FALSE(plain.insideTemplateClass());

  for (const char16_t* k : {u"sizeof", u"typeid", u"dynamic_cast", u"static_cast", u"const_cast", u"reinterpret_cast"}) {
    SymbolPtr s;
    // find makes no symbol, so this also needs the keywords to be in the cache already.
    s.find(k);
    EXPECT_TRUE(s && s->isOperatorKeyword()) << MVTest::Text(k);
  }
  SymbolPtr ifKeyword;
  ifKeyword.find(u"if");
  EXPECT_FALSE(ifKeyword->isOperatorKeyword());

  // The int parameter of a postfix ++ only tells it apart from the prefix form, so realParams
  // leaves it out. The operand of the binary + below is counted.
  Symbol& inc = m.func("Plain.operator++");
  Add(inc.params, &m.var("Plain.operator++." + MVTest::Text(inc.name) + ".dummy", "int", 0, {}, SYMF_PARAM));
  EXPECT_EQ(inc.realParams(), 0);
  Symbol& add = m.func("Plain.operator+");
  Add(add.params, &m.var("Plain.operator+." + MVTest::Text(add.name) + ".b", "int", 0, {}, SYMF_PARAM));
  EXPECT_EQ(add.realParams(), 1);
}

TEST_F(SymbolQueryTest, SameFunctionParameters) {
  Model& m = this->m();
  // Each call declares one more overload of f. The parameters are keyed below that overload's own
  // drawn name, so p of one overload never merges with p of another.
  auto   overload = [&](const std::vector<std::string>& params, UInt flags = 0) -> Symbol& {
    Symbol& f = m.func("f", flags);
    for (size_t i = 0; i < params.size(); i++)
      Add(f.params, &m.var(Numbered("f." + MVTest::Text(f.name) + ".p", i), params[i], 0, {}, SYMF_PARAM));
    f.value.base.require(u"void");
    return f;
  };
  // Parameter count, parameter types, the const method flag and, as b shows with its int in place
  // of void, the return type must all agree.
  Symbol& a = overload({"int", "flt"});
  EXPECT_TRUE(a.sameFuncParams(overload({"int", "flt"})));
  EXPECT_FALSE(a.sameFuncParams(overload({"int"})));
  EXPECT_FALSE(a.sameFuncParams(overload({"int", "dbl"})));
  EXPECT_FALSE(a.sameFuncParams(overload({"int", "flt"}, SYMF_CONST_METHOD)));
  Symbol& b = overload({"int", "flt"});
  b.value.base.require(u"int");
  EXPECT_FALSE(a.sameFuncParams(b));
}

TEST_F(SymbolQueryTest, ConstantIntegers) {
  Model&  m = this->m();
  // The constness sits in the typedef, so a variable of type ConstInt is constant with its own
  // constBits at 0.
  Symbol& constInt = m.declare("ConstInt", SYMBOL_TYPEDEF);
  constInt.value.base.require(u"int");
  constInt.value.constBits = 1;
  // A row is true only for an integer type, const by itself or through its typedef, with no
  // pointer levels and no dimensions. bool and flt do not count as integers here, and an int
  // pointer fails with constBits 1 as well as with 2.
  struct Row {
    std::string type;
    Int         ptrs;
    Byte        constBits;
    std::vector<Int> dims;
    bool        constInt;
  } rows[] = {
      {"int", 0, 1, {}, true},       {"long", 0, 1, {}, true},    {"byte", 0, 1, {}, true},
      {"ConstInt", 0, 0, {}, true},  {"int", 0, 0, {}, false},    {"flt", 0, 1, {}, false},
      {"int", 1, 1, {}, false},      {"int", 1, 2, {}, false},    {"int", 0, 1, {3}, false},
      {"cchar8", 0, 0, {}, false},   {"bool", 0, 1, {}, false},   {"ConstInt", 1, 0, {}, false},
  };
  Int n = 0;
  for (const Row& r : rows) {
    Symbol& v = m.var(Numbered("v", size_t(n++)), r.type, r.ptrs);
    v.value.constBits = r.constBits;
    v.value.dims.setNum(Int(r.dims.size()));
    for (size_t i = 0; i < r.dims.size(); i++) v.value.dims[Int(i)] = r.dims[i];
    EXPECT_EQ(v.isConstIntVar(), r.constInt) << r.type << " ptrs " << r.ptrs << " const " << int(r.constBits);
  }
}

TEST_F(SymbolQueryTest, ResetBodyMarksTheBodyTokens) {
  //                0       1    2    3    4    5      6    7    8    9    10   11     12   13
  FakeSource src({"void", "f", "(", ")", "{", "int", "a", ";", "{", "}", "}", "int", "b", ";"});
  // The search for the body starts at declToken, 1 here. It takes the brace at 4 and its partner
  // at 10, with the inner pair 8 and 9 between them, so the tokens from 11 on keep no parent.
  Symbol& f = m().func("f", SYMF_HAS_BODY);
  f.source = &src;
  f.declToken = 1;
  f.namelessCounter = 3;
  Add(f.initMembers, &m().var("b", "int"));
  f.resetBody();
  EXPECT_EQ(f.namelessCounter, 0);
  EXPECT_EQ(f.initMembers.elms(), 0);
  for (Int i = 0; i < src.tokenCount(); i++) EXPECT_EQ(src.parents[size_t(i)], i >= 4 && i <= 10 ? &f : nullptr) << i;

  // A declaration without a body stops at its ';'; without the flag nothing happens.
  FakeSource decl({"void", "g", "(", ")", ";", "{", "}"});
  // The ';' at 4 is marked too, but the braces at 5 and 6 belong to something else and must stay
  // untouched.
  Symbol& g = m().func("g", SYMF_HAS_BODY);
  g.source = &decl;
  g.declToken = 1;
  g.resetBody();
  EXPECT_EQ(decl.parents, (std::vector<Symbol*>{nullptr, nullptr, nullptr, nullptr, &g, nullptr, nullptr}));
  FakeSource none({"{", "}"});
  Symbol& h = m().func("h");
  h.source = &none;
  h.declToken = 0;
  h.namelessCounter = 2;
  h.resetBody();
  EXPECT_EQ(h.namelessCounter, 2);
  EXPECT_EQ(none.parents[0], nullptr);
}

TEST_F(SymbolQueryTest, RemapTokensOnce) {
  Symbol& s = m().var("v", "int");
  s.declToken = 2;
  s.typeStart = 0, s.typeEnd = 1, s.nameStart = s.nameEnd = 2, s.initStart = 3, s.initEnd = 9;
  // Entry i holds the new index of old token i, so 0 becomes 10 and 3 becomes 13. An index with no
  // entry, such as 9, is kept as it is.
  Memc<Int> table;
  for (Int i : {10, 11, 12, 13}) table.New() = i;
  s.remapTokens(table);
  EXPECT_EQ(std::vector<Int>({s.declToken, s.typeStart, s.typeEnd, s.nameStart, s.nameEnd, s.initStart, s.initEnd}),
            std::vector<Int>({12, 10, 11, 12, 12, 13, 9})); // 9 lies outside the table
  // The flag says that the indexes are new ones already. The table is keyed by old indexes, so a
  // second pass has to leave them alone.
  EXPECT_TRUE(s.flags & SYMF_TOKENS_REMAPPED);
  s.remapTokens(table);
  EXPECT_EQ(s.typeStart, 10);
}

TEST_F(SymbolQueryTest, Dependencies) {
  Model&  m = this->m();
  Symbol& user = m.cls("User");
  Symbol& part = m.cls("Part");
  Symbol& member = m.var("Part.value", "int");
  Symbol& marked = m.cls("Marked");
  // Using a member of a class that carries SYMF_MARKED adds no dependency, though the same use of
  // Part's member does.
  marked.flags |= SYMF_MARKED;
  Symbol& markedMember = m.var("Marked.value", "int");
  Symbol& t = m.declare("User.T", SYMBOL_TYPENAME);

  user.addDependency(&part); // naming a class alone needs nothing
  user.addDependency(&t);
  user.addDependency(nullptr);
  user.addDependency(&markedMember);
  // A class does not depend on itself, so naming its own member adds nothing.
  user.addDependency(&m.var("User.own", "int"));
  EXPECT_EQ(user.dependencies.elms(), 0);
  // What is recorded is the class that owns the member, not the member, and a repeated use does
  // not add it again.
  user.addDependency(&member);
  user.addDependency(&member);
  ASSERT_EQ(user.dependencies.elms(), 1);
  EXPECT_EQ(user.dependencies[0], &part);

  // Types: only values need the complete class, and their arguments too.
  Symbol& box = m.cls("Box");
  Symbol& boxT = m.declare("Box.T", SYMBOL_TYPENAME);
  Add(box.templateParams, &boxT);
  Symbol& other = m.cls("Other");
  Symbol& holder = m.cls("Holder");
  // A dim of 0 means that no dimension is set. Pointers, references and negative dimensions add
  // nothing, not even for the template argument; four boxes in an array add both Box and Other.
  // That row comes last because the checks after the loop read its result.
  struct Row {
    Int  ptrs, flags;
    Int  dim;
    bool adds;
  } rows[] = {{1, 0, 0, false}, {0, QTF_REFERENCE, 0, false}, {0, 0, -1, false}, {0, 0, -2, false}, {0, 0, 4, true}};
  for (const Row& r : rows) {
    holder.dependencies.clear();
    QualifiedType type;
    type.base = &box;
    type.ptrs = I8(r.ptrs);
    type.flags = r.flags;
    if (r.dim) type.dims.setNum(1)[0] = r.dim;
    QualifiedType& arg = type.templateArgs.New();
    arg.base = &other;
    arg.boundParam = &boxT;
    holder.addDependency(type);
    EXPECT_EQ(holder.dependencies.elms(), r.adds ? 2 : 0) << r.ptrs << " " << r.flags << " " << r.dim;
  }
  EXPECT_EQ(holder.dependencies[0], &box);
  EXPECT_EQ(holder.dependencies[1], &other);
  QualifiedType undeclared;
  // require makes a symbol without declaring it, and an undeclared symbol is not taken as a
  // dependency.
  undeclared.base.require(u"NotDeclared");
  holder.addDependency(undeclared);
  EXPECT_EQ(holder.dependencies.elms(), 2);
}

TEST_F(SymbolQueryTest, ClassMemberListsFollowTheDeclarations) {
  Model&  m = this->m();
  Symbol& c = m.cls("C");
  Symbol& nested = m.cls("C.Named");
  Symbol& f = m.func("C.f");
  Symbol& anon = m.cls("C.Nameless 0", SYMF_NAMELESS | SYMF_TRANSPARENT | SYMF_HIDDEN);
  Symbol& a = m.var("C.a", "int");
  m.var("C.s", "int", 0, {}, SYMF_STATIC);
  Symbol& fp = m.declare("C.callback", SYMBOL_FUNC);
  fp.funcPtrLevels = 1;
  m.var("C.Named.inner", "int");
  // Type and parent make ghost look like a member of C, but nothing declares it, so the list must
  // leave it out.
  SymbolPtr referredOnly;
  referredOnly.require(u"C\\ghost");
  referredOnly->type = SYMBOL_VAR;
  referredOnly->parent = &c;
  // Declared in an order other than their tokens.
  f.parent->declToken = 30;
  a.declToken = 10;
  anon.declToken = 20;
  fp.declToken = 40;
  c.members.New() = &nested; // anything from before goes

  BuildClassMemberLists();
  EXPECT_EQ(std::vector<Symbol*>(c.members.data(), c.members.data() + c.members.elms()),
            (std::vector<Symbol*>{&a, &anon, f.parent(), &fp}));
  // One call rebuilds the lists of other classes as well, so Named gets its own member without
  // being asked for.
  EXPECT_EQ(nested.members.elms(), 1);
}

// Every query takes null symbols and empty types.
TEST_F(SymbolQueryTest, NullArgumentsAreAccepted) {
  Symbol& c = m().cls("C");
  Symbol& v = m().var("C.v", "int");
  Memc<Symbol*> none;
  EXPECT_FALSE(c.isAncestorOf(nullptr));
  EXPECT_FALSE(c.isBaseOf(nullptr));
  EXPECT_FALSE(c.derivesFrom(nullptr));
  EXPECT_FALSE(c.reachesThroughPrivateBase(nullptr, nullptr, true));
  EXPECT_FALSE(c.hasVirtualFunc(nullptr));
  EXPECT_FALSE(v.canBeAccessed(nullptr, nullptr, nullptr, false, false, true, false));
  EXPECT_FALSE(v.canBeAccessed(nullptr, nullptr, nullptr, true, false, true, false));
  EXPECT_FALSE(v.canBeAccessedFrom(nullptr, nullptr, false, none));
  EXPECT_EQ(ResolveBaseSymbol(nullptr, nullptr), nullptr);
  EXPECT_EQ(BoundArg(nullptr, &c), nullptr);
  c.addDependency(nullptr);
  c.addDependency(QualifiedType());
  EXPECT_EQ(c.dependencies.elms(), 0);

  // Null entries in the lists a parser fills.
  c.members.New() = nullptr;
  c.bases.New();
  Add(c.templateParams, nullptr);
  Symbol& f = m().func("f");
  Add(f.params, nullptr);
  Add(f.parent->funcs, nullptr);
  EXPECT_EQ(c.size(), 0);
  EXPECT_FALSE(c.hasDestructor());
  EXPECT_FALSE(c.hasVirtualFuncs());
  EXPECT_FALSE(c.hasVirtualDestructor());
  // The null overload is skipped, so the public f alone decides the level.
  EXPECT_EQ(f.parent->accessLevel(), 2);
  EXPECT_FALSE(f.parent->isStatic());
  EXPECT_TRUE(f.sameFuncParams(f));
  QualifiedType t;
  t.base = &c;
  // The null template parameter prints as nothing, but the brackets remain because the parameter
  // list is not empty.
  EXPECT_EQ(MVTest::Text(t.asText()), "C<>");
  EXPECT_TRUE(t.same(t));
}
