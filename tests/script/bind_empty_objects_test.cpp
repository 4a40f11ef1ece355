// The parameterless constructors of the math types, colours and lights and
// the destructors that change nothing: one wrapper for all, which leaves
// every byte of the object as it was. The wide numbers are the exception:
// their engine constructor makes a plain zero, and a number whose Bool
// fields held stray bytes would not be a number the engine can work with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bind_machine.h"
#include "math/number.h"

using namespace MV;
using namespace BindMachineTest;

namespace {
const char* const kEmptyClasses[] = {
    "Ball",     "BallD",     "Box",       "BoxD",       "BoxI",    "Capsule",  "Circle",   "CircleD",   "Color",
    "Cone",     "Edge",      "Edge2",     "Edge2_I",    "EdgeD",   "EdgeD2",   "EdgeD2_I", "EdgeD_I",   "Edge_I",
    "LightDir", "LightPoint", "LightSqr", "Matrix",     "Matrix3", "Matrix4",  "OBox",     "Orient",    "OrientP",
    "Plane",    "Plane2",    "PlaneD",    "PlaneD2",    "Pyramid", "Quad",     "Quad2",    "QuadD",     "QuadD2",
    "Quaternion", "Randomizer", "Rect",   "RectI",      "Torus",   "Tri",      "Tri2",     "TriD",      "TriD2",
    "Tube",     "Vec",       "Vec2",      "Vec4",       "VecB4",   "VecD",     "VecD2",    "VecD4",     "VecI",
    "VecI2",    "VecI4"};
} // namespace

TEST(BindEmptyObjectsTest, OneWrapperLeavesEveryObjectAsItWas) {
  InstructionHandler empty = Bound("MV.Vec MV.Vec.Vec()");
  std::vector<std::string> texts;
  for (const char* c : kEmptyClasses) texts.push_back(std::string("MV.") + c + " MV." + c + "." + c + "()");
  texts.push_back("void MV.Secure.~Secure()");
  EXPECT_EQ(texts.size(), 57u);
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Bound(text), empty);
    std::string         name = text.substr(text.rfind(' ') + 1);
    const ScriptLayout* layout = FindScriptLayout(name.substr(0, name.rfind('.')).c_str());
    ASSERT_NE(layout, nullptr);
    BindMachine m;
    m.fill(16, 256, 0xBA);
    EXPECT_EQ(m.perform(empty, {BStack(16)}), 20);
    for (Int i = 0; i < layout->size; i++) ASSERT_EQ(m.get<Byte>(16 + i), 0xBA) << "byte " << i;
  }
}

TEST(BindEmptyObjectsTest, WideNumbersStartAsAPlainZero) {
  struct Row {
    const char* text;
    Int         size;
  } rows[] = {{"MV.Number MV.Number.Number()", Int(sizeof(Number))},
              {"MV.Number2 MV.Number2.Number2()", Int(sizeof(Number2))},
              {"MV.Number3 MV.Number3.Number3()", Int(sizeof(Number3))}};
  Number zero;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_NE(Bound(r.text), Bound("MV.Vec MV.Vec.Vec()"));
    BindMachine m;
    m.fill(16, 256, 0xBA);
    EXPECT_EQ(m.perform(r.text, {BStack(16)}), 20);
    for (Int at = 16; at < 16 + r.size; at += Int(sizeof(Number))) {
      EXPECT_EQ(m.get<Number>(at).sign, false);
      EXPECT_EQ(m.get<Number>(at).real, false);
      EXPECT_TRUE(m.get<Number>(at) == zero);
    }
    EXPECT_EQ(m.get<Byte>(16 + r.size), 0xBA) << "nothing beyond the object";
    EXPECT_EQ(m.perform(r.text, {BResult()}), 20) << "no storage: nothing built";
  }
}
