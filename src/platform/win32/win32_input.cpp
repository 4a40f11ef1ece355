/*
 * Holds the simulated keyboard layout and the input-method status of each context behind one lock,
 * and turns raw scan codes and button numbers into Windows key codes and messages. The getters and
 * setters finish with the shared state before they log the call. The translation and posting
 * helpers do not touch that state. The reset also clears the neighbouring input modules and the
 * cursors.
 */
#include "platform/win32/win32_input.h"

#include <map>
#include <mutex>

#include "platform/win32/api_log.h"
#include "platform/win32/window.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

namespace {
// A context not seen before starts with these values: closed, with both modes zero.
struct ImeStatus {
  bool  open = false;
  DWORD conversion = 0, sentence = 0;
};
struct InputSlice {
  std::mutex                     lock;
  uint32_t                       layout = 0x04090409; // English (United States)
  std::map<uintptr_t, ImeStatus> ime;                 // by context
};
InputSlice& In() {
  static InputSlice s;
  return s;
}
} // namespace

HKL GetKeyboardLayout(DWORD thread) {
  uint32_t l;
  {
    std::lock_guard<std::mutex> g(In().lock);
    l = In().layout;
  }
  // The thread number is only logged; all threads share one layout.
  Note("GetKeyboardLayout", std::to_string(thread), l);
  return reinterpret_cast<HKL>(uintptr_t(l));
}

BOOL ImmGetOpenStatus(HIMC himc) {
  BOOL open = FALSE;
  if (himc && !Faulted("ImmGetOpenStatus")) {
    std::lock_guard<std::mutex> g(In().lock);
    // operator[] adds a default entry for an unknown context, so asking about one changes the map
    // and needs the lock just as a setter does.
    open = In().ime[uintptr_t(himc)].open;
  }
  Note("ImmGetOpenStatus", Hex(uintptr_t(himc)), open);
  return open;
}

BOOL ImmSetOpenStatus(HIMC himc, BOOL open) {
  BOOL ok = himc && !Faulted("ImmSetOpenStatus");
  if (ok) {
    std::lock_guard<std::mutex> g(In().lock);
    In().ime[uintptr_t(himc)].open = open;
  }
  Note("ImmSetOpenStatus", Hex(uintptr_t(himc)) + "|" + std::to_string(open), ok);
  return ok;
}

BOOL ImmGetConversionStatus(HIMC himc, DWORD* conversion, DWORD* sentence) {
  BOOL ok = himc && !Faulted("ImmGetConversionStatus");
  if (ok) {
    std::lock_guard<std::mutex> g(In().lock);
    ImeStatus& s = In().ime[uintptr_t(himc)];
    // Either pointer may be null when the caller wants just one of the values.
    if (conversion) *conversion = s.conversion;
    if (sentence) *sentence = s.sentence;
  }
  Note("ImmGetConversionStatus", Hex(uintptr_t(himc)), ok);
  return ok;
}

BOOL ImmSetConversionStatus(HIMC himc, DWORD conversion, DWORD sentence) {
  BOOL ok = himc && !Faulted("ImmSetConversionStatus");
  if (ok) {
    std::lock_guard<std::mutex> g(In().lock);
    ImeStatus& s = In().ime[uintptr_t(himc)];
    s.conversion = conversion;
    s.sentence = sentence;
  }
  Note("ImmSetConversionStatus", Hex(uintptr_t(himc)) + "|" + Hex(conversion) + "|" + Hex(sentence), ok);
  return ok;
}

namespace Harness {
void SetKeyboardLayout(uint32_t layout) {
  std::lock_guard<std::mutex> g(In().lock);
  In().layout = layout;
}
} // namespace Harness

// Virtual-key codes of letters and digits equal their upper-case ASCII codes, so indexing a string
// gives the code directly: 30 is row3[0], 'A', 0x41.
int Detail::ScanCodeToVirtualKey(int sc) {
  static const char* const row1 = "1234567890"; // scan codes 2..11
  static const char* const row2 = "QWERTYUIOP"; // 16..25
  static const char* const row3 = "ASDFGHJKL";  // 30..38
  static const char* const row4 = "ZXCVBNM";    // 44..50
  if (sc >= 2 && sc <= 11) return row1[sc - 2];
  if (sc >= 16 && sc <= 25) return row2[sc - 16];
  if (sc >= 30 && sc <= 38) return row3[sc - 30];
  if (sc >= 44 && sc <= 50) return row4[sc - 44];
  // F1..F10 are consecutive on both sides: 59 gives 0x70 and 68 gives 0x79, which is VK_F10.
  if (sc >= 59 && sc <= 68) return 0x70 + (sc - 59); // F1..F10
  switch (sc) {
    case 1: return VK_ESCAPE;
    case 14: return VK_BACK;
    case 15: return VK_TAB;
    // The second code is the extended twin, 128 higher (28 + 128 = 156), so both Enter keys give
    // one virtual key. The Control and Alt pairs below work the same way.
    case 28: case 156: return VK_RETURN;
    case 29: case 157: return VK_CONTROL;
    case 42: case 54: return VK_SHIFT;
    case 56: case 184: return VK_MENU;
    case 57: return VK_SPACE;
    case 87: return 0x7A; // F11
    case 88: return 0x7B; // F12
    case 199: return 0x24; // Home
    case 200: return 0x26; // Up
    case 201: return 0x21; // PageUp
    case 203: return 0x25; // Left
    case 205: return 0x27; // Right
    case 207: return 0x23; // End
    case 208: return 0x28; // Down
    case 209: return 0x22; // PageDown
    case 210: return 0x2D; // Insert
    case 211: return 0x2E; // Delete
    default: return 0;
  }
}

void Detail::PostButton(int button, bool down) {
  // Both side buttons share one message, so slots 3 and 4 are equal here and are told apart by
  // wParam.
  static const UINT downs[5] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN, WM_XBUTTONDOWN};
  static const UINT ups[5] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_XBUTTONUP, WM_XBUTTONUP};
  if (button < 0 || button > 4) return;
  HWND target = GetForegroundWindowUnlogged();
  if (!target) return;
  // The cursor is read in screen coordinates and then converted, because mouse messages carry
  // client coordinates.
  POINT p{0, 0};
  Detail::CursorPosition(p);
  Detail::ToClient(target, p);
  // The side button's number goes into the high word: button 3 gives 0x10000 and button 4 gives
  // 0x20000.
  WPARAM x_button = button == 3 ? WPARAM(XBUTTON1) << 16 : button == 4 ? WPARAM(XBUTTON2) << 16 : 0;
  PostMessageW(target, down ? downs[button] : ups[button], x_button, MAKELPARAM(p.x, p.y));
}

void Detail::ResetInputSlice() {
  {
    std::lock_guard<std::mutex> g(In().lock);
    In().layout = 0x04090409;
    In().ime.clear();
  }
  // Called after the lock is released, so these resets may take locks of their own without nesting
  // them in this one.
  ResetDirectInput();
  ResetXInput();
  ResetWmi();
  ResetCursors();
}
} // namespace Platform::Win32
