// The keyboard (global Kb) as far as the window procedure and the frame feed
// and clear it: typed characters and function keys (virtual-key codes) wait
// in two rings of 256 until the frame takes one of each into c and f; the
// input method's composition and candidate lists; and the window's input
// context. Key states, key names, layouts and shortcuts arrive with the
// keyboard device.
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "math/vec_int.h"

namespace MV {
struct Keyboard {
  Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // --- this frame ---------------------------------------------------------------------
  Char c() const { return _c; }             // the character typed this frame, 0 for none
  Bool c(Char ch) const { return _c == ch; } // exactly, letter case included
  Int  f() const { return _f; }             // the function key pressed this frame, 0 for none
  Bool f(Int vk) const { return _f == vk; }
  Char nextBufferedChar(); // the next waiting character into c (0 when none)
  Int  nextBufferedFunc(); // the next waiting function key into f (0 when none)

  // --- for the frame ------------------------------------------------------------------
  void update(); // f and c take the next waiting function key and character
  void clear();  // end of frame: c and f become 0
  void acquire() {} // the device's acquisition arrives with it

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
  Bool      _immAssociated = true, _forceCtrl[2] = {false, false}, _candidateWindow = false;
  Char      _c = 0;
  Char      _chars[256] = {};
  Byte      _charStart = 0, _charCount = 0;
  Byte      _funcs[256] = {};
  Byte      _funcStart = 0, _funcCount = 0;
  Int       _f = 0;
  Byte      _layoutLang = 0;
  Str       _immBuffer;
  Int       _immCursor = 0;
  VecI2     _immSelection{-1, -1};
  Memc<Str> _candidates[2];
  Byte      _shown = 0;
  Ptr       _immContext = null, _immWindow = null;
};

extern Keyboard Kb;
} // namespace MV
