#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/app.h"
#include "base/cache.h"
#include "base/display_lock.h"
#include "base/thread_id.h"
#include "base/text_compare.h"
#include "base/text_copy.h"
#include "file/data_path.h"
#include "file/fs.h"
#include "testing/temp_dir.h"
#include "testing/thread_state.h"

using namespace MV;

namespace {
std::string Text(CChar* t) { return t ? std::string(Str8(t)()) : std::string("<null>"); }

// The resource of the tests: remembers the name it was loaded from and counts
// its live instances.
struct Res {
  static inline int live = 0;
  Int         value = -1;
  std::string from = "default";
  static inline void (*dying)(Res& r) = nullptr; // called by the destructor when set
  Res() { live++; }
  ~Res() {
    live--;
    if (dying) dying(*this);
  }
};

// What the loader does: the names that fail, and every call in order.
struct Script {
  std::set<std::string>    failing;
  std::vector<std::string> calls;
  Bool (*extra)(Res& r, const std::string& name) = nullptr; // run first, when set
};
Script* script = nullptr;

Bool LoadRes(Res& r, const Str& file) {
  std::string name = Text(file);
  script->calls.push_back(name);
  // A failing load still writes into the data, as a half-done load would.
  r.value = Int(name.size());
  r.from = name;
  if (script->extra && !script->extra(r, name)) return false;
  return !script->failing.count(name);
}

Cache<Res> Resources(4, LoadRes); // small blocks: elements spread over several
typedef CachePtr<Res, Resources> ResPtr;

_Cache::Elm* ElmOf(CChar* file) {
  _Cache::Elm* found = nullptr;
  Resources.lock();
  for (Int i = 0; i < Resources.elms(); i++)
    if (Equal(Resources.lockedElm(i).file(), file, true)) found = &Resources.lockedElm(i);
  Resources.unlock();
  return found;
}

class CacheTest : public testing::Test {
 protected:
  void SetUp() override {
    script = &s;
    Resources.del();
    Resources.mode(CACHE_EXIT);
    Resources.caseSensitive(false);
    Resources.plainNames(false);
    DataPath("");
    blocks = App.memBlocks;
    live = Res::live;
  }
  void TearDown() override {
    Resources.del();
    DataPath("");
    EXPECT_EQ(Res::live, live);
    EXPECT_EQ(App.memBlocks, blocks);
    script = nullptr;
  }
  Script s;
  Int    blocks = 0;
  int    live = 0;
};

TEST_F(CacheTest, ModesForANameThatIsNotCached) {
  struct Case {
    UInt        mode;
    const char* file;   // "bad" fails to load
    bool        data;   // get gives data
    bool        loaded; // that data came from the loader
    Int         elms;   // afterwards
    size_t      calls;  // loader calls after two gets
    UInt        flags;  // of the element, when there is one
  } cases[] = {
      {CACHE_EXIT, "ok", true, true, 1, 1, 0},        {CACHE_EXIT, "bad", false, false, 0, 2, 0},
      {CACHE_NULL, "ok", true, true, 1, 1, 0},        {CACHE_NULL, "bad", false, false, 0, 2, 0},
      {CACHE_DUMMY, "ok", true, true, 1, 1, 0},       {CACHE_DUMMY, "bad", true, false, 1, 1, _Cache::DUMMY},
      {CACHE_ALL_NULL, "ok", false, false, 0, 0, 0},  {CACHE_ALL_NULL, "bad", false, false, 0, 0, 0},
      {CACHE_ALL_DUMMY, "ok", true, false, 1, 0, _Cache::DUMMY},
  };
  s.failing = {"bad"};
  for (const Case& c : cases) {
    for (Bool counted : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.file << " counted " << counted);
      Resources.del();
      s.calls.clear();
      EXPECT_EQ(Resources.mode(c.mode), UInt(CACHE_EXIT));
      Str file = c.file;
      Res* a = static_cast<Res*>(Resources._Cache::get(file, nullptr, counted));
      EXPECT_EQ(a != nullptr, c.data);
      if (a) {
        EXPECT_EQ(a->from, c.loaded ? std::string(c.file) : "default");
        EXPECT_EQ(a->value, c.loaded ? Int(std::string(c.file).size()) : -1);
      }
      Res* b = static_cast<Res*>(Resources._Cache::get(file, nullptr, counted));
      EXPECT_EQ(a, b);
      EXPECT_EQ(Resources.elms(), c.elms);
      EXPECT_EQ(s.calls.size(), c.calls);
      if (_Cache::Elm* e = ElmOf(file)) {
        EXPECT_EQ(e->flags, c.flags);
        EXPECT_EQ(e->refs, counted ? 2 : -1);
      }
      EXPECT_EQ(Resources.find(file), a);
      Resources.mode(CACHE_EXIT);
    }
  }
}

TEST_F(CacheTest, CountedReferencesDestroyAtZeroUnlessPermanent) {
  ResPtr a, b;
  a.get(u"x");
  b.get(u"x");
  ASSERT_NE(a(), nullptr);
  EXPECT_EQ(a(), b());
  EXPECT_EQ(ElmOf(u"x")->refs, 2);
  a.clear();
  EXPECT_EQ(ElmOf(u"x")->refs, 1);
  b.clear();
  EXPECT_EQ(Resources.elms(), 0);
  EXPECT_EQ(ElmOf(u"x"), nullptr);

  // An uncounted use in between makes it permanent.
  a.get(u"y");
  b.get(u"y");
  EXPECT_EQ(Resources.get(u"y"), a());
  EXPECT_EQ(ElmOf(u"y")->refs, -1);
  a.clear();
  b.clear();
  EXPECT_EQ(Resources.elms(), 1);
  b.find(u"y");
  EXPECT_EQ(ElmOf(u"y")->refs, -1); // a permanent element stays permanent
}

