/*
 * Simulates a Windows input method and checks what the keyboard object Kb exposes after the window
 * procedure has handled its messages. A test first gives the harness its data, then a message
 * makes the program read it: ImeCompose delivers a composition itself, while a candidate list
 * waits until a later message has it read. Pump takes the messages, so assertions on Kb come after
 * it. The candidate tests share one state, a shown list, a hidden list and a flag that decides
 * which of the two an update fills.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "application/window_proc.h"
#include "frame_fixture.h"
#include "platform/win32/ime.h"
#include "platform/win32/system.h"

using namespace MV;
using MVTest::FrameFixture;
namespace PW = Platform::Win32;

namespace {
class ImeTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    MakeWindow();
    // With the context detached ImeCompose returns false, so the tests that assert its success
    // depend on this call.
    Kb.immAssociate(true); // text input asked for the input method
    Pump();
  }
  std::vector<std::u16string> Shown() const { return List(Kb.immCandidate()); }
  std::vector<std::u16string> Hidden() const { return List(Kb.immCandidateHidden()); }
  // Copies the texts into standard strings, so that a whole list compares in one expectation and a
  // failure prints both sides.
  static std::vector<std::u16string> List(const Memc<Str>& l) {
    std::vector<std::u16string> out;
    for (Int i = 0; i < l.elms(); i++) out.push_back(l[i]());
    return out;
  }
  // The texts are distinct (cA, cB and so on, cY for the 25th), so a page that starts one entry
  // off fails the comparison.
  static std::vector<std::u16string> Items(int n) {
    std::vector<std::u16string> out;
    for (int i = 0; i < n; i++) out.push_back(u"c" + std::u16string(1, char16_t(u'A' + i)));
    return out;
  }
  // Candidate data has to be in the harness before this call, because the notice is what makes the
  // program read it. A failed assertion in here leaves only this helper, and the calling test
  // carries on.
  void Notify(PW::WPARAM command) {
    ASSERT_TRUE(PW::Harness::ImeNotify(Window(), command));
    Pump();
  }
};

TEST_F(ImeTest, CompositionTakesTheTextTheCursorAndTheClauseAtTheCursor) {
  struct Row { const char* why; std::u16string text; int cursor; std::vector<uint32_t> clauses; int cur; VecI2 sel; };
  // The selection starts at the first clause boundary at or after the cursor and ends at the next
  // one. Cursor 3 with boundaries 0, 2, 4, 6 gives {4, 6}; cursor 5 finds only 6, which then
  // serves as both ends. Boundaries 9 and 20 lie past a text of six characters and drop out,
  // leaving 0, 4, 6. Without clauses both ends are -1.
  const Row rows[] = {
      {"clause from the cursor", u"abcdef", 2, {0, 2, 4, 6}, 2, {2, 4}},
      {"inside a clause", u"abcdef", 3, {0, 2, 4, 6}, 3, {4, 6}},
      {"last boundary", u"abcdef", 5, {0, 2, 4, 6}, 5, {6, 6}},
      {"no clauses", u"abc", 1, {}, 1, {-1, -1}},
      {"boundaries past the text are ignored", u"abcdef", 3, {0, 9, 4, 20, 6}, 3, {4, 6}},
      {"a cursor past the text stands at its end", u"abc", 40, {0, 3}, 3, {3, 3}},
      {"characters, not bytes", u"日本語です", 1, {0, 2, 5}, 1, {2, 5}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // The rows share one window with no reset between them, so each composition must replace all
    // of the last: the row without clauses would otherwise still show {6, 6}.
    ASSERT_TRUE(PW::Harness::ImeCompose(Window(), r.text, r.cursor, r.clauses));
    Pump();
    EXPECT_EQ(std::u16string(Kb.immBuffer().is() ? Kb.immBuffer()() : u""), r.text);
    EXPECT_EQ(Kb.immCursor(), r.cur);
    EXPECT_EQ(Kb.immSelection(), r.sel);
  }
}

TEST_F(ImeTest, TheResultEntersTheCharacterBufferInOrder) {
  // The composition is empty and only the result text, the last argument, carries characters. Each
  // read takes one out, and 0 reports that the buffer is empty.
  ASSERT_TRUE(PW::Harness::ImeCompose(Window(), u"", 0, {}, u"日本"));
  Pump();
  EXPECT_EQ(Kb.nextBufferedChar(), u'日');
  EXPECT_EQ(Kb.nextBufferedChar(), u'本');
  EXPECT_EQ(Kb.nextBufferedChar(), 0);
}

TEST_F(ImeTest, NothingArrivesWhileTheContextIsDetached) {
  Kb.immAssociate(false);
  EXPECT_FALSE(PW::Harness::ImeCompose(Window(), u"abc", 1, {}));
}

TEST_F(ImeTest, CandidatesShowThePageOfTheSelectionAtMostTen) {
  struct Row { const char* why; int count; PW::DWORD selection, page_start, page_size; int first, n; };
  // The first entry shown is the later of the page start and the selection rounded down to a whole
  // page: 12 / 9 * 9 = 9, while a page start of 10 wins over 9. The length is cut to ten and to
  // what the list still holds, so 25 entries from 18 on leave 7.
  const Row rows[] = {
      {"second page of nine", 25, 12, 0, 9, 9, 9},
      {"the page start when it is later", 25, 12, 10, 9, 10, 9},
      {"a page larger than ten", 25, 3, 0, 20, 0, 10},
      {"the list's end", 25, 24, 0, 9, 18, 7},
      {"a page start past the list", 5, 0, 40, 9, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    PW::Harness::ImeCandidates(Window(), PW::IME_CAND_READ, Items(r.count), r.selection, r.page_start, r.page_size);
    Notify(PW::IMN_CHANGECANDIDATE);
    std::vector<std::u16string> all = Items(r.count), expected;
    for (int i = r.first; i < r.first + r.n; i++) expected.push_back(all[size_t(i)]);
    EXPECT_EQ(Shown(), expected);
  }
}

TEST_F(ImeTest, AnEmptyCandidateOrNoPageEndsTheList) {
  std::vector<std::u16string> items = Items(6);
  // An empty text ends the list instead of being skipped, so cE and cF behind it must not appear.
  items[3] = u"";
  PW::Harness::ImeCandidates(Window(), PW::IME_CAND_READ, items, 0, 0, 9);
  Notify(PW::IMN_CHANGECANDIDATE);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"cA", u"cB", u"cC"}));
  PW::Harness::ImeCandidates(Window(), PW::IME_CAND_READ, Items(6), 0, 0, 0);
  Notify(PW::IMN_CHANGECANDIDATE);
  EXPECT_TRUE(Shown().empty());
  PW::Harness::ImeCandidates(Window(), PW::IME_CAND_READ, {}, 0, 0, 9);
  Notify(PW::IMN_CHANGECANDIDATE);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ImeTest, ACodeListWithOneCandidateGivesItsCharacter) {
  // Six header fields of four bytes and one offset entry make 28 bytes. In a code list with a
  // single candidate that entry holds the character itself, not an offset, and the page size of 0
  // does not empty the list.
  std::vector<uint8_t> bytes(28, 0);
  uint32_t header[7] = {28, PW::IME_CAND_CODE, 1, 0, 0, 0, 0x4E2D}; // the code of 中
  std::memcpy(bytes.data(), header, 28);
  PW::Harness::ImeCandidateBytes(Window(), bytes);
  Notify(PW::IMN_CHANGECANDIDATE);
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"中"}));
}

TEST_F(ImeTest, DamagedCandidateListsStopAtWhatLiesOutside) {
  // Three candidates whose second offset points past the list, and whose
  // count claims more entries than the list holds.
  std::vector<std::u16string> items = Items(3);
  PW::Harness::ImeCandidates(Window(), PW::IME_CAND_READ, items, 0, 0, 9);
  // Header 24, three offsets 12 and three texts of three 16-bit units 18 make 54 bytes, with the
  // texts at 36, 42 and 48.
  std::vector<uint8_t> bytes(24 + 3 * 4 + 3 * 3 * 2);
  uint32_t header[6] = {uint32_t(bytes.size()), PW::IME_CAND_READ, 1000, 0, 0, 9};
  std::memcpy(bytes.data(), header, 24);
  uint32_t offsets[3] = {36, 0xFFFF0000u, 42};
  std::memcpy(bytes.data() + 24, offsets, 12);
  const char16_t texts[] = u"cA\0cB\0cC";
  std::memcpy(bytes.data() + 36, texts, 18);
  PW::Harness::ImeCandidateBytes(Window(), bytes);
  Notify(PW::IMN_CHANGECANDIDATE);
  // The third offset is valid, yet nothing after the bad one is shown: reading stops there and
  // does not skip ahead.
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"cA"}));
  // A text without its terminator inside the list.
  std::vector<uint8_t> open(24 + 4 + 6);
  uint32_t open_header[7] = {uint32_t(open.size()), PW::IME_CAND_READ, 1, 0, 0, 9, 28};
  std::memcpy(open.data(), open_header, 28);
  // Six bytes leave out the literal's terminator, so the text fills bytes 28 to 33 and the list
  // ends with no zero after it.
  std::memcpy(open.data() + 28, u"xyz", 6);
  PW::Harness::ImeCandidateBytes(Window(), open);
  Notify(PW::IMN_CHANGECANDIDATE);
  EXPECT_TRUE(Shown().empty());
  // A list shorter than its header.
  PW::Harness::ImeCandidateBytes(Window(), std::vector<uint8_t>(10, 1));
  Notify(PW::IMN_CHANGECANDIDATE);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ImeTest, CloseAndOpenNoticesSwapTheShownAndHiddenLists) {
  PW::Harness::ImeCandidates(Window(), PW::IME_CAND_READ, {u"one", u"two"}, 0, 0, 9);
  Notify(PW::IMN_CHANGECANDIDATE);
  ASSERT_EQ(Shown().size(), 2u);
  Notify(PW::IMN_CLOSECANDIDATE); // flag clear: set it and swap
  EXPECT_TRUE(Kb.immCandidateWindow());
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Hidden().size(), 2u);
  // A second swap here would bring the two entries back into view.
  Notify(PW::IMN_CLOSECANDIDATE); // already set: nothing
  EXPECT_TRUE(Shown().empty());
  // With the flag set an update fills the hidden list.
  PW::Harness::ImeCandidates(Window(), PW::IME_CAND_READ, {u"three"}, 0, 0, 9);
  Notify(PW::IMN_CHANGECANDIDATE);
  EXPECT_EQ(Hidden(), (std::vector<std::u16string>{u"three"}));
  EXPECT_TRUE(Shown().empty());
  // The list that arrived while the flag was set comes into view by the swap alone, with no new
  // change notice.
  Notify(PW::IMN_OPENCANDIDATE); // flag set: clear it and swap
  EXPECT_FALSE(Kb.immCandidateWindow());
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"three"}));
  Notify(PW::IMN_OPENCANDIDATE); // already clear: nothing
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"three"}));
}

TEST_F(ImeTest, OlderSystemsUpdateTheCandidatesWithTheComposition) {
  PW::Harness::ImeCandidates(Window(), PW::IME_CAND_READ, {u"one"}, 0, 0, 9);
  ASSERT_TRUE(PW::Harness::ImeCompose(Window(), u"o", 1, {}));
  Pump();
  EXPECT_TRUE(Shown().empty()); // version 6: only the notice updates them
  // No notice is sent in this test, so the text can only come from the composition message. The
  // window stays the same, so the new version has to count from the next message on.
  PW::Harness::SetOsMajorVersion(5);
  ASSERT_TRUE(PW::Harness::ImeCompose(Window(), u"o", 1, {}));
  Pump();
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"one"}));
}

TEST_F(ImeTest, InputMethodMessagesGoOnOnlyWhenItsOwnWindowsAreKept) {
  const PW::UINT quiet[] = {PW::WM_IME_STARTCOMPOSITION, PW::WM_IME_ENDCOMPOSITION, PW::WM_IME_SELECT,
                            PW::WM_IME_KEYDOWN, PW::WM_IME_KEYUP, PW::WM_IME_REQUEST, PW::WM_IME_COMPOSITIONFULL,
                            PW::WM_IME_NOTIFY, PW::WM_IME_COMPOSITION};
  for (bool kept : {false, true}) {
    App.flag = kept ? UInt(APP_WINDOWED_FULL_SCREEN) : 0u;
    for (PW::UINT m : quiet) {
      // Cleared for each message, so that Defaulted sees only the call that follows.
      PW::Log().clear();
      EXPECT_EQ(WindowProc(Window(), m, 0, 0), 0);
      EXPECT_EQ(Defaulted(m), kept) << m;
    }
    // The request to show the input method's windows loses its show bits without the flag.
    PW::Log().clear();
    // The additional bit 0x100 shows that only the show bits are taken away: it survives in both
    // cases.
    WindowProc(Window(), PW::WM_IME_SETCONTEXT, PW::TRUE, PW::ISC_SHOWUIALL | 0x100);
    EXPECT_TRUE(Logged("ImeShowWindows", kept ? "0xc000010f" : "|0x100"));
  }
}
} // namespace
