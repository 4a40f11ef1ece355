// Section index: names and layouts; construction; the device and the frame;
// presses and the hidden sequence; buffers; the input method.
#include "application/keyboard.h"

#include <iterator>

#include "application/frame_hooks.h"
#include "application/input.h"
#include "application/mouse.h"
#include "application/dinput_device.h"
#include "base/app.h"
#include "base/char.h"
#include "base/exit.h"
#include "base/global_order.h"
#include "base/time.h"
#include "graphics/display.h"
#include "platform/win32/ime.h"
#include "platform/win32/win32_input.h"

namespace MV {
namespace PW = Platform::Win32;

MV_GLOBAL_ORDER(GlobalOrder::KEYBOARD) Keyboard Kb;

// --- names and layouts -------------------------------------------------------------------------
namespace {
struct KeyName {
  Byte   code;
  CChar* name;
  Char   c; // the key's character without modifiers; 0 for none
};
const KeyName QwertyNames[] = {
    {1, u"Escape", 0}, {14, u"Backspace", 0}, {15, u"Tab", 0}, {28, u"Enter", 0}, {57, u"Space", u' '},
    {2, u"1", u'1'}, {3, u"2", u'2'}, {4, u"3", u'3'}, {5, u"4", u'4'}, {6, u"5", u'5'}, {7, u"6", u'6'},
    {8, u"7", u'7'}, {9, u"8", u'8'}, {10, u"9", u'9'}, {11, u"0", u'0'}, {12, u"-", u'-'}, {13, u"=", u'='},
    {16, u"Q", u'q'}, {17, u"W", u'w'}, {18, u"E", u'e'}, {19, u"R", u'r'}, {20, u"T", u't'}, {21, u"Y", u'y'},
    {22, u"U", u'u'}, {23, u"I", u'i'}, {24, u"O", u'o'}, {25, u"P", u'p'}, {26, u"[", u'['}, {27, u"]", u']'},
    {30, u"A", u'a'}, {31, u"S", u's'}, {32, u"D", u'd'}, {33, u"F", u'f'}, {34, u"G", u'g'}, {35, u"H", u'h'},
    {36, u"J", u'j'}, {37, u"K", u'k'}, {38, u"L", u'l'}, {39, u";", u';'}, {40, u"'", u'\''},
    {41, u"Tilde", u'`'}, {43, u"\\", u'\\'}, {44, u"Z", u'z'}, {45, u"X", u'x'}, {46, u"C", u'c'},
    {47, u"V", u'v'}, {48, u"B", u'b'}, {49, u"N", u'n'}, {50, u"M", u'm'}, {51, u",", u','}, {52, u".", u'.'},
    {53, u"/", u'/'}, {29, u"LeftControl", 0}, {157, u"RightControl", 0}, {42, u"LeftShift", 0},
    {54, u"RightShift", 0}, {56, u"LeftAlt", 0}, {184, u"RightAlt", 0}, {219, u"LeftWin", 0},
    {220, u"RightWin", 0}, {221, u"Menu", 0}, {59, u"F1", 0}, {60, u"F2", 0}, {61, u"F3", 0}, {62, u"F4", 0},
    {63, u"F5", 0}, {64, u"F6", 0}, {65, u"F7", 0}, {66, u"F8", 0}, {67, u"F9", 0}, {68, u"F10", 0},
    {87, u"F11", 0}, {88, u"F12", 0}, {71, u"NumPad7", 0}, {72, u"NumPad8", 0}, {73, u"NumPad9", 0},
    {75, u"NumPad4", 0}, {76, u"NumPad5", 0}, {77, u"NumPad6", 0}, {79, u"NumPad1", 0}, {80, u"NumPad2", 0},
    {81, u"NumPad3", 0}, {82, u"NumPad0", 0}, {55, u"NumPad*", u'*'}, {74, u"NumPad-", u'-'},
    {78, u"NumPad+", u'+'}, {181, u"NumPad/", u'/'}, {83, u"NumPadDel", 0}, {156, u"NumPadEnter", 0},
    {58, u"CapsLock", 0}, {69, u"NumLock", 0}, {70, u"ScrollLock", 0}, {183, u"PrintScreen", 0},
    {199, u"Home", 0}, {200, u"Up", 0}, {201, u"PageUp", 0}, {203, u"Left", 0}, {205, u"Right", 0},
    {207, u"End", 0}, {208, u"Down", 0}, {209, u"PageDown", 0}, {210, u"Insert", 0}, {211, u"Delete", 0},
    {144, u"MediaPrevious", 0}, {153, u"MediaNext", 0}, {160, u"VolumeMute", 0}, {162, u"MediaPlay", 0},
    {164, u"MediaStop", 0}, {174, u"VolumeDown", 0}, {176, u"VolumeUp", 0}, {229, u"Find", 0},
    {233, u"NavigateForward", 0}, {234, u"NavigateBackward", 0},
};
// Only the keys that differ, laid over the QWERTY table: scan code 21, "Y" there, becomes "Z"
// here.
const KeyName QwertzNames[] = {
    {21, u"Z", u'z'}, {44, u"Y", u'y'}, {12, u"\u00DF", u'\u00DF'}, {26, u"\u00DC", u'\u00FC'}, {27, u"+", u'+'},
    {39, u"\u00D6", u'\u00F6'}, {40, u"\u00C4", u'\u00E4'}, {41, u"^", u'^'}, {43, u"#", u'#'}, {53, u"-", u'-'},
    {86, u"<", u'<'},
};
const KeyName AzertyNames[] = {
    {16, u"A", u'a'}, {30, u"Q", u'q'}, {17, u"Z", u'z'}, {44, u"W", u'w'}, {2, u"&", u'&'},
    {3, u"\u00C9", u'\u00E9'}, {4, u"\"", u'"'}, {5, u"'", u'\''}, {6, u"(", u'('}, {7, u"-", u'-'},
    {8, u"\u00C8", u'\u00E8'}, {9, u"_", u'_'}, {10, u"\u00C7", u'\u00E7'}, {11, u"\u00C0", u'\u00E0'},
    {12, u")", u')'}, {13, u"=", u'='}, {26, u"^", u'^'}, {27, u"$", u'$'}, {39, u"M", u'm'},
    {40, u"\u00D9", u'\u00F9'}, {43, u"*", u'*'}, {50, u",", u','}, {51, u";", u';'}, {52, u":", u':'},
    {53, u"!", u'!'}, {86, u"<", u'<'},
};

// Function-key names by virtual-key code; letters, digits, keypad digits and
// F-keys are filled from these runs.
CChar* const DigitNames[10] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
CChar* const LetterNames[26] = {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K", u"L", u"M",
                                u"N", u"O", u"P", u"Q", u"R", u"S", u"T", u"U", u"V", u"W", u"X", u"Y", u"Z"};
CChar* const NumPadNames[10] = {u"NumPad0", u"NumPad1", u"NumPad2", u"NumPad3", u"NumPad4",
                                u"NumPad5", u"NumPad6", u"NumPad7", u"NumPad8", u"NumPad9"};
CChar* const FNames[12] = {u"F1", u"F2", u"F3", u"F4", u"F5", u"F6", u"F7", u"F8", u"F9", u"F10", u"F11", u"F12"};

// The hidden sequence: eight letter keys, then three digit keys.
const Byte HiddenKeys[11] = {KB_M, KB_A, KB_L, KB_V, KB_O, KB_R, KB_E, KB_T, KB_2, KB_0, KB_7};

} // namespace

// Clamps l to a layout (5 gives AZERTY, -1 QWERTY) and rebuilds names and characters in layers:
// empty, QWERTY, the Polish names, then the layout's own keys, where a later layer replaces an
// earlier one.
Keyboard& Keyboard::layout(Int l) {
  Byte want = Byte(l > 1 ? KB_AZERTY : l < 0 ? KB_QWERTY : l);
  // _layout starts at 255, which no wanted value equals, so the constructor's call does fill the
  // tables.
  if (want == _layout) return *this;
  _layout = want;
  // Going back to QWERTY, key 86 has to lose the name that only the other two layouts give it.
  for (Int i = 0; i < 256; i++) _buttonNames[i] = null, _keyChar[i] = 0;
  auto apply = [&](const KeyName* names, Int n) {
    for (Int i = 0; i < n; i++) _buttonNames[names[i].code] = names[i].name, _keyChar[names[i].code] = names[i].c;
  };
  apply(QwertyNames, Int(std::size(QwertyNames)));
  // Comes before the overlays: under QWERTZ key 41 ends as "^", while AZERTY leaves 41 alone and
  // "Tylda" stays.
  if (App.lang == LANG_POLISH) _buttonNames[57] = u"Spacja", _buttonNames[41] = u"Tylda";
  if (want == KB_QWERTZ) apply(QwertzNames, Int(std::size(QwertzNames)));
  if (want == KB_AZERTY) apply(AzertyNames, Int(std::size(AzertyNames)));
  return *this;
}

Str Keyboard::buttonName(Int k) const { return UInt(k) < 256 && _buttonNames[k] ? Str(_buttonNames[k]) : Str(); }
Str Keyboard::funcName(Int vk) const { return UInt(vk) < 256 && _funcNames[vk] ? Str(_funcNames[vk]) : Str(); }

// --- construction --------------------------------------------------------------------------------
Keyboard::Keyboard() {
  // The low byte of the thread's layout handle chooses the layout: 0x07 gives QWERTZ, an unlisted
  // value QWERTY. It is also kept for immNative, which compares it with 0x12.
  Byte lang = Byte(reinterpret_cast<uintptr_t>(PW::GetKeyboardLayout(0)) & 0xFF);
  _layoutLang = lang;
  layout(lang == 0x07 || lang == 0x0E || lang == 0x1A || lang == 0x24 || lang == 0x6E ? KB_QWERTZ
         : lang == 0x0C                                                               ? KB_AZERTY
                                                                                      : KB_QWERTY);
  struct { Byte vk; CChar* name; } named[] = {
      {8, u"Backspace"}, {9, u"Tab"}, {13, u"Enter"}, {27, u"Escape"}, {32, u"Space"}, {33, u"PageUp"},
      {34, u"PageDown"}, {35, u"End"}, {36, u"Home"}, {37, u"Left"}, {38, u"Up"}, {39, u"Right"}, {40, u"Down"},
      {45, u"Insert"}, {46, u"Delete"}, {166, u"NavigateBackward"}, {167, u"NavigateForward"}};
  for (const auto& n : named) _funcNames[n.vk] = n.name;
  if (App.lang == LANG_POLISH) _funcNames[32] = u"Spacja";
  for (Int i = 0; i < 10; i++) _funcNames[48 + i] = DigitNames[i], _funcNames[96 + i] = NumPadNames[i];
  for (Int i = 0; i < 26; i++) _funcNames[65 + i] = LetterNames[i];
  for (Int i = 0; i < 12; i++) _funcNames[112 + i] = FNames[i];
}

// --- the device and the frame ------------------------------------------------------------------------
Bool Keyboard::create(Ptr direct_input, Ptr hwnd) {
  auto* input = static_cast<PW::IDirectInput8W*>(direct_input);
  PW::IDirectInputDevice8W* dev = null;
  if (!input || PW::FAILED(input->CreateDevice(PW::GUID_SysKeyboard, &dev, null))) return false;
  // Stored before the remaining steps, so that del can release the device even after create has
  // returned false.
  _device = dev;
  if (PW::FAILED(dev->SetDataFormat(&PW::c_dfDIKeyboard))) return false;
  PW::DWORD level = (App.flag & APP_DISABLE_WIN_KEY) ? PW::DISCL_NOWINKEY | PW::DISCL_FOREGROUND | PW::DISCL_NONEXCLUSIVE
                                                     : PW::DISCL_BACKGROUND | PW::DISCL_NONEXCLUSIVE;
  if (PW::FAILED(dev->SetCooperativeLevel(static_cast<PW::HWND>(hwnd), level))) return false;
  // Without a buffer size GetDeviceData would deliver no events, and no key would be pushed or
  // released. The 256 matches the event array in update.
  PW::DIPROPDWORD size{{sizeof(PW::DIPROPDWORD), sizeof(PW::DIPROPHEADER), 0, PW::DIPH_DEVICE}, 256};
  return PW::SUCCEEDED(dev->SetProperty(PW::DIPROP_BUFFERSIZE, &size.diph));
}

void Keyboard::del() {
  if (!_device) return;
  DInputDevice(_device)->Unacquire();
  DInputDevice(_device)->Release();
  _device = null;
}

void Keyboard::acquire() {
  if (!_device) return;
  if (App.active()) DInputDevice(_device)->Acquire();
  else DInputDevice(_device)->Unacquire();
}

// Events give the pushed and released bits, the immediate state then settles the held bits, and
// only after that are the caret, the modifiers and the two shortcuts worked out. Without a device
// only step 9 runs, so queued characters still reach c.
void Keyboard::update() {
  if (_device) {
    // 1. The input method listens only while a text line has the focus.
    immAssociate(AppHooks.guiKbIsTextLine && AppHooks.guiKbIsTextLine());

    // 2. Buffered events, then the immediate state.
    PW::DIDEVICEOBJECTDATA events[256];
    PW::DWORD              count = 256;
    // count goes in as the capacity and comes back as the number of events read; with flags 0
    // those events leave the buffer. An overflow still reports success: presses may then be lost,
    // but step 4 corrects the held bits.
    PW::HRESULT data = DInputDevice(_device)->GetDeviceData(sizeof(PW::DIDEVICEOBJECTDATA), events, &count, 0);
    Byte        keys[256];
    // A failure reads as no key down for this frame, so step 4 drops the held bits without setting
    // a released bit.
    if (PW::FAILED(DInputDevice(_device)->GetDeviceState(256, keys))) {
      if (App.active()) DInputDevice(_device)->Acquire();
      for (Byte& k : keys) k = 0;
    }

    // 3. Each event in order (offsets beyond the keys are ignored).
    if (PW::SUCCEEDED(data))
      for (PW::DWORD i = 0; i < count && i < 256; i++) {
        PW::DWORD k = events[i].dwOfs;
        if (k >= 256) continue;
        // Bit 0x80 marks a press. A release counts only for a key still marked held, whose state 1
        // becomes 4; a key that was eaten and not yet marked held again gives no released bit.
        if (events[i].dwData & 0x80) press(Int(k));
        else if (_button[k] & 1) _button[k] = Byte((_button[k] & ~1) | 4);
      }

    // 4-5. Held as the immediate state says, and the forced Control keys.
    for (Int k = 0; k < 256; k++) _button[k] = Byte((_button[k] & ~1) | ((keys[k] & 0x80) ? 1 : 0));
    // Has to follow the loop above, which clears bit 1 of a key the device reports as up and would
    // drop a Control key held since exclusive.
    if (_forceCtrl[0]) _button[KB_LCTRL] |= 1;
    if (_forceCtrl[1]) _button[KB_RCTRL] |= 1;

    // 6. The last pressed key and the caret's blink.
    if (_last >= 0 && !(_button[_last] & 1)) _last = -1;
    if (_last >= 0) {
      _caretHidden = false;
      _blink = 0;
    } else {
      _blink += Time.ad();
      // With caretBlinkTime 0.2, a _blink of 0.25 flips the caret and carries 0.05 over. From 0.4
      // on the rest is dropped, so one long frame does not cause a flip in each of the following
      // frames.
      if (_blink > caretBlinkTime) {
        _caretHidden = !_caretHidden;
        if (_blink >= 2 * caretBlinkTime) _blink = 0;
        else _blink -= caretBlinkTime;
      }
    }

    // 7. The modifiers: held or pushed this frame.
    auto either = [&](Int a, Int b) { return ((_button[a] | _button[b]) & (1 | 2)) != 0; };
    // Bit 2 counts too, so a modifier pressed and let go between two updates, no longer held after
    // step 4, still applies to this frame.
    _ctrl = either(KB_LCTRL, KB_RCTRL);
    _shift = either(KB_LSHIFT, KB_RSHIFT);
    _alt = either(KB_LALT, KB_RALT);
    _win = either(KB_LWIN, KB_RWIN);

    // 8. Alt+F4 and Alt+Enter, never with Control.
    if (!_ctrl && b(KB_LALT)) {
      if (bp(KB_F4)) {
        App.close();
        eat(KB_LALT);
        eat(KB_F4);
      } else if ((App.flag & APP_FULL_TOGGLE) && bp(KB_ENTER)) {
        D.toggle(_shift);
        eat(KB_LALT);
        eat(KB_ENTER);
      }
    }
  }
  // 9. One waiting function key and one waiting character.
  nextBufferedFunc();
  // With "ab" typed in one frame and nothing waiting, c is 'a' now and 'b' after the next update.
  nextBufferedChar();
}

void Keyboard::clear() {
  // update leaves bits 2, 4 and 8 of earlier frames in place, so without this call a push would be
  // seen again in the next frame.
  _c = 0, _f = 0;
  for (Byte& k : _button) k &= ~(2 | 4 | 8);
}

void Keyboard::eat() {
  // Bit 1 goes as well, so a key reads as not held until the next update takes it from the device
  // again. The modifier flags and the entries waiting in the rings stay.
  for (Byte& k : _button) k &= ~(1 | 2 | 4 | 8);
  _c = 0, _f = 0;
}

void Keyboard::eat(Int k) {
  // An index out of range, such as the -1 KbSc::eat can pass, touches no key and only zeroes c and
  // f.
  if (UInt(k) < 256) _button[k] &= ~(1 | 2 | 4 | 8);
  _c = 0, _f = 0;
}

Keyboard& Keyboard::exclusive(Bool on) {
  // Without a device nothing changes, not even the flag. Past this test the flag is known to
  // differ from on, so the XOR below sets it to on.
  if (!_device || on == Bool(App.flag & APP_DISABLE_WIN_KEY)) return *this;
  App.flag ^= APP_DISABLE_WIN_KEY;
  DInputDevice(_device)->Unacquire();
  DInputDevice(_device)->SetCooperativeLevel(static_cast<PW::HWND>(App.hwnd()),
                                    on ? PW::DISCL_NOWINKEY | PW::DISCL_FOREGROUND | PW::DISCL_NONEXCLUSIVE
                                       : PW::DISCL_BACKGROUND | PW::DISCL_NONEXCLUSIVE);
  // The device forgets held keys across the change; the Control key's
  // release message clears these.
  if (_button[KB_LCTRL] & 1) _forceCtrl[0] = true;
  if (_button[KB_RCTRL] & 1) _forceCtrl[1] = true;
  if (App.active()) DInputDevice(_device)->Acquire();
  return *this;
}

// --- presses and the hidden sequence --------------------------------------------------------------------
void Keyboard::press(Int k) {
  // Comes before the key's own state changes, so the sequence judges Control and Shift as they
  // stood before this press.
  hiddenSequence(k);
  InputCombo.press(InputButton(INPUT_KEYBOARD, Byte(k)));
  _last = k;
  PressButtonState(_button[k], k, _previous, _previousTime);
}

// Advances one step per matching press while mouse buttons 0 and 1, a Control and a Shift are
// held; another key, or a press without them, starts over. HiddenKeys holds scan codes, so
// physical keys count, whatever the layout.
void Keyboard::hiddenSequence(Int k) {
  Bool held = Ms.b(0) && Ms.b(1) && ((_button[KB_LCTRL] | _button[KB_RCTRL]) & 1) &&
              ((_button[KB_LSHIFT] | _button[KB_RSHIFT]) & 1);
  if (!held) {
    _hidden = 0;
    return;
  }
  if (k != HiddenKeys[_hidden]) {
    _hidden = 0;
    return;
  }
  if (++_hidden == Int(std::size(HiddenKeys))) {
    _hidden = 0;
    Exit(u"This product has been made with Malvoret Engine.");
  }
}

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

Bool Keyboard::c(Char8 ch) const { return _c == Char8To16(ch); }

// --- buffers -------------------------------------------------------------------------------------------
void Keyboard::pushChar(Char ch) {
  // 255 is the most a Byte count can hold; one more would wrap it to 0 and lose the whole queue.
  if (ch < 32 || _charCount >= 255) return;
  // The cast wraps the write position: start 250 with 10 waiting writes at 260 - 256 = 4.
  _chars[Byte(_charStart + _charCount)] = ch;
  _charCount++;
}

void Keyboard::pushFunc(Int vk) {
  if (vk <= 0 || vk > 255 || _funcCount >= 255) return;
  _funcs[Byte(_funcStart + _funcCount)] = Byte(vk);
  _funcCount++;
}

// --- the input method -----------------------------------------------------------------------------------
Bool Keyboard::immNative() const { return _immContext && PW::ImmGetOpenStatus(static_cast<PW::HIMC>(_immContext)); }

Keyboard& Keyboard::immNative(Bool on) {
  auto himc = static_cast<PW::HIMC>(_immContext);
  if (!himc) return *this;
  PW::ImmSetOpenStatus(himc, on);
  if (on && _layoutLang == 0x12) { // Korean types Hangul only in the native mode
    PW::DWORD conversion = 0, sentence = 0;
    // The current modes are read first and the native bit added, so the other conversion flags and
    // the sentence mode stay; if the read fails, nothing is written.
    if (PW::ImmGetConversionStatus(himc, &conversion, &sentence))
      PW::ImmSetConversionStatus(himc, conversion | PW::IME_CMODE_NATIVE, sentence);
  }
  return *this;
}

void Keyboard::immComposition(const Str& buffer, Int cursor, const VecI2& selection) {
  _immBuffer = buffer;
  _immCursor = cursor;
  _immSelection = selection;
}

void Keyboard::immCandidateNotice(Bool close) {
  // The flag and _shown change together, so immCandidateTarget stays on list 0: flag clear and
  // _shown 0 gives 0, flag set and _shown 1 gives !1 = 0. What alternates is the list immCandidate
  // shows; a repeated notice changes nothing.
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
  // Clearing _immWindow below also stops immAssociate, which update calls each frame, from using
  // the window after its context is released.
  if (!_immContext) return;
  PW::ImmReleaseContext(static_cast<PW::HWND>(hwnd), static_cast<PW::HIMC>(_immContext));
  _immContext = null;
  _immWindow = null;
}

void Keyboard::immAssociate(Bool on) {
  if (on == _immAssociated || !_immWindow) return;
  // Null detaches the context from the window; _immContext keeps the handle, so the same one can
  // be attached again.
  PW::ImmAssociateContext(static_cast<PW::HWND>(_immWindow), on ? static_cast<PW::HIMC>(_immContext) : null);
  _immAssociated = on;
}
} // namespace MV