TEST_F(CacheTest, CountedPointerCopiesAndAssignments) {
  ResPtr a;
  EXPECT_EQ(a(), nullptr);
  a.get(u"p");
  {
    ResPtr b(a);
    EXPECT_EQ(ElmOf(u"p")->refs, 2);
    ResPtr c;
    c = b;
    EXPECT_EQ(ElmOf(u"p")->refs, 3);
    c = c; // the same pointer: nothing changes
    EXPECT_EQ(ElmOf(u"p")->refs, 3);
    ResPtr d(static_cast<ResPtr&&>(c)); // moved: no count change
    EXPECT_EQ(c(), nullptr);
    EXPECT_EQ(ElmOf(u"p")->refs, 3);
    ResPtr q;
    q.get(u"q");
    q = a; // lets go of q, which is destroyed
    EXPECT_EQ(ElmOf(u"q"), nullptr);
    EXPECT_EQ(ElmOf(u"p")->refs, 4);
    ResPtr empty;
    ResPtr e(empty);
    EXPECT_EQ(e(), nullptr);
  }
  EXPECT_EQ(ElmOf(u"p")->refs, 1);
  EXPECT_EQ(a->from, "p");
  EXPECT_EQ((*a).value, 1);
  a.find(u"missing"); // null replaces it: p goes
  EXPECT_EQ(a(), nullptr);
  EXPECT_EQ(Resources.elms(), 0);
}

// A reference whose cache comes with the pointer counts in that cache, also
// when one reference moves between two caches of the same type.
Cache<Res> OtherResources(4, LoadRes);
typedef CachePtr<Res, OtherResources> OtherResPtr;

TEST_F(CacheTest, ReferencesCountInTheCacheOfThePointerTheyCameFrom) {
  CacheRef<Res> r;
  EXPECT_EQ(r(), nullptr);
  {
    ResPtr a;
    a.get(u"p");
    r = a;
    EXPECT_EQ(ElmOf(u"p")->refs, 2);
  }
  EXPECT_EQ(ElmOf(u"p")->refs, 1) << "r holds it alone";
  {
    CacheRef<Res> copy(r), moved(static_cast<CacheRef<Res>&&>(copy));
    EXPECT_EQ(copy(), nullptr);
    EXPECT_EQ(moved(), r());
    EXPECT_EQ(ElmOf(u"p")->refs, 2);
    moved = moved;
    EXPECT_EQ(ElmOf(u"p")->refs, 2);
  }
  EXPECT_EQ(ElmOf(u"p")->refs, 1);
  EXPECT_EQ(r->from, "p");

  // Taking one of the other cache lets go of p, which goes.
  OtherResPtr other;
  other.get(u"o");
  r = CacheRef<Res>(other);
  EXPECT_EQ(Resources.elms(), 0);
  other.clear();
  EXPECT_EQ(OtherResources.elms(), 1) << "r keeps it";
  r.clear();
  EXPECT_EQ(OtherResources.elms(), 0);
  r.clear(); // empty: nothing to let go
  OtherResources.del();
}

TEST_F(CacheTest, NamesIgnoreCaseSeparatorsAndTheDataPath) {
  DataPath("/data/Game");
  Res* r = Resources.get(u"Images\\a.gfx");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Resources.get(u"/data/Game/Images/a.gfx"), r);
  EXPECT_EQ(Resources.find(u"IMAGES/A.GFX"), r);
  EXPECT_EQ(Resources.elms(), 1);
  // A name given with the data path is stored without it.
  Res* b = Resources.get(u"/data/game\\Images\\b.gfx");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Text(Resources.name(b)), "Images\\b.gfx");
  EXPECT_EQ(s.calls.back(), "Images\\b.gfx");
  EXPECT_EQ(Resources.find(u"images/B.gfx"), b);

  Resources.del();
  Resources.caseSensitive(true);
  r = Resources.get(u"Images\\a.gfx");
  EXPECT_EQ(Resources.find(u"Images/a.gfx"), r); // separators still agree
  EXPECT_EQ(Resources.find(u"images\\a.gfx"), nullptr);
  EXPECT_NE(Resources.get(u"images\\a.gfx"), r);
  EXPECT_EQ(Resources.elms(), 2);
}

// Names that share long heads and differ at or next to separators are each
// found under every spelling of their separators and with a trailing one,
// in both case modes, whatever order they came in.
TEST_F(CacheTest, NamesSharingHeadsAndSeparatorsAreTold) {
  const std::u16string names[] = {
      u"a",         u"a\\b",        u"ab",        u"a\\b\\c",        u"a\\bc",
      u"abcdefghijklmno",  u"abcdefghijklmnop",  u"abcdefghijklmnopq", u"abcdefghijklmno\\p",
      u"abcdefghijklmnop\\q", u"abc\\defghijklmnopqrst\\u", u"abc\\defghijklmnopqrst\\v", u"0123\\4567"};
  const std::u16string absent[] = {u"ac", u"a\\b\\d", u"abcdefghijklmnopqr", u"abcdefghijklmno\\q",
                                   u"abc\\defghijklmnopqrst", u"0123\\45678", u"abcdefghijklmnop\\r"};
  auto slashes = [](std::u16string n) {
    for (char16_t& c : n)
      if (c == u'\\') c = u'/';
    return n;
  };
  for (Bool sensitive : {false, true}) {
    Resources.del();
    Resources.caseSensitive(sensitive);
    Resources.plainNames(true);
    std::vector<Res*> got;
    for (Int i = 0; i < Elms(names); i++) got.push_back(Resources.get(names[(i * 5) % Elms(names)].c_str()));
    ASSERT_EQ(Resources.elms(), Elms(names));
    for (Int i = 0; i < Elms(names); i++) {
      Res* r = got[(i * 8) % Elms(names)]; // 8 undoes 5 modulo the 13 names
      ASSERT_NE(r, nullptr);
      for (const std::u16string& spelling : {names[i], slashes(names[i]), names[i] + u"\\", slashes(names[i]) + u"/"})
        EXPECT_EQ(Resources.find(spelling.c_str()), r) << Text(spelling.c_str()) << " sensitive " << sensitive;
    }
    for (const std::u16string& n : absent)
      EXPECT_EQ(Resources.find(n.c_str()), nullptr) << Text(n.c_str()) << " sensitive " << sensitive;
  }
}

