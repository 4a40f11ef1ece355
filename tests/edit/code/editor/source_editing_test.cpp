// Editing a source in the running editor through the keyboard: the typing
// aids, Enter and Tab, deleting, the clipboard, the cursor moves with
// Shift-select, read-only sources, and the undo steps each edit makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/os.h"
#include "source_frame.h"

namespace source_editing_test {
using namespace MV;
using namespace MV::Edit;
using namespace MVTest;

// Adds nothing to SourceFrame; it gives these tests a suite name of their own.
class SourceEditing : public SourceFrame {};

// Start text and cursor, a key script, then the lines (joined by '|') and
// the cursor; the simple column runs the script in "Simple Edit Mode".
struct Script {
  const char*              what;
  std::vector<std::string> start;
  // Column first, then row, both from 0. The column may lie past the line's end.
  VecI2                    cursor;
  const char*              keys;
  // A '|' at the end stands for an empty last line, and "||" for an empty line in between.
  const char*              lines;
  VecI2                    end;
  bool                     simple = false;
};

TEST_F(SourceEditing, TypingAidsEnterAndTab) {
  // Tab stops are 3 columns apart: Tab at column 4 goes to 6, Shift+Tab at 5 goes back to 3. For
  // ';' in "f(g(x))" the cursor at 5 passes both closers to 7, and the typed character leaves it
  // at 8.
  const Script rows[] = {
      {"'(' closes at the line's end, ')' steps over it", {"f"}, {1, 0}, "(", "f()", {2, 0}},
      {"then ')' steps over the closer", {"f"}, {1, 0}, "()", "f()", {3, 0}},
      {"no ')' before another character", {"x"}, {0, 0}, "(", "(x", {1, 0}},
      {"'{' wraps the statement after ')'", {"if(a)b();"}, {5, 0}, "{", "if(a){b();}", {6, 0}},
      {"the wrap goes past \"else\"", {"if(a)b(); else c();"}, {5, 0}, "{", "if(a){b(); else c();}", {6, 0}},
      {"\", \" after a comma", {""}, {0, 0}, "a,b", "a, b", {4, 0}},
      {"\"; \" after a semicolon", {""}, {0, 0}, "a;b", "a; b", {4, 0}},
      {"\" // \" around a comment start", {""}, {0, 0}, "x//y", "x // y", {6, 0}},
      {"quotes close and are typed over", {""}, {0, 0}, "\"a\"", "\"a\"", {3, 0}},
      {"'[' closes", {"a"}, {1, 0}, "[", "a[]", {2, 0}},
      {"';' moves past the closers of the call", {"f(g(x))"}, {5, 0}, ";", "f(g(x));", {8, 0}},
      {"';' stays inside a for, a space after it", {"for(i=0)"}, {7, 0}, ";", "for(i=0; )", {8, 0}},
      {"\"public:\" unindents and opens a line", {"class A", "{", "   public"}, {9, 2}, ":",
       "class A|{|public:|   ", {3, 3}},
      {"a lone '{' opens a block", {"   "}, {3, 0}, "{", "   {|      |   }|", {6, 1}},
      {"'}' goes back to its brace's column", {"{", "      "}, {6, 1}, "}", "{|}", {1, 1}},
      {"Backspace after '(' takes the ')' too", {"f"}, {1, 0}, "(<BS>", "f", {1, 0}},
      {"Enter keeps the indentation", {"   ab"}, {4, 0}, "<Enter>", "   a|   b", {3, 1}},
      {"Enter at a brace with text before it", {"if(a){b();}"}, {6, 0}, "<Enter>", "if(a)|{|   b();|}", {3, 2}},
      {"Ctrl+Shift+Enter inserts a separator", {"x"}, {0, 0}, "<C-S-Enter>",
       "/******************************************************************************/|x", {0, 1}},
      {"Tab to the next stop", {"abcd"}, {4, 0}, "<Tab>", "abcd  ", {6, 0}},
      {"Shift+Tab back to the previous stop", {"     x"}, {5, 0}, "<S-Tab>", "   x", {3, 0}},
      {"Tab indents the selected lines", {"a", "", "b"}, {1, 2}, "<S-Up><S-Up><S-Home><Tab>", "   a||   b", {0, 0}},
      {"simple mode: no aids", {"f"}, {1, 0}, "(,", "f(,", {3, 0}, true},
      {"simple mode: Enter splits at a brace", {"a{b"}, {2, 0}, "<Enter>", "a{|b", {0, 1}, true},
  };
  for (const Script& r : rows) {
    SCOPED_TRACE(r.what);
    // Set for every row, so that a row never runs in the mode of the one before it.
    CE.options.simple_edit = r.simple;
    Source& s = show(r.start, r.cursor);
    run(r.keys);
    EXPECT_EQ(Text(s), r.lines);
    // The coordinates are compared one by one, so a failure tells whether the column or the row is
    // wrong.
    EXPECT_EQ(s.cur.x, r.end.x);
    EXPECT_EQ(s.cur.y, r.end.y);
    // Each row starts from a fresh source, with no text, selection or undo steps of the previous
    // one.
    CE.closeCurrent();
  }
}

TEST_F(SourceEditing, DeletingAndTheClipboard) {
  // Delete at column 4 of "ab" first pads the line with two spaces, then joins "cd". Shift+Down
  // from column 1 selects "bc", the line break and "d", so deleting leaves "a" and "ef". With
  // nothing selected, Ctrl+Ins copies the whole line, and pasting at column 1 still inserts it
  // above "two" and keeps the column.
  const Script rows[] = {
      {"Delete joins the next line, padded", {"ab", "cd"}, {4, 0}, "<Del>", "ab  cd", {4, 0}},
      {"Backspace at column 0 joins the line above", {"ab", "cd"}, {0, 1}, "<BS>", "abcd", {2, 0}},
      {"Ctrl+Backspace deletes the word", {"int value"}, {9, 0}, "<C-BS>", "int ", {4, 0}},
      {"Ctrl+Delete deletes the word and its spaces", {"int value"}, {0, 0}, "<C-Del>", "value", {0, 0}},
      {"Shift+Delete cuts the line", {"a", "b"}, {0, 0}, "<S-Del>", "b", {0, 0}},
      {"a copied line pastes as a whole line", {"one", "two"}, {1, 0}, "<C-Ins><Down><S-Ins>", "one|one|two",
       {1, 2}},
      {"a selection across lines is deleted", {"abc", "def"}, {1, 0}, "<S-Down><Del>", "aef", {1, 0}},
  };
  for (const Script& r : rows) {
    SCOPED_TRACE(r.what);
    Source& s = show(r.start, r.cursor);
    run(r.keys);
    EXPECT_EQ(Text(s), r.lines);
    EXPECT_EQ(s.cur.x, r.end.x);
    EXPECT_EQ(s.cur.y, r.end.y);
    CE.closeCurrent();
  }
}

TEST_F(SourceEditing, PastedTextLosesTabsCarriageReturnsAndControlCharacters) {
  Source& s = show({"ab"}, VecI2(1, 0));
  // The tab becomes three spaces, not a move to the next stop, which would be one space after
  // "ax". The carriage return and the character 1 vanish, and the line feed splits the line, so
  // "zw" lands before the old "b" and the cursor at column 2.
  ClipSet(Str(u"x\ty\r\nz") + Char(1) + u"w");
  // This flag is global and outlives a source. It is cleared so that a line copied earlier does
  // not make this text paste as a whole line.
  CopiedLine = false;
  vkey(KBF_INS, SHIFT);
  EXPECT_EQ(Text(s), "ax   y|zwb");
  EXPECT_EQ(s.cur, VecI2(2, 1));
}

TEST_F(SourceEditing, ReadOnlySourcesMoveAndCopyButNeverChange) {
  Source& s = show({"abc"}, VecI2(1, 0));
  s.read_only = true;
  run("x<Enter><Tab><BS><Del><S-Del><S-Ins>");
  EXPECT_EQ(Text(s), "abc");
  // Starts from column 1, so ending at 2 with "b" copied also shows that the refused keys above
  // did not move the cursor.
  run("<S-Right><C-Ins>");
  EXPECT_EQ(s.cur, VecI2(2, 0));
  EXPECT_EQ(Txt(ClipGet()), "b");
}

TEST_F(SourceEditing, CursorMovesSelectWithShift) {
  // Columns in the first line: "value" is 4 to 8, '=' is 10, "10" is 12 and 13, ';' is 14, and the
  // line ends at 15.
  Source& s = show({"int value = 10;", "   next"}, VecI2(15, 0));
  run("<C-Left>");
  EXPECT_EQ(s.cur, VecI2(14, 0)) << "the ';' operator alone";
  run("<C-Left>");
  EXPECT_EQ(s.cur, VecI2(12, 0)) << "the number";
  // Two presses: from 12 to the '=' at 10, then to the name at 4.
  run("<C-Left><C-Left>");
  EXPECT_EQ(s.cur, VecI2(4, 0)) << "over the '=' operator to the name";
  run("<S-C-Right>");
  EXPECT_EQ(s.cur, VecI2(10, 0)) << "the word and the spaces after it";
  EXPECT_EQ(s.sel, VecI2(4, 0));
  // Without Shift, Left does not step one column from 10 to 9; it collapses the selection to where
  // it began.
  run("<Left>");
  EXPECT_EQ(s.cur, VecI2(4, 0)) << "to the anchor, the selection dropped";
  EXPECT_FALSE(s.hasSelection());
  run("<Down><Home>");
  EXPECT_EQ(s.cur, VecI2(3, 1)) << "home at the text start";
  run("<Home>");
  EXPECT_EQ(s.cur, VecI2(0, 1)) << "then at column 0";
  // Ctrl+PgUp goes to the start of the text, and Ctrl+PgDn to its end, column 7 of the last line.
  run("<C-PgUp>");
  EXPECT_EQ(s.cur, VecI2(0, 0));
  run("<C-PgDn>");
  EXPECT_EQ(s.cur, VecI2(7, 1));
}

TEST_F(SourceEditing, UndoStepsFollowTheKinds) {
  struct Row {
    const char* what;
    const char* keys;
    // The undo calls needed to get back to the starting text. For "ab(" they are one for the
    // letters and one for the bracket, whose automatic ')' goes with it.
    int         steps;
  } rows[] = {
      {"typing is one step", "abc", 1},
      {"a '(' starts its own step", "ab(", 2},
      {"Enter is a step of its own", "a<Enter>b", 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Source& s = show({"x"}, VecI2(1, 0));
    run(r.keys);
    int steps = 0;
    // The limit of 10 turns an undo that no longer changes the text into a failed count instead of
    // an endless loop.
    while (Text(s) != "x" && steps < 10) {
      s.undo();
      steps++;
    }
    EXPECT_EQ(steps, r.steps);
    CE.closeCurrent();
  }
}
} // namespace source_editing_test
