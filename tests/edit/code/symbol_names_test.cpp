#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/text_number.h"
#include "edit/code/symbol_find.h"
#include "edit/code/symbol_index.h"
#include "math/random.h"
#include "model_fixture.h"

using namespace MV;
using namespace MVTest;

using SymbolNamesTest = ModelTest;

TEST(SymbolNames, KeyFormRoundTrips) {
  struct Row {
    std::string name, key, parent;
  } rows[] = {
      {"MV.Vec.operator/", "MV\\Vec\\operator`", "MV.Vec"},
      {"MV.Vec.operator/=", "MV\\Vec\\operator`=", "MV.Vec"},
      {"a/b.c", "a`b\\c", "a/b"},
      {"Top", "Top", ""},
      {"", "", ""},
      {"..", "\\\\", "."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(MVTest::Text(SymbolNameToKey(P(r.name))), r.key);
    EXPECT_EQ(MVTest::Text(SymbolKeyToName(P(r.key))), r.name);
    EXPECT_EQ(MVTest::Text(SymbolKeyParent(P(r.name))), r.parent);
  }
}

// A name holding '/' or '.' reaches its own symbol and no other.
TEST_F(SymbolNamesTest, NamesWithSlashesAndDotsHaveTheirOwnSymbols) {
  Symbol& vec = m().cls("Vec");
  Symbol& div = m().func("Vec.operator/");
  Symbol& divAssign = m().func("Vec.operator/=");
  SymbolPtr list = FindSymbol(u"operator`", &vec);
  ASSERT_TRUE(list);
  EXPECT_EQ(list(), div.parent());
  EXPECT_EQ(FindSymbol(u"operator`=", &vec)(), divAssign.parent());
  EXPECT_EQ(MVTest::Text(div.displayName()), "operator/");
  EXPECT_EQ(MVTest::Text(div.parent->name), "operator`");
  // Keys compare as paths: a '/' left in a key would reach '\'.
  SymbolPtr viaSlash;
  viaSlash.find(u"Vec/operator`");
  EXPECT_EQ(viaSlash(), div.parent());
}

TEST_F(SymbolNamesTest, UpperCaseFlag) {
  struct Row {
    std::string name;
    bool        upper;
  } rows[] = {{"MAX_SIZE", true}, {"X2", true}, {"Max", false}, {"x", false}, {"_9", true}, {"NS.ABC", true}};
  for (const Row& r : rows) {
    Symbol& s = m().cls(r.name);
    EXPECT_EQ((s.flags & SYMF_UPPER_CASE) != 0, r.upper) << r.name;
  }
  // The flag follows the name, also through clearing.
  Symbol s;
  s.setName(u"NS\\lower");
  EXPECT_FALSE(s.flags & SYMF_UPPER_CASE);
  EXPECT_TRUE(s.setName(u"NS/UP"));
  EXPECT_EQ(MVTest::Text(s.name), "UP");
  EXPECT_EQ(MVTest::Text(s.key), "NS/UP");
  EXPECT_TRUE(s.flags & SYMF_UPPER_CASE);
  s.clear();
  EXPECT_TRUE(s.flags & SYMF_UPPER_CASE);
  s.setName(u"low");
  s.clear();
  EXPECT_FALSE(s.flags & SYMF_UPPER_CASE);
}

TEST_F(SymbolNamesTest, NamelessNames) {
  Symbol& edit = m().ns("MV.Edit");
  EXPECT_EQ(MVTest::Text(NamelessName(&edit)), "Nameless 0");
  EXPECT_EQ(MVTest::Text(NamelessName(&edit)), "Nameless 1");
  EXPECT_EQ(edit.namelessCounter, 2);
  edit.clear();
  EXPECT_EQ(MVTest::Text(NamelessName(&edit)), "Nameless 0");

  SeedSymbolRandom(1, 2, 3);
  std::string outer = MVTest::Text(NamelessName(nullptr));
  ASSERT_EQ(outer.size(), 17u);
  EXPECT_EQ(outer.substr(0, 9), "Nameless ");
  EXPECT_EQ(outer.find_first_not_of("0123456789ABCDEF", 9), std::string::npos) << outer;
  // The same seed gives the same name.
  SeedSymbolRandom(1, 2, 3);
  EXPECT_EQ(MVTest::Text(NamelessName(nullptr)), outer);
}

// A random name that is already declared is drawn again, so that two
// declarations never merge by chance.
TEST_F(SymbolNamesTest, RandomNamesAreDrawnAgainWhileTaken) {
  SeedSymbolRandom(7, 8, 9);
  Randomizer copy(7, 8, 9);
  std::string first = "Unique A " + MVTest::Text(TextHex(copy(), 8)), second = "Unique A " + MVTest::Text(TextHex(copy(), 8));
  m().cls(first);
  SeedSymbolRandom(7, 8, 9);
  EXPECT_EQ(MVTest::Text(UniqueName(u"A")), second);

  Symbol& list = m().declare("f", SYMBOL_FUNC_LIST);
  SeedSymbolRandom(4, 5, 6);
  std::string key = MVTest::Text(NewOverloadKey(list));
  EXPECT_EQ(key.substr(0, 2), "f\\");
  EXPECT_EQ(key.size(), 10u);
  m().decls.New().declare(P(key));
  SeedSymbolRandom(4, 5, 6);
  std::string next = MVTest::Text(NewOverloadKey(list));
  EXPECT_NE(next, key);

  // A name that was only referred to (not declared) is free.
  SymbolPtr held;
  SeedSymbolRandom(10, 11, 12);
  held.require(UniqueName(u"B"));
  SeedSymbolRandom(10, 11, 12);
  EXPECT_EQ(MVTest::Text(UniqueName(u"B")), MVTest::Text(held->key));

  // Overloads of one list drawn many times never repeat.
  std::set<std::string> keys;
  for (int i = 0; i < 200; i++) keys.insert(MVTest::Text(m().func("g").key));
  EXPECT_EQ(keys.size(), 200u);
}

TEST_F(SymbolNamesTest, NamelessSymbolsAreNumberedForTheirFiles) {
  Symbol& ns = m().ns("Game");
  Symbol& a = m().cls("Game." + MVTest::Text(NamelessName(&ns)), SYMF_NAMELESS | SYMF_TRANSPARENT | SYMF_HIDDEN);
  Symbol& b = m().cls("Game." + MVTest::Text(NamelessName(&ns)), SYMF_NAMELESS | SYMF_TRANSPARENT | SYMF_HIDDEN);
  Symbol& named = m().cls("Game.Named");
  EXPECT_EQ(MVTest::Text(a.fullName()), "nameless-0");
  EXPECT_EQ(MVTest::Text(named.fullName()), "Game.Named");
  NumberNamelessSymbols();
  EXPECT_NE(MVTest::Text(a.fullName()), MVTest::Text(b.fullName()));
  std::set<UInt> ids = {a.namelessId, b.namelessId};
  EXPECT_EQ(ids, (std::set<UInt>{0, 1}));
  // Only the ones asked for.
  NumberNamelessSymbols([](const Symbol& s) { return s.name == u"Nameless 1"; });
  EXPECT_EQ(b.namelessId, 0u);
}

// Drawn keys are hashed from their head and digits: the hash handed on is
// the whole key's, whatever the head holds ('/' hashes as '\\'), and the
// digits are the draw's (letters included).
TEST_F(SymbolNamesTest, DrawnKeysCarryTheirWholeKeysHash) {
  const char16_t* heads[] = {u"f", u"NS\\Deep\\list", u"a/b", u"\u00e9t\u00e9", u""};
  for (const char16_t* head : heads) {
    SCOPED_TRACE(MVTest::Text(Str(head)));
    Str key = head;
    Symbol list;
    list.setName(key);
    for (UInt seed = 1; seed <= 4; seed++) {
      SeedSymbolRandom(seed, seed * 3, seed * 7);
      Randomizer copy(seed, seed * 3, seed * 7);
      U64 hash = 0;
      Str drawn = NewOverloadKey(list, &hash);
      EXPECT_EQ(MVTest::Text(drawn), MVTest::Text(key + u'\\' + TextHex(copy(), 8)));
      EXPECT_EQ(hash, SymbolKeyHash(drawn(), drawn.length()));
    }
    for (Int cut = 0; cut <= key.length(); cut++) { // the hasher in any two pieces
      SymbolKeyHasher pieces;
      pieces.add(key(), cut).add(key() + cut, key.length() - cut);
      EXPECT_EQ(pieces.hash(), SymbolKeyHash(key(), key.length()));
    }
  }
}