// One file named through "." and ".." and in other cases is one element;
// the loader gets the folded name. A name climbing out of the data folder
// and back in is the name inside it.
TEST_F(CacheTest, NamesFoldDotComponents) {
  Res* r = Resources.get(u"a/B/../c.gfx");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(s.calls, std::vector<std::string>{"a/c.gfx"});
  for (const char16_t* same : {u"A/c.GFX", u"a\\b\\..\\C.gfx", u"./a/./c.gfx", u"x/../a/c.gfx"})
    EXPECT_EQ(Resources.get(same), r) << Text(same);
  EXPECT_EQ(Resources.get(u"c.gfx", u"a/sub/.."), r) << "the folder folds too";
  EXPECT_EQ(Resources.get(u"../c.gfx", u"a/sub"), r);
  EXPECT_EQ(Resources.elms(), 1);

  DataPath("data");
  Res* h = Resources.get(u"../data/hud/x.gfx");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(s.calls.back(), "hud/x.gfx");
  EXPECT_EQ(Resources.find(u"../Data/HUD/x.gfx"), h);
  EXPECT_EQ(Resources.find(u"hud/x.gfx"), h);
  // Outside the data folder a name keeps its "..".
  Res* o = Resources.get(u"../other/x.gfx");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(Text(Resources.name(o)), "../other/x.gfx");
  EXPECT_EQ(Resources.elms(), 3);
}

// Keys that are no file names keep a leading part that happens to match the
// data path, and never reach an element stored under the rest.
TEST_F(CacheTest, PlainNamesIgnoreTheDataPath) {
  DataPath("Data");
  Resources.caseSensitive(true);
  Resources.plainNames(true);
  Res* inner = Resources.get(u"value");
  EXPECT_EQ(Resources.find(u"Data\\value"), nullptr);
  Res* member = Resources.get(u"Data\\value");
  ASSERT_NE(inner, nullptr);
  ASSERT_NE(member, nullptr);
  EXPECT_NE(member, inner);
  EXPECT_EQ(Text(Resources.name(member)), "Data\\value");
  EXPECT_EQ(s.calls.back(), "Data\\value");
  EXPECT_EQ(Resources.find(u"Data/value"), member); // separators still agree
  EXPECT_EQ(Resources.elms(), 2);

  // Switched back, the same names are file names again.
  Resources.del();
  Resources.plainNames(false);
  inner = Resources.get(u"value");
  EXPECT_EQ(Resources.get(u"Data\\value"), inner);
  EXPECT_EQ(Resources.elms(), 1);
}

TEST_F(CacheTest, PathIsTriedBeforeTheNameAndKeptInTheStoredName) {
  Res* r = Resources.get(u"a.gfx", u"Images");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(s.calls, std::vector<std::string>{"Images\\a.gfx"});
  EXPECT_EQ(Text(Resources.name(r)), "Images\\a.gfx");
  EXPECT_EQ(Text(Resources.name(r, u"Images")), "a.gfx");
  EXPECT_EQ(Resources.find(u"a.gfx", u"Images"), r);
  EXPECT_EQ(Resources.find(u"Images/a.gfx"), r);
  EXPECT_EQ(Resources.find(u"a.gfx"), nullptr);

  // The path given with the data path in front is the same path.
  DataPath("/data");
  EXPECT_EQ(Resources.find(u"a.gfx", u"/data/Images"), r);
  EXPECT_EQ(Text(Resources.name(r, u"/data/Images/")), "a.gfx");

  // Failing under the path, the plain name is loaded and stored.
  s.calls.clear();
  s.failing = {"Sounds\\b.gfx"};
  Res* b = Resources.get(u"b.gfx", u"Sounds");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(s.calls, (std::vector<std::string>{"Sounds\\b.gfx", "b.gfx"}));
  EXPECT_EQ(Text(Resources.name(b)), "b.gfx");
  EXPECT_EQ(Resources.find(u"b.gfx", u"Sounds"), b); // found by the second try
}

TEST_F(CacheTest, EmptyAndLongNames) {
  EXPECT_EQ(Resources.get(u""), nullptr);
  EXPECT_EQ(Resources.get(nullptr), nullptr);
  EXPECT_EQ(Resources.find(nullptr, u"Images"), nullptr);
  EXPECT_EQ(Resources.elms(), 0);
  EXPECT_TRUE(s.calls.empty());

  // A joined name longer than a path buffer is never shortened into some
  // other name: only the plain name is tried.
  std::string dir(250, 'd'), file = "file_name.gfx";
  Res* r = Resources.get(Str(file.c_str()), Str(dir.c_str()));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(s.calls, std::vector<std::string>{file});
  std::string fits(240, 'd'), other = "other_name.gfx";
  Resources.get(Str(other.c_str()), Str(fits.c_str()));
  EXPECT_EQ(s.calls.back(), fits + "\\" + other);

  // Names far beyond the buffer work whole.
  std::string huge(5000, 'h');
  Res* h = Resources.get(Str(huge.c_str()), Str(huge.c_str()));
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->from, huge);
  EXPECT_EQ(Resources.find(Str(huge.c_str())), h);
}

