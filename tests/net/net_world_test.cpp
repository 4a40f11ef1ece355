/*
 * Tests how Net::World files objects into areas by x and z and how Net::Obj gains and loses mutual
 * links as objects enter, move and leave. Small cases with hand-computed distances come first;
 * then Simulate moves random objects through the engine and through a plain model with the same
 * update rule, and compares the two as it goes. The remaining tests cover a world folder's
 * settings, waypoint lookup through a replaced loader and the settings file format. Objects may
 * unlink in their destructors, so declaration order decides whether the world or its objects go
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "base/cache_loader.h"
#include "base/text_compare.h"
#include "file/file.h"
#include "game/waypoint.h"
#include "game/world_settings.h"
#include "net/net_obj.h"
#include "testing/temp_dir.h"

namespace {
using namespace MV;
using Net::Obj;
using Net::World;

// Records every callback as "<self><+|-><other>".
struct Named : Obj {
  std::string               name;
  // Not owned. While it is null the callbacks record nothing and never look at the other object.
  std::vector<std::string>* log = nullptr;
  // Its neighbours read its name when it goes: it leaves while still whole.
  ~Named() override { leaveGame(); }
  // The cast holds only if each object linked to a logging one is itself a Named, so plain Obj
  // neighbours must not be mixed with a set log.
  void connected(Obj& o) override {
    if (log) log->push_back(name + "+" + static_cast<Named&>(o).name);
  }
  void disconnected(Obj& o) override {
    if (log) log->push_back(name + "-" + static_cast<Named&>(o).name);
  }
};

// Looks by address in the list of `a` only. A link is kept on both sides, so a test of symmetry
// has to ask both ways.
bool Linked(const Obj& a, const Obj& b) {
  for (Int i = 0; i < a.neighbors(); i++)
    if (&a.neighbor(i).obj() == &b) return true;
  return false;
}

TEST(NetWorld, SizesHaveTheirMinimums) {
  World w;
  EXPECT_EQ(w.areaSize(), 32);
  EXPECT_EQ(w.neighborDist(), 64);
  // Zero, negative and NaN all end at the same smallest size. NaN needs its own case because it
  // compares false with everything and can slip through a plain "less than" clamp.
  EXPECT_EQ(w.areaSize(0).areaSize(), 3.5e-5f);
  EXPECT_EQ(w.areaSize(std::nanf("")).areaSize(), 3.5e-5f);
  EXPECT_EQ(w.areaSize(-3).areaSize(), 3.5e-5f);
  EXPECT_EQ(w.areaSize(10).areaSize(), 10);
  // Unlike the area size, the distance may be exactly zero.
  EXPECT_EQ(w.neighborDist(-5).neighborDist(), 0);
  EXPECT_EQ(w.neighborDist(std::nanf("")).neighborDist(), 0);
  EXPECT_EQ(w.neighborDist(3).neighborDist(), 3);
}

TEST(NetWorld, MapsPositionsToAreasOnTheGround) {
  World w;
  w.areaSize(10);
  // The height 99 plays no part, and division rounds down rather than towards zero: -0.5 / 10
  // gives -1, 25 / 10 gives 2.
  EXPECT_EQ(w.worldToArea(Vec(-0.5f, 99, 25)), VecI2(-1, 2));
  // The second component of a Vec2 is z. A position exactly on a border belongs to the area that
  // starts there: -10 / 10 is -1.
  EXPECT_EQ(w.worldToArea(Vec2(19.99f, -10)), VecI2(1, -1));
  // Both corners are mapped like points, so max names the last area touched, not one past it: 30 /
  // 10 is 3.
  RectI r = w.worldToArea(Rect(-11, 0, 30, 9.9f));
  EXPECT_EQ(r.min, VecI2(-2, 0));
  EXPECT_EQ(r.max, VecI2(3, 0));
}

TEST(NetWorld, LinksObjectsWithinTheDistanceIgnoringHeight) {
  World w;
  Named a, b, c;
  a.setWorld(&w, Vec(0, 0, 0)).enterGame();
  b.setWorld(&w, Vec(50, 100, 40)).enterGame(); // 2500 + 1600 = 4100 > 4096
  c.setWorld(&w, Vec(40, 500, 48)).enterGame(); // 1600 + 2304 = 3904
  EXPECT_FALSE(Linked(a, b));
  EXPECT_TRUE(Linked(a, c));
  EXPECT_TRUE(Linked(c, a));
  // On the ground 10 and 8 apart, 100 + 64 = 164, although the heights differ by 400.
  EXPECT_TRUE(Linked(b, c));
  EXPECT_EQ(a.neighbors(), 1);
  EXPECT_EQ(c.neighbors(), 2);
}

TEST(NetWorld, CallbacksComeInTheirOrder) {
  World                    w;
  // Declared before the objects, because a Named leaves the game in its destructor and may still
  // write here.
  std::vector<std::string> log;
  Named                    a, b;
  a.name = "A", b.name = "B";
  a.log = b.log = &log;
  a.setWorld(&w, Vec(0, 0, 0)).enterGame();
  b.setWorld(&w, Vec(10, 0, 0)).enterGame(); // B is updated: B hears first
  EXPECT_EQ(log, std::vector<std::string>({"B+A", "A+B"}));
  log.clear();
  // A ends 110 from B, beyond the default 64, so the link breaks and the object that moved hears
  // it first.
  a.pos(Vec(-100, 0, 0)); // A is updated
  EXPECT_EQ(log, std::vector<std::string>({"A-B", "B-A"}));
  log.clear();
  a.pos(Vec(5, 0, 0));
  // The log is not cleared after the move above, so the four entries show both events. The one
  // that leaves hears first, as the one that moves does.
  b.leaveGame();
  EXPECT_EQ(log, std::vector<std::string>({"A+B", "B+A", "B-A", "A-B"}));
}

TEST(NetWorld, LinksChangeOnlyAfterThreeUnits) {
  World w;
  Named a, b;
  a.setWorld(&w, Vec(0, 0, 0)).enterGame();
  // Two units beyond the default reach of 64.
  b.setWorld(&w, Vec(66, 0, 0)).enterGame();
  EXPECT_FALSE(Linked(a, b));
  b.pos(Vec(63.1f, 0, 0)); // in reach, but only 2.9 from where it was updated
  EXPECT_FALSE(Linked(a, b));
  // Both steps are 2.9, under the three units. The second one counts because the distance is taken
  // from the place of the last update, 66, and not from the previous position, so small steps add
  // up.
  b.pos(Vec(60.2f, 0, 0)); // 5.8 from it now
  EXPECT_TRUE(Linked(a, b));
}

TEST(NetWorld, CrossingABorderAlwaysChangesTheArea) {
  World w;
  Named a;
  a.setWorld(&w, Vec(31.5f, 0, 0)).enterGame();
  // Held across the move: the area must still exist once its last object has left, since its count
  // is read below.
  Net::Area* first = a.area();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->xy(), VecI2(0, 0));
  a.pos(Vec(32.5f, 0, 0)); // one unit: no link update, but a new area
  ASSERT_NE(a.area(), nullptr);
  EXPECT_EQ(a.area()->xy(), VecI2(1, 0));
  EXPECT_EQ(first->objs(), 0);
  EXPECT_EQ(a.area()->objs(), 1);
  EXPECT_EQ(&a.area()->obj(0), &a);
}

TEST(NetWorld, ADistanceOfZeroLinksOnlyTheSameSpot) {
  World w;
  w.neighborDist(-5);
  Named a, b, c;
  a.setWorld(&w, Vec(1, 0, 1)).enterGame();
  // Only the height differs, so the ground distance is 0. It links because the limit itself counts
  // as within reach.
  b.setWorld(&w, Vec(1, 9, 1)).enterGame();
  c.setWorld(&w, Vec(1.01f, 0, 1)).enterGame();
  EXPECT_TRUE(Linked(a, b));
  EXPECT_FALSE(Linked(a, c));
}

TEST(NetWorld, EnteringNeedsAWorldAndHappensOnce) {
  World w;
  Named a;
  // Without a world this does nothing, and it is not remembered: the object has to enter again
  // after setWorld.
  a.enterGame();
  EXPECT_FALSE(a.inGame());
  // The second enterGame must not list the object in its area twice, which the count of 1 shows.
  a.setWorld(&w, Vec(0, 0, 0)).enterGame().enterGame();
  EXPECT_TRUE(a.inGame());
  EXPECT_EQ(a.area()->objs(), 1);
  // Setting a world takes the object out first, even when it is the same world. The area it left
  // is emptied but can still be found.
  a.setWorld(&w, Vec(100, 0, 0)); // out of the game again
  EXPECT_FALSE(a.inGame());
  EXPECT_EQ(w.findArea(VecI2(0, 0))->objs(), 0);
}

TEST(NetWorld, ADestroyedObjectLeavesTheGame) {
  World                    w;
  std::vector<std::string> log;
  Named                    a;
  a.name = "A", a.log = &log;
  a.setWorld(&w, Vec(0, 0, 0)).enterGame();
  {
    // The end of this block destroys B. Its destructor leaves the game while its name still
    // exists, and A's callback reads that name for "A-B".
    Named b;
    b.name = "B";
    b.setWorld(&w, Vec(1, 0, 1)).enterGame();
    EXPECT_EQ(a.neighbors(), 1);
  }
  EXPECT_EQ(a.neighbors(), 0);
  EXPECT_EQ(a.area()->objs(), 1);
  EXPECT_EQ(log, std::vector<std::string>({"A+B", "A-B"}));
}

TEST(NetWorld, ObjectsOutliveTheirWorldSafelyAndStillUnlink) {
  // Declared outside the block, so that the world is destroyed first while both are still in the
  // game.
  Named a, b;
  {
    World w;
    a.setWorld(&w, Vec(0, 0, 0)).enterGame();
    b.setWorld(&w, Vec(1, 0, 0)).enterGame();
  }
  // The dying world takes its objects out and clears their pointer to it, so nothing is left
  // pointing at it.
  EXPECT_FALSE(a.inGame());
  EXPECT_EQ(a.world(), nullptr);
  EXPECT_TRUE(Linked(a, b)); // links are between objects
  a.leaveGame();            // in no area, yet it breaks its links
  EXPECT_FALSE(Linked(b, a));
  EXPECT_EQ(b.neighbors(), 0);
}

// A callback that takes other objects out of the game while lists are walked.
struct Leaver : Named {
  std::vector<Obj*> victims;
  void connected(Obj& o) override {
    Named::connected(o);
    for (Obj* v : victims) v->leaveGame();
    // Emptied so that later connections do not send the same objects out again.
    victims.clear();
  }
};

TEST(NetWorld, CallbacksMayChangeTheListsBeingWalked) {
  World  w;
  Named  others[5];
  Leaver l;
  for (Named& o : others) o.setWorld(&w, Vec(1, 0, 1)).enterGame();
  for (Named& o : others) l.victims.push_back(&o);
  // The first connection makes all five others leave while the world is still linking this object
  // to its neighbours.
  l.setWorld(&w, Vec(0, 0, 0)).enterGame();
  for (Named& o : others) EXPECT_FALSE(o.inGame());
  // Only the link whose callback was running may remain. Either outcome is accepted, as long as
  // both sides agree on it.
  EXPECT_LE(l.neighbors(), 1);
  for (Named& o : others) EXPECT_EQ(Linked(o, l), Linked(l, o));
}

// --- against a brute-force model, with the same update rule ---

struct Model {
  std::vector<std::set<int>> links; // by object
  // `pos` is where each object is now, `ref` where it was when its links were last updated.
  std::vector<Vec>           pos, ref;
};

// Squared distance on the ground, without the height, to be compared with a squared limit.
float D2(const Vec& a, const Vec& b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); }

void CheckOne(World& w, std::vector<Obj>& objs, const Model& m, size_t i) {
  Obj& o = objs[i];
  ASSERT_TRUE(o.inGame());
  ASSERT_EQ(o.area()->xy(), w.worldToArea(o.pos()));
  std::set<int> got;
  // An index comes from the neighbour's address, which holds only while the objects sit in one
  // vector that never reallocates.
  for (Int k = 0; k < o.neighbors(); k++) got.insert(int(&o.neighbor(k).obj() - objs.data()));
  ASSERT_EQ(got, m.links[i]) << "object " << i;
  // The set above hides duplicates, so the counts have to be compared too.
  ASSERT_EQ(Int(got.size()), o.neighbors()) << "a link listed twice";
}

void Check(World& w, std::vector<Obj>& objs, const Model& m) {
  for (size_t i = 0; i < objs.size(); i++) CheckOne(w, objs, m, i);
  Int listed = 0;
  // Counts one for each object whose area is not empty, however many objects share that area.
  for (size_t i = 0; i < objs.size(); i++) listed += objs[i].area()->objs() ? 1 : 0;
  EXPECT_EQ(listed, Int(objs.size()));
}

void Simulate(Flt area_size, Flt dist) {
  const int N = 500;
  World     w;
  w.areaSize(area_size).neighborDist(dist);
  // Sized once and never grown: links refer to the objects by address.
  std::vector<Obj> objs(N);
  Model            m;
  m.links.resize(N);
  uint32_t seed = 12345;
  auto rnd = [&](float lo, float hi) {
    // The arithmetic wraps at 32 bits, and the fixed seed makes each run the same. The shifted
    // value stays below 1 << 24, so a float holds it exactly.
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(seed >> 8) / float(1 << 24);
  };
  // The rule: a move of at least 3 units (or entering) relinks the moved
  // object with every object in the game, by distance.
  auto moved = [&](int i, const Vec& p) {
    // Stored before the early return, since later updates of other objects measure to the current
    // position even if this object was not relinked.
    m.pos[size_t(i)] = p;
    if (D2(p, m.ref[size_t(i)]) < 9 && objs[size_t(i)].inGame()) return;
    m.ref[size_t(i)] = p;
    for (int j = 0; j < N; j++) {
      if (j == i || !objs[size_t(j)].inGame()) continue;
      if (D2(m.pos[size_t(j)], p) <= dist * dist) {
        m.links[size_t(i)].insert(j);
        m.links[size_t(j)].insert(i);
      } else {
        m.links[size_t(i)].erase(j);
        m.links[size_t(j)].erase(i);
      }
    }
  };
  m.pos.resize(N);
  m.ref.resize(N);
  for (int i = 0; i < N; i++) {
    Vec p(rnd(-400, 400), rnd(-5, 5), rnd(-400, 400));
    objs[size_t(i)].setWorld(&w, p);
    m.pos[size_t(i)] = m.ref[size_t(i)] = p;
  }
  for (int i = 0; i < N; i++) {
    objs[size_t(i)].enterGame();
    // The far reference gets `moved` past its three-unit test. Objects that have not entered yet
    // are skipped there, so links build up in order of entry.
    m.ref[size_t(i)] = Vec(1e9f, 0, 0); // entering always updates
    moved(i, m.pos[size_t(i)]);
  }
  Check(w, objs, m);
  for (int step = 0; step < 1500; step++) {
    // Truncation gives 0 to 499. The upper bound stays below N so that rounding cannot produce
    // 500.
    int i = int(rnd(0, N - 0.01f));
    // Up to 8 units per axis, so some steps stay under the three units and others pass them.
    Vec p = m.pos[size_t(i)] + Vec(rnd(-8, 8), rnd(-1, 1), rnd(-8, 8));
    objs[size_t(i)].pos(p);
    moved(i, p);
    // Every step: the moved object and each it is or was linked to.
    CheckOne(w, objs, m, size_t(i));
    for (int j : m.links[size_t(i)]) CheckOne(w, objs, m, size_t(j));
    if (step % 50 == 49) Check(w, objs, m);
    // An ASSERT in CheckOne returns only from that function, so the loop has to stop itself.
    if (testing::Test::HasFatalFailure()) return;
  }
  Check(w, objs, m);
}

// An object whose pos() answers another place than the one it stores is
// found by its answer, whether it is the one searching or the one found.
struct Elsewhere : Obj {
  Vec shown;
  const Vec& pos() const override { return shown; }
};

TEST(NetWorld, AnObjectIsFoundWhereItsPosSaysItIs) {
  World     w;
  Elsewhere odd;
  odd.setWorld(&w, Vec(1, 0, 1)); // stored here
  odd.shown = Vec(30, 0, 30);     // answered here, in the same area
  odd.enterGame();
  Obj near, off;
  near.setWorld(&w, Vec(94, 0, 30)).enterGame(); // 64 from the answer, 97 from the stored place
  off.setWorld(&w, Vec(-40, 0, -40)).enterGame(); // 99 from the answer, 58 from the stored place
  // The distance of 64 equals the default limit, which still counts as within reach.
  EXPECT_TRUE(Linked(near, odd));
  EXPECT_FALSE(Linked(off, odd));
}

TEST(NetWorld, AgreesWithABruteForceModel) { Simulate(32, 64); }
// Many small areas in reach: the search walks the grid instead of looking up each.
TEST(NetWorld, AgreesWithABruteForceModelOverManySmallAreas) { Simulate(4, 40); }

// --- the world's folder ---

void WriteSettings(const std::string& folder, UInt version, Flt area_size) {
  File f;
  ASSERT_TRUE(f.writeTry(Str(folder.c_str()) + "/Game/Settings"));
  // The fields are positional: version, area size, then the two numbers that the settings read
  // back as hmRes and path2DRes.
  f.cmpUIntV(version).putFlt(area_size).putInt(65).putInt(32);
  ASSERT_TRUE(f.close());
}

TEST(NetWorld, LoadTakesTheAreaSizeOfTheSettings) {
  MVTest::TempDir dir;
  std::string     good = dir.file("good"), future = dir.file("future"), cut = dir.file("cut");
  for (const std::string& d : {good, future, cut}) ASSERT_EQ(system(("mkdir -p " + d + "/Game").c_str()), 0);
  WriteSettings(good, 0, 8);
  WriteSettings(future, 1, 8);
  // The explicit length keeps the zero bytes, where the literal alone would give an empty string.
  // Three bytes cannot hold a version and a four-byte float, so reading fails partway.
  MVTest::WriteFile(cut + "/Game/Settings", std::string("\0\0\0", 3));

  World w;
  w.neighborDist(7);
  EXPECT_TRUE(w.load(good.c_str()));
  EXPECT_EQ(w.areaSize(), 8);
  EXPECT_EQ(w.neighborDist(), 7);
  EXPECT_EQ(std::u16string(w.worldDir()), std::u16string(Str(good.c_str())));
  EXPECT_EQ(std::u16string(w.gameDir()), std::u16string(Str((good + "/Game/").c_str())));
  for (const std::string& d : {future, cut, dir.file("missing")}) {
    World x;
    x.areaSize(5);
    // The load succeeds without usable settings, and the world keeps the size it had rather than
    // the default of 32.
    EXPECT_TRUE(x.load(d.c_str()));
    EXPECT_EQ(x.areaSize(), 5) << d;
  }

  World* cached = Net::Worlds.get(Str(good.c_str()));
  ASSERT_NE(cached, nullptr);
  EXPECT_EQ(cached->areaSize(), 8);
  // A second request for the same folder gives the same object.
  EXPECT_EQ(Net::Worlds.get(Str(good.c_str())), cached);
}

TEST(NetWorld, FindsWaypointsInItsGameFolder) {
  // Static, so that the loader below can use it without a capture.
  static std::vector<std::u16string> asked;
  asked.clear();
  // The cache keeps what an earlier run of this test loaded; the loader must be asked afresh.
  Game::Waypoints.del();
  ResourceLoader<Game::Waypoint> = [](Game::Waypoint& w, const Str& name) {
    asked.push_back(std::u16string(name));
    if (!Contains(name, u"good")) return false;
    w.points.New().pos = Vec(1, 2, 3);
    return true;
  };
  World w;
  w.load(u"worlds/w1");
  // An empty name gives null from both functions, even from getWaypoint, which ends the program
  // when a named waypoint fails to load.
  EXPECT_EQ(w.findWaypoint(u""), nullptr);
  EXPECT_EQ(w.getWaypoint(u""), nullptr);
  Game::Waypoint* p = w.findWaypoint(u"good");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->points[0].pos.y, 2);
  EXPECT_EQ(w.getWaypoint(u"good"), p);
  EXPECT_EQ(w.findWaypoint(u"bad"), nullptr);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0], u"worlds/w1/Game/Waypoint/good");
  // The statement runs in a child process, so its exit does not end the test run.
  EXPECT_EXIT(w.getWaypoint(u"bad"), testing::ExitedWithCode(255), "Can't load \"worlds/w1/Game/Waypoint/bad\"");
  // The loader is global, so it is put back for whatever runs next.
  ResourceLoader<Game::Waypoint> = null;
}

TEST(GameWorldSettings, ReadsItsFileForm) {
  File f;
  f.writeMem();
  f.cmpUIntV(0).putFlt(16).putInt(33).putInt(64);
  f.pos(0);
  Game::WorldSettings s;
  EXPECT_TRUE(s.load(f));
  EXPECT_EQ(s.areaSize(), 16);
  EXPECT_EQ(s.hmRes(), 33);
  EXPECT_EQ(s.path2DRes(), 64);
  File g;
  g.writeMem();
  g.cmpUIntV(2).putFlt(16).putInt(33).putInt(64);
  g.pos(0);
  // A refused version resets the settings to their defaults, so the 16, 33 and 64 of the earlier
  // load do not linger.
  EXPECT_FALSE(s.load(g));
  EXPECT_EQ(s.areaSize(), 32);
  EXPECT_EQ(s.hmRes(), 65);
  EXPECT_EQ(s.path2DRes(), 32);
  EXPECT_FALSE(s.load(u"no such settings file"));
}
} // namespace
