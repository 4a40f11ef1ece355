// Message boxes: requests from any thread folded by title and text
// (ignoring case), the box the next update makes with its sizes, place and
// level, the region variant of the GUI's msgBoxStyle, "OK" closing the box
// and its request, asking again bringing a box to the front, and the
// manager's deletion taking every box.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "application/frame_hooks.h"
#include "gui/msg_box.h"
#include "base/text_compare.h"
#include "testing/gui_frame.h"
#include "testing/math_near.h"

using namespace MV;

namespace msg_box_test {
class MsgBoxes : public MVTest::GuiFrame {
 protected:
  static Desktop& desk() { return Gui.desktop()->asDesktop(); }
  // The message boxes on the active desktop, bottom first.
  static std::vector<MsgBox*> boxes() {
    std::vector<MsgBox*> r;
    for (Int i = 0; i < desk().childNum(); i++)
      if (Is(desk().child(i), GO_WINDOW)) r.push_back(static_cast<MsgBox*>(desk().child(i)));
    return r;
  }
  void TearDown() override {
    Gui.msgBoxStyle = nullptr;
    MVTest::GuiFrame::TearDown();
  }
};

bool RectNear(const Rect& a, const Rect& b) { return MVTest::Near(a.min, b.min) && MVTest::Near(a.max, b.max); }

TEST_F(MsgBoxes, RequestsFromTwoThreadsForOneMessageGiveOneBox) {
  std::thread a([] { Gui.msgBox(u"Title", u"Disk full"); });
  std::thread b([] { Gui.msgBox(u"TITLE", u"disk FULL"); });
  a.join();
  b.join();
  EXPECT_EQ(MsgRequests(), 1);
  EXPECT_TRUE(boxes().empty()); // made by the next update
  frame();
  std::vector<MsgBox*> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->level(), 65536);
  EXPECT_EQ(Gui.window(), shown[0]);
  EXPECT_TRUE(Equal(shown[0]->text.text(), u"Disk full", true) || Equal(shown[0]->text.text(), u"disk FULL", true));
  // A different text is another message.
  Gui.msgBox(u"Title", u"Disk fuller");
  frame();
  EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(MsgBoxes, AnEmptyMessageGivesTheSmallestBoxCentredWithOnlyTheButton) {
  Gui.msgBox(Str(), Str());
  frame();
  std::vector<MsgBox*> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  MsgBox& m = *shown[0];
  // 0.3 + 0.1 wide; 0.21 + 0.06 high.
  EXPECT_TRUE(RectNear(m.rect, Rect(-0.2f, -0.135f, 0.2f, 0.135f)));
  EXPECT_EQ(m.text.parent(), &m);
  EXPECT_EQ(m.ok.parent(), &m);
  EXPECT_TRUE(Equal(m.ok.text(), u"OK", true));
  // In the client area: the text's zero-width rectangle at the middle, the button at the bottom.
  EXPECT_TRUE(RectNear(m.text.rect, Rect(0.2f, -0.05f, 0.2f, -0.05f)));
  EXPECT_TRUE(RectNear(m.ok.rect, Rect(0.05f, 0.05f - 0.21f, 0.35f, 0.11f - 0.21f)));
  EXPECT_EQ(Gui.objAtPos(m.ok.screenPos() + Vec2(0.01f, -0.01f)), &m.ok);
}

TEST_F(MsgBoxes, TheBoxFitsItsLinesBreakingOnlyAtLineBreaks) {
  const TextDS& ds = Gui.textStyles[7];
  std::u16string longest(120, u'w'); // far wider than the screen
  const Str      text = Str(u"short\n") + Str(longest.c_str()) + u"\nend";
  Gui.msgBox(u"Long", text);
  frame();
  std::vector<MsgBox*> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  MsgBox&   m = *shown[0];
  const Flt w = ds.textWidth(longest.c_str()) + 0.1f, th = 3 * ds.scale.y * ds.space.y, h = th + 0.21f;
  // Wider than the screen: the window stops at the screen's width, the text keeps its line.
  EXPECT_GT(w, 2 * D.w());
  EXPECT_NEAR(m.rect.w(), 2 * D.w(), 1e-4f);
  EXPECT_NEAR(m.rect.h(), h + 0.06f, 1e-4f);
  EXPECT_TRUE(RectNear(m.text.rect, Rect(w / 2, -0.05f - th, w / 2, -0.05f)));
}

TEST_F(MsgBoxes, WithTheGuisBoxStyleTheContentsSitInARegion) {
  GuiStyle boxed;
  boxed.border_size = -0.02f;
  Gui.msgBoxStyle = &boxed;
  Gui.msgBox(u"T", Str());
  frame();
  std::vector<MsgBox*> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  MsgBox&   m = *shown[0];
  const Flt u = 0.02f + 0.05f, w = 0.4f, h = 0.21f;
  EXPECT_TRUE(RectNear(m.rect, Rect(-(w + 2 * u) / 2, -(h + 2 * u + 0.06f) / 2, (w + 2 * u) / 2, (h + 2 * u + 0.06f) / 2)));
  EXPECT_EQ(m.style, &Gui.windowStyle);
  EXPECT_EQ(m.region.parent(), &m);
  EXPECT_EQ(m.region.style, &boxed);
  EXPECT_TRUE(RectNear(m.region.rect, Rect(u, -u - h, w + u, -u)));
  EXPECT_EQ(m.text.parent(), &m.region);
  EXPECT_EQ(m.ok.parent(), &m.region);
  // A style without a negative border keeps the margin.
  boxed.border_size = 0.03f;
  Gui.msgBox(u"T2", Str());
  frame();
  shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NEAR(shown[1]->region.rect.min.x, 0.05f, 1e-6f);
}

TEST_F(MsgBoxes, OkClosesTheBoxAndItsRequestAndAskingAgainOpensANewOne) {
  Gui.msgBox(u"Note", u"Saved");
  frame();
  ASSERT_EQ(boxes().size(), 1u);
  MsgBox& m = *boxes()[0];
  mouseTo(m.ok.screenPos() + Vec2(0.05f, -0.02f));
  frame();
  click(m.ok.screenPos() + Vec2(0.05f, -0.02f));
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(MsgRequests(), 0);
  Gui.msgBox(u"Note", u"Saved");
  frame();
  EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(MsgBoxes, AskingForAShownMessageBringsItsBoxToTheFront) {
  Gui.msgBox(u"A", u"first");
  Gui.msgBox(u"B", u"second");
  frame();
  std::vector<MsgBox*> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  MsgBox* first = shown[0];
  EXPECT_TRUE(Equal(first->title(), u"A", true));
  EXPECT_EQ(Gui.window(), shown[1]);
  Gui.msgBox(u"a", u"FIRST");
  frame();
  shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], first);
  EXPECT_EQ(Gui.window(), first);
  // Closed some other way (hidden), the box and the request stay; asking shows it.
  first->hide();
  frame();
  EXPECT_EQ(MsgRequests(), 2);
  Gui.msgBox(u"A", u"first");
  frame();
  EXPECT_FALSE(first->hidden());
  EXPECT_EQ(boxes().size(), 2u);
}