Bool LoadsItself(Res& r, const std::string& name) {
  if (name != "m.mtrl") return true;
  EXPECT_EQ(Resources.get(u"m.mtrl"), nullptr); // itself, still loading
  EXPECT_EQ(Resources.find(u"m.mtrl"), nullptr);
  ResPtr self;
  EXPECT_EQ(self.get(u"m.mtrl")(), nullptr);
  Res* other = Resources.get(u"image.gfx"); // other names work normally
  EXPECT_NE(other, nullptr);
  r.value = 100;
  return true;
}

TEST_F(CacheTest, LoaderAskingForItsOwnNameGetsNull) {
  s.extra = LoadsItself;
  Res* m = Resources.get(u"m.mtrl");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->value, 100);
  EXPECT_EQ(Resources.elms(), 2);
  EXPECT_NE(Resources.find(u"image.gfx"), nullptr);
  EXPECT_EQ(Resources.name(m), Resources.name(m)); // not loading any more
  EXPECT_EQ(Text(Resources.name(m)), "m.mtrl");
}

Bool AddsManyThenFails(Res&, const std::string& name) {
  if (name != "fails") return true;
  for (int i = 0; i < 30; i++) Resources.get(Str(("other" + std::to_string(i)).c_str())); // shifts the sorted array
  return false;
}

TEST_F(CacheTest, FailedLoadIsTakenOutAfterTheLoaderChangedTheCache) {
  s.extra = AddsManyThenFails;
  for (UInt mode : {UInt(CACHE_NULL), UInt(CACHE_DUMMY)}) {
    Resources.del();
    Resources.mode(mode);
    Res* r = Resources.get(u"fails");
    EXPECT_EQ(r != nullptr, mode == CACHE_DUMMY);
    EXPECT_EQ(Resources.elms(), mode == CACHE_DUMMY ? 31 : 30);
    if (r) {
      EXPECT_EQ(r->from, "default"); // what the failed loader wrote is gone
    }
    for (int i = 0; i < 30; i++) EXPECT_NE(Resources.find(Str(("other" + std::to_string(i)).c_str())), nullptr);
  }
}

// Enough names for several of the sorted array's blocks, so that entries
// move between blocks as others come and go.
constexpr int SPREAD = 1000;
Str SpreadName(int i) { return Str(("n" + std::to_string(i)).c_str()); }

// "zfails" sorts after every spread name: each split moves its entry on.
Bool AddsSpreadThenFails(Res&, const std::string& name) {
  if (name != "zfails") return true;
  for (int i = 0; i < SPREAD; i++) Resources.get(SpreadName(i));
  return false;
}

TEST_F(CacheTest, FailedLoadIsTakenOutAfterTheLoaderSplitItsBlock) {
  s.extra = AddsSpreadThenFails;
  Resources.mode(CACHE_NULL);
  EXPECT_EQ(Resources.get(u"zfails"), nullptr);
  EXPECT_EQ(Resources.elms(), SPREAD);
  EXPECT_EQ(Resources.find(u"zfails"), nullptr);
  for (int i = 0; i < SPREAD; i++) EXPECT_NE(Resources.find(SpreadName(i)), nullptr) << i;
}

// In both forms of the name index: sorted (file names, or names that
// ignore case) and hashed (case-sensitive plain names).
TEST_F(CacheTest, NamesStayFoundWhileOthersComeAndGoInAnyOrder) {
  for (Bool hashed : {false, true}) {
    SCOPED_TRACE(hashed ? "hashed" : "sorted");
    auto form = [](Bool h) {
      Resources.caseSensitive(h);
      Resources.plainNames(h);
    };
    Resources.del();
    form(hashed);
    std::vector<ResPtr> held(SPREAD);
    for (int k = 0; k < SPREAD; k++) { // scrambled, so that every block splits somewhere
      int i = int((long(k) * 7919) % SPREAD);
      held[size_t(i)].get(SpreadName(i));
      ASSERT_NE(held[size_t(i)](), nullptr);
    }
    ASSERT_EQ(Resources.elms(), SPREAD);
    std::vector<bool> gone(SPREAD, false);
    auto check = [&](int removed) {
      EXPECT_EQ(Resources.elms(), SPREAD - removed);
      for (int i = 0; i < SPREAD; i++) {
        ResPtr again;
        again.find(SpreadName(i)); // counted: leaves the count as it was
        EXPECT_EQ(again(), gone[size_t(i)] ? nullptr : held[size_t(i)]()) << i;
      }
    };
    for (int k = 0; k < SPREAD; k++) { // another order, emptying whole blocks on the way
      int i = int((long(k) * 613) % SPREAD);
      held[size_t(i)].clear();
      gone[size_t(i)] = true;
      if (k % 250 == 249 || k == 10) check(k + 1);
    }
    // Names come back after their blocks went.
    for (int i = 0; i < SPREAD; i += 3) {
      held[size_t(i)].get(SpreadName(i));
      gone[size_t(i)] = false;
    }
    check(SPREAD - (SPREAD + 2) / 3);
    // The index changes form with the modes, its elements staying found.
    form(!hashed);
    check(SPREAD - (SPREAD + 2) / 3);
    form(hashed);
    check(SPREAD - (SPREAD + 2) / 3);
    for (ResPtr& p : held) p.clear();
    EXPECT_EQ(Resources.elms(), 0);
  }
}

