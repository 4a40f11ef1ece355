// The closable tool window: Escape, the browser Back key and mouse button 2
// hide it while it is the active window with its close button shown, and
// the press is eaten; otherwise the window stays and the press stays
// available.
#include <gtest/gtest.h>

#include "application/kb_codes.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "edit/shell/closable_window.h"
#include "gui/gui.h"
#include "shell_frame.h"

using namespace MV;

namespace closable_window_test {
class ClosableWindowFrame : public MVTest::ShellFrame {};

TEST_F(ClosableWindowFrame, EscapeBackAndButtonTwoCloseOnlyTheActiveWindowWithItsCloseButton) {
  enum Input { ESCAPE, BACK, BUTTON_2 };
  struct Case {
    const char* name;
    Input       input;
    bool        active, close_shown, closes;
  } cases[] = {
      {"Escape", ESCAPE, true, true, true},
      {"Back", BACK, true, true, true},
      {"mouse button 2", BUTTON_2, true, true, true},
      {"Escape, inactive", ESCAPE, false, true, false},
      {"mouse button 2, inactive", BUTTON_2, false, true, false},
      {"Escape, close button hidden", ESCAPE, true, false, false},
      {"Back, close button hidden", BACK, true, false, false},
  };
  for (const Case& c : cases) {
    Edit::ClosableWindow w;
    MV::Window other;
    w.create(Rect(-0.5f, -0.3f, -0.1f, 0.3f), u"Tool");
    other.create(Rect(0.1f, -0.3f, 0.5f, 0.3f), u"Other");
    Gui += other;
    Gui += w;
    if (c.close_shown) w.button[2].show();
    if (c.active) w.activate();
    else other.activate();
    mouseTo(Vec2(c.active ? -0.3f : 0.3f, 0)); // over the active one: a press elsewhere activates what is there
    frame();
    switch (c.input) {
      case ESCAPE: key(KB_ESC, true); break;
      case BACK: key(SCAN_NAV_BACK, true); break;
      case BUTTON_2: button(2, true); break;
    }
    frame();
    EXPECT_EQ(w.hidden(), c.closes) << c.name;
    const bool still_pushed = c.input == BUTTON_2 ? Ms.bp(2) : Kb.bp(c.input == ESCAPE ? Int(KB_ESC) : Int(SCAN_NAV_BACK));
    EXPECT_EQ(still_pushed, !c.closes) << c.name << ": eaten only when it closed the window";
    key(KB_ESC, false);
    key(SCAN_NAV_BACK, false);
    button(2, false);
    frame();
  }
}
} // namespace closable_window_test