TEST_F(MsgBoxes, TheManagersDeletionTakesEveryBoxWithItsRequest) {
  Gui.msgBox(u"A", u"1");
  Gui.msgBox(u"B", u"2");
  frame();
  ASSERT_EQ(boxes().size(), 2u);
  Gui.del();
  EXPECT_EQ(MsgRequests(), 0);
  Gui.createSkin();
  frame();
  EXPECT_TRUE(boxes().empty());
}

TEST_F(MsgBoxes, WithoutAnActiveDesktopTheBoxIsMadeButAttachedNowhere) {
  GuiObj* d = Gui.desktop();
  Gui._desktop = nullptr;
  Gui.msgBox(u"A", u"1");
  Gui.update();
  Gui._desktop = d;
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(MsgRequests(), 1);
  Gui.del(); // the box goes with the manager
  EXPECT_EQ(MsgRequests(), 0);
  Gui.createSkin();
}

TEST_F(MsgBoxes, AreasBelowTheGuiQueueBoxesThroughTheFramesHook) {
  ASSERT_NE(AppHooks.guiMsgBox, nullptr);
  AppHooks.guiMsgBox(u"Warning", u"Skeleton contains:");
  frame();
  std::vector<MsgBox*> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(Equal(shown[0]->title(), u"Warning", true));
}
} // namespace msg_box_test