// A hashed cache that gains one name and loses its oldest, round after
// round, reuses the slots of names it lost: every live name stays found
// once, every lost one stays lost, and a lost name made again is one
// element.
TEST_F(CacheTest, HashedNamesChurningThroughRemovedSlots) {
  Resources.caseSensitive(true);
  Resources.plainNames(true);
  constexpr int WINDOW = 40, ROUNDS = 2000;
  std::vector<ResPtr> held(ROUNDS);
  for (int r = 0; r < ROUNDS; r++) {
    held[size_t(r)].get(SpreadName(r));
    ASSERT_NE(held[size_t(r)](), nullptr) << r;
    if (r >= WINDOW) held[size_t(r - WINDOW)].clear();
    if (r % 97 == 0 || r == ROUNDS - 1) {
      ASSERT_EQ(Resources.elms(), r < WINDOW ? r + 1 : WINDOW) << r;
      for (int i = r < 3 * WINDOW ? 0 : r - 3 * WINDOW; i <= r; i++) {
        ResPtr again;
        again.find(SpreadName(i));
        ASSERT_EQ(again(), i > r - WINDOW ? held[size_t(i)]() : nullptr) << r << " " << i;
      }
    }
  }
  // Lost names come back as one element each.
  for (int i = 0; i < WINDOW; i++) {
    held[size_t(i)].get(SpreadName(i));
    ResPtr twice;
    twice.get(SpreadName(i));
    EXPECT_EQ(twice(), held[size_t(i)]()) << i;
  }
  EXPECT_EQ(Resources.elms(), 2 * WINDOW);
  for (ResPtr& p : held) p.clear();
  EXPECT_EQ(Resources.elms(), 0);
}

Bool LoadsThePlainName(Res&, const std::string& name) {
  if (name == "Dir\\x") {
    EXPECT_NE(Resources.get(u"x"), nullptr);
  }
  return true;
}

TEST_F(CacheTest, PlainNameCreatedByTheLoaderIsNotDuplicated) {
  s.failing = {"Dir\\x"};
  s.extra = LoadsThePlainName;
  ResPtr p;
  p.get(u"x", u"Dir");
  ASSERT_NE(p(), nullptr);
  EXPECT_EQ(Resources.elms(), 1);
  EXPECT_EQ(p->from, "x");
  EXPECT_EQ(ElmOf(u"x")->refs, -1); // made permanent by the loader's uncounted get
}

TEST_F(CacheTest, RequireEndsTheProgramOnlyInMode0) {
  s.failing = {"x.gfx", "Images\\x.gfx"};
  EXPECT_EXIT(Resources.require(u"x.gfx"), testing::ExitedWithCode(255), "Error: Can't load \"x.gfx\"");
  EXPECT_EXIT(Resources.require(u"x.gfx", u"Images"), testing::ExitedWithCode(255),
              "Error: Can't load \"x.gfx\"\nAdditional path \"Images\"");
  EXPECT_EXIT(
      {
        App.lang = LANG_POLISH;
        Resources.require(u"x.gfx", u"Images");
      },
      testing::ExitedWithCode(255), "Nie można wczytać \"x.gfx\"\nDodatkowa ścieżka \"Images\"");
  EXPECT_EQ(Resources.require(u""), nullptr); // an empty name is no failure

  Resources.mode(CACHE_NULL);
  EXPECT_EQ(Resources.require(u"x.gfx"), nullptr);
  Resources.mode(CACHE_DUMMY);
  Res* d = Resources.require(u"x.gfx");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Text(Resources.name(d)), "x.gfx");
  EXPECT_EQ(ElmOf(u"x.gfx")->flags, _Cache::DUMMY);
}

TEST_F(CacheTest, CanDeleteKeepsAnElementAtZero) {
  static bool allow;
  Resources.setCanDelete([](Res& r) { return allow || r.from != "keep"; });
  allow = false;
  {
    ResPtr a;
    a.get(u"keep");
    ResPtr b;
    b.get(u"other");
  }
  EXPECT_EQ(Resources.elms(), 1);
  EXPECT_EQ(ElmOf(u"keep")->refs, 0);
  {
    ResPtr a;
    a.get(u"keep"); // revived without loading
    EXPECT_EQ(ElmOf(u"keep")->refs, 1);
    EXPECT_EQ(s.calls.size(), 2u);
    allow = true;
  }
  EXPECT_EQ(Resources.elms(), 0);
  Resources.setCanDelete(nullptr);
}

TEST_F(CacheTest, DecRefAtZeroDoesNotMakeItPermanent) {
  Resources.setCanDelete([](Res&) { return false; });
  ResPtr a;
  a.get(u"z");
  Res* z = a();
  a.clear();
  EXPECT_EQ(ElmOf(u"z")->refs, 0);
  Resources.decRef(z); // a stray release
  EXPECT_EQ(ElmOf(u"z")->refs, 0);
  Resources.incRef(z);
  EXPECT_EQ(ElmOf(u"z")->refs, 1);
  Resources.setCanDelete(nullptr);
  Resources.decRef(z);
  EXPECT_EQ(Resources.elms(), 0);
}

TEST_F(CacheTest, ForeignAddressesAreSafe) {
  Res* r = Resources.get(u"r");
  ASSERT_NE(r, nullptr);
  Res* permanent = r;
  ResPtr counted;
  counted.get(u"c");
  Byte unrelated[64] = {};
  Res  stack;
  Cache<Res> other(4, LoadRes);
  Res* foreign = other.get(u"r");
  const void* addresses[] = {unrelated, unrelated + 40, &stack, foreign, reinterpret_cast<Byte*>(r) + 1,
                             reinterpret_cast<Byte*>(r) - 1, reinterpret_cast<void*>(UIntPtr(16))};
  for (const void* p : addresses) {
    EXPECT_EQ(Resources._Cache::name(p), nullptr);
    Resources.incRef(p);
    Resources.decRef(p);
  }
  EXPECT_EQ(Resources.name(nullptr), nullptr);
  EXPECT_EQ(Text(Resources.name(permanent)), "r");
  EXPECT_EQ(ElmOf(u"r")->refs, -1);
  EXPECT_EQ(ElmOf(u"c")->refs, 1);
  EXPECT_EQ(Resources.elms(), 2);
  Resources.del();
  EXPECT_EQ(Resources.name(permanent), nullptr); // empty cache
}

