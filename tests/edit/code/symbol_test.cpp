#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "edit/code/symbol_find.h"
#include "edit/code/symbol_index.h"
#include "model_fixture.h"

using namespace MV;
using namespace MVTest;

using SymbolTest = ModelTest;

namespace {
Int Refs(const Symbol* s) {
  Int refs = -2;
  Symbols.lock();
  for (Int i = 0; i < Symbols.elms(); i++)
    if (&Symbols.lockedData(i) == s) refs = Symbols.lockedElm(i).refs;
  Symbols.unlock();
  return refs;
}
Bool Cached(const Str& key) {
  SymbolPtr p;
  p.find(key);
  return p;
}
} // namespace

TEST_F(SymbolTest, ConstructionAndClear) {
  Symbol s;
  EXPECT_EQ(s.type, SYMBOL_NONE);
  EXPECT_EQ(s.access, 2);
  EXPECT_EQ(s.pack, DefaultPack);
  EXPECT_EQ(s.frameOffset, -1);
  EXPECT_EQ(s.typeStart, 0);
  EXPECT_EQ(s.typeEnd, -1);
  EXPECT_EQ(s.nameEnd, -1);
  EXPECT_EQ(s.initEnd, -1);
  EXPECT_EQ(s.source, nullptr);
  EXPECT_EQ(s.flags, 0u);
  EXPECT_EQ(s.declCount + s.fwdCount, 0);
  // A new symbol is what clear leaves (it is not cleared when made).
  EXPECT_EQ(s.varType, VAR_NONE);
  EXPECT_EQ(s.funcPtrLevels + s.namelessCounter + s.depth, 0);
  EXPECT_EQ(s.namelessId, 0u);
  EXPECT_EQ(s.nameStart + s.initStart, 0);
  EXPECT_EQ(s.funcs.elms() + s.templateParams.elms() + s.params.elms() + s.initMembers.elms() +
                s.dependencies.elms() + s.members.elms() + s.bases.elms(),
            0);
  EXPECT_FALSE(s.value.base);
  EXPECT_EQ(s.value.ptrs + s.value.constBits + s.value.flags, 0);
  EXPECT_EQ(s.value.tmplIndex, TMPL_INDEX_NONE);
  EXPECT_FALSE(s.parent);

  Symbol& cls = m().cls("NS.Class");
  Symbol& member = m().var("NS.Class.x", "int");
  cls.access = 0;
  cls.pack = 4;
  cls.varType = VAR_INT;
  cls.funcPtrLevels = 2;
  cls.namelessCounter = 5;
  cls.namelessId = 3;
  cls.frameOffset = 16;
  cls.typeStart = cls.nameStart = cls.initStart = 4;
  cls.typeEnd = cls.nameEnd = cls.initEnd = 9;
  cls.declToken = 7;
  cls.flags |= SYMF_STATIC;
  Model::base(cls, member);
  cls.members.New() = &member;
  Add(cls.templateParams, &member);
  Include(cls.dependencies, &member);
  cls.value.base = &member;
  ASSERT_TRUE(cls.parent);

  cls.clear();
  EXPECT_EQ(cls.type, SYMBOL_CLASS); // kind, counts, names, declToken stay
  EXPECT_EQ(cls.declCount, 1);
  EXPECT_EQ(MVTest::Text(cls.key), "NS\\Class");
  EXPECT_EQ(MVTest::Text(cls.name), "Class");
  EXPECT_EQ(cls.declToken, 7);
  EXPECT_EQ(cls.flags & SYMF_STATIC, UInt(SYMF_STATIC));
  EXPECT_EQ(cls.access, 2);
  EXPECT_EQ(cls.pack, DefaultPack);
  EXPECT_EQ(cls.varType, 0);
  EXPECT_EQ(cls.funcPtrLevels, 0);
  EXPECT_EQ(cls.namelessCounter, 0);
  EXPECT_EQ(cls.namelessId, 0u);
  EXPECT_EQ(cls.frameOffset, -1);
  EXPECT_EQ(cls.typeStart + cls.nameStart + cls.initStart, 0);
  EXPECT_EQ(cls.typeEnd + cls.nameEnd + cls.initEnd, -3);
  EXPECT_EQ(cls.bases.elms() + cls.members.elms() + cls.templateParams.elms() + cls.dependencies.elms(), 0);
  EXPECT_FALSE(cls.value.base);
  EXPECT_FALSE(cls.parent);
}

