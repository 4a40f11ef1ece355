#include <gtest/gtest.h>

#include <cstring>

#include "base/memc.h"
#include "base/str_library.h"
#include "file/data_path.h"
#include "file/file.h"
#include "net/net_obj.h"
#include "testing/file_bytes.h"

namespace {
using namespace MV;
using Net::Obj;
using Net::World;
using Bytes = std::vector<Byte>;

World& Cached(CChar* folder) {
  World* w = Net::Worlds.get(folder);
  EXPECT_NE(w, nullptr);
  return *w;
}

Bytes Record(const std::string& world, const Vec& p) {
  File f;
  f.writeMem();
  f.put("NOBJ", 4);
  f.cmpUIntV(0);
  f.putStr(Str(world.c_str()));
  f.put(&p, 12);
  return MVTest::Written(f);
}

Bytes Saved(const Obj& o) {
  File f;
  f.writeMem();
  EXPECT_TRUE(o.save(f));
  return MVTest::Written(f);
}

TEST(NetObjFile, SavesTagVersionWorldKeyAndPosition) {
  World& w = Cached(u"nobj/world1");
  Obj    o;
  o.setWorld(&w, Vec(1.5f, -2, 3));
  EXPECT_EQ(Saved(o), Record("nobj/world1", Vec(1.5f, -2, 3)));
  Obj none; // no world: an empty key
  EXPECT_EQ(Saved(none), Record("", Vec(0, 0, 0)));
  World own; // a world made outside the cache is named by its folder
  own.load(u"nobj/own");
  Obj o2;
  o2.setWorld(&own, Vec(0, 0, 0));
  EXPECT_EQ(Saved(o2), Record("nobj/own", Vec(0, 0, 0)));
}

bool LinksTo(const Obj& a, const Obj& b) {
  for (Int i = 0; i < a.neighbors(); i++)
    if (&a.neighbor(i).obj() == &b) return true;
  return false;
}

// A record loaded into an object in the game of the same world moves it
// without relinking; the others then find it at the loaded place.
TEST(NetObjFile, OthersFindALoadedObjectAtItsLoadedPlace) {
  World& w = Cached(u"nobj/world9");
  Obj    a, b;
  a.setWorld(&w, Vec(1, 0, 1)).enterGame();
  b.setWorld(&w, Vec(80, 0, 0)).enterGame(); // 79 away: not linked
  ASSERT_FALSE(LinksTo(a, b));
  Bytes r = Record("nobj/world9", Vec(20, 0, 5)); // the same area as before
  File  f(r.data(), UInt(r.size()));
  ASSERT_TRUE(a.load(f));
  EXPECT_TRUE(a.inGame());
  EXPECT_FALSE(LinksTo(a, b));
  b.pos(Vec(83, 0, 0)); // 63.2 from the loaded place, 82 from the old one
  EXPECT_TRUE(LinksTo(a, b));
  EXPECT_TRUE(LinksTo(b, a));
}

TEST(NetObjFile, LoadRestoresWorldAndPositionOutOfTheGame) {
  World& w = Cached(u"nobj/world2");
  Obj    a, b;
  a.setWorld(&w, Vec(4, 5, 6)).enterGame();
  Bytes r = Saved(a);
  File  f(r.data(), UInt(r.size()));
  EXPECT_TRUE(b.load(f));
  EXPECT_TRUE(f.end());
  EXPECT_EQ(b.world(), &w);
  EXPECT_EQ(b.pos().x, 4);
  EXPECT_EQ(b.pos().z, 6);
  EXPECT_FALSE(b.inGame());
  EXPECT_EQ(a.neighbors(), 0);
  b.enterGame();
  EXPECT_EQ(a.neighbors(), 1);
}

TEST(NetObjFile, LoadLooksOnlyAtTheFirstByteOfTheTag) {
  Bytes r = Record("nobj/world3", Vec(1, 2, 3));
  r[1] = 'X', r[2] = 'Y', r[3] = 'Z', r[4] = 9; // the rest of the tag and the version
  File f(r.data(), UInt(r.size()));
  Obj  o;
  EXPECT_TRUE(o.load(f));
  EXPECT_EQ(o.world(), &Cached(u"nobj/world3"));
}

TEST(NetObjFile, ABadRecordChangesNothing) {
  World& w = Cached(u"nobj/keep");
  Bytes  good = Record("nobj/world4", Vec(7, 8, 9));
  struct Case {
    const char* name;
    Bytes       bytes;
  };
  Bytes wrongFirst = good, longString = good, wideLong = good;
  wrongFirst[0] = 'M';
  longString[5] = 100; // 100 characters announced, 11 there
  wideLong[8] = 0x80;  // the UTF-16 form: twice the bytes
  std::vector<Case> cases = {
      {"wrong first byte", wrongFirst},
      {"no version", Bytes(good.begin(), good.begin() + 3)},
      {"string past the end", longString},
      {"UTF-16 string past the end", wideLong},
      {"no string count", Bytes(good.begin(), good.begin() + 7)},
      {"position cut short", Bytes(good.begin(), good.end() - 1)},
      {"no position", Bytes(good.begin(), good.end() - 12)},
      {"empty", Bytes()},
  };
  for (const Case& c : cases) {
    Obj o;
    o.setWorld(&w, Vec(1, 1, 1)).enterGame();
    File f(c.bytes.data(), UInt(c.bytes.size()));
    EXPECT_FALSE(o.load(f)) << c.name;
    EXPECT_EQ(o.world(), &w) << c.name;
    EXPECT_EQ(o.pos().x, 1) << c.name;
    EXPECT_TRUE(o.inGame()) << c.name;
  }
}

TEST(NetObjFile, AKeyTheCacheCannotHoldFailsInsteadOfEndingTheProgram) {
  // The data folder itself is no name the cache holds: a record naming it
  // is a failed read, not "Can't load" and the end of the program.
  DataPath(u"nobjdata/");
  Bytes r = Record("nobjdata/", Vec(1, 2, 3));
  File  f(r.data(), UInt(r.size()));
  Obj   o;
  EXPECT_FALSE(o.load(f));
  DataPath(u"");
  // An empty key is no world, as an object without one saves it.
  Bytes e = Record("", Vec(1, 2, 3));
  File  g(e.data(), UInt(e.size()));
  EXPECT_TRUE(o.load(g));
  EXPECT_EQ(o.world(), nullptr);
  EXPECT_EQ(o.pos().y, 2);
}

TEST(NetObjFile, LoadingAnotherWorldTakesTheObjectOutOfTheGame) {
  World& w = Cached(u"nobj/world5");
  Obj    a, b;
  a.setWorld(&w, Vec(0, 0, 0)).enterGame();
  b.setWorld(&w, Vec(1, 0, 0)).enterGame();
  ASSERT_EQ(a.neighbors(), 1);
  Bytes same = Record("nobj/world5", Vec(2, 0, 0));
  File  f(same.data(), UInt(same.size()));
  EXPECT_TRUE(b.load(f)); // the same world: only the position changes
  EXPECT_TRUE(b.inGame());
  EXPECT_EQ(a.neighbors(), 1);
  Bytes other = Record("nobj/world6", Vec(2, 0, 0));
  File  g(other.data(), UInt(other.size()));
  EXPECT_TRUE(b.load(g));
  EXPECT_FALSE(b.inGame());
  EXPECT_EQ(a.neighbors(), 0);
  EXPECT_EQ(a.area()->objs(), 1);
}

TEST(NetObjFile, CompressesThroughAStringLibraryOrPlain) {
  World&    w = Cached(u"nobj/world7");
  Memc<Str> names;
  names.New() = u"nobj/world7";
  names.New() = u"other";
  StrLibrary lib(names, false);
  Obj        o;
  o.setWorld(&w, Vec(3, 2, 1));
  const StrLibrary* libs[] = {nullptr, &lib};
  for (const StrLibrary* l : libs) {
    File f;
    f.writeMem();
    EXPECT_TRUE(o.compress(f, l));
    Bytes bytes = MVTest::Written(f);
    if (l) { EXPECT_EQ(bytes.size(), 1u + 12u); } // a one-byte reference
    else EXPECT_EQ(bytes.size(), 4u + 11u + 12u);
    f.pos(0);
    Obj back;
    EXPECT_TRUE(back.decompress(f, l));
    EXPECT_EQ(back.world(), &w);
    EXPECT_EQ(back.pos().x, 3);
    for (size_t cut = 0; cut < bytes.size(); cut++) {
      File  short_f(bytes.data(), UInt(cut));
      Obj   x;
      EXPECT_FALSE(x.decompress(short_f, l)) << cut;
      EXPECT_EQ(x.world(), nullptr);
    }
  }
  // A key the library does not hold is written inline after an all-ones reference.
  World& w2 = Cached(u"nobj/world8");
  o.setWorld(&w2, Vec(0, 0, 0));
  File f;
  f.writeMem();
  EXPECT_TRUE(o.compress(f, &lib));
  Bytes bytes = MVTest::Written(f);
  EXPECT_EQ(bytes[0], 0xFF);
  f.pos(0);
  Obj back;
  EXPECT_TRUE(back.decompress(f, &lib));
  EXPECT_EQ(back.world(), &w2);
  bytes[1] = 200; // the inline text claims more than there is
  File  bad(bytes.data(), UInt(bytes.size()));
  Obj   x;
  EXPECT_FALSE(x.decompress(bad, &lib));
}
} // namespace
