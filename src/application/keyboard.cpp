#include "application/keyboard.h"

#include "base/global_order.h"
#include "platform/win32/ime.h"

namespace MV {
namespace PW = Platform::Win32;

MV_GLOBAL_ORDER(GlobalOrder::KEYBOARD) Keyboard Kb;

Keyboard::Keyboard() {}

Char Keyboard::nextBufferedChar() {
  if (!_charCount) return _c = 0;
  _c = _chars[_charStart++]; // Byte index: the ring wraps by itself
  _charCount--;
  return _c;
}

Int Keyboard::nextBufferedFunc() {
  if (!_funcCount) return _f = 0;
  _f = _funcs[_funcStart++];
  _funcCount--;
  return _f;
}

void Keyboard::update() {
  nextBufferedFunc();
  nextBufferedChar();
}

void Keyboard::clear() { _c = 0, _f = 0; }

void Keyboard::pushChar(Char ch) {
  if (ch < 32 || _charCount >= 255) return;
  _chars[Byte(_charStart + _charCount)] = ch;
  _charCount++;
}

void Keyboard::pushFunc(Int vk) {
  if (vk <= 0 || vk > 255 || _funcCount >= 255) return;
  _funcs[Byte(_funcStart + _funcCount)] = Byte(vk);
  _funcCount++;
}

void Keyboard::immComposition(const Str& buffer, Int cursor, const VecI2& selection) {
  _immBuffer = buffer;
  _immCursor = cursor;
  _immSelection = selection;
}

void Keyboard::immCandidateNotice(Bool close) {
  if (close == _candidateWindow) return;
  _candidateWindow = close;
  _shown = !_shown;
}

void Keyboard::immContextTake(Ptr hwnd) {
  _immWindow = hwnd;
  _immContext = PW::ImmGetContext(static_cast<PW::HWND>(hwnd));
  _immAssociated = true; // a new window starts with its context attached
}

void Keyboard::immContextRelease(Ptr hwnd) {
  if (!_immContext) return;
  PW::ImmReleaseContext(static_cast<PW::HWND>(hwnd), static_cast<PW::HIMC>(_immContext));
  _immContext = null;
  _immWindow = null;
}

void Keyboard::immAssociate(Bool on) {
  if (on == _immAssociated || !_immWindow) return;
  PW::ImmAssociateContext(static_cast<PW::HWND>(_immWindow), on ? static_cast<PW::HIMC>(_immContext) : null);
  _immAssociated = on;
}
} // namespace MV