TEST_F(CacheTest, ConcurrentGetsLoadOnce) {
  std::barrier ready(8), done(8);
  std::vector<std::vector<Res*>> got(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; t++)
    threads.emplace_back([&, t] {
      ready.arrive_and_wait();
      std::vector<ResPtr> held(20);
      for (int i = 0; i < 200; i++) {
        int k = (i * 7 + t) % 20;
        held[k].get(Str(("n" + std::to_string(k)).c_str())); // again and again: the count stays 1
      }
      for (ResPtr& p : held) got[t].push_back(p());
      std::sort(got[t].begin(), got[t].end());
      done.arrive_and_wait(); // all hold every name before any lets go
    });
  for (auto& t : threads) t.join();
  for (auto& g : got) EXPECT_EQ(g, got[0]);
  EXPECT_EQ(std::set<Res*>(got[0].begin(), got[0].end()).size(), 20u);
  EXPECT_EQ(s.calls.size(), 20u); // each name loaded once, whoever came first
  EXPECT_EQ(Resources.elms(), 0); // every pointer let go
}

// The display lock of these tests, handed to the caches as the display does.
CritSect DisplayLock;
struct UsesDisplayLock {
  UsesDisplayLock() { SetDisplayLock(&DisplayLock); }
  ~UsesDisplayLock() { SetDisplayLock(nullptr); }
};

// Thread B's loader holds the cache and waits for the display lock, which
// thread A holds while it asks the same cache: A must give the display up.
std::atomic<bool> inLoader{false};
Bool WaitsForTheDisplay(Res&, const std::string& name) {
  if (name != "slow") return true;
  inLoader = true;
  DisplayLock.on();
  DisplayLock.off();
  return true;
}

TEST_F(CacheTest, DisplayLockIsHandedOverWhileWaiting) {
  UsesDisplayLock display;
  s.extra = WaitsForTheDisplay;
  inLoader = false;
  std::atomic<bool> a_has_display{false};
  std::atomic<UInt> b_id{0};
  auto a = std::async(std::launch::async, [&] {
    DisplayLock.on();
    a_has_display = true;
    // B holds the cache and blocks on the display lock before A asks.
    MVTest::WaitUntil([&] { return inLoader.load(); });
    MVTest::WaitUntilBlocked(b_id);
    Res* r = Resources.get(u"fast");
    bool owned = DisplayLock.owned(); // taken back
    DisplayLock.off();
    return r != nullptr && owned;
  });
  auto b = std::async(std::launch::async, [&] {
    b_id = GetThreadId();
    MVTest::WaitUntil([&] { return a_has_display.load(); });
    return Resources.get(u"slow") != nullptr;
  });
  if (a.wait_for(std::chrono::seconds(30)) != std::future_status::ready ||
      b.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "deadlock";
    std::_Exit(1);
  }
  EXPECT_TRUE(a.get());
  EXPECT_TRUE(b.get());
}

TEST_F(CacheTest, LockReleasesTheDisplayUntilTheOuterUnlock) {
  UsesDisplayLock display;
  DisplayLock.on();
  Resources.lock();
  EXPECT_FALSE(DisplayLock.owned());
  Resources.lock(); // nested
  EXPECT_FALSE(DisplayLock.owned());
  Resources.get(u"n"); // an operation inside the walk keeps the display released
  EXPECT_FALSE(DisplayLock.owned());
  Resources.unlock();
  EXPECT_FALSE(DisplayLock.owned());
  Resources.unlock();
  EXPECT_TRUE(DisplayLock.owned());
  DisplayLock.off();

  Resources.lock(); // without the display nothing is taken back
  Resources.unlock();
  EXPECT_FALSE(DisplayLock.owned());
}

// A thread that entered the display lock twice (a tool holding it around
// the display's start-up, which takes it again) gives all of it up: else it
// would still hold the display while it waits for the cache, and a loader
// holding the cache and waiting for the display would deadlock with it.
std::atomic<bool> displayHeldInLoad{false};
Bool NotesTheDisplay(Res&, const std::string&) {
  displayHeldInLoad = DisplayLock.owned();
  return true;
}

TEST_F(CacheTest, NestedDisplayHoldIsGivenUpWhole) {
  UsesDisplayLock display;
  s.extra = NotesTheDisplay;
  DisplayLock.on();
  DisplayLock.on();
  displayHeldInLoad = true;
  EXPECT_NE(Resources.get(u"a"), nullptr);
  EXPECT_FALSE(displayHeldInLoad) << "held during the load";
  Resources.lock();
  EXPECT_FALSE(DisplayLock.owned()) << "held during a walk";
  Resources.unlock();
  DisplayLock.off(); // taken back as deeply as it was held
  EXPECT_TRUE(DisplayLock.owned());
  DisplayLock.off();
  EXPECT_FALSE(DisplayLock.owned());
}

