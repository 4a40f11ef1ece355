// Section index: dropping; the input method; the procedure.
#include "application/window_proc.h"

#include <algorithm>
#include <cstring>

#include "application/input_devices.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/state.h"
#include "base/app.h"
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "platform/win32/drop.h"
#include "platform/win32/ime.h"
#include "platform/win32/system.h"
#include "platform/win32/window.h"

namespace MV {
namespace PW = Platform::Win32;

// --- dropping ------------------------------------------------------------------------------
static PW::HDROP DropHandle = null;
// Position of the next file to ask for. WM_DROPFILES resets it to 0 and DropName moves it on only
// after a successful query.
static PW::UINT  DropIndex = 0;

// Works only while WM_DROPFILES holds the handle open around onDrop; at other times the handle is
// null and so is the result. Past the last file the query gives 0 and the index stays put, so
// further calls keep returning null.
CChar* DropName() {
  static Char name[PW::MAX_PATH];
  if (!DropHandle) return null;
  if (!PW::DragQueryFileW(DropHandle, DropIndex, name, PW::MAX_PATH)) return null;
  DropIndex++;
  return name;
}

// --- the input method -----------------------------------------------------------------------
namespace {
// The composition's UTF-16 text or clause offsets (`units` of `unit` bytes).
template <typename T> Memc<T> CompositionPart(PW::HIMC himc, PW::DWORD index) {
  Memc<T> out;
  // With no buffer the call reports the size in bytes. Errors come back negative, so one test
  // covers both failure and an empty part.
  PW::LONG bytes = PW::ImmGetCompositionStringW(himc, index, null, 0);
  if (bytes <= 0) return out;
  out.setNum(Int(bytes / PW::LONG(sizeof(T))));
  PW::LONG got = PW::ImmGetCompositionStringW(himc, index, out.data(), PW::DWORD(out.elms() * Int(sizeof(T))));
  // The second call's count decides the final size, so no unfilled elements remain. 8 bytes make 4
  // Char units or 2 DWORD offsets.
  out.setNum(got > 0 ? Int(got / PW::LONG(sizeof(T))) : 0);
  return out;
}

Str Text(const Memc<Char>& units) {
  Str s;
  for (Int i = 0; i < units.elms(); i++) s += units[i];
  return s;
}

// Copies the visible page of the candidate list into the keyboard's list. The target is cleared
// first, so each early return leaves it empty.
void CandidateUpdate(PW::HIMC himc) {
  Memc<Str>& target = Kb.immCandidateTarget();
  target.clear();
  PW::DWORD size = PW::ImmGetCandidateListW(himc, 0, null, 0);
  // The fixed head of a candidate list is six DWORDs, 24 bytes, with the text offsets after it.
  // Sizes above 1 MiB are refused before anything is allocated.
  if (size < 24 || size > (1u << 20)) return;
  Memc<Byte> list;
  list.setNum(Int(size));
  PW::DWORD got = PW::ImmGetCandidateListW(himc, 0, reinterpret_cast<PW::CANDIDATELIST*>(list.data()), size);
  // The list can change between the two calls, so from here on `got`, not `size`, bounds what may
  // be read.
  if (got < 24 || got > size) return;
  // Reads by memcpy because the list is a plain byte buffer. It checks no bounds: the caller must
  // know that at + 4 is within `got`.
  auto u32 = [&](ULong at) {
    PW::DWORD v;
    std::memcpy(&v, list.data() + at, 4);
    return v;
  };
  PW::DWORD style = u32(4), count = u32(8), selection = u32(12), page_start = u32(16), page_size = u32(20);
  if (!count) return;
  if (style == PW::IME_CAND_CODE && count == 1) {
    if (got >= 28) target.New() = Str(Char(u32(24))); // the list holds the character's code itself
    return;
  }
  // A page size of 0 would divide by zero in the next statement.
  if (!page_size) return;
  // Starts at the reported page or at the page holding the selection, whichever is later, and
  // shows at most 10 entries. With page_start 0, page_size 9, selection 20 and count 25, start is
  // 18 and end is min(25, 27, 28) = 25, so entries 18 to 24 are read.
  ULong start = std::max(ULong(page_start), ULong(page_size) * (selection / page_size));
  ULong end = std::min({ULong(count), start + page_size, start + 10});
  for (ULong i = start; i < end; i++) {
    // Offsets and texts outside the list end it, as an empty candidate does.
    if (24 + i * 4 + 4 > got) break;
    // Offsets count bytes from the start of the list, not from the end of its head.
    ULong at = u32(24 + i * 4);
    Str   s;
    Bool  ended = false;
    for (; at + 2 <= got; at += 2) {
      Char c;
      std::memcpy(&c, list.data() + at, 2);
      if (!c) {
        ended = true;
        break;
      }
      s += c;
    }
    // A text that reached the end of the buffer without a 0 unit may be cut short, so it is not
    // added. Candidates added before it stay.
    if (!ended || !s.is()) break;
    target.New() = s;
  }
}

// Hands the keyboard the composition in progress, then any finished text as ordinary characters.
// `flags` is the message's lParam, which tells which parts changed.
void CompositionUpdate(PW::HWND hwnd, PW::LPARAM flags) {
  PW::HIMC himc = PW::ImmGetContext(hwnd);
  if (!himc) return;
  // Only the low word holds the position. An error of -1 becomes 65535 here and is then cut to the
  // text length below.
  Int cursor = Int(PW::ImmGetCompositionStringW(himc, PW::GCS_CURSORPOS, null, 0) & 0xFFFF);
  Str text = Text(CompositionPart<Char>(himc, PW::GCS_COMPSTR));
  // The cursor and the clause boundaries count characters (the wide forms);
  // a cursor past the text stands at its end, boundaries past it are ignored.
  if (cursor > text.length()) cursor = text.length();
  // Stays (-1, -1) when no clause boundary lies between the cursor and the end of the text.
  VecI2 selection(-1, -1);
  Memc<PW::DWORD> clauses = CompositionPart<PW::DWORD>(himc, PW::GCS_COMPCLAUSE);
  for (Int i = 0; i < clauses.elms(); i++) {
    // Takes the first boundary at or after the cursor, and the next valid one as its end. With 6
    // characters, boundaries 0, 2, 6 and the cursor at 2, the selection is (2, 6); with the cursor
    // at 6 no boundary follows and it is (6, 6).
    if (clauses[i] > PW::DWORD(text.length()) || clauses[i] < PW::DWORD(cursor)) continue;
    selection.set(Int(clauses[i]), Int(clauses[i]));
    for (Int j = i + 1; j < clauses.elms(); j++)
      if (clauses[j] <= PW::DWORD(text.length())) {
        selection.y = Int(clauses[j]);
        break;
      }
    break;
  }
  Kb.immComposition(text, cursor, selection);
  if (flags & PW::GCS_RESULTSTR) {
    Memc<Char> result = CompositionPart<Char>(himc, PW::GCS_RESULTSTR);
    for (Int i = 0; i < result.elms(); i++) Kb.pushChar(result[i]);
  }
  PW::OSVERSIONINFOW version{};
  // GetVersionExW fails unless the structure's size is filled in first.
  version.dwOSVersionInfoSize = sizeof(version);
  // Up to major version 5 (Windows XP and before) the candidates are also refreshed with each
  // composition message; on later systems only WM_IME_NOTIFY does it.
  if (PW::GetVersionExW(&version) && version.dwMajorVersion <= 5) CandidateUpdate(himc);
  PW::ImmReleaseContext(hwnd, himc);
}

// The messages of the input method go on to the system only when its own
// windows are kept (APP_WINDOWED_FULL_SCREEN).
PW::LRESULT ImeResult(PW::HWND hwnd, PW::UINT msg, PW::WPARAM wp, PW::LPARAM lp) {
  return (App.flag & APP_WINDOWED_FULL_SCREEN) ? PW::DefWindowProcW(hwnd, msg, wp, lp) : 0;
}

// The high bit means the key is down. GetKeyState follows the messages taken from the queue, so it
// matches the key message being handled.
Bool CtrlHeld() { return PW::GetKeyState(PW::VK_CONTROL) & 0x8000; }
Bool ShiftHeld() { return PW::GetKeyState(PW::VK_SHIFT) & 0x8000; }

// One frame as the main loop runs it, from the move-and-size timer.
void TimerFrame() {
  Time.update();
  InputDevices::update();
  Renderer.update();
  // If UpdateState returns false, DrawState is skipped. Either failure requests the end, after
  // which WM_TIMER runs no further frames.
  if (!UpdateState() || !DrawState()) App.quitRequested = true;
  InputDevices::clear();
}
} // namespace

// --- the procedure ---------------------------------------------------------------------------
PW::LRESULT WindowProc(PW::HWND hwnd, PW::UINT msg, PW::WPARAM wp, PW::LPARAM lp) {
  // A case that returns keeps its message from the system; one that breaks passes it to
  // DefWindowProcW at the end, with any change made to lp.
  switch (msg) {
    case PW::WM_DESTROY:
    case PW::WM_CLOSE:
    // The return matters for WM_CLOSE: DefWindowProcW would destroy the window at once, while
    // close() only asks the main loop to end.
    case PW::WM_QUIT: App.close(); return 0;

    case PW::WM_SIZE: {
      App._minimized = wp == PW::SIZE_MINIMIZED;
      App._maximized = wp == PW::SIZE_MAXIMIZED;
      // The new size is only noted as pending, not applied inside the message. The low word of lp
      // is the width and the high word the height: 0x02580320 gives 800 by 600.
      if (!App._minimized && !D.full() && D.created()) {
        App.pendingMode = true;
        App.pendingModeSize.set(PW::LOWORD(PW::WPARAM(lp)), PW::HIWORD(PW::WPARAM(lp)));
      }
    } break;

    case PW::WM_ACTIVATE:
      switch (PW::LOWORD(wp)) {
        case PW::WA_ACTIVE: App.setActive(true); break;
        case PW::WA_INACTIVE: App.setActive(false); break;
        default: break; // a click activates through its button message
      }
      break;

    case PW::WM_SETFOCUS:
      if (!App.active() && !D.full()) DrawState();
      // When clicks activate the window, this is left to the left button's message below.
      if (!Ms.clickActivates()) App.setActive(true);
      break;

    case PW::WM_PAINT:
      // Draws only during a move or resize, or when inactive without APP_WORK_IN_BACKGROUND. The
      // break must stay: DefWindowProcW validates the window, and without that WM_PAINT would keep
      // coming.
      if (!D.full() || App.active()) {
        if (App.movingSizing()) DrawState();
        else if (!App.active() && !(App.flag & APP_WORK_IN_BACKGROUND)) DrawState();
      }
      break;

    case PW::WM_ERASEBKGND: {
      // The first erase paints the background black; later ones would wipe frames.
      static Bool erased = false;
      if (erased) return 0;
      erased = true;
    } break;

    case PW::WM_ACTIVATEAPP:
      if (!wp) App.setActive(false);
      break;

    case PW::WM_SETCURSOR: {
      Bool client = PW::LOWORD(PW::WPARAM(lp)) == PW::HTCLIENT;
      Ms.cursorMessage(client);
      // Returning 1 stops the system from setting its own cursor over the client area; the frame
      // still gets its usual sizing arrows.
      if (client) return 1;
    } break;

    case PW::WM_WINDOWPOSCHANGED: Ms.clipUpdate(); break;

    case PW::WM_COPYDATA: {
      auto* block = reinterpret_cast<const PW::COPYDATASTRUCT*>(lp);
      // A block without data or with a size beyond an Int is not passed on.
      if (App.onReceiveData && block && Int(block->cbData) >= 0 && (block->lpData || !block->cbData))
        App.onReceiveData(block->lpData, Int(block->cbData), reinterpret_cast<Ptr>(wp));
    } break;

    case PW::WM_INPUTLANGCHANGE: Kb.layoutLanguage(Byte(PW::LPARAM(lp) & 0xFF)); break;

    case PW::WM_KEYDOWN:
    case PW::WM_SYSKEYDOWN:
      // Returning without DefWindowProcW also withholds the system's own reaction to keys such as
      // Alt+F4 and F10.
      Kb.pushFunc(Int(wp & 0xFF));
      if (CtrlHeld()) { // Ctrl keeps these keys from making characters of their own
        // Virtual key codes of letters equal their upper-case characters, so Ctrl+C arrives as 67
        // and is pushed as 99, 'c', or as 'C' with Shift.
        if (wp >= 'A' && wp <= 'Z') Kb.pushChar(ShiftHeld() ? Char(wp) : Char(wp + ('a' - 'A')));
        else if (wp >= '0' && wp <= '9') Kb.pushChar(Char(wp));
      }
      return 0;

    case PW::WM_KEYUP:
    case PW::WM_SYSKEYUP:
      if (wp == PW::WPARAM(PW::VK_CONTROL)) Kb.ctrlReleased();
      return 0;

    case PW::WM_CHAR:
    case PW::WM_SYSCHAR: Kb.pushChar(Char(wp)); return 0;

    // CompositionUpdate has already pushed the finished text. DefWindowProcW would turn this
    // message into WM_CHAR and each character would be entered twice.
    case PW::WM_IME_CHAR: return 0;

    case PW::WM_IME_COMPOSITION:
      CompositionUpdate(hwnd, lp);
      return ImeResult(hwnd, msg, wp, lp);

    case PW::WM_IME_STARTCOMPOSITION:
    case PW::WM_IME_ENDCOMPOSITION:
    case PW::WM_IME_SELECT:
    case PW::WM_IME_KEYDOWN:
    case PW::WM_IME_KEYUP:
    case PW::WM_IME_REQUEST:
    case PW::WM_IME_COMPOSITIONFULL: return ImeResult(hwnd, msg, wp, lp);

    case PW::WM_IME_SETCONTEXT:
      if (!(App.flag & APP_WINDOWED_FULL_SCREEN)) lp &= ~PW::ISC_SHOWUIALL; // none of the input method's own windows
      break;

    case PW::WM_IME_NOTIFY:
      switch (wp) {
        case PW::IMN_CHANGECANDIDATE:
          if (PW::HIMC himc = PW::ImmGetContext(hwnd)) {
            CandidateUpdate(himc);
            PW::ImmReleaseContext(hwnd, himc);
          }
          break;
        case PW::IMN_CLOSECANDIDATE: Kb.immCandidateNotice(true); break;
        case PW::IMN_OPENCANDIDATE: Kb.immCandidateNotice(false); break;
        default: break;
      }
      return ImeResult(hwnd, msg, wp, lp);

    case PW::WM_SYSCOMMAND:
      // Returning 0 refuses a command, while break lets the system carry it out.
      switch (wp) {
        case PW::SC_SIZE: return 0;
        case PW::SC_MOVE:
        case PW::SC_KEYMENU:
          if (D.full()) return 0;
          break;
        case PW::SC_MINIMIZE:
          if (!(App.flag & APP_MINIMIZABLE)) return 0;
          break;
        case PW::SC_MAXIMIZE:
          if (!(App.flag & APP_MAXIMIZABLE)) return 0;
          break;
        case PW::SC_CLOSE: App.close(); return 0;
        case PW::SC_MONITORPOWER: return 0;
        default: break;
      }
      break;

    case PW::WM_TIMER:
      // While the window is dragged or sized, DefWindowProcW runs a message loop of its own and
      // the main loop stands still; timer messages still arrive there and keep the frames going.
      if (wp == App.timerId && !App.quitRequested) TimerFrame();
      break;

    // An open menu holds up the main loop in the same way, so it is treated like a move.
    case PW::WM_INITMENUPOPUP:
    case PW::WM_ENTERSIZEMOVE: App.setMovingSizing(true); break;

    case PW::WM_UNINITMENUPOPUP:
    case PW::WM_EXITSIZEMOVE: {
      App.setMovingSizing(false);
      PW::RECT r;
      if (PW::GetWindowRect(hwnd, &r)) App.windowPos.set(r.left, r.top);
    } break;

    case PW::WM_LBUTTONDOWN:
      // Activation for a click happens here, since WM_ACTIVATE ignores click activation, and it
      // comes before the press is recorded.
      App.setActive(true);
      Ms.push(0);
      return 0;
    case PW::WM_LBUTTONUP: Ms.release(0); return 0;
    case PW::WM_RBUTTONDOWN: Ms.push(1); return 0;
    case PW::WM_RBUTTONUP: Ms.release(1); return 0;
    case PW::WM_MBUTTONDOWN: Ms.push(2); return 0;
    case PW::WM_MBUTTONUP: Ms.release(2); return 0;
    case PW::WM_XBUTTONDOWN:
    case PW::WM_XBUTTONUP: {
      Int button = PW::HIWORD(wp) == PW::XBUTTON1 ? 3 : PW::HIWORD(wp) == PW::XBUTTON2 ? 4 : -1;
      if (msg == PW::WM_XBUTTONDOWN) Ms.push(button);
      else Ms.release(button);
    } return 0;

    case PW::WM_POWERBROADCAST:
      if (wp == PW::PBT_APMQUERYSUSPEND || wp == PW::PBT_APMRESUMESUSPEND) return 1;
      break;

    case PW::WM_DROPFILES:
      if (!App.onDrop) break;
      // Index and handle must be set before onDrop, because DropName reads both. DragFinish frees
      // the handle's memory, so it runs after the callback and the handle is then cleared.
      DropIndex = 0;
      DropHandle = reinterpret_cast<PW::HDROP>(wp);
      App.onDrop();
      PW::DragFinish(DropHandle);
      DropHandle = null;
      if (!D.full() && !(App.flag & APP_WORK_IN_BACKGROUND)) DrawState();
      return 0;

    default: break;
  }
  return PW::DefWindowProcW(hwnd, msg, wp, lp);
}
} // namespace MV
