// The keyboard (global Kb): one state byte per key (bits 1 held, 2 pushed,
// 4 released, 8 double-clicked this frame) read from the DirectInput
// keyboard once per frame; typed characters and function keys (virtual-key
// codes), which the window procedure pushes into two rings of 256 until the
// frame takes one of each into c and f; the modifiers; key names and the
// character table of three layouts; the caret's blink; the input method's
// composition and candidate lists; and the window's input context.
#pragma once
#include "application/kb_codes.h"
#include "base/memc.h"
#include "base/str.h"
#include "math/vec_int.h"

namespace MV {
struct Keyboard {
  Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // --- this frame ---------------------------------------------------------------------
  Bool b(Int k) const { return UInt(k) < 256 && (_button[k] & 1); }  // held
  Bool bp(Int k) const { return UInt(k) < 256 && (_button[k] & 2); } // pushed this frame
  Bool br(Int k) const { return UInt(k) < 256 && (_button[k] & 4); } // released this frame
  Bool bd(Int k) const { return UInt(k) < 256 && (_button[k] & 8); } // double-clicked this frame
  Byte state(Int k) const { return UInt(k) < 256 ? _button[k] : 0; }
  Bool ctrl() const { return _ctrl; } // left or right, held or pushed this frame
  Bool shift() const { return _shift; }
  Bool alt() const { return _alt; }
  Bool win() const { return _win; }
  Bool caretHidden() const { return _caretHidden; }
  Flt  caretBlinkTime = 0.2f; // seconds
  Char c() const { return _c; }             // the character typed this frame, 0 for none
  Bool c(Char ch) const { return _c == ch; } // exactly, letter case included
  Bool c(Char8 ch) const;
  Int  f() const { return _f; }             // the function key pressed this frame, 0 for none
  Bool f(Int vk) const { return _f == vk; }
  Char nextBufferedChar(); // the next waiting character into c (0 when none)
  Int  nextBufferedFunc(); // the next waiting function key into f (0 when none)

  // Clears the event bits of every key (or of one) and sets c and f to 0.
  void eat();
  void eat(Int k);

  // --- names and layouts ----------------------------------------------------------------
  KB_LAYOUT layout() const { return KB_LAYOUT(_layout); }
  Keyboard& layout(Int l); // above 1 is AZERTY; names and characters follow
  Str  buttonName(Int k) const; // empty for keys without a name
  Str  funcName(Int vk) const;
  Char keyChar(Int k) const { return UInt(k) < 256 ? _keyChar[k] : 0; } // without modifiers, in the layout

  // --- settings ---------------------------------------------------------------------------
  Bool swappedCtrlCmd() const { return _swappedCtrlCmd; } // stored only
  Keyboard& swappedCtrlCmd(Bool on) { _swappedCtrlCmd = on; return *this; }
  // The Windows key on or off (APP_DISABLE_WIN_KEY), through the device's cooperative level.
  Keyboard& exclusive(Bool on);
  Bool immNative() const; // whether the input method is open
  Keyboard& immNative(Bool on);

  // --- for the frame ------------------------------------------------------------------
  Bool create(Ptr direct_input, Ptr hwnd); // the DirectInput device; false when any step fails
  void update();  // the device's events and state, the modifiers, the caret, Alt+F4 and Alt+Enter, c and f
  void clear();   // end of frame: c and f become 0, every key keeps bit 1
  void acquire(); // follows the application's activity
  void del();

  // --- for the window procedure -------------------------------------------------------
  // Ignores characters below 32 and characters arriving while 255 wait.
  void pushChar(Char ch);
  // Ignores values of 0 or less (and above 255) and keys arriving while 255 wait.
  void pushFunc(Int vk);
  // The Control key's release clears both forced Control flags.
  void ctrlReleased() { _forceCtrl[0] = _forceCtrl[1] = false; }
  Bool forcedCtrl(Int right) const { return _forceCtrl[right != 0]; }
  void forceCtrl(Int right, Bool on) { _forceCtrl[right != 0] = on; }
  // The low byte of the keyboard layout, kept to recognise Korean (0x12).
  void layoutLanguage(Byte lang) { _layoutLang = lang; }
  Int  hiddenStep() const { return _hidden; } // the hidden sequence's progress
  Byte layoutLanguage() const { return _layoutLang; }

  // --- input method ---------------------------------------------------------------------
  const Str&       immBuffer() const { return _immBuffer; }
  Int              immCursor() const { return _immCursor; }
  const VecI2&     immSelection() const { return _immSelection; }
  const Memc<Str>& immCandidate() const { return _candidates[_shown]; } // the list shown
  const Memc<Str>& immCandidateHidden() const { return _candidates[!_shown]; }
  Bool             immCandidateWindow() const { return _candidateWindow; }
  // From the composition message.
  void immComposition(const Str& buffer, Int cursor, const VecI2& selection);
  // The list a candidate update fills: the shown one while the candidate
  // window flag is clear, else the hidden one.
  Memc<Str>& immCandidateTarget() { return _candidates[_candidateWindow ? !_shown : _shown]; }
  // Notice 4 (close) sets a clear flag, notice 5 (open) clears a set one;
  // either change swaps the shown and hidden lists.
  void immCandidateNotice(Bool close);

  // The window's input context: taken when the window is created, released
  // before it is destroyed; attached or detached only when that changes.
  void immContextTake(Ptr hwnd);
  void immContextRelease(Ptr hwnd);
  void immAssociate(Bool on);
  Bool immAssociated() const { return _immAssociated; }
  Ptr  immContext() const { return _immContext; }

 private:
  Bool      _ctrl = false, _shift = false, _alt = false, _win = false, _caretHidden = false, _swappedCtrlCmd = false;
  Bool      _immAssociated = true, _forceCtrl[2] = {false, false}, _candidateWindow = false;
  Char      _c = 0;
  Char      _chars[256] = {};
  Byte      _charStart = 0, _charCount = 0;
  Byte      _funcs[256] = {};
  Byte      _funcStart = 0, _funcCount = 0;
  Int       _f = 0;
  Byte      _layoutLang = 0, _layout = 255;
  Char      _keyChar[256] = {};
  Byte      _button[256] = {};
  Int       _last = -1, _previous = -1, _hidden = 0;
  Flt       _previousTime = 0, _blink = 0;
  CChar*    _buttonNames[256] = {};
  CChar*    _funcNames[256] = {};
  Ptr       _device = null; // IDirectInputDevice8W
  Str       _immBuffer;
  Int       _immCursor = 0;
  VecI2     _immSelection{-1, -1};
  Memc<Str> _candidates[2];
  Byte      _shown = 0;
  Ptr       _immContext = null, _immWindow = null;

  void press(Int k);
  void hiddenSequence(Int k);
};

extern Keyboard Kb;
} // namespace MV
