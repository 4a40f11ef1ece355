// Object references: valid only while the world's live-object index maps
// the id to the pointer, so an object gone (and another made in its slot)
// is noticed without reading the freed one.
#include <gtest/gtest.h>

#include "file/file.h"
#include "objects/game_globals.h"
#include "objects/obj_ref.h"

using namespace MV;

namespace obj_ref_test {
TEST(ObjRefTest, InvalidOnceTheObjectIsGoneEvenWhenAnotherTakesItsPlace) {
  GameGlobals&           g = GetGameGlobals();
  StaticObject&          o = static_cast<StaticObject&>(g.statics.objNew());
  ObjRef<StaticObject>   ref;
  EXPECT_FALSE(ref.valid());
  ref.set(&o);
  EXPECT_TRUE(ref.valid());
  EXPECT_EQ(ref.get(), &o);
  g.statics.objClear(); // as an area's unload removes its objects
  EXPECT_FALSE(ref.valid());
  EXPECT_EQ(ref.get(), nullptr);
  // A new object in the freed slot has another id.
  StaticObject& again = static_cast<StaticObject&>(g.statics.objNew());
  if (&again == ref.ptr) {
    EXPECT_FALSE(ref.valid()) << "the slot's new object is not the one referred to";
  }
  ref.set(nullptr);
  EXPECT_FALSE(ref.valid());
  EXPECT_FALSE(ref.id.valid());
  g.statics.objClear();
}

TEST(ObjRefTest, ASavedReferenceKeepsTheIdAndLoadsUnset) {
  GameGlobals&  g = GetGameGlobals();
  StaticObject& o = static_cast<StaticObject&>(g.statics.objNew());
  ObjRef<>      ref;
  ref.set(&o);
  File f;
  f.writeMem();
  ref.save(f);
  EXPECT_EQ(f.size(), 16);
  ObjRef<> back;
  f.pos(0);
  ASSERT_TRUE(back.load(f));
  EXPECT_EQ(back.id, o.id());
  EXPECT_FALSE(back.valid()) << "invalid until set again";
  File cut;
  cut.writeMem();
  cut.putInt(1);
  cut.pos(0);
  EXPECT_FALSE(back.load(cut));
  g.statics.objClear();
}
} // namespace obj_ref_test
