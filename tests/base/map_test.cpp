#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "base/map.h"
#include "testing/live_blocks.h"

using namespace MV;

namespace {
Int CompareInt(const Int& a, const Int& b) { return a < b ? -1 : a > b ? 1 : 0; }
Int CompareStr(const std::string& a, const std::string& b) { int c = a.compare(b); return c < 0 ? -1 : c > 0 ? 1 : 0; }

struct Loader {
  std::set<Int> failing;
  std::map<Int, int> calls;
};

struct MapItem {
  Int value = -1;
  std::string name = "default";
};

// Fills the item from the key; fails for the listed keys after writing to
// the data, as a half-done load would.
Bool Load(MapItem& item, const Int& key, Ptr user) {
  Loader& l = *static_cast<Loader*>(user);
  l.calls[key]++;
  item.value = key * 10;
  item.name = "item " + std::to_string(key);
  return !l.failing.count(key);
}

class MapTest : public MVTest::LiveBlocksTest {};

TEST_F(MapTest, GetCreatesOnceAndKeepsTheAddress) {
  Loader l;
  Map<Int, MapItem> m(CompareInt, Load, &l);
  EXPECT_EQ(m.find(5), nullptr);
  MapItem* a = m.get(5);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->value, 50);
  EXPECT_EQ(a->name, "item 5");
  for (Int k = 0; k < 200; k++) m.get(k + 100); // grows past several blocks
  EXPECT_EQ(m.get(5), a);
  EXPECT_EQ(m.find(5), a);
  EXPECT_EQ(m(5), a);
  EXPECT_EQ(l.calls[5], 1);
  EXPECT_EQ(m.elms(), 201);
  EXPECT_EQ(m._Map::get(nullptr), nullptr);
  EXPECT_EQ(m._Map::find(nullptr), nullptr);
  EXPECT_EQ(m._Map::operator()(nullptr), nullptr); // a null key is no failure
}

TEST_F(MapTest, ModesForMissingKeys) {
  struct Case {
    UInt mode;
    Int  key;        // 7 fails to load, 8 loads
    bool result;     // get gives data
    Int  value;      // of that data
    Int  elms;       // keys afterwards
    int  calls;      // create calls after two gets
    bool sameTwice;  // the second get gives the same data
  } cases[] = {
      {MAP_CREATE, 8, true, 80, 1, 1, true},        {MAP_CREATE, 7, false, 0, 0, 2, true},
      {MAP_CREATE_NULL, 8, true, 80, 1, 1, true},   {MAP_CREATE_NULL, 7, false, 0, 0, 2, true},
      {MAP_CREATE_DUMMY, 8, true, 80, 1, 1, true},  {MAP_CREATE_DUMMY, 7, true, -1, 1, 1, true},
      {MAP_FIND, 8, false, 0, 0, 0, true},          {MAP_FIND, 7, false, 0, 0, 0, true},
      {MAP_DUMMY, 8, true, -1, 1, 0, true},         {MAP_DUMMY, 7, true, -1, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
    Loader l;
    l.failing = {7};
    Map<Int, MapItem> m(CompareInt, Load, &l);
    EXPECT_EQ(m.mode(c.mode), UInt(MAP_CREATE));
    EXPECT_EQ(m.mode(), c.mode);
    MapItem* a = m.get(c.key);
    EXPECT_EQ(a != nullptr, c.result);
    if (a) {
      EXPECT_EQ(a->value, c.value);
      if (c.value < 0) {
        EXPECT_EQ(a->name, "default"); // a dummy holds default data
      }
    }
    EXPECT_EQ(m.elms(), c.elms);
    MapItem* b = m.get(c.key);
    EXPECT_EQ(a == b, c.sameTwice);
    EXPECT_EQ(l.calls[c.key], c.calls);
    EXPECT_EQ(m.find(c.key), a);
  }
}

TEST_F(MapTest, OperatorEndsTheProgramOnlyInMode0) {
  Loader l;
  l.failing = {3};
  Map<Int, MapItem> m(CompareInt, Load, &l);
  m.mode(MAP_CREATE_NULL);
  EXPECT_EQ(m(3), nullptr);
  m.mode(MAP_FIND);
  EXPECT_EQ(m(4), nullptr);
  m.mode(MAP_CREATE);
  EXPECT_EXIT(m(3), testing::ExitedWithCode(255), "Error: Can't create object in 'Map' from key");
}

Bool SelfLoad(MapItem& item, const Int& key, Ptr user) {
  auto& m = *static_cast<Map<Int, MapItem>*>(user);
  EXPECT_EQ(m.get(key), nullptr); // its own key is still being created
  EXPECT_EQ(m.find(key), nullptr);
  m.removeKey(key);               // and cannot be removed under it
  if (key > 0) {
    MapItem* below = m.get(key - 1); // other keys of the same map are fine
    EXPECT_NE(below, nullptr);
    item.value = below ? below->value + 1 : -100;
  } else {
    item.value = 0;
  }
  return true;
}

TEST_F(MapTest, CreateAskingForItsOwnKeyGetsNull) {
  // The map is the create's user.
  Map<Int, MapItem> n(CompareInt, SelfLoad, &n);
  MapItem* top = n.get(20);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->value, 20);
  EXPECT_EQ(n.elms(), 21);
  for (Int k = 0; k <= 20; k++) EXPECT_EQ(n.find(k)->value, k);
}