TEST_F(SymbolTest, PointersCountReferences) {
  SymbolPtr a;
  a.require(u"Counted");
  ASSERT_TRUE(a);
  EXPECT_EQ(Refs(a), 1);
  {
    SymbolPtr b = a, c;
    c = a;
    EXPECT_EQ(Refs(a), 3);
    c = a; // the same symbol: nothing changes
    EXPECT_EQ(Refs(a), 3);
    c = std::move(b);
    EXPECT_EQ(Refs(a), 2);
    EXPECT_FALSE(b);
  }
  EXPECT_EQ(Refs(a), 1);
  Symbol* s = a;
  a.set(s);
  EXPECT_EQ(Refs(s), 1);
  a.clear();
  EXPECT_FALSE(Cached(u"Counted")); // the last reference destroyed it
  EXPECT_FALSE(a.require(Str()));   // an empty name is no symbol
  a.find(u"Nothing");
  EXPECT_FALSE(a);
  EXPECT_FALSE(Cached(u"Nothing"));
}

TEST_F(SymbolTest, KeysAreCaseSensitive) {
  SymbolPtr lower, upper;
  lower.require(u"name");
  upper.require(u"NAME");
  EXPECT_NE(lower(), upper());
  SymbolPtr again;
  again.find(u"Name");
  EXPECT_FALSE(again);
}

// Declared twice, released once: still declared. Released again: cleared,
// but cached while a pointer holds it, and no lookup finds it.
TEST_F(SymbolTest, DeclarationCounting) {
  SymbolDeclPtr first, second;
  first.declare(u"NS\\Thing");
  Symbol* s = first;
  s->type = SYMBOL_CLASS;
  s->parent.require(u"NS");
  s->bases.New().base.require(u"int");
  second.declare(u"NS\\Thing");
  EXPECT_EQ(second(), s);
  EXPECT_EQ(s->declCount, 2);

  SymbolPtr held(s), ns(s->parent);
  first.clear();
  EXPECT_EQ(s->declCount, 1);
  EXPECT_EQ(s->bases.elms(), 1);
  EXPECT_EQ(FindChild(u"Thing", ns)(), s);

  second.clear();
  EXPECT_EQ(s->declCount, 0);
  EXPECT_EQ(s->bases.elms(), 0);
  EXPECT_FALSE(s->parent);
  EXPECT_TRUE(Cached(u"NS\\Thing"));
  EXPECT_FALSE(FindChild(u"Thing", ns));
  EXPECT_FALSE(FindSymbol(u"Thing", ns));

  // Forward declarations count too, and keep the symbol found.
  SymbolFwdPtr fwd;
  fwd.declare(s);
  EXPECT_EQ(s->fwdCount, 1);
  EXPECT_EQ(FindChild(u"Thing", ns)(), s);
  SymbolDeclPtr third;
  third.declare(s);
  s->bases.New().base.require(u"int");
  fwd.clear(); // a declaration remains: not cleared
  EXPECT_EQ(s->bases.elms(), 1);
  fwd.declare(s);
  third.clear(); // the last declaration goes: cleared even while forward-declared
  EXPECT_EQ(s->bases.elms(), 0);
  EXPECT_EQ(FindChild(u"Thing", ns)(), s);
  fwd.clear();
  EXPECT_FALSE(FindChild(u"Thing", ns));

  held.clear();
  EXPECT_FALSE(Cached(u"NS\\Thing"));
}

