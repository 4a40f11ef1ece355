// The key-binding window: its rows, the wait for a key with the inputs it
// takes (in the order they are tried), and its buttons.
//
// Index: the rows · creation · waiting for a key · buttons
#include "ui/key_binding_window.h"

#include "application/input.h"
#include "application/kb_codes.h"
#include "frame/game_settings.h"
#include "frame/localization.h"
#include "frame/text_styles.h"
#include "objects/game_globals.h"
#include "ui/game_menu.h"
#include "ui/menu_windows.h"

using namespace MV;

static_assert(KeyBindingWindow::ROWS == GameSettings::BINDINGS);

// --- the rows -----------------------------------------------------------------------------------

namespace {
// MENU text of each action's label.
constexpr Int ROW_TEXTS[KeyBindingWindow::ROWS] = {35, 36, 37, 38, 39, 40, 41, 58, 42, 43, 44, 45, 46, 56, 57, 70};

// The inputs a wait takes, in the order tried; the first pushed this frame
// wins. The left mouse button counts only by a double click (a single click
// cancels the wait); every key not listed (Escape, Space, Tab, the function
// keys...) is ignored.
InputButton Kbd(Byte code) { return InputButton(INPUT_KEYBOARD, code); }
const InputButton CAPTURE_ORDER[] = {
    // letters
    Kbd(KB_Q), Kbd(KB_W), Kbd(KB_E), Kbd(KB_R), Kbd(KB_T), Kbd(KB_Y), Kbd(KB_U), Kbd(KB_I), Kbd(KB_O), Kbd(KB_P),
    Kbd(KB_A), Kbd(KB_S), Kbd(KB_D), Kbd(KB_F), Kbd(KB_G), Kbd(KB_H), Kbd(KB_J), Kbd(KB_K), Kbd(KB_L),
    Kbd(KB_Z), Kbd(KB_X), Kbd(KB_C), Kbd(KB_V), Kbd(KB_B), Kbd(KB_N), Kbd(KB_M),
    // modifiers
    Kbd(KB_LSHIFT), Kbd(KB_LCTRL), Kbd(KB_LALT), Kbd(KB_RSHIFT), Kbd(KB_RCTRL), Kbd(KB_RALT),
    // digits
    Kbd(KB_0), Kbd(KB_1), Kbd(KB_2), Kbd(KB_3), Kbd(KB_4), Kbd(KB_5), Kbd(KB_6), Kbd(KB_7), Kbd(KB_8), Kbd(KB_9),
    // arrows
    Kbd(KB_LEFT), Kbd(KB_RIGHT), Kbd(KB_DOWN), Kbd(KB_UP),
    // mouse buttons
    InputButton(INPUT_MOUSE, 0), InputButton(INPUT_MOUSE, 1), InputButton(INPUT_MOUSE, 2),
    InputButton(INPUT_MOUSE, 3), InputButton(INPUT_MOUSE, 4),
    // keypad
    Kbd(KB_NPDIV), Kbd(KB_NPMUL), Kbd(KB_NPSUB), Kbd(KB_NPADD), Kbd(KB_NPENTER), Kbd(KB_NPDEL), Kbd(KB_NP0),
    Kbd(KB_NP1), Kbd(KB_NP2), Kbd(KB_NP3), Kbd(KB_NP4), Kbd(KB_NP5), Kbd(KB_NP6), Kbd(KB_NP7), Kbd(KB_NP8),
    Kbd(KB_NP9),
};

// The input a wait takes this frame, or none (type 0).
InputButton Captured() {
  for (const InputButton& b : CAPTURE_ORDER) {
    const Bool left = b.type == INPUT_MOUSE && b.button == 0;
    if (left ? b.db() : b.pd()) return b;
  }
  return InputButton();
}
} // namespace

// --- creation -----------------------------------------------------------------------------------

void KeyBindingWindow::create() {
  del(); // the widgets of a previous build with it
  waiting = false;
  CreateMenuPanel(*this);

  const Flt W = clientSize().x;
  titleText.create(Rect(W / 2 - 0.1f, -0.225f, W / 2 + 0.1f, -0.175f), MenuText(34), &GetTextStyle(2));
  *this += titleText;
  for (Int i = 0; i < ROWS; i++) {
    const Flt      y0 = -0.275f - 0.05f * i, y1 = -0.225f - 0.05f * i;
    ControlButton& b = controlButtons[i];
    b.create(Rect(0.8f * W - 0.2f, y0, 0.8f * W + 0.2f, y1), Str()).func(OnBindingButton);
    b.mode = BUTTON_TOGGLE; // stays pushed while its action waits
    *this += b;
    labelTexts[i].create(Rect(0.2f * W - 0.1f, y0, 0.2f * W + 0.1f, y1), MenuText(ROW_TEXTS[i]));
    *this += labelTexts[i];
  }
  saveButton.create(Rect(0.2f * W, -1.16f, 0.2f * W + 0.2f, -1.08f), MenuText(32), 8).func(OnSaveBindings);
  backButton.create(Rect(0.8f * W - 0.2f, -1.16f, 0.8f * W, -1.08f), MenuText(31), 8).func(OnBackFromBindings);
  *this += saveButton;
  *this += backButton;
  refreshLabels();
}

void KeyBindingWindow::refreshLabels() {
  const GameSettings& s = GetGameSettings();
  Localization&       loc = GetLocalization();
  for (Int i = 0; i < ROWS; i++) {
    ControlButton& b = controlButtons[i];
    b.set(false, true);
    b.text = loc.keyName(s.bindings[i].name());
  }
}

// --- waiting for a key --------------------------------------------------------------------------

void KeyBindingWindow::update() {
  if (!waiting) {
    refreshLabels();
    return;
  }
  // The action is the pushed button's, taken before the capture so that a
  // key pushed in the frame right after the click goes to it too.
  for (Int i = ROWS - 1; i >= 0; i--)
    if (controlButtons[i]()) {
      selected = i;
      break;
    }
  const InputButton key = Captured();
  if (key.type != INPUT_NONE) {
    GameSettings& s = GetGameSettings();
    InputButton&  b = s.bindings[selected];
    b.type = key.type;
    b.button = key.button; // the device stays
    // The same button leaves every other action (bound to nothing).
    for (Int j = ROWS - 1; j >= 0; j--)
      if (j != selected && s.bindings[j].type == key.type && s.bindings[j].button == key.button)
        s.bindings[j] = InputButton();
    refreshLabels();
    waiting = false;
  }
  // A click anywhere ends the wait.
  if (InputButton(INPUT_MOUSE, 0).pd()) {
    refreshLabels();
    waiting = false;
  }
}

// --- buttons ------------------------------------------------------------------------------------

void OnBindingButton(Ptr) { GetGameMenu().keyBindingWindow.waiting = true; }

void OnSaveBindings(Ptr) { GetGameSettings().saveInput(InputFilePath()); }

void OnBackFromBindings(Ptr) {
  GetGameSettings().loadInput(InputFilePath()); // what was not saved is dropped
  GameMenu& m = GetGameMenu();
  m.fadeOutWindows();
  m.optionsWindow.fadeIn();
}