Bool FailAfterAddingOthers(MapItem& item, const Int& key, Ptr user) {
  auto& m = *static_cast<Map<Int, MapItem>*>(user);
  item.value = key;
  if (key < 100) {
    for (Int k = 0; k < 40; k++) m.get(1000 + key * 100 + k); // shifts the sorted array
    return false;
  }
  return true;
}

TEST_F(MapTest, FailedCreateIsTakenOutAfterTheArrayChanged) {
  for (UInt mode : {UInt(MAP_CREATE_NULL), UInt(MAP_CREATE_DUMMY)}) {
    Map<Int, MapItem> m(CompareInt, FailAfterAddingOthers, &m);
    m.mode(mode);
    MapItem* r = m.get(5);
    if (mode == MAP_CREATE_DUMMY) {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->value, -1);
      EXPECT_EQ(m.elms(), 41);
    } else {
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(m.elms(), 40);
      EXPECT_EQ(m.find(5), nullptr);
    }
    for (Int k = 0; k < 40; k++) EXPECT_NE(m.find(1500 + k), nullptr) << k;
  }
}

TEST_F(MapTest, RandomKeysAgreeWithAReferenceMap) {
  Map<std::string, Int> m(CompareStr); // no create: default data
  m.mode(MAP_CREATE);
  std::map<std::string, Int> ref;
  std::mt19937 rng(3);
  for (int step = 0; step < 3000; step++) {
    std::string key = "k" + std::to_string(rng() % 400);
    switch (rng() % 4) {
      case 0:
      case 1: {
        Int* d = m.get(key);
        ASSERT_NE(d, nullptr);
        if (!ref.count(key)) {
          EXPECT_EQ(*d, 0);
          *d = Int(step);
          ref[key] = Int(step);
        }
        EXPECT_EQ(*d, ref[key]);
        break;
      }
      case 2:
        m.removeKey(key);
        ref.erase(key);
        break;
      default: {
        Int* d = m.find(key);
        EXPECT_EQ(d != nullptr, ref.count(key) == 1);
        if (d) {
          EXPECT_EQ(*d, ref[key]);
        }
      }
    }
    ASSERT_EQ(m.elms(), Int(ref.size()));
  }
  // Walking in storage order visits every key once.
  std::set<std::string> seen;
  m.lock();
  for (Int i = 0; i < m.elms(); i++) {
    seen.insert(m.lockedKey(i));
    EXPECT_EQ(m.lockedData(i), ref[m.lockedKey(i)]);
  }
  m.unlock();
  EXPECT_EQ(seen.size(), ref.size());
}

// Fails for the key "bad", after writing to the data.
Bool LoadNamed(Int& data, const std::string& key, Ptr) {
  data = Int(key.size());
  return key != "bad";
}
void CopyUpper(std::string& dest, const std::string& src) {
  dest = src;
  for (char& c : dest) c = char(std::toupper(static_cast<unsigned char>(c)));
}

