#include <gtest/gtest.h>

#include "edit/code/symbol.h"
#include "edit/code/symbol_find.h"
#include "edit/code/symbol_index.h"
#include "model_fixture.h"

using namespace MV;
using namespace MVTest;

using SymbolFindTest = ModelTest;

TEST_F(SymbolFindTest, FromALocalSpaceOutwards) {
  Symbol& ns = m().ns("Game");
  Symbol& global = m().var("Game.value", "int");
  Symbol& cls = m().cls("Game.Player");
  Symbol& member = m().var("Game.Player.value", "int");
  Symbol& ctor = m().func("Game.Player.Player", SYMF_CTOR, SYMF_CTOR);
  Symbol& method = m().func("Game.Player.update");
  Symbol& param = m().var("Game.Player.update." + MVTest::Text(method.name) + ".dt", "flt", 0, {}, SYMF_PARAM);
  Symbol& body = m().declare("Game.Player.update." + MVTest::Text(method.name) + ".Nameless 0", SYMBOL_SPACE);

  EXPECT_EQ(FindSymbol(u"value", &body)(), &member); // the class member hides the global
  EXPECT_EQ(FindSymbol(u"dt", &body)(), &param);
  EXPECT_EQ(FindSymbol(u"value", &ns)(), &global);
  EXPECT_EQ(FindSymbol(u"value", nullptr)(), nullptr);
  EXPECT_EQ(FindSymbol(u"int", &body)->type, SYMBOL_KEYWORD); // the outermost level last
  // The class's own name from inside it is the class, not its constructor.
  EXPECT_EQ(FindSymbol(u"Player", &body)(), &cls);
  EXPECT_EQ(FindChild(u"Player", &cls)(), ctor.parent());
  EXPECT_EQ(FindSymbol(u"update", &cls)(), method.parent());
  EXPECT_EQ(FindSymbol(u"missing", &body)(), nullptr);
}

TEST_F(SymbolFindTest, ThroughBasesAndUsings) {
  Symbol& base = m().cls("Base");
  Symbol& inherited = m().var("Base.hp", "int");
  Symbol& derived = m().cls("Derived");
  Model::base(derived, base);
  Symbol& other = m().ns("Other");
  Symbol& tool = m().cls("Other.Tool");

  EXPECT_EQ(FindChild(u"hp", &derived)(), &inherited);
  EXPECT_EQ(FindChild(u"hp", &derived, nullptr, false)(), nullptr);         // not through the bases
  EXPECT_EQ(FindChild(u"hp", &derived, nullptr, true, false)(), &inherited); // only through them
  EXPECT_EQ(FindChild(u"Base", &derived)(), &base); // a base answers its own name
  EXPECT_EQ(FindSymbol(u"Tool", &derived)(), nullptr);

  Memc<Symbol*> usings;
  usings.New() = &other;
  EXPECT_EQ(FindSymbol(u"Tool", &derived, usings)(), &tool);
  EXPECT_EQ(FindSymbol(u"hp", &derived, usings)(), &inherited);
}

TEST_F(SymbolFindTest, TemplateArgumentsAreFollowedIntoBases) {
  // template<typename T> class Holder : T {};  Holder<Base> finds Base's members.
  Symbol& base = m().cls("Base");
  Symbol& hp = m().var("Base.hp", "int");
  Symbol& holder = m().cls("Holder");
  Symbol& t = m().declare("Holder.T", SYMBOL_TYPENAME);
  Add(holder.templateParams, &t);
  Model::base(holder, t);
  Memc<QualifiedType> args;
  args.New().base = &base;
  args[0].boundParam = &t;
  EXPECT_EQ(FindChild(u"hp", &holder, &args)(), &hp);
  EXPECT_EQ(FindChild(u"hp", &holder)(), nullptr);
}

TEST_F(SymbolFindTest, SelfDerivedClassEndsAtTheGuard) {
  Symbol& loop = m().cls("Loop");
  Model::base(loop, loop);
  RecursionGuard guard;
  EXPECT_FALSE(FindChild(u"nothing", &loop, nullptr, true, true, guard));
  EXPECT_TRUE(guard.exceeded);
  EXPECT_EQ(guard.depth, 0);
  EXPECT_FALSE(FindSymbol(u"nothing", &loop));
  EXPECT_EQ(FindChild(u"Loop", &loop)(), &loop);
}

