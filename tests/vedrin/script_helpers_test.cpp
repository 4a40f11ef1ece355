// The scripts' lookups by name (and by the item a trigger takes): which of
// several matches each walk answers, letter case ignored, and null when
// nothing matches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/str.h"
#include "characters/script_helpers.h"

using namespace MV;

namespace {
struct Named {
  Str tag;
  Int id;
  Str name() const { return tag; }
  Str item() const { return tag; } // the same walks by the item a trigger takes
};
struct Container {
  std::vector<Named> v;
  Int    elms() const { return Int(v.size()); }
  Named& operator[](Int i) { return v[size_t(i)]; }
};
Container Sample() { return {{{"lamp", 0}, {"Door", 1}, {"LAMP", 2}, {"bulb", 3}, {"lamp", 4}}}; }
} // namespace

TEST(ScriptHelpers, LookupsPickTheirEndOfTheContainer) {
  struct Case {
    CChar8* name;
    Int     first, last, count; // -1: no match
  } cases[] = {{"lamp", 0, 4, 3}, {"door", 1, 1, 1}, {"BULB", 3, 3, 1}, {"chair", -1, -1, 0}, {"", -1, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Container objs = Sample();
    Named* f = Script::FirstNamed(objs, c.name);
    Named* l = Script::LastNamed(objs, c.name);
    EXPECT_EQ(f ? f->id : -1, c.first);
    EXPECT_EQ(l ? l->id : -1, c.last);
    Named* ft = Script::FirstTaking(objs, c.name);
    Named* lt = Script::LastTaking(objs, c.name);
    EXPECT_EQ(ft ? ft->id : -1, c.first);
    EXPECT_EQ(lt ? lt->id : -1, c.last);
    std::vector<Int> seen;
    Script::EachNamed(objs, c.name, [&](Named& n) { seen.push_back(n.id); });
    EXPECT_EQ(Int(seen.size()), c.count);
    if (!seen.empty()) {
      EXPECT_EQ(seen.front(), c.last); // walked from the last object
    }
  }
}

TEST(ScriptHelpers, EmptyContainerFindsNothing) {
  Container none;
  EXPECT_EQ(Script::FirstNamed(none, "lamp"), nullptr);
  EXPECT_EQ(Script::LastNamed(none, "lamp"), nullptr);
}
