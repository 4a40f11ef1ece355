#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "misc/compress.h"
#include "source_fixture.h"
#include "testing/date.h"
#include "testing/file_bytes.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace MVTest;

namespace {
using SourceUndoTest = SourceTest;

// One edit as the editing commands make it: the undo step first, then the change.
void UndoableEdit(Edit::Source& src, Int kind, const std::string& insert, Int remove = 0) {
  src.undoPush(kind);
  Edit::Line& l = src.lines[0];
  if (remove) l.remove(l.length() - remove, remove);
  else l.insert(l.length(), P(insert), TOKEN_NONE);
  src.cur.x = l.length();
  src.parse(0, 1);
}

std::string FirstLine(const Edit::Source& src) { return src.lines.elms() ? Txt(src.lines[0]) : "<none>"; }
} // namespace

TEST_F(SourceUndoTest, ConsecutiveTypingOrDeletingIsOneStep) {
  struct Step {
    Int         kind; // -1: the cursor moves (resets the kind)
    const char* insert;
    Int         remove;
  };
  struct Row {
    const char*              name;
    std::vector<Step>        steps;
    std::vector<std::string> undone; // the first line after each undo
  };
  const Row rows[] = {
      {"typing", {{1, "a", 0}, {1, "b", 0}, {1, "c", 0}}, {"xyz"}},
      {"deleting", {{2, "", 1}, {2, "", 1}}, {"xyz"}},
      {"typing then deleting", {{1, "a", 0}, {1, "b", 0}, {2, "", 1}}, {"xyzab", "xyz"}},
      {"never merged", {{0, "a", 0}, {0, "b", 0}, {0, "c", 0}}, {"xyzab", "xyza", "xyz"}},
      {"automatic edits", {{3, "(", 0}, {3, "(", 0}}, {"xyz(", "xyz"}},
      {"typing, moving, typing", {{1, "a", 0}, {-1, "", 0}, {1, "b", 0}}, {"xyza", "xyz"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Edit::Source src;
    FillSource(src, {"xyz"});
    for (const Step& s : r.steps) {
      if (s.kind < 0) src.resetUndoKind();
      else UndoableEdit(src, s.kind, s.insert, s.remove);
    }
    EXPECT_EQ(src.undo_pos, Int(r.undone.size()));
    for (const std::string& text : r.undone) {
      src.undo();
      EXPECT_EQ(FirstLine(src), text);
    }
    EXPECT_EQ(src.undo_pos, 0);
  }
}

TEST_F(SourceUndoTest, UndoAndRedoMoveThroughTheHistory) {
  Edit::Source src;
  FillSource(src, {"one"});
  src.undo(); // no history: nothing
  src.redo();
  EXPECT_EQ(FirstLine(src), "one");
  EXPECT_EQ(src.undos.elms(), 0);
  EXPECT_EQ(src.undo_kind, 0);

  UndoableEdit(src, 0, " two");
  src.cur.set(7, 0);
  src.sel.set(4, 0);
  src.redo(); // at the newest state: nothing
  EXPECT_EQ(FirstLine(src), "one two");
  UndoableEdit(src, 1, " three");
  EXPECT_EQ(src.undo_kind, 1);
  UID id = src.lines[0].id;
  src.cur.set(13, 0);
  src.sel.set(-1, -1);

  src.undo(); // the present state is stored first, so that redo returns to it
  EXPECT_EQ(src.undos.elms(), 3);
  EXPECT_EQ(FirstLine(src), "one two");
  EXPECT_EQ(src.cur.x, 7); // as it was when the step began
  EXPECT_EQ(src.sel.x, 4);
  EXPECT_EQ(src.lines[0].id, id); // lines keep their ids
  EXPECT_EQ(src.undo_kind, 0);
  src.undo();
  src.undo(); // not below the oldest
  EXPECT_EQ(FirstLine(src), "one");
  EXPECT_EQ(src.undo_pos, 0);
  src.redo();
  src.redo();
  EXPECT_EQ(FirstLine(src), "one two three");
  EXPECT_EQ(src.cur.x, 13);
  EXPECT_EQ(src.sel.x, -1);
  src.redo();
  EXPECT_EQ(FirstLine(src), "one two three");
  EXPECT_GE(host.count("setTitle"), 7u);
}

TEST_F(SourceUndoTest, TheSavedStateFollowsTheHistory) {
  TempDir dir;
  WriteFile(dir.file("s.mv"), "base");
  Edit::Source src;
  ASSERT_TRUE(src.load(P(dir.file("s.mv"))));
  UndoableEdit(src, 0, "1");
  UndoableEdit(src, 0, "2");
  EXPECT_TRUE(src.modified());
  src.undo();
  ASSERT_TRUE(src.save()); // saved at "base1"
  EXPECT_FALSE(src.modified());
  src.redo();
  EXPECT_TRUE(src.modified());
  src.undo();
  EXPECT_FALSE(src.modified()); // back at the saved state

  // Undoing past it and editing drops the saved snapshot: modified until
  // saved again, whatever undo and redo do.
  src.undo();
  EXPECT_EQ(FirstLine(src), "base");
  UndoableEdit(src, 0, "X");
  EXPECT_EQ(src.undo_saved, -1);
  EXPECT_TRUE(src.modified());
  src.undo();
  EXPECT_TRUE(src.modified());
  src.redo();
  EXPECT_TRUE(src.modified());
  ASSERT_TRUE(src.save());
  EXPECT_FALSE(src.modified());
  EXPECT_EQ(ReadFile(dir.file("s.mv")), "baseX");
}

TEST_F(SourceUndoTest, LoadingOverTextCanBeUndone) {
  TempDir dir;
  WriteFile(dir.file("l.mv"), "from disk");
  Edit::Source src;
  FillSource(src, {"typed", "text"});
  ASSERT_TRUE(src.load(P(dir.file("l.mv"))));
  EXPECT_FALSE(src.modified());
  src.undo();
  EXPECT_EQ(SourceLines(src), (std::vector<std::string>{"typed", "text"}));
  EXPECT_TRUE(src.modified());
  src.redo();
  EXPECT_EQ(SourceLines(src), std::vector<std::string>{"from disk"});
  EXPECT_FALSE(src.modified());
}

TEST_F(SourceUndoTest, ASnapshotIsTheCompressedText) {
  Edit::Source src;
  FillSource(src, {"first", "", "caf\xC3\xA9"});
  src.cur.set(2, 1);
  src.sel.set(0, 0);
  src.modify_time = Date(2020, 5, 6, 7, 8, 9);
  Edit::Source::Undo u;
  ASSERT_TRUE(u.set(src));
  EXPECT_EQ(u.cur.x, 2);
  EXPECT_EQ(u.sel.y, 0);
  EXPECT_EQ(Compare(u.modify_time, src.modify_time), 0);

  // The container holds zlib data (method 1) of: count, then id and text per line.
  u.data.pos(0);
  EXPECT_EQ(u.data.decUIntV(), 0u);
  EXPECT_EQ(u.data.getByte(), COMPRESS_ZLIB);
  File raw;
  raw.writeMem();
  u.data.pos(0);
  ASSERT_TRUE(Decompress(u.data, raw));
  File expected;
  expected.writeMem();
  expected.putInt(3);
  for (Int i = 0; i < 3; i++) {
    expected.put(src.lines[i].id.b, 16);
    expected.putStr(src.lines[i]() ? src.lines[i]() : u"");
  }
  EXPECT_EQ(Written(raw), Written(expected));

  // A copy carries the bytes; restoring it brings text, ids and cursor back.
  Edit::Source::Undo copy;
  copy = u;
  Edit::Source other;
  FillSource(other, {"something else"});
  ASSERT_TRUE(copy.restore(other));
  EXPECT_EQ(SourceLines(other), SourceLines(src));
  EXPECT_EQ(other.lines[2].id, src.lines[2].id);
  EXPECT_EQ(other.cur.x, 2);
  EXPECT_EQ(other.sel.x, 0);
  EXPECT_NE(Compare(other.modify_time, src.modify_time), 0); // the time is not taken

  // A damaged snapshot changes nothing.
  Edit::Source::Undo damaged;
  damaged.data.writeMem();
  damaged.data.putByte(0x13);
  EXPECT_FALSE(damaged.restore(other));
  EXPECT_EQ(SourceLines(other), SourceLines(src));
}
