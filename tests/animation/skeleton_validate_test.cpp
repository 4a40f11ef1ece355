/*
 * Checks that Skeleton::validate reports names that repeat when case is ignored. The fixture swaps
 * the message box hook for one that records each box; a test builds a skeleton from name lists,
 * validates it and compares the recorded title and text whole. The hook and the list of boxes are
 * global, so both are set afresh for each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "animation/skeleton.h"
#include "application/frame_hooks.h"
#include "base/str.h"

using namespace MV;

namespace skeleton_validate_test {
struct Box {
  Str title, text;
};
// The hook is a plain function pointer, so the recording lambda can capture nothing and the boxes
// have to be kept outside the fixture.
std::vector<Box> Boxes;

class SkeletonValidate : public ::testing::Test {
 protected:
  void (*saved)(const Str&, const Str&) = null;
  void SetUp() override {
    saved = AppHooks.guiMsgBox;
    Boxes.clear();
    AppHooks.guiMsgBox = [](const Str& title, const Str& text) { Boxes.push_back({title, text}); };
  }
  void TearDown() override { AppHooks.guiMsgBox = saved; }

  // strcpy needs each name to fit its field together with the terminator.
  static Skeleton Make(std::vector<const char*> bones, std::vector<const char*> points) {
    Skeleton s;
    s.bones.setNum(Int(bones.size()));
    s.points.setNum(Int(points.size()));
    for (size_t i = 0; i < bones.size(); i++) std::strcpy(s.bones[Int(i)].name, bones[i]);
    for (size_t i = 0; i < points.size(); i++) std::strcpy(s.points[Int(i)].name, points[i]);
    return s;
  }
};

TEST_F(SkeletonValidate, ReportsRepeatedNamesInTheWarningBox) {
  struct Case {
    std::vector<const char*> bones, points;
    const char16_t*          text; // null: no box
  } cases[] = {
      {{"Body", "Head", "ArmLU"}, {"Hand", "Eye"}, nullptr},
      {{}, {}, nullptr},
      // One name, spelled as the higher bone spells it.
      {{"arm", "Leg", "ARM"}, {}, u"Skeleton contains:\nMultiple bones with the same name (\"ARM\")"},
      // Points only: their line only.
      {{"Body"}, {"Eye", "Mouth", "eye"}, u"Skeleton contains:\nMultiple points with the same name (\"eye\")"},
      // Descending order of the last occurrence; three of a name count once.
      {{"a", "b", "A", "B", "a", "c"},
       {"p", "P"},
       u"Skeleton contains:\nMultiple bones with the same name (\"a\", \"B\")\n"
       u"Multiple points with the same name (\"P\")"},
  };
  // In the last case "a" last occurs at bone 4 and "B" at bone 3, so "a" is listed first; "c"
  // occurs once and is left out.
  for (const Case& c : cases) {
    Boxes.clear();
    Skeleton s = Make(c.bones, c.points);
    s.validate();
    if (!c.text) {
      EXPECT_TRUE(Boxes.empty());
      continue;
    }
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(std::u16string(Boxes[0].title()), u"Warning");
    EXPECT_EQ(std::u16string(Boxes[0].text()), c.text);
  }
}

TEST_F(SkeletonValidate, ChangesNothingAndReadsNamesWithinTheirField) {
  Skeleton s = Make({"Spine", "spine"}, {});
  // A name filling its whole field without a terminator.
  std::memset(s.bones[0].name, 'x', sizeof(s.bones[0].name));
  // The two names differ only in case, so they count as one, and exactly 32 characters must be
  // reported although no terminator ends them.
  std::memset(s.bones[1].name, 'X', sizeof(s.bones[1].name));
  s.validate();
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_EQ(std::u16string(Boxes[0].text()),
            u"Skeleton contains:\nMultiple bones with the same name (\"" + std::u16string(32, u'X') + u"\")");
  EXPECT_EQ(s.bones[0].name[0], 'x');
  EXPECT_EQ(s.bones.elms(), 2);
}
} // namespace skeleton_validate_test