// A caller holding the lock finds by hash, length and its own comparison
// in a hashed cache only, without counting; its release through the header
// counts as decRef does.
TEST_F(CacheTest, LockedFindAndReleaseThroughTheHeader) {
  CChar* key = u"Space\\member";
  Int    n = Length(key);
  U64    hash = _Cache::NameHash(key, n);
  auto   exact = [key](CChar* name) { return Equal(name, key, true); };
  auto   none = [](CChar*) { return false; };
  for (Bool hashed : {true, false}) {
    SCOPED_TRACE(hashed);
    Resources.del();
    Resources.caseSensitive(hashed);
    Resources.plainNames(hashed);
    Ptr r = Resources._Cache::get(key, nullptr, true); // one counted reference
    ASSERT_TRUE(r);
    struct Ask {
      U64  hash;
      Int  length;
      Bool accept;
      Bool found;
    } asks[] = {
        {hash, n, true, hashed},
        {hash, n + 1, true, false}, // another compared length
        {hash, n, false, false},    // the comparison refuses
        {hash ^ 2, n, true, false}, // another hash
    };
    Resources.lock();
    for (const Ask& a : asks) {
      Ptr got = a.accept ? Resources.lockedFindHashed(a.hash, a.length, exact)
                         : Resources.lockedFindHashed(a.hash, a.length, none);
      EXPECT_EQ(got, a.found ? r : nullptr) << a.length << " " << a.accept;
    }
    Resources.unlock();
    EXPECT_EQ(ElmOf(key)->refs, 1); // nothing counted

    Resources.incRef(r);
    Resources.lock();
    Resources.lockedDecRef(*ElmOf(key));
    EXPECT_EQ(ElmOf(key)->refs, 1);
    Resources.lockedDecRef(*ElmOf(key)); // the last one
    Resources.unlock();
    EXPECT_EQ(Resources.elms(), 0);
  }
  // A permanent element stays.
  Resources.get(u"kept");
  Resources.lock();
  Resources.lockedDecRef(*ElmOf(u"kept"));
  Resources.unlock();
  EXPECT_EQ(Resources.elms(), 1);
  EXPECT_EQ(ElmOf(u"kept")->refs, -1);
}

TEST_F(CacheTest, LockedWalkSeesEveryElement) {
  std::set<std::string> names = {"a", "b", "c", "d", "e", "f", "g"};
  for (const std::string& n : names) Resources.get(Str(n.c_str()));
  std::set<std::string> seen;
  Resources.lock();
  for (Int i = 0; i < Resources.elms(); i++) {
    seen.insert(Text(Resources.lockedElm(i).file()));
    EXPECT_EQ(Resources.lockedData(i).from, Text(Resources.lockedElm(i).file()));
  }
  Resources.unlock();
  EXPECT_EQ(seen, names);
}
} // namespace

namespace {
Bool LoadWithOwner(Res& r, const Str& file, Ptr user) {
  r.value = *static_cast<Int*>(user);
  r.from = Text(file);
  return true;
}

TEST_F(CacheTest, LoadUserReplacesTheLoader) {
  Cache<Res> own(8);
  Int owner = 77;
  own.setLoadUser(LoadWithOwner, &owner);
  Res* r = own.get(u"a", u"Dir");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->value, 77);
  EXPECT_EQ(r->from, "Dir\\a");
  EXPECT_TRUE(s.calls.empty()); // the plain loader is no longer used

  Cache<Res> none(8); // no loader at all: nothing loads
  none.mode(CACHE_NULL);
  EXPECT_EQ(none.get(u"a"), nullptr);
  EXPECT_EQ(none.elms(), 0);
}

TEST_F(CacheTest, HitsAllocateNothing) {
  DataPath("/data");
  Res* r = Resources.get(u"a.gfx", u"Images");
  ASSERT_NE(r, nullptr);
  ResPtr p;
  p.get(u"a.gfx", u"Images");
  Int before = App.memBlocks;
  EXPECT_EQ(Resources.find(u"a.gfx", u"/data/Images"), r);
  EXPECT_EQ(Resources.get(u"/data/Images/a.gfx"), r);
  EXPECT_EQ(p.find(u"Images\\A.gfx")(), r);
  EXPECT_EQ(Text(Resources.name(r, u"Images")), "a.gfx");
  EXPECT_EQ(App.memBlocks, before);
}
} // namespace

namespace {
// Modes 4 and 5 and the dummies of mode 2 name the file that exists, the
// path's one first; mode 5 makes a dummy only for an existing file.
TEST_F(CacheTest, DummiesNameTheFileThatExists) {
  MVTest::TempDir dir;
  ASSERT_TRUE(MVTest::WriteFile(dir.file("a.gfx"), "x"));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("b.gfx"), "x"));
  ASSERT_TRUE(FCreateDir(Str(dir.file("Images").c_str())));
  ASSERT_TRUE(MVTest::WriteFile(dir.file("Images/a.gfx"), "x"));
  DataPath(Str(dir.path().c_str()));
  s.extra = [](Res&, const std::string&) { return false; }; // nothing loads
  struct Case {
    UInt        mode;
    const char16_t* file;
    const char* stored; // nullptr: no element
  } cases[] = {
      {CACHE_ALL_DUMMY, u"a.gfx", "Images\\a.gfx"}, {CACHE_ALL_DUMMY, u"b.gfx", "b.gfx"},
      {CACHE_ALL_DUMMY, u"none.gfx", "none.gfx"},
      {CACHE_DUMMY_NULL, u"a.gfx", "Images\\a.gfx"}, {CACHE_DUMMY_NULL, u"b.gfx", "b.gfx"},
      {CACHE_DUMMY_NULL, u"none.gfx", nullptr},
      {CACHE_DUMMY, u"a.gfx", "Images\\a.gfx"},     {CACHE_DUMMY, u"b.gfx", "b.gfx"},
      {CACHE_DUMMY, u"none.gfx", "none.gfx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << Text(c.file));
    Resources.del();
    s.calls.clear();
    Resources.mode(c.mode);
    Res* r = Resources.get(c.file, u"Images");
    EXPECT_EQ(r != nullptr, c.stored != nullptr);
    EXPECT_EQ(Resources.elms(), c.stored ? 1 : 0);
    if (r) {
      EXPECT_EQ(Text(Resources.name(r)), c.stored);
      EXPECT_EQ(r->from, "default");
      EXPECT_EQ(ElmOf(Str(c.stored))->flags, _Cache::DUMMY);
      EXPECT_EQ(Resources.get(c.file, u"Images"), r); // found again, not loaded
    }
    EXPECT_EQ(s.calls.size(), c.mode == CACHE_DUMMY ? 2u : 0u);
  }
}
} // namespace