// Look-ups by key and by a space and a name are answered by the symbol index,
// which must compare keys as the cache does: '/' as '\', one trailing
// separator left out, nothing else folded.
TEST_F(SymbolFindTest, KeysCompareAsTheCacheComparesThem) {
  Symbol& ns = m().ns("Idx");
  Symbol& item = m().var("Idx.item", "int");
  struct ByKey {
    const char16_t* key;
    Symbol*         found;
  } keys[] = {
      {u"Idx\\item", &item}, {u"Idx/item", &item},     {u"Idx\\item\\", &item}, {u"Idx\\item/", &item},
      {u"Idx\\item\\\\", nullptr}, {u"Idx\\ite", nullptr}, {u"Idx\\items", nullptr}, {u"idx\\item", nullptr},
      {u"Idx\\", &ns},       {u"\\", nullptr},         {u"", nullptr},
  };
  for (const ByKey& k : keys) {
    SCOPED_TRACE(MVTest::Txt(Str(k.key)));
    SymbolPtr p;
    EXPECT_EQ(p.find(k.key)(), k.found);
  }
  struct ByName {
    const char16_t* name;
    Symbol*         found;
  } names[] = {
      {u"item", &item}, {u"item/", &item}, {u"item\\", &item}, {u"item//", nullptr},
      {u"ite", nullptr}, {u"Item", nullptr}, {u"", &ns}, // "Idx\" names the space itself
  };
  for (const ByName& n : names) {
    SCOPED_TRACE(MVTest::Txt(Str(n.name)));
    EXPECT_EQ(FindChild(n.name, &ns)(), n.found);
  }
}

// Keys of every short length and a long one, '/' for the separator, a
// space and a name joined at each length, and a change at every place:
// the index hashes and compares the whole key, whatever its length or split.
TEST_F(SymbolFindTest, KeysOfEveryLengthAndSplitCompareWhole) {
  for (size_t length : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 300}) {
    std::string space = "s" + std::string(length - 1, 'x'), member = "m" + std::string(length % 6, 'y');
    SCOPED_TRACE(std::to_string(length));
    Symbol&     ns = m().ns(space);
    Symbol&     item = m().var(space + "." + member, "int");
    std::string key = space + "\\" + member;
    SymbolPtr   p;
    EXPECT_EQ(p.find(P(key))(), &item);
    std::string slashed = space + "/" + member;
    EXPECT_EQ(p.find(P(slashed))(), &item);
    EXPECT_EQ(p.find(P(key + "/"))(), &item);
    EXPECT_EQ(p.find(P(key + "z"))(), nullptr);
    EXPECT_EQ(p.find(P(key.substr(0, key.size() - 1)))(), member.size() > 1 ? nullptr : &ns);
    for (size_t i = 0; i < key.size(); i++) {
      if (key[i] == '\\') continue;
      std::string changed = key;
      changed[i] = 'Q';
      EXPECT_EQ(p.find(P(changed))(), nullptr) << i;
    }
    EXPECT_EQ(FindChild(P(member), &ns)(), &item);
    EXPECT_EQ(FindChild(P(member + "z"), &ns)(), nullptr);
    EXPECT_EQ(FindChild(P(member.substr(0, member.size() - 1) + "Q"), &ns)(), nullptr);
  }
}

// A symbol made from a key whose hash was worked out once is filed where
// every look-up seeks it, and leaves the index when its last reference goes.
TEST_F(SymbolFindTest, SymbolMadeWithItsHashIsFoundEveryWayAndLeaves) {
  Symbol& ns = m().ns("Space");
  for (std::string key : {"Space\\fresh", "Space/other", "Space\\trailing\\", "loose"}) {
    SCOPED_TRACE(key);
    Str       k = P(key);
    U64       hash = SymbolKeyHash(k(), k.length());
    SymbolPtr made;
    made.require(k, hash);
    ASSERT_NE(made(), nullptr);
    std::string name = key.substr(key.find_first_of("\\/") + 1);
    if (name.back() == '\\') name.pop_back();
    SymbolPtr again;
    EXPECT_EQ(again.find(k)(), made());
    EXPECT_EQ(again.find(k, hash)(), made());
    EXPECT_EQ(again.require(k)(), made());
    if (key != "loose") { // the index's two-part search: space and name
      Str     n = P(name);
      Symbol* two = FindIndexed(ns.key(), ns.key.length(), n(), n.length());
      EXPECT_EQ(two, made());
      DecRef(two);
    }
    // The cache's own search (counted: an uncounted one makes it permanent).
    Ptr cached = Symbols._Cache::find(k(), nullptr, true);
    EXPECT_EQ(static_cast<Symbol*>(cached), made());
    Symbols.decRef(cached);
    again.clear();
    Symbol* was = made();
    made.clear();
    EXPECT_EQ(again.find(k)(), nullptr) << "still indexed after it went: " << was;
    EXPECT_EQ(again.find(k, hash)(), nullptr);
  }
}