TEST_F(MapTest, GetFromATemporaryMovesTheKeyOnlyIntoANewElement) {
  struct Case {
    UInt        mode;
    const char* key;
    bool        present;  // in the map before the get
    bool        result;   // get gives data
    bool        keyKept;  // the caller's key afterwards
    Int         elms;     // keys afterwards
  } cases[] = {
      {MAP_CREATE, "fresh-and-long-enough-to-own-its-buffer", false, true, false, 2},
      {MAP_CREATE, "there-already-and-long-enough-to-own-a-buffer", true, true, true, 1},
      {MAP_CREATE_NULL, "bad", false, false, true, 1}, // nothing made: the caller keeps it
      {MAP_CREATE_DUMMY, "bad", false, true, false, 2}, // mapped to default data
      {MAP_FIND, "missing", false, false, true, 1},
      {MAP_DUMMY, "dummy", false, true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
    Map<std::string, Int> m(CompareStr, LoadNamed);
    m.mode(MAP_CREATE);
    m.get(std::string(c.present ? c.key : "other"));
    m.mode(c.mode);
    std::string key = c.key;
    Int*        d = m.get(std::move(key));
    EXPECT_EQ(d != nullptr, c.result);
    EXPECT_EQ(key == c.key, c.keyKept);
    if (!c.keyKept) { EXPECT_TRUE(key.empty()); }
    EXPECT_EQ(m.elms(), c.elms);
    if (c.result) {
      EXPECT_EQ(m.find(c.key), d); // stored under the whole key
      EXPECT_EQ(*d, c.mode == MAP_CREATE_DUMMY || c.mode == MAP_DUMMY ? 0 : Int(std::strlen(c.key)));
    }
  }
  // A map with a copy function of its own copies the key as it always did.
  Map<std::string, Int> upper(CompareStr, null, null, 64, CopyUpper);
  std::string key = "name";
  ASSERT_NE(upper.get(std::move(key)), nullptr);
  EXPECT_EQ(key, "name");
  EXPECT_NE(upper.find("NAME"), nullptr);
}

TEST_F(MapTest, RemoveByStorageIndexAndOutOfRange) {
  Loader l;
  Map<Int, MapItem> m(CompareInt, Load, &l);
  for (Int k : {30, 10, 20}) m.get(k);
  m.removeKey(99); // absent
  m.remove(m.elms());
  m.remove(-1);
  EXPECT_EQ(m.elms(), 3);
  m.lock();
  Int first = m.lockedKey(0);
  m.unlock();
  EXPECT_EQ(first, 30); // storage order is the order of creation
  m.remove(0);
  EXPECT_EQ(m.elms(), 2);
  EXPECT_EQ(m.find(30), nullptr);
  EXPECT_NE(m.find(10), nullptr);
  EXPECT_NE(m.find(20), nullptr);
  m.del();
  EXPECT_EQ(m.elms(), 0);
  EXPECT_EQ(m.find(10), nullptr);
  EXPECT_NE(m.get(10), nullptr); // usable after del
}

struct Counted {
  static inline int alive = 0;
  Counted() { alive++; }
  ~Counted() { alive--; }
};

TEST_F(MapTest, ElementsAreDestroyed) {
  Counted::alive = 0;
  {
    Map<Int, Counted> m(CompareInt);
    for (Int k = 0; k < 10; k++) m.get(k);
    EXPECT_EQ(Counted::alive, 10);
    m.removeKey(3);
    EXPECT_EQ(Counted::alive, 9);
  }
  EXPECT_EQ(Counted::alive, 0);
}

Bool SlowLoad(Int& data, const Int& key, Ptr user) {
  static_cast<std::atomic<int>*>(user)->fetch_add(1);
  std::this_thread::sleep_for(std::chrono::microseconds(200)); // widens the window for a second create
  data = key + 1;
  return true;
}

TEST_F(MapTest, ThreadsCreateEachKeyOnce) {
  std::atomic<int> creates{0};
  Map<Int, Int> m(CompareInt, SlowLoad, &creates);
  std::thread ts[4];
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; t++)
    ts[t] = std::thread([&, t] {
      for (Int i = 0; i < 200; i++) {
        Int k = (i * 7 + t * 13) % 100;
        Int* d = m.get(k);
        if (!d || *d != k + 1) wrong++;
      }
    });
  for (auto& t : ts) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(creates.load(), 100);
  EXPECT_EQ(m.elms(), 100);
}

// Keys and data that need more than 4-byte alignment are placed at their
// alignment (checked by the sanitizer on every access).
struct alignas(16) Wide {
  double v[2] = {1, 2};
};
Int CompareWide(const Wide& a, const Wide& b) { return a.v[0] < b.v[0] ? -1 : a.v[0] > b.v[0] ? 1 : 0; }

TEST_F(MapTest, WideKeysAndDataAreAligned) {
  Map<Wide, Wide> m(CompareWide);
  for (int i = 0; i < 50; i++) {
    Wide k;
    k.v[0] = i;
    Wide* d = m.get(k);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % 16, 0u);
    EXPECT_EQ(d->v[1], 2);
  }
  Map<Int, std::string> s(CompareInt);
  *s.get(1) = std::string(100, 'x'); // heap-owning data is destroyed with the map
}
} // namespace