// A name whose hash the caller already has is made and found as any other:
// every spelling finds it, it goes when its last reference does, and a hash
// given for another length than the name's, or to a cache that does not
// hash, is not trusted.
TEST_F(CacheTest, NamesMadeWithTheirHashAreFoundEveryWay) {
  struct Case {
    const char16_t* name;
    const char16_t* hashed; // the text whose hash and length are given; null: the name
    Bool            sensitive;
  } cases[] = {
      {u"a", nullptr, true},
      {u"Space\\member", nullptr, true},
      {u"Space/member/", nullptr, true},
      {u"Space\\member", u"Space\\", true},
      {u"Space\\member", u"Space\\member and more", true},
      {u"Mixed\\Case", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.name));
    Resources.del();
    Resources.caseSensitive(c.sensitive);
    Resources.plainNames(true);
    CChar* hashed = c.hashed ? c.hashed : c.name;
    Int    length = Length(hashed);
    U64    hash = _Cache::NameHash(hashed, length);
    Res* r = static_cast<Res*>(Resources.requireHashed(c.name, length, hash, true));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Resources.elms(), 1);
    std::u16string name = c.name, slashed = name;
    EXPECT_EQ(std::u16string(Resources.name(r)), name); // stored as given, a trailing separator too
    std::replace(slashed.begin(), slashed.end(), u'\\', u'/');
    std::vector<std::u16string> spellings = {name, slashed};
    if (name.back() != u'/') spellings.push_back(name + u"\\");
    for (const std::u16string& spelling : spellings)
      EXPECT_EQ(ResPtr().find(spelling.c_str())(), r) << Text(spelling.c_str()); // counted: not made permanent
    EXPECT_EQ(Resources.requireHashed(c.name, length, hash, true), r);
    EXPECT_EQ(Resources.elms(), 1);
    if (!c.sensitive) {
      EXPECT_EQ(ResPtr().find(u"mixed/case")(), r);
      EXPECT_EQ(ElmOf(c.name)->nameHash(), 0u); // sorted, not hashed
    } else {
      EXPECT_EQ(ElmOf(c.name)->nameHash(), _Cache::NameHash(c.name, Length(c.name)));
    }
    Resources.decRef(r);
    Resources.decRef(r);
    EXPECT_EQ(Resources.elms(), 0);
    EXPECT_EQ(Resources.find(c.name), nullptr);
  }
  // The hash is that of the name as compared: separators alike, one
  // trailing one left out.
  EXPECT_EQ(_Cache::NameHash(u"a/b/", 4), _Cache::NameHash(u"a\\b", 3));
  EXPECT_NE(_Cache::NameHash(u"a\\b", 3), _Cache::NameHash(u"a\\c", 3));
}

// A destroyed element still tells the hash it was held under, so that a
// loader's index can take it out without hashing the name again; an element
// of a sorted cache tells none.
TEST_F(CacheTest, DataDestroyedAfterTakingOutStillHasItsHash) {
  struct Case {
    const char16_t* name;
    Bool            sensitive;
    Bool            fails;     // the load fails: the element goes at once
    Bool            resorted;  // the cache is made case-insensitive while it is held
  } cases[] = {
      {u"Space\\member", true, false, false},
      {u"Space\\member", true, true, false},
      {u"Space\\member", false, false, false},
      {u"Space\\member", true, false, true},
  };
  static _Cache::Elm* watched = nullptr;
  static U64          seen = 0;
  static Int          deaths = 0;
  Res::dying = [](Res&) {
    if (watched) seen = watched->nameHash();
    deaths++;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Text(c.name) << " sensitive " << c.sensitive << " fails " << c.fails
                                    << " resorted " << c.resorted);
    Resources.del();
    Resources.caseSensitive(c.sensitive);
    Resources.plainNames(true);
    Resources.mode(CACHE_NULL);
    s.failing.clear();
    watched = nullptr;
    seen = 12345;
    deaths = 0;
    U64 expected = c.sensitive && !c.resorted ? _Cache::NameHash(c.name, Length(c.name)) : 0;
    if (c.fails) {
      // The loader sees its element while the cache holds it.
      s.failing.insert(Text(c.name));
      s.extra = [](Res& r, const std::string&) {
        watched = ElmOf(Str(r.from.c_str())());
        return true;
      };
      EXPECT_EQ(Resources.get(c.name), nullptr);
      s.extra = nullptr;
    } else {
      Int  length = Length(c.name);
      Res* r = static_cast<Res*>(Resources.requireHashed(c.name, length, _Cache::NameHash(c.name, length), true));
      ASSERT_NE(r, nullptr);
      watched = ElmOf(c.name);
      ASSERT_NE(watched, nullptr);
      if (c.resorted) Resources.caseSensitive(false);
      Resources.decRef(r);
    }
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(seen, expected);
  }
  // An element made again in a sorted cache carries no hash of an earlier use.
  Resources.del();
  Resources.caseSensitive(false);
  watched = nullptr;
  Res* r = Resources.get(u"Space\\member");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(ElmOf(u"Space\\member")->nameHash(), 0u);
  Resources.decRef(r);
  Res::dying = nullptr;
}

// A hashed cache searches each name it tries with that name's own hash: the
// name after the path, and the name again after a failed load.
TEST_F(CacheTest, HashedCacheSearchesEachNameItTries) {
  Resources.caseSensitive(true);
  Resources.plainNames(true);
  Res* plain = Resources.get(u"x");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Resources.get(u"x", u"folder"), plain);
  EXPECT_EQ(Resources.find(u"x", u"folder"), plain);
  Res* joined = Resources.get(u"y", u"folder");
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(Resources.find(u"folder\\y"), joined);
  EXPECT_EQ(Resources.find(u"y", u"folder"), joined);
  EXPECT_EQ(Resources.elms(), 2);
}