// Every way of declaring keeps exactly one reference per declaration: a
// declaration by key takes over the reference its look-up counted. Declaring
// again through the same pointer changes nothing; the last release destroys.
TEST_F(SymbolTest, DeclarationsHoldOneReferenceEach) {
  struct Way {
    const char* name;
    void (*declare)(SymbolDeclPtr& d, SymbolFwdPtr& f, const Str& key);
  };
  const Way ways[] = {
      {"symbol", [](SymbolDeclPtr& d, SymbolFwdPtr& f, const Str& key) {
         SymbolPtr s;
         s.require(key);
         d.declare(s());
         f.declare(s());
       }},
      {"key", [](SymbolDeclPtr& d, SymbolFwdPtr& f, const Str& key) {
         d.declare(key);
         f.declare(key);
       }},
      {"key and hash", [](SymbolDeclPtr& d, SymbolFwdPtr& f, const Str& key) {
         d.declare(key, SymbolKeyHash(key(), key.length()));
         f.declare(key, SymbolKeyHash(key(), key.length()));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Str           key = u"NS\\Counted";
    SymbolDeclPtr d;
    SymbolFwdPtr  f;
    way.declare(d, f, key); // made by the first of them
    Symbol* s = d;
    ASSERT_TRUE(s);
    EXPECT_EQ(f(), s);
    EXPECT_EQ(Refs(s), 2);
    EXPECT_EQ(s->declCount, 1);
    EXPECT_EQ(s->fwdCount, 1);
    way.declare(d, f, key); // the same symbol again: one each still
    EXPECT_EQ(Refs(s), 2);
    EXPECT_EQ(s->declCount, 1);
    EXPECT_EQ(s->fwdCount, 1);
    SymbolDeclPtr other;
    other.declare(key);
    EXPECT_EQ(Refs(s), 3);
    EXPECT_EQ(s->declCount, 2);
    other.clear();
    d.clear();
    EXPECT_EQ(Refs(s), 1);
    EXPECT_EQ(s->declCount, 0);
    f.clear();
    EXPECT_FALSE(Cached(key));
  }
  // An empty key declares nothing and releases what was declared.
  SymbolDeclPtr d;
  d.declare(u"NS\\Empty");
  d.declare(Str(), 0);
  EXPECT_FALSE(d());
  EXPECT_FALSE(Cached(u"NS\\Empty"));
}

TEST_F(SymbolTest, FunctionLeavesItsListWithItsLastDeclaration) {
  Symbol& f1 = m().func("NS.f");
  Symbol& f2 = m().func("NS.f");
  Symbol& list = *f1.parent;
  ASSERT_EQ(list.funcs.elms(), 2);
  SymbolPtr held(&f1);
  SymbolDeclPtr extra;
  extra.declare(&f1);

  // Find f1's own declaration in the model and let it go.
  for (Int i = 0; i < m().decls.elms(); i++)
    if (m().decls[i]() == &f1) m().decls[i].clear();
  EXPECT_EQ(list.funcs.elms(), 2); // one declaration left
  extra.clear();
  ASSERT_EQ(list.funcs.elms(), 1);
  EXPECT_EQ(list.funcs[0](), &f2);
  EXPECT_EQ(f1.type, SYMBOL_FUNC);
  EXPECT_FALSE(f1.parent);
}

// Look-ups that only find go through a hash index of the cache's keys: it
// keeps the cache's rules and follows symbols in and out.
TEST_F(SymbolTest, FindingFollowsTheCacheKeys) {
  SymbolPtr vec;
  vec.require(u"NS\\Vec");
  SymbolPtr viaSlash, trailing, wrongCase;
  viaSlash.find(u"NS/Vec");
  trailing.find(u"NS\\Vec\\");
  wrongCase.find(u"NS\\vec");
  EXPECT_EQ(viaSlash(), vec());
  EXPECT_EQ(trailing(), vec());
  EXPECT_FALSE(wrongCase);
  EXPECT_EQ(Refs(vec), 3);

  // Many symbols in, half of them out again.
  std::vector<SymbolPtr> held(3000);
  for (size_t i = 0; i < held.size(); i++) held[i].require(Str(u"Many\\s") + Int(i));
  for (size_t i = 0; i < held.size(); i += 2) held[i].clear();
  for (size_t i = 0; i < held.size(); i++) {
    SymbolPtr again;
    again.find(Str(u"Many\\s") + Int(i));
    ASSERT_EQ(again(), held[i]()) << i;
  }
  // Gone ones come back as new symbols.
  held[0].require(u"Many\\s0");
  EXPECT_TRUE(held[0]);
  EXPECT_EQ(Refs(held[0]), 1);
}

// A cached symbol's key and name are the text the cache files it under,
// and what is copied out of them stays when the symbol goes.
TEST_F(SymbolTest, KeysAndNamesReadTheCachedKey) {
  struct Case {
    const char16_t* key;
    const char*     name;
  };
  const Case cases[] = {
      {u"Plain", "Plain"},
      {u"NS\\Inner\\Leaf", "Leaf"},
      {u"NS/Slashed", "Slashed"},
      {u"Ends\\", ""},
  };
  for (const Case& c : cases) {
    Str key, name;
    {
      SymbolPtr s;
      s.require(c.key);
      ASSERT_TRUE(s) << MVTest::Text(Str(c.key));
      EXPECT_EQ(MVTest::Text(s->key), MVTest::Text(Str(c.key)));
      EXPECT_EQ(MVTest::Text(s->name), c.name);
      EXPECT_EQ(MVTest::Text(Str(Symbols.name(s()))), MVTest::Text(s->key));
      key = s->key;
      name = s->name;
      key += u"!"; // a copy changes alone
      EXPECT_EQ(MVTest::Text(s->key), MVTest::Text(Str(c.key)));
    }
    EXPECT_FALSE(Cached(c.key)); // destroyed with its element
    EXPECT_EQ(MVTest::Text(key), MVTest::Text(Str(c.key)) + "!");
    EXPECT_EQ(MVTest::Text(name), c.name);
  }
}

// The last reference to a symbol destroys it, and what it held goes with
// it, whether or not the thread holds the cache; the cache's lock is free
// for other threads afterwards.
// A reference moved from one symbol to another counts the new one before
// it lets go of the old one, in and out of a hold; symbols outside the cache
// are not counted.
TEST_F(SymbolTest, MovedReferencesCountBothSymbols) {
  for (Bool held : {false, true}) {
    std::unique_ptr<SymbolsHold> hold(held ? new SymbolsHold : nullptr);
    SymbolPtr a, b;
    a.require(u"MovedA");
    b.require(u"MovedB");
    SymbolPtr p(a);
    EXPECT_EQ(Refs(a), 2) << held;
    p = b;
    EXPECT_EQ(Refs(a), 1) << held;
    EXPECT_EQ(Refs(b), 2) << held;
    p = b(); // the same symbol: nothing changes
    EXPECT_EQ(Refs(b), 2) << held;

    Symbol outside; // not an element of the cache
    p = &outside;
    EXPECT_EQ(Refs(b), 1) << held;
    p = a;
    EXPECT_EQ(Refs(a), 2) << held;

    Symbol* kept; // a keyword, held by others too
    {
      SymbolPtr k;
      k.find(u"int");
      kept = k;
    }
    ASSERT_NE(kept, nullptr) << held;
    Int before = Refs(kept);
    p = kept;
    EXPECT_EQ(Refs(kept), before + 1) << held;
    EXPECT_EQ(Refs(a), 1) << held;
    p = null;
    EXPECT_EQ(Refs(kept), before) << held;

    // The last reference moved away destroys its symbol, and only after
    // the new one is counted: a child moved to its own parent keeps it.
    SymbolPtr child;
    child.require(u"MovedParent\\child");
    {
      SymbolPtr parent;
      parent.require(u"MovedParent");
      child->parent = parent;
    }
    EXPECT_EQ(Refs(child->parent), 1) << held;
    Symbol* parent = child->parent;
    child = parent;
    EXPECT_FALSE(Cached(u"MovedParent\\child")) << held;
    EXPECT_EQ(Refs(parent), 1) << held;
    child.clear();
    EXPECT_FALSE(Cached(u"MovedParent")) << held;
  }
}

TEST_F(SymbolTest, ReleasingCascadesInAndOutOfAHold) {
  for (Bool held : {false, true}) {
    {
      std::unique_ptr<SymbolsHold> hold(held ? new SymbolsHold : nullptr);
      SymbolPtr outer, inner;
      outer.require(u"Outer");
      inner.require(u"Outer\\inner");
      inner->parent = outer;
      EXPECT_EQ(Refs(outer), 2) << held;
      outer.clear(); // the parent reference keeps it
      EXPECT_TRUE(Cached(u"Outer")) << held;
      inner.clear(); // inner goes, and with it the last reference to outer
      EXPECT_FALSE(Cached(u"Outer\\inner")) << held;
      EXPECT_FALSE(Cached(u"Outer")) << held;
    }
    Bool other = false;
    std::thread t([&other] {
      Symbols.lock();
      other = true;
      Symbols.unlock();
    });
    t.join();
    EXPECT_TRUE(other) << held;
  }
}
