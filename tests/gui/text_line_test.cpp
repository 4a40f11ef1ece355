// The GUI's text line: keys edit it only while it has the keyboard focus,
// the text stays within its maximum length with the cursor and selection
// inside it, and each change queues the callback that the GUI runs later.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/input_fixture.h"
#include "gui/text_line.h"

using namespace MV;
using MVTest::InputFixture;

namespace text_line_test {
std::vector<std::string> LineCalls; // the user pointers' names, in call order

void LineChanged(Ptr user) { LineCalls.push_back(static_cast<const char*>(user)); }

std::string Narrow(const Str& s) {
  std::string out;
  for (Int i = 0; i < s.length(); i++) out += char(s[i]);
  return out;
}

class TextLineTest : public InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    Gui.runFuncCalls(); // nothing left from elsewhere
    LineCalls.clear();
  }
  void TearDown() override {
    Gui.kb(nullptr);
    Gui.runFuncCalls();
    InputFixture::TearDown();
  }
  // One frame in which `c` is typed, then the line's update.
  void TypeInto(TextLine& line, Char c) {
    Kb.pushChar(c);
    Frame();
    line.update();
  }
  // The queued callbacks, run as the GUI runs them after its update.
  static std::vector<std::string> Run() {
    LineCalls.clear();
    Gui.runFuncCalls();
    return LineCalls;
  }
};

TEST_F(TextLineTest, KeysEditOnlyWhileFocusedAndEachChangeQueuesTheCallback) {
  Start();
  TextLine line, other;
  line.func(LineChanged, const_cast<char*>("line"));
  TypeInto(line, u'a'); // not focused: nothing
  EXPECT_EQ(Narrow(line()), "");
  EXPECT_TRUE(Run().empty());

  Gui.kb(&line);
  TypeInto(line, u'a');
  TypeInto(line, u'b');
  EXPECT_EQ(Narrow(line()), "ab");
  EXPECT_EQ(line.cursor(), 2);
  EXPECT_EQ(Run(), (std::vector<std::string>{"line", "line"})); // queued, not called at once
  EXPECT_TRUE(Run().empty());

  Frame(); // no key: no change, no call
  line.update();
  EXPECT_TRUE(Run().empty());

  Gui.kb(&other); // the focus moved on
  TypeInto(line, u'c');
  EXPECT_EQ(Narrow(line()), "ab");
  EXPECT_TRUE(Run().empty());
}

TEST_F(TextLineTest, TypingPastTheLimitKeepsTheLimitAndStillReportsTheChange) {
  Start();
  TextLine line;
  line.func(LineChanged, const_cast<char*>("limited"));
  line.set(u"abc", true).maxLength(3).cursor(3);
  Gui.kb(&line);
  TypeInto(line, u'd');
  EXPECT_EQ(Narrow(line()), "abc");
  EXPECT_EQ(line.cursor(), 3);
  EXPECT_EQ(line.edit.sel, -1);
  EXPECT_EQ(Run(), (std::vector<std::string>{"limited"}));
  // Typing in the middle pushes the end out.
  line.cursor(0);
  TypeInto(line, u'x');
  EXPECT_EQ(Narrow(line()), "xab");
  EXPECT_EQ(line.cursor(), 1);
}

TEST_F(TextLineTest, TheCursorAndSelectionAreClampedIntoTheText) {
  Start();
  TextLine line;
  line.set(u"abc", true);
  line.edit.cur = 10; // left beyond the text by its owner
  line.edit.sel = 7;
  Gui.kb(&line);
  Frame();
  line.update();
  EXPECT_EQ(line.edit.cur, 3);
  EXPECT_EQ(line.edit.sel, 3);
  EXPECT_EQ(line.cursor(-5).cursor(), 0);
  EXPECT_EQ(line.cursor(99).cursor(), 3);
}

TEST_F(TextLineTest, SetAndTheMaximumLength) {
  TextLine line;
  line.func(LineChanged, const_cast<char*>("set"));
  line.maxLength(4);
  struct Case {
    const char16_t* text;
    bool            quiet;
    const char*     after;
    size_t          calls;
  } cases[] = {
      {u"0123456789", false, "0123", 1}, // cut to the limit first
      {u"0123", false, "0123", 0},       // equal: nothing, not even the selection
      {u"abcd", true, "abcd", 0},        // quiet
      {u"ABCD", false, "ABCD", 1},       // case counts
      {u"", false, "", 1},
  };
  for (const Case& c : cases) {
    line.edit.sel = 1;
    line.set(c.text, c.quiet);
    EXPECT_EQ(Narrow(line()), c.after);
    EXPECT_EQ(Run().size(), c.calls) << c.after;
    EXPECT_EQ(line.edit.sel, c.calls || c.quiet ? -1 : 1) << c.after;
  }
  // A lower limit cuts the text and lowers the cursor and selection, quietly.
  line.maxLength(-1).set(u"abcd", true);
  line.edit.cur = 4;
  line.edit.sel = 3;
  line.maxLength(2);
  EXPECT_EQ(Narrow(line()), "ab");
  EXPECT_EQ(line.edit.cur, 2);
  EXPECT_EQ(line.edit.sel, 2);
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(line.maxLength(-7).maxLength(), -1);
  line.set(u"abcdef");
  EXPECT_EQ(Narrow(line()), "abcdef");
  line.cursor(6).set(u"xy", true);
  EXPECT_EQ(line.cursor(), 2); // lowered to the new end
}

TEST_F(TextLineTest, QueuedCallsRunInOrderAndCallsQueuedWhileRunningWaitForTheNextRun) {
  static int requeued = 0;
  requeued = 0;
  Gui.addFuncCall(LineChanged, const_cast<char*>("first"));
  Gui.addFuncCall(nullptr, nullptr); // nothing to call: not queued
  Gui.addFuncCall(
      [](Ptr) {
        LineCalls.push_back("again");
        if (requeued++ == 0) Gui.addFuncCall(LineChanged, const_cast<char*>("later"));
      },
      nullptr);
  EXPECT_EQ(Run(), (std::vector<std::string>{"first", "again"}));
  EXPECT_EQ(Run(), (std::vector<std::string>{"later"}));
  EXPECT_TRUE(Run().empty());
}
} // namespace text_line_test
