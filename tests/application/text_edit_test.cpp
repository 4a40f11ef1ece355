/*
 * Checks EditText, which applies the waiting keyboard input to a string and to a TextEdit holding
 * the caret (cur), the other end of the selection (sel, -1 for none) and the overwrite and
 * password modes. Its result tells whether the text changed, so a mere caret move gives false. The
 * helpers imitate real typing: modifiers go down, a key arrives, a frame passes, and then EditText
 * runs. Copy, cut and paste go through the clipboard, whose content carries over from one step to
 * the next.
 */
#include <gtest/gtest.h>

#include "application/text_edit.h"
#include "base/os.h"
#include "input_fixture.h"

using namespace MV;
using MVTest::InputFixture;
using MVTest::Remake;

namespace text_edit_test {
class TextEditTest : public InputFixture {
 protected:
  // One frame with the modifiers held and one function key (or character) typed.
  void Type(std::initializer_list<int> held, int vk, Char c = 0) {
    // The modifiers get a frame of their own, so they are already down when the key arrives.
    for (int k : held) Key(k, true);
    Frame();
    if (vk) Kb.pushFunc(vk);
    if (c) Kb.pushChar(c);
    Frame();
    // The release takes effect at the next Frame(), so an EditText called right after Type() still
    // finds the modifiers held.
    for (int k : held) Key(k, false);
  }
  bool Edit(Str& text, TextEdit& e, std::initializer_list<int> held, int vk, Char c = 0) {
    Type(held, vk, c);
    bool changed = EditText(text, e);
    // Takes in the release and clears the key, so the next call does not apply it a second time.
    Frame();
    return changed;
  }
  static std::string S(const Str& s) {
    std::string out;
    // Cutting each character down to a char is enough because the texts here are ASCII.
    for (int i = 0; i < s.length(); i++) out += char(s[i]);
    return out;
  }
};

TEST_F(TextEditTest, KeysMoveDeleteAndSelect) {
  Start();
  // With Shift, sel stays where the selection began and cur moves: Left from 7 gives cur 6 and sel
  // 7. Without Shift the selection collapses to its lower end for Left and its higher end for
  // Right, whichever of the two fields holds it: cur 6 and sel 2 with Right give 6.
  struct Case {
    const char*              text;
    int                      cur, sel;
    std::initializer_list<int> held;
    int                      vk;
    const char*              after;
    int                      cur_after, sel_after;
    bool                     changed;
  } cases[] = {
      {"foo bar", 7, -1, {KB_LCTRL}, KBF_BACK, "foo ", 4, -1, true},
      {"foo bar", 7, -1, {}, KBF_BACK, "foo ba", 6, -1, true},
      {"foo bar", 0, -1, {}, KBF_BACK, "foo bar", 0, -1, false},
      {"foo bar", 2, 5, {}, KBF_BACK, "foar", 2, -1, true},
      {"foo bar", 0, -1, {KB_LCTRL}, KBF_RIGHT, "foo bar", 4, -1, false},
      {"foo bar", 7, -1, {KB_LCTRL}, KBF_LEFT, "foo bar", 4, -1, false},
      {"foo bar", 4, -1, {KB_LCTRL}, KBF_LEFT, "foo bar", 0, -1, false}, // the space goes with the word
      {"foo bar", 3, -1, {}, KBF_RIGHT, "foo bar", 4, -1, false},
      {"foo bar", 7, -1, {KB_LSHIFT}, KBF_LEFT, "foo bar", 6, 7, false},
      {"foo bar", 6, 7, {}, KBF_LEFT, "foo bar", 6, -1, false}, // to the selection's start, no further
      {"foo bar", 6, 2, {}, KBF_RIGHT, "foo bar", 6, -1, false},
      {"foo bar", 3, -1, {KB_LSHIFT}, KBF_HOME, "foo bar", 0, 3, false},
      {"foo bar", 3, 1, {}, KBF_END, "foo bar", 7, -1, false},
      {"foo bar", 0, -1, {}, KBF_DEL, "oo bar", 0, -1, true},
      {"foo bar", 0, -1, {KB_LCTRL}, KBF_DEL, "bar", 0, -1, true},
      {"foo  bar", 3, -1, {KB_LCTRL}, KBF_DEL, "foo", 3, -1, true}, // spaces run on into the next word
      {"foo bar", 7, -1, {}, KBF_DEL, "foo bar", 7, -1, false},
      {"a.b", 3, -1, {KB_LCTRL}, KBF_BACK, "a.", 2, -1, true},
      {"foo", 9, 12, {}, KBF_LEFT, "foo", 3, -1, false}, // out-of-range positions are put at the length
  };
  for (const Case& c : cases) {
    Str      text(c.text);
    TextEdit e;
    e.cur = c.cur;
    e.sel = c.sel;
    bool changed = Edit(text, e, c.held, c.vk);
    EXPECT_EQ(S(text), c.after) << c.text << " " << c.vk;
    EXPECT_EQ(e.cur, c.cur_after) << c.text << " " << c.vk;
    EXPECT_EQ(e.sel, c.sel_after) << c.text << " " << c.vk;
    EXPECT_EQ(changed, c.changed) << c.text << " " << c.vk;
  }
}

TEST_F(TextEditTest, ShiftLeftTwiceSelectsTheLastTwoCharacters) {
  Start();
  Str      text(u"hello");
  TextEdit e;
  e.cur = 5;
  Edit(text, e, {KB_LSHIFT}, KBF_LEFT);
  Edit(text, e, {KB_LSHIFT}, KBF_LEFT);
  // The first step fixes sel at 5 and the second leaves it there, while cur goes from 5 to 4 to 3.
  EXPECT_EQ(e.cur, 3);
  EXPECT_EQ(e.sel, 5);
  Edit(text, e, {}, KBF_LEFT);
  EXPECT_EQ(e.cur, 3);
  EXPECT_EQ(e.sel, -1);
}

TEST_F(TextEditTest, TypingInsertsOverwritesAndReplacesTheSelection) {
  Start();
  Str      text(u"abc");
  TextEdit e;
  e.cur = 1;
  Type({}, 0, u'x');
  // x is the current key and y is still queued. One call inserts both: "a" + "xy" + "bc", with the
  // caret at 1 + 2 = 3.
  Kb.pushChar(u'y'); // waiting characters are drained too
  EXPECT_TRUE(EditText(text, e));
  EXPECT_EQ(S(text), "axybc");
  EXPECT_EQ(e.cur, 3);
  Frame();
  Edit(text, e, {}, KBF_INS); // overwrite on
  EXPECT_TRUE(e.overwrite);
  // The caret is at 3, so Z takes the place of b instead of pushing it on.
  Edit(text, e, {}, 0, u'Z');
  EXPECT_EQ(S(text), "axyZc");
  e.cur = 5;
  Edit(text, e, {}, 0, u'!'); // at the end it appends
  EXPECT_EQ(S(text), "axyZc!");
  // Overwriting is switched off so that q replaces just the selected "axy" and not the Z after it.
  e.overwrite = false;
  e.cur = 0;
  e.sel = 3;
  Edit(text, e, {}, 0, u'q');
  EXPECT_EQ(S(text), "qZc!");
  EXPECT_EQ(e.sel, -1);
  // Nothing typed: nothing happens.
  EXPECT_FALSE(EditText(text, e));
}

TEST_F(TextEditTest, LeftAltKeepsCharactersOut) {
  Start();
  Str      text(u"ab");
  TextEdit e;
  e.cur = 2;
  EXPECT_FALSE(Edit(text, e, {KB_LALT}, 0, u'c'));
  EXPECT_EQ(S(text), "ab");
  // Right Alt is AltGr on many keyboard layouts and is needed to type characters, so it must not
  // block them.
  EXPECT_TRUE(Edit(text, e, {KB_RALT}, 0, u'c'));
  EXPECT_EQ(S(text), "abc");
}

TEST_F(TextEditTest, TheClipboard) {
  Start();
  Str      text(u"foo bar");
  TextEdit e;
  e.cur = 7;
  Edit(text, e, {KB_LCTRL}, 0, u'c'); // no selection: the whole text
  EXPECT_EQ(S(ClipGet()), "foo bar");
  e.cur = 0;
  e.sel = 3;
  Edit(text, e, {KB_LCTRL}, KBF_INS);
  EXPECT_EQ(S(ClipGet()), "foo");
  e.cur = 7;
  e.sel = -1;
  // Ctrl+Ins and Shift+Ins are the older keys for copy and paste. The caret ends after the pasted
  // text: 7 + 3 = 10.
  EXPECT_TRUE(Edit(text, e, {KB_LSHIFT}, KBF_INS));
  EXPECT_EQ(S(text), "foo barfoo");
  EXPECT_EQ(e.cur, 10);
  EXPECT_TRUE(Edit(text, e, {KB_LCTRL}, 0, u'x')); // no selection: cuts everything
  EXPECT_EQ(S(text), "");
  EXPECT_EQ(S(ClipGet()), "foo barfoo");
  EXPECT_EQ(e.cur, 0);
  text = u"abcd";
  e.cur = 1;
  e.sel = 3;
  // Shift+Del cuts when there is a selection, here positions 1 and 2, and leaves the caret at 1.
  EXPECT_TRUE(Edit(text, e, {KB_LSHIFT}, KBF_DEL));
  EXPECT_EQ(S(text), "ad");
  EXPECT_EQ(S(ClipGet()), "bc");
  e.cur = 1;
  e.sel = 2;
  // The paste replaces the selected d with "bc" and puts the caret at 1 + 2 = 3.
  EXPECT_TRUE(Edit(text, e, {KB_LCTRL}, 0, u'v'));
  EXPECT_EQ(S(text), "abc");
  EXPECT_EQ(e.cur, 3);
  Edit(text, e, {KB_LCTRL}, 0, u'a');
  EXPECT_EQ(e.sel, 0);
  EXPECT_EQ(e.cur, 3);
  // Everything is still selected from Ctrl+A, so a q let through would have replaced the whole
  // text.
  EXPECT_FALSE(Edit(text, e, {KB_LCTRL}, 0, u'q')); // other Ctrl combinations type nothing
  EXPECT_EQ(S(text), "abc");
  ClipSet(Str());
  e.sel = -1;
  EXPECT_FALSE(Edit(text, e, {KB_LCTRL}, 0, u'v')); // an empty clipboard changes nothing
}

TEST_F(TextEditTest, APasswordIsNeitherCopiedNorCut) {
  Start();
  // A known clipboard content shows that neither copy nor cut touched it. Without a selection they
  // would otherwise take the whole text.
  ClipSet(Str(u"old"));
  Str      text(u"secret");
  TextEdit e;
  e.password = true;
  e.cur = 6;
  Edit(text, e, {KB_LCTRL}, 0, u'c');
  EXPECT_EQ(S(ClipGet()), "old");
  EXPECT_FALSE(Edit(text, e, {KB_LCTRL}, 0, u'x'));
  EXPECT_EQ(S(text), "secret");
  EXPECT_EQ(S(ClipGet()), "old");
  // Pasting into a password is allowed, as it reveals nothing of the text.
  EXPECT_TRUE(Edit(text, e, {KB_LCTRL}, 0, u'v'));
  EXPECT_EQ(S(text), "secretold");
}

TEST_F(TextEditTest, TheFifthMouseButtonIsBackspace) {
  Start();
  Str      text(u"abc");
  TextEdit e;
  e.cur = 3;
  // Buttons are numbered from zero, so 4 is the fifth.
  Button(4, true);
  Frame();
  EXPECT_TRUE(EditText(text, e));
  EXPECT_EQ(S(text), "ab");
  Button(4, false);
  Frame();
  EXPECT_FALSE(EditText(text, e));
}
} // namespace text_edit_test
