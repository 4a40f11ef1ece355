// The save-changes dialog: a table of elements (saving, failing, without a
// save function) against "Yes", "No", "Cancel" and Escape: the completion's
// argument, the calls made and the dialog's visibility.
#include <gtest/gtest.h>

#include "application/kb_codes.h"
#include "edit/shell/save_changes.h"
#include "recording_hooks.h"
#include "testing/editor_frame.h"

using namespace MV;

namespace save_changes_test {
// Opens the dialog with small lists of elements, answers it as a user would, and reads the result
// from these two variables and the recorded save and close calls. The dialog reports through Done,
// which counts its calls and keeps the last argument. Answers act during later frames, so each
// check follows a few frames.
int  Completions = 0;
Bool Completed = false;
void Done(Bool all, Ptr user) {
  Completions++;
  Completed = all;
  // The 7 is only a marker that is never dereferenced; it shows that the user pointer given to
  // set() comes back unchanged.
  EXPECT_EQ(user, reinterpret_cast<Ptr>(7));
}

Bool SaveOk(Edit::SaveChangesElm& e) { MVTest::Note("save", e.name); return true; }
Bool SaveFails(Edit::SaveChangesElm& e) { MVTest::Note("save-fails", e.name); return false; }
void Close(Edit::SaveChangesElm& e) { MVTest::Note("close", e.name); }

class SaveChangesFrame : public MVTest::EditorFrame {
 protected:
  // Makes one element per letter and uses the letter as its name, so "fs" gives a failing "f"
  // followed by a saving "s".
  Memc<Edit::SaveChangesElm> elms(const char* kinds) {
    Memc<Edit::SaveChangesElm> list;
    for (const char* k = kinds; *k; k++) {
      Edit::SaveChangesElm& e = list.New();
      e.name = Str(Char(*k));
      e.displayName = Str(u"Element ") + e.name;
      // Any letter other than f and n saves successfully.
      e.save = *k == 'f' ? SaveFails : *k == 'n' ? nullptr : SaveOk;
      e.close = Close;
    }
    return list;
  }
};

TEST_F(SaveChangesFrame, YesNoCancelAndEscape) {
  enum Answer { YES, NO, CANCEL, ESCAPE };
  struct Case {
    const char* kinds; // s saves, f fails, n has no save function
    Answer      answer;
    int         completions;
    bool        all;
    // With "Yes", a failed save leaves its element unclosed and makes the result false, but the
    // following elements are still saved. An element without a save function is just closed and
    // does not spoil the result. "No" closes all without saving and reports true.
    std::vector<std::string> calls;
  } cases[] = {
      {"sn", YES, 1, true, {"save s", "close s", "close n"}},
      {"fs", YES, 1, false, {"save-fails f", "save s", "close s"}},
      {"fs", NO, 1, true, {"close f", "close s"}},
      {"sf", CANCEL, 0, false, {}},
      {"sf", ESCAPE, 0, false, {}},
  };
  Edit::SaveChanges& d = Edit::SaveChangesDialog;
  EXPECT_EQ(d.level(), 202);
  for (const Case& c : cases) {
    Completions = 0;
    MVTest::Calls().clear();
    d.set(elms(c.kinds), Done, reinterpret_cast<Ptr>(7));
    frame();
    ASSERT_FALSE(d.hidden()) << c.kinds;
    EXPECT_EQ(d.list.elms(), Int(strlen(c.kinds)));
    switch (c.answer) {
      case YES: d.yes.push(); break;
      case NO: d.no.push(); break;
      case CANCEL: d.cancel.push(); break;
      case ESCAPE: tap(KB_ESC); break;
    }
    frames(2);
    EXPECT_TRUE(d.hidden()) << c.kinds;
    EXPECT_EQ(Completions, c.completions) << c.kinds;
    // Completed is not reset between cases, so without a completion it still holds an earlier
    // case's value and is not compared.
    if (c.completions) {
      EXPECT_EQ(Completed, c.all) << c.kinds;
    }
    EXPECT_EQ(MVTest::Calls(), c.calls) << c.kinds;
  }
}

TEST_F(SaveChangesFrame, AnEmptyListHidesTheDialogAndCallsNothing) {
  Edit::SaveChanges& d = Edit::SaveChangesDialog;
  d.set(elms("s"), Done, reinterpret_cast<Ptr>(7));
  ASSERT_FALSE(d.hidden());
  Completions = 0;
  // Replaces the list of a dialog that is already open. Done is not called for an empty list, so a
  // caller cannot rely on it to continue.
  d.set(Memc<Edit::SaveChangesElm>(), Done, reinterpret_cast<Ptr>(7));
  frames(2);
  EXPECT_TRUE(d.hidden());
  EXPECT_EQ(Completions, 0);
}
} // namespace save_changes_test
