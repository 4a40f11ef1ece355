// Section index: state; helpers; classes and windows; placement and state;
// activation; messages; default procedure and the modal loops; timers;
// input state and cursor; resources and boxes; harness.
#include "platform/win32/window.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cwctype>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "platform/resources.h"
#include "platform/utf.h"
#include "platform/win32/api_log.h"
#include "platform/win32/system.h"
#include "platform/win32/win32_input.h"

namespace Platform::Win32 {
using Detail::Faulted;
using Detail::Hex;
using Detail::Note;

// --- state -----------------------------------------------------------------------------
namespace {
constexpr uint32_t UNPAINTED = 0xFFCDCDCDu; // a new surface, before anything painted it
constexpr uint32_t BLACK = 0x00000000u;
const HCURSOR ARROW = reinterpret_cast<HCURSOR>(uintptr_t(0x7F00));
const HGDIOBJ BLACK_BRUSH_OBJECT = reinterpret_cast<HGDIOBJ>(uintptr_t(0x7F10));

// What a window class was registered with. CreateWindowExW copies the name, procedure and cursor
// into the window's own record, so a window doesn't look back at its class afterwards.
struct ClassRec {
  std::u16string name;
  UINT           style = 0;
  WNDPROC        proc = nullptr;
  HINSTANCE      instance = nullptr;
  HICON          icon = nullptr;
  HCURSOR        cursor = nullptr;
  HBRUSH         brush = nullptr;
};

// One window of this process or of another. The three state flags are the truth and the matching
// bits in `style` are derived from them by SyncStyle, so change a flag first and sync afterwards.
// `normal` follows `rect` only while the window is neither minimised nor maximised.
struct WindowRec {
  std::u16string        cls, title;
  WNDPROC               proc = nullptr; // null: a window of another process
  DWORD                 style = 0, ex = 0;
  RECT                  rect{}, normal{}; // screen rectangle, and the one restoring goes back to
  bool                  visible = false, minimized = false, maximized = false;
  // `paint` stands until the window's procedure deals with WM_PAINT. `erase` says whether that
  // paint must clear the surface first.
  bool                  paint = false, erase = false;
  HWND                  parent = nullptr;
  DWORD                 pid = 0, thread = 0;
  HCURSOR               cursor = nullptr;
  int                   sw = 0, sh = 0; // surface size: the client size
  std::vector<uint32_t> surface;
};

// A running timer. It has no queue entry: PeekMessageW makes the WM_TIMER up when the clock has
// reached `due`, for the thread in `thread`. The window is null for a thread timer.
struct TimerRec {
  HWND      hwnd;
  uintptr_t id;
  uint64_t  period, due; // platform clock nanoseconds
  DWORD     thread;
  TIMERPROC proc;
};

// A thread's posted messages. The owning thread alone touches `local`;
// other threads post into `remote`, which the owner takes over when it looks
// for messages, so that a thread posting to itself takes no lock.
struct ThreadQueue {
  std::deque<MSG>     local;
  std::mutex          remoteLock;
  std::deque<MSG>     remote;
  std::atomic<size_t> remoteCount{0};
};

// The steps DragWindow leaves for ModalLoop to play, keyed by window in State. `stepNs` is how far
// a manual clock moves on before each step.
struct Drag {
  std::vector<Harness::DragStep> steps;
  uint64_t                       stepNs = 0;
};

// All the shared state under one lock. The mutex is not recursive, so nothing may call a window
// procedure, a callback or another locking function of this API while holding it. The methods
// therefore change the records under the lock, copy out what they need, let go, and only then send
// messages.
struct State {
  std::mutex                               lock;
  std::condition_variable                  posted;
  std::map<std::u16string, ClassRec>       classes; // by lower-case name
  std::unordered_map<uintptr_t, WindowRec> windows;
  std::vector<HWND>                        zorder; // top-level windows, front first
  std::unordered_map<DWORD, std::unique_ptr<ThreadQueue>> queues;
  std::vector<TimerRec>                    timers;
  std::map<uintptr_t, Drag>                drags;
  std::map<std::u16string, HICON>          icons;
  std::vector<uint32_t>                    screen;
  HWND     foreground = nullptr;
  HCURSOR  cursor = nullptr;
  POINT    cursorPos{0, 0};
  bool     clipped = false;
  RECT     clip{};
  // The two key tables differ in time. Harness::Key writes `physical` at the press, while `keys`
  // changes only when PeekMessageW removes the message, so GetKeyState answers as of the message
  // being handled.
  uint8_t  keys[256] = {};     // as the messages taken so far say
  uint8_t  physical[256] = {}; // as the harness pressed them
  // Counts up and is left alone by ResetWindows, so a handle from before a reset does not match a
  // window created after it.
  uint32_t nextWindow = 1;
  bool     newForeground = true;
  std::function<void()> waitHook;
};
// Built at the first call, which C++ makes thread-safe, so no order of static initialisation
// matters.
State& S() {
  static State s;
  return s;
}

// Changes whenever a window or a queue goes away, so that the per-thread
// caches below know when to look again.
std::atomic<uint64_t> generation{1};
// A window may need painting (cleared by the look that finds none), and the
// number of timers: while both are off, taking messages skips the windows.
std::atomic<bool> maybePaint{false};
// Mirrors the size of `timers` so that it can be read without the lock. Code that changes the list
// must store the new size too, or PeekMessageW may pass over timers that are due.
std::atomic<int>  timerCount{0};

// `erase` is sticky: a later request without an erase does not cancel an earlier one that asked
// for it. `maybePaint` has to be raised here, because PeekMessageW does not look at the windows
// while it is off.
void NeedPaint(WindowRec& w, bool erase) { // lock held
  w.paint = true;
  w.erase |= erase;
  maybePaint = true;
}

// --- helpers ------------------------------------------------------------------------------
DWORD Tid() {
  // Asked for once per thread and then kept, as posting and peeking need it on each call.
  thread_local DWORD id = Platform::ThreadId();
  return id;
}

uintptr_t Id(HWND h) { return reinterpret_cast<uintptr_t>(h); }

// Folds one UTF-16 unit at a time, so characters made of surrogate pairs stay as they are. It
// gives the keys for classes and icons, whose names compare without regard to case.
std::u16string Lower(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = char16_t(std::towlower(c));
  return out;
}

std::string Text(const char16_t* s) { return s ? ToUtf8(s) : std::string("null"); }

// The pointer holds only while the lock is held: another thread may erase the record once it is
// released. Code that lets go of the lock must look the window up again.
WindowRec* Find(HWND h) { // lock held
  auto it = S().windows.find(Id(h));
  return it == S().windows.end() ? nullptr : &it->second;
}

// What a frame of the style adds on each side (negative left and top).
RECT Frame(DWORD style) {
  int edge = 0;
  // The sizing frame wins over the thin border when both are asked for; the two are not added up.
  if (style & WS_THICKFRAME) edge = SIZING_FRAME;
  else if (style & (WS_BORDER | WS_DLGFRAME)) edge = BORDER;
  RECT f{-edge, -edge, edge, edge};
  // WS_CAPTION is made of the WS_BORDER and WS_DLGFRAME bits, so both must be present; testing for
  // non-zero would give a caption to a window with a plain border. A sizing window with a caption
  // has a top of -(SIZING_FRAME + CAPTION_HEIGHT) and -SIZING_FRAME on the left.
  if ((style & WS_CAPTION) == WS_CAPTION) f.top -= CAPTION_HEIGHT;
  return f;
}

// The outer rectangle less the frame. With an edge of 4 on both sides, a window 100 wide has 92 of
// client width. A window smaller than its frame gives 0, not a negative size, which matters
// because Resurface multiplies the results as unsigned numbers.
void ClientSize(const WindowRec& w, int& cw, int& ch) {
  if (w.minimized) { cw = ch = 0; return; }
  RECT f = Frame(w.style);
  cw = std::max(0, int(w.rect.right - w.rect.left) - int(f.right - f.left));
  ch = std::max(0, int(w.rect.bottom - w.rect.top) - int(f.bottom - f.top));
}

// The frame's left and top are negative, so subtracting them moves inward from the outer corner. A
// window at 100 with an edge of 4 starts its client area at 104.
void ClientOrigin(const WindowRec& w, int& x, int& y) {
  RECT f = Frame(w.style);
  x = w.rect.left - f.left;
  y = w.rect.top - f.top;
}

// Keeps the surface at the client size; a new size starts unpainted and
// asks for a paint with an erase.
void Resurface(WindowRec& w) {
  int cw, ch;
  ClientSize(w, cw, ch);
  // An unchanged size keeps the pixels, so a plain move loses nothing. A new window starts at 0 by
  // 0, so one with an empty client area also leaves here, without a paint request.
  if (cw == w.sw && ch == w.sh) return;
  w.sw = cw;
  w.sh = ch;
  w.surface.assign(size_t(cw) * size_t(ch), UNPAINTED);
  // A hidden or minimised window gets no request here. ShowWindow and SetWindowPos ask for the
  // paint when they show it.
  if (w.visible && !w.minimized) NeedPaint(w, true);
}

// Writes the three state flags back into the style bits. It must follow each change of a flag and
// each style taken from a caller, or GetWindowLongW would disagree with IsIconic and IsZoomed.
void SyncStyle(WindowRec& w) {
  w.style &= ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  if (w.visible) w.style |= WS_VISIBLE;
  if (w.minimized) w.style |= WS_MINIMIZE;
  if (w.maximized) w.style |= WS_MAXIMIZE;
}

// A window that is not in the list, such as one created with a parent, is left out of it and
// nothing changes.
void ToFront(HWND h) { // lock held
  auto& z = S().zorder;
  auto it = std::find(z.begin(), z.end(), h);
  if (it == z.end()) return;
  z.erase(it);
  z.insert(z.begin(), h);
}

// The last window this thread asked about: its procedure and thread.
struct WindowCache {
  HWND     hwnd = nullptr;
  uint64_t generation = 0;
  bool     exists = false;
  WNDPROC  proc = nullptr;
  DWORD    thread = 0;
};
// Keeps repeated calls to one window off the lock. The reference is to a per-thread slot that the
// next Lookup of another window overwrites, so take what you need before running any code that may
// look up again.
WindowCache& Lookup(HWND h) {
  thread_local WindowCache cache;
  // Read before the record is. If a window changes in between, the slot is stamped with the older
  // number and the next call looks again; reading it afterwards could keep stale data under a
  // current number.
  uint64_t gen = generation.load(std::memory_order_acquire);
  if (cache.hwnd != h || cache.generation != gen) {
    std::lock_guard<std::mutex> g(S().lock);
    WindowRec* w = Find(h);
    cache = WindowCache{h, gen, w != nullptr, w ? w->proc : nullptr, w ? w->thread : 0};
  }
  return cache;
}

// Runs the procedure directly on the calling thread, whichever thread owns the window. A window
// that is gone, or that belongs to another process and has no procedure, answers 0, so callers
// need no check of their own. The lock must not be held, since procedures call back into this API.
LRESULT Call(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  WNDPROC proc = Lookup(h).proc;
  return proc ? proc(h, m, wp, lp) : 0;
}

// Makes the queue on first use, so a message can be posted to a thread that has not yet looked for
// any. The queue stays at the same address until ResetWindows clears the map, which is what lets
// OwnQueue keep a pointer.
ThreadQueue& QueueOf(DWORD thread) { // lock held
  auto& q = S().queues[thread];
  if (!q) q = std::make_unique<ThreadQueue>();
  return *q;
}

// The calling thread's own queue, without the lock once known.
ThreadQueue& OwnQueue() {
  thread_local ThreadQueue* queue = nullptr;
  thread_local uint64_t     known = 0;
  uint64_t gen = generation.load(std::memory_order_acquire);
  // A change of generation means the queues may have been cleared, so the kept pointer is not used
  // again before the map has been asked.
  if (!queue || known != gen) {
    std::lock_guard<std::mutex> g(S().lock);
    queue = &QueueOf(Tid());
    known = gen;
  }
  return *queue;
}

// Messages other threads posted join the owner's queue in arrival order.
void TakeRemote(ThreadQueue& q) {
  // The usual case, nothing from other threads, is settled by one atomic read without taking the
  // mutex.
  if (!q.remoteCount.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> g(q.remoteLock);
  for (MSG& m : q.remote) q.local.push_back(m);
  q.remote.clear();
  // Set to zero while `remoteLock` is still held, so it cannot wipe out the count of a message
  // posted just after the move.
  q.remoteCount = 0;
}

// The limit is inclusive: a timer due at exactly `now` counts as due, the same test PeekMessageW
// applies.
bool TimerDue(DWORD thread, uint64_t now) { // lock held
  for (const TimerRec& t : S().timers)
    if (t.thread == thread && now >= t.due) return true;
  return false;
}

// Applies the conditions under which PeekMessageW hands out WM_PAINT. They must agree: if this
// said yes where the peek finds nothing, a loop of WaitMessage and PeekMessageW would spin without
// sleeping.
bool PaintPending(DWORD thread) { // lock held
  for (auto& [k, w] : S().windows)
    if (w.thread == thread && w.proc && w.paint && w.visible && !w.minimized) return true;
  return false;
}

bool Waiting(DWORD thread) { // lock held; the calling thread's queue
  auto it = S().queues.find(thread);
  // `local` is read without its own lock, which is why `thread` must be the caller. Remote
  // messages are only counted here; TakeRemote moves them at the next peek.
  if (it != S().queues.end() && (!it->second->local.empty() || it->second->remoteCount.load())) return true;
  return PaintPending(thread) || TimerDue(thread, Platform::PerfCounter());
}

// Into the thread's queue: its own without a lock, another's through the
// remote part.
void Post(DWORD thread, const MSG& m, bool front = false) {
  if (thread == Tid()) {
    ThreadQueue& q = OwnQueue();
    if (front) q.local.push_front(m);
    else q.local.push_back(m);
  } else {
    ThreadQueue* q;
    {
      std::lock_guard<std::mutex> g(S().lock);
      // The map needs the state lock, but the push needs only the queue's own, so the first is
      // released before the second is taken.
      q = &QueueOf(thread);
    }
    std::lock_guard<std::mutex> g(q->remoteLock);
    if (front) q->remote.push_front(m);
    else q->remote.push_back(m);
    // Stored after the push and under `remoteLock`, so an owner that sees a non-zero count finds
    // the message once it gets the mutex.
    q->remoteCount = q->remote.size();
  }
  // Threads share one condition variable, so all of them are woken and each checks for itself
  // whether it has work.
  S().posted.notify_all();
}

std::atomic<uint64_t> cursorWord{0}; // the cursor position, for the messages' stamps

MSG Msg(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  // One 64-bit word holds x in the upper half and y in the lower, so a stamp cannot mix the x of
  // one position with the y of another. Each half goes back through int32_t to regain its sign: a
  // lower half of 0xFFFFFFFF reads as y = -1.
  uint64_t p = cursorWord.load(std::memory_order_relaxed);
  return MSG{h, m, wp, lp, Platform::TickCount(), {LONG(int32_t(p >> 32)), LONG(int32_t(p))}};
}

// Sends the position change and, through the default procedure, WM_MOVE and
// WM_SIZE. `state_changed` forces the size report (minimise, maximise, restore).
void Changed(HWND h, HWND after, UINT flags, bool moved, bool sized) {
  // Built from the stored record, so callers must have written the new rectangle before they call.
  // The lock is dropped before the two messages go out.
  WINDOWPOS wp{};
  {
    std::lock_guard<std::mutex> g(S().lock);
    WindowRec* w = Find(h);
    if (!w) return;
    wp = WINDOWPOS{h, after, int(w->rect.left), int(w->rect.top), int(w->rect.right - w->rect.left),
                   int(w->rect.bottom - w->rect.top), flags};
  }
  // The default procedure reads these two flags to leave out WM_MOVE or WM_SIZE. A caller can pass
  // `sized` as true with the dimensions unchanged, as ShowWindow does after a change of state, and
  // WM_SIZE is then still sent.
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  Call(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  Call(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

// --- activation ------------------------------------------------------------------------------
// The messages of a change of the foreground window, in the system's order:
// the window losing it gets WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP (when
// the other window is not ours) and WM_KILLFOCUS; the window gaining it gets
// WM_ACTIVATEAPP (when the previous one was not ours), WM_NCACTIVATE,
// WM_ACTIVATE and, unless minimised, WM_SETFOCUS.
void SwitchForeground(HWND to, WPARAM how) {
  HWND  from;
  bool  from_ours = false, to_ours = false, to_minimized = false;
  DWORD from_thread = 0, to_thread = 0;
  {
    std::lock_guard<std::mutex> g(S().lock);
    from = S().foreground;
    // Activating the window that is already in front sends nothing, so repeated calls do not
    // produce a second set of focus messages.
    if (from == to) return;
    if (to && !Find(to)) return;
    // Stored before any message goes out, so a handler that asks for the foreground window already
    // gets the new one. The facts about both windows are copied here because neither record may be
    // used after the lock is released.
    S().foreground = to;
    if (WindowRec* f = from ? Find(from) : nullptr) {
      from_ours = f->proc != nullptr;
      from_thread = f->thread;
    }
    if (WindowRec* t = to ? Find(to) : nullptr) {
      to_ours = t->proc != nullptr;
      to_thread = t->thread;
      to_minimized = t->minimized;
      ToFront(to);
    }
  }
  if (from_ours) {
    Call(from, WM_NCACTIVATE, FALSE, 0);
    Call(from, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(to));
    if (!to_ours) Call(from, WM_ACTIVATEAPP, FALSE, LPARAM(to_thread));
    Call(from, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  }
  if (to_ours) {
    if (!from_ours) Call(to, WM_ACTIVATEAPP, TRUE, LPARAM(from_thread));
    Call(to, WM_NCACTIVATE, TRUE, 0);
    // The low word tells how the window was activated, and a non-zero high word tells that it is
    // minimised. WM_SETFOCUS is then held back, as the next line shows.
    Call(to, WM_ACTIVATE, how | (to_minimized ? 0x10000 : 0), reinterpret_cast<LPARAM>(from));
    if (!to_minimized) Call(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(from), 0);
  }
}

// The limit makes the loop end even if handlers keep posting. WM_PAINT alone could keep it going,
// since a peek does not clear the paint flag and the message returns until the procedure has dealt
// with it.
void Pump(int limit) {
  MSG m;
  for (int i = 0; i < limit && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); i++) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

// The system's modal loop of a move or size: the harness's drag steps with
// the waiting messages dispatched after each.
void ModalLoop(HWND h, bool sizing) {
  Drag drag;
  {
    std::lock_guard<std::mutex> g(S().lock);
    auto it = S().drags.find(Id(h));
    if (it != S().drags.end()) {
      // The steps are taken out of the map before any message is sent, so a second move or size
      // started by a handler finds none and doesn't play them twice. Without stored steps, only
      // the enter and exit messages are sent.
      drag = std::move(it->second);
      S().drags.erase(it);
    }
  }
  Note("ModalLoop", Hex(Id(h)) + "|" + (sizing ? "size" : "move") + "|" + std::to_string(drag.steps.size()), 0);
  Call(h, WM_ENTERSIZEMOVE, 0, 0);
  for (const Harness::DragStep& s : drag.steps) {
    // Moved on before the step and the pump, so timers that fall due within the step are delivered
    // with it. A running clock is left alone.
    if (Platform::ClockIsManual()) Platform::ClockAdvance(drag.stepNs);
    RECT r;
    // Read afresh at each step, because a handler may have moved the window. The steps add up:
    // from a left edge of 100, two steps with dx 10 lead to 110 and then 120. The loop ends early
    // if the window is gone.
    if (!GetWindowRect(h, &r)) break;
    if (sizing)
      SetWindowPos(h, nullptr, 0, 0, r.right - r.left + s.dx, r.bottom - r.top + s.dy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
      SetWindowPos(h, nullptr, r.left + s.dx, r.top + s.dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump(10000);
  }
  Call(h, WM_EXITSIZEMOVE, 0, 0);
}

LRESULT SysCommand(HWND h, WPARAM cmd) {
  // The low four bits carry how the command was started, not which it is. DragWindow's SC_SIZE |
  // WMSZ_BOTTOMRIGHT is 0xF008 and is masked to 0xF000, which is SC_SIZE.
  switch (cmd & 0xFFF0) {
    case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(h, SW_RESTORE); break;
    case SC_CLOSE: SendMessageW(h, WM_CLOSE, 0, 0); break;
    case SC_MOVE: ModalLoop(h, false); break;
    case SC_SIZE: ModalLoop(h, true); break;
    case SC_KEYMENU: // the window menu opens and closes again
      // TRUE in the high word marks the popup as the window menu.
      Call(h, WM_INITMENUPOPUP, 0, MAKELPARAM(0, TRUE));
      Call(h, WM_UNINITMENUPOPUP, 0, 0);
      break;
    case SC_MONITORPOWER: Note("MonitorPower", Hex(Id(h)), 0); break;
    default: break;
  }
  return 0;
}
} // namespace

// --- classes and windows ------------------------------------------------------------------
ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  ATOM r = 0;
  if (wc && wc->lpszClassName && !Faulted("RegisterClassExW")) {
    std::lock_guard<std::mutex> g(S().lock);
    std::u16string key = Lower(wc->lpszClassName);
    // A name already taken, in whatever case, is refused with 0 and the first registration stays
    // as it was.
    if (!S().classes.count(key)) {
      S().classes[key] = ClassRec{wc->lpszClassName, wc->style, wc->lpfnWndProc, wc->hInstance,
                                  wc->hIcon, wc->hCursor, wc->hbrBackground};
      // The size is read after the insertion, so the first class gets 0xC001.
      r = ATOM(0xC000 + S().classes.size());
    }
  }
  Note("RegisterClassExW", wc ? Text(wc->lpszClassName) + "|" + Hex(wc->style) : "null", r);
  return r;
}

BOOL UnregisterClassW(const char16_t* name, HINSTANCE) {
  BOOL ok = FALSE;
  if (name && !Faulted("UnregisterClassW")) {
    std::lock_guard<std::mutex> g(S().lock);
    std::u16string key = Lower(name);
    bool used = false;
    // A class with a living window cannot go. Window records keep the name as it was registered,
    // so it is folded again here to match the key.
    for (auto& [k, w] : S().windows) used |= Lower(w.cls) == key;
    if (!used) ok = S().classes.erase(key) > 0;
  }
  Note("UnregisterClassW", Text(name), ok);
  return ok;
}

HWND CreateWindowExW(DWORD ex_style, const char16_t* class_name, const char16_t* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, void*, HINSTANCE, void* param) {
  std::string args = Hex(ex_style) + "|" + Text(class_name) + "|" + Text(title) + "|" + Hex(style) + "|" +
                     std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
                     std::to_string(height);
  HWND h = nullptr;
  bool visible = false;
  if (class_name && !Faulted("CreateWindowExW")) {
    std::lock_guard<std::mutex> g(S().lock);
    auto c = S().classes.find(Lower(class_name));
    if (c != S().classes.end()) {
      // Handles are 16 apart, and the first is 0x10000 + 1 * 16 = 0x10010. None is null, so a null
      // handle finds no record.
      h = reinterpret_cast<HWND>(uintptr_t(0x10000) + uintptr_t(S().nextWindow++) * 16);
      WindowRec w;
      w.cls = c->second.name;
      w.title = title ? title : u"";
      w.proc = c->second.proc;
      w.cursor = c->second.cursor;
      w.style = style;
      w.ex = ex_style;
      // Negative sizes become 0, so the right and bottom edges never lie before the left and top.
      w.rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
      w.normal = w.rect;
      w.parent = parent;
      w.pid = Platform::ProcessId();
      w.thread = Tid();
      w.visible = (style & WS_VISIBLE) != 0;
      w.maximized = (style & WS_MAXIMIZE) != 0;
      if (w.maximized) {
        // Growing the work area by the frame puts the client area exactly over the work area.
        // `normal` was stored above, so restoring goes back to the rectangle the caller gave.
        RECT f = Frame(style), a;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &a, 0);
        w.rect = RECT{a.left + f.left, a.top + f.top, a.right + f.right, a.bottom + f.bottom};
      }
      Resurface(w);
      // Resurface has already asked for this paint unless the client area is empty, in which case
      // it returned early. This makes a visible window paint in either case.
      if (w.visible) NeedPaint(w, true);
      visible = w.visible;
      S().windows[Id(h)] = std::move(w);
      if (!parent) S().zorder.insert(S().zorder.begin(), h);
      // A thread may have asked about this handle value before the window existed and kept the
      // answer that there is none; the new number drops that answer. The WM_CREATE call below
      // depends on a fresh lookup.
      generation++;
    }
  }
  Note("CreateWindowExW", args, int64_t(Id(h)));
  if (!h) return nullptr;
  // The window is already in the table, so the handler can use its handle with the other methods.
  // An answer of -1 refuses the creation, and the window then goes through the normal destruction
  // with its messages.
  if (Call(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  // The WM_CREATE handler may have destroyed the window. A window created hidden gets none of the
  // messages below.
  if (visible && IsWindow(h)) {
    Call(h, WM_SHOWWINDOW, TRUE, 0);
    bool take;
    {
      std::lock_guard<std::mutex> g(S().lock);
      take = S().newForeground && !parent;
    }
    if (take) SwitchForeground(h, WA_ACTIVE);
    // Passes both changes as true, so a new window learns its position and client size even though
    // nothing has moved.
    Changed(h, HWND_TOP, SWP_SHOWWINDOW, true, true);
  }
  // Any of the handlers above may have destroyed the window, and the caller must not be given a
  // dead handle.
  return IsWindow(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND h) {
  bool exists, active;
  {
    std::lock_guard<std::mutex> g(S().lock);
    exists = Find(h) != nullptr;
    active = exists && S().foreground == h;
  }
  bool fail = exists && Faulted("DestroyWindow");
  Note("DestroyWindow", Hex(Id(h)), exists && !fail);
  if (!exists || fail) return FALSE;
  // Activation is given up first, so the window hears of losing it while it is still whole. No
  // other window is chosen in its place.
  if (active) SwitchForeground(nullptr, WA_INACTIVE);
  Call(h, WM_DESTROY, 0, 0);
  Call(h, WM_NCDESTROY, 0, 0);
  std::lock_guard<std::mutex> g(S().lock);
  // The record goes only after both messages, so the procedure can still query its window while it
  // cleans up. Everything else that names the handle goes under the same lock: its place in the
  // order, its timers and its drag steps.
  S().windows.erase(Id(h));
  generation++;
  auto& z = S().zorder;
  z.erase(std::remove(z.begin(), z.end(), h), z.end());
  auto& t = S().timers;
  t.erase(std::remove_if(t.begin(), t.end(), [h](const TimerRec& r) { return r.hwnd == h; }), t.end());
  timerCount = int(t.size());
  S().drags.erase(Id(h));
  // A handler may have brought the window to the front again during the messages above.
  if (S().foreground == h) S().foreground = nullptr;
  return TRUE;
}

BOOL IsWindow(HWND h) {
  std::lock_guard<std::mutex> g(S().lock);
  return Find(h) != nullptr;
}

// --- placement and state ---------------------------------------------------------------------
BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL, DWORD) {
  // AdjustWindowRect comes through here as well, so both share one name for faults and in the log.
  BOOL ok = r && !Faulted("AdjustWindowRect");
  if (ok) {
    // The inverse of ClientSize for the same style: a client rectangle 800 wide grows by the frame
    // and measures 800 again once the window has that size. The menu and the extended style make
    // no difference.
    RECT f = Frame(style);
    r->left += f.left;
    r->top += f.top;
    r->right += f.right;
    r->bottom += f.bottom;
  }
  Note("AdjustWindowRect", Hex(style), ok);
  return ok;
}
BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu) { return AdjustWindowRectEx(r, style, menu, 0); }

// Works in stages: the new state is set under the lock, the maximised rectangle and the surface
// follow, and then the messages go out, with activation last. The return value tells whether the
// window was visible before, not whether the call worked.
BOOL ShowWindow(HWND h, int cmd) {
  bool was_visible = false, exists, size_changed = false, moved = false, show_msg = false;
  bool activate = false, deactivate = false, was_foreground = false;
  {
    std::lock_guard<std::mutex> g(S().lock);
    WindowRec* w = Find(h);
    exists = w != nullptr;
    if (w) {
      was_visible = w->visible;
      was_foreground = S().foreground == h;
      RECT before = w->rect;
      bool state_before_min = w->minimized, state_before_max = w->maximized;
      switch (cmd) {
        case SW_HIDE:
          w->visible = false;
          deactivate = was_foreground;
          break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
          if (!w->minimized) {
            // A maximised rectangle is not one to go back to, so `normal` is kept as it was in
            // that case.
            if (!w->maximized) w->normal = w->rect;
            w->minimized = true;
            w->maximized = false;
            // Parked off the screen. The client size of a minimised window is 0 by 0 whatever this
            // rectangle says.
            w->rect = RECT{-32000, -32000, -32000 + 160, -32000 + 28};
          }
          w->visible = true;
          deactivate = cmd == SW_MINIMIZE && was_foreground;
          activate = cmd == SW_SHOWMINIMIZED;
          break;
        case SW_MAXIMIZE: // the rectangle round the work area is set below
          if (!w->maximized) {
            // The same rule from the other side: the parked rectangle of a minimised window must
            // not become the one to restore.
            if (!w->minimized) w->normal = w->rect;
            w->maximized = true;
            w->minimized = false;
          }
          w->visible = true;
          activate = true;
          break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
          // For a window already in its normal state, restoring just shows and activates it and
          // leaves the rectangle alone.
          if (w->minimized || w->maximized) {
            w->minimized = w->maximized = false;
            w->rect = w->normal;
          }
          w->visible = true;
          activate = true;
          break;
        case SW_SHOWNOACTIVATE:
          w->visible = true;
          break;
        default: // SW_SHOW and the rest
          w->visible = true;
          activate = true;
          break;
      }
      show_msg = w->visible != was_visible;
      // A change of state counts as a change of size even when the dimensions agree, so that
      // WM_SIZE reports the new state.
      size_changed = w->minimized != state_before_min || w->maximized != state_before_max;
      moved = w->rect.left != before.left || w->rect.top != before.top;
      SyncStyle(*w);
    }
  }
  Note("ShowWindow", Hex(Id(h)) + "|" + std::to_string(cmd), was_visible);
  if (!exists) return FALSE;
  if (cmd == SW_MAXIMIZE) {
    // The maximised frame goes round the work area.
    RECT a;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &a, 0);
    std::lock_guard<std::mutex> g(S().lock);
    // The lock was released in between, so the window is looked up again; it may be gone or no
    // longer maximised.
    if (WindowRec* w = Find(h); w && w->maximized) {
      RECT f = Frame(w->style);
      RECT n{a.left + f.left, a.top + f.top, a.right + f.right, a.bottom + f.bottom};
      moved |= n.left != w->rect.left || n.top != w->rect.top;
      w->rect = n;
    }
  }
  {
    std::lock_guard<std::mutex> g(S().lock);
    if (WindowRec* w = Find(h)) {
      // Resurface gives no result, so the old dimensions are kept to tell whether it made a new
      // surface.
      int sw = w->sw, sh = w->sh;
      Resurface(*w);
      size_changed |= sw != w->sw || sh != w->sh;
      // Resurface does nothing for a window shown again at its old size, so the paint is asked for
      // here.
      if (!w->minimized && w->visible && (size_changed || show_msg)) NeedPaint(*w, true);
    }
  }
  if (show_msg) Call(h, WM_SHOWWINDOW, cmd != SW_HIDE, 0);
  // SWP_NOZORDER goes with it because this path leaves the stacking to SwitchForeground.
  if (show_msg || size_changed || moved) Changed(h, nullptr, SWP_NOZORDER, moved, size_changed);
  if (deactivate) SwitchForeground(nullptr, WA_INACTIVE);
  else if (activate && IsWindow(h)) SwitchForeground(h, WA_ACTIVE);
  return was_visible;
}

// Changes the rectangle, stacking and visibility in one locked step, so no other thread sees a
// half-applied change, and sends the messages afterwards.
BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  bool exists, moved = false, sized = false, show = false, toplevel = false;
  {
    std::lock_guard<std::mutex> g(S().lock);
    WindowRec* w = Find(h);
    exists = w && !Faulted("SetWindowPos");
    if (exists) {
      RECT n = w->rect;
      // The move comes first because the new size is measured from the moved corner. A rectangle
      // of 10,10,110,60 moved to 50,20 is 50,20,150,70, and a size of 200 by 80 then makes it
      // 50,20,250,100.
      if (!(flags & SWP_NOMOVE)) {
        n.right = x + (n.right - n.left);
        n.bottom = y + (n.bottom - n.top);
        n.left = x;
        n.top = y;
      }
      if (!(flags & SWP_NOSIZE)) {
        n.right = n.left + std::max(0, cx);
        n.bottom = n.top + std::max(0, cy);
      }
      moved = n.left != w->rect.left || n.top != w->rect.top;
      sized = (n.right - n.left) != (w->rect.right - w->rect.left) || (n.bottom - n.top) != (w->rect.bottom - w->rect.top);
      w->rect = n;
      // While the window is minimised or maximised, the rectangle set here is not the one
      // restoring should go back to.
      if (!w->minimized && !w->maximized) w->normal = n;
      if (!(flags & SWP_NOZORDER)) {
        if (after == HWND_TOPMOST) w->ex |= WS_EX_TOPMOST;
        else if (after == HWND_NOTOPMOST) w->ex &= ~WS_EX_TOPMOST;
        if (after == HWND_TOPMOST || after == HWND_TOP) ToFront(h);
      }
      if ((flags & SWP_SHOWWINDOW) && !w->visible) {
        // Set before SyncStyle and Resurface, since both read the flag.
        w->visible = show = true;
        NeedPaint(*w, true);
      }
      SyncStyle(*w);
      Resurface(*w);
      toplevel = !w->parent;
    }
  }
  Note("SetWindowPos", Hex(Id(h)) + "|" + Hex(uintptr_t(after)) + "|" + std::to_string(x) + "," + std::to_string(y) +
                           "," + std::to_string(cx) + "," + std::to_string(cy) + "|" + Hex(flags),
       exists);
  if (!exists) return FALSE;
  if (show) Call(h, WM_SHOWWINDOW, TRUE, 0);
  Changed(h, after, flags, moved, sized);
  // A window with a parent does not take the foreground. The visibility test also fails if a
  // handler has destroyed the window in the meantime.
  if (!(flags & SWP_NOACTIVATE) && toplevel && IsWindowVisible(h)) SwitchForeground(h, WA_ACTIVE);
  return TRUE;
}

BOOL MoveWindow(HWND h, int x, int y, int width, int height, BOOL repaint) {
  // A null `after` has the same value as HWND_TOP, so without SWP_NOZORDER each move would also
  // bring the window to the front.
  BOOL ok = SetWindowPos(h, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (ok && repaint) InvalidateRect(h, nullptr, TRUE);
  return ok;
}

// A query of one window's record: logged, and failing (false) when a fault is armed.
template <typename F> BOOL Query(const char* function, HWND h, F read) {
  BOOL ok = FALSE;
  if (!Faulted(function)) {
    std::lock_guard<std::mutex> g(S().lock);
    // `read` runs with the lock held, so the callbacks may only copy from the record and must not
    // call other methods that lock. An unknown window gives FALSE and the callback does not run,
    // which leaves the caller's output untouched.
    if (WindowRec* w = Find(h)) ok = read(*w);
  }
  // The text for the log is built only while logging is on, because programs ask these questions
  // very often.
  if (Logging()) Note(function, Hex(Id(h)), ok);
  return ok;
}

BOOL GetWindowRect(HWND h, RECT* r) {
  return r && Query("GetWindowRect", h, [&](WindowRec& w) {
    *r = w.rect;
    return TRUE;
  });
}

BOOL GetClientRect(HWND h, RECT* r) {
  // The client rectangle has its own corner as origin, so left and top are 0 and a minimised
  // window gives an empty one.
  return r && Query("GetClientRect", h, [&](WindowRec& w) {
    int cw, ch;
    ClientSize(w, cw, ch);
    *r = RECT{0, 0, cw, ch};
    return TRUE;
  });
}

BOOL ClientToScreen(HWND h, POINT* p) {
  return p && Query("ClientToScreen", h, [&](WindowRec& w) {
    int x, y;
    ClientOrigin(w, x, y);
    p->x += x;
    p->y += y;
    return TRUE;
  });
}

BOOL ScreenToClient(HWND h, POINT* p) {
  return p && Query("ScreenToClient", h, [&](WindowRec& w) {
    int x, y;
    ClientOrigin(w, x, y);
    p->x -= x;
    p->y -= y;
    return TRUE;
  });
}

BOOL IsIconic(HWND h) { return Query("IsIconic", h, [](WindowRec& w) { return BOOL(w.minimized); }); }
BOOL IsZoomed(HWND h) { return Query("IsZoomed", h, [](WindowRec& w) { return BOOL(w.maximized); }); }
BOOL IsWindowVisible(HWND h) { return Query("IsWindowVisible", h, [](WindowRec& w) { return BOOL(w.visible); }); }

HWND GetParent(HWND h) {
  HWND parent = nullptr;
  Query("GetParent", h, [&](WindowRec& w) {
    parent = w.parent;
    return TRUE;
  });
  return parent;
}

BOOL SetWindowTextW(HWND h, const char16_t* text) {
  BOOL ok = FALSE;
  {
    std::lock_guard<std::mutex> g(S().lock);
    WindowRec* w = Find(h);
    if (w && !Faulted("SetWindowTextW")) {
      w->title = text ? text : u"";
      ok = TRUE;
    }
  }
  Note("SetWindowTextW", Hex(Id(h)) + "|" + Text(text), ok);
  return ok;
}

int GetWindowTextW(HWND h, char16_t* buffer, int max_count) {
  int n = 0;
  {
    std::lock_guard<std::mutex> g(S().lock);
    WindowRec* w = Find(h);
    if (w && buffer && max_count > 0 && !Faulted("GetWindowTextW")) {
      // One place is kept for the terminating zero. The title "Hello" with a `max_count` of 3
      // gives "He" and returns 2.
      n = int(std::min<size_t>(w->title.size(), size_t(max_count - 1)));
      std::copy(w->title.begin(), w->title.begin() + n, buffer);
      buffer[n] = 0;
    } else if (buffer && max_count > 0) {
      // A failed call still leaves a valid empty string, provided there is room for one character.
      buffer[0] = 0;
    }
  }
  Note("GetWindowTextW", Hex(Id(h)) + "|" + std::to_string(max_count), n);
  return n;
}

int GetWindowTextLengthW(HWND h) {
  std::lock_guard<std::mutex> g(S().lock);
  WindowRec* w = Find(h);
  return w ? int(w->title.size()) : 0;
}

DWORD GetWindowLongW(HWND h, int index) {
  DWORD v = 0;
  Query("GetWindowLongW", h, [&](WindowRec& w) {
    // Indexes other than the two styles read as 0.
    v = index == GWL_STYLE ? w.style : index == GWL_EXSTYLE ? w.ex : 0;
    return TRUE;
  });
  return v;
}

LONG SetWindowLongW(HWND h, int index, LONG value) {
  LONG prev = 0;
  bool ok = false;
  if (!Faulted("SetWindowLongW")) {
    std::lock_guard<std::mutex> g(S().lock);
    if (WindowRec* w = Find(h)) {
      if (index == GWL_STYLE) {
        prev = LONG(w->style);
        // Shown or hidden and minimised stay as they are; the maximised bit is
        // taken as given (IsZoomed answers by it), without moving the window.
        w->style = DWORD(value);
        w->maximized = (value & LONG(WS_MAXIMIZE)) != 0;
        SyncStyle(*w);
        // Another frame changes the client size while the outer rectangle stays, so the surface
        // may need a new size here.
        Resurface(*w);
        ok = true;
      } else if (index == GWL_EXSTYLE) {
        prev = LONG(w->ex);
        w->ex = DWORD(value);
        ok = true;
      }
    }
  }
  // Cast through uint32_t so that a style with its top bit set is logged as a positive number and
  // not sign-extended.
  Note("SetWindowLongW", Hex(Id(h)) + "|" + std::to_string(index) + "|" + Hex(uint32_t(value)), ok ? int64_t(uint32_t(prev)) : 0);
  return prev;
}

DWORD GetWindowThreadProcessId(HWND h, DWORD* pid) {
  DWORD thread = 0, process = 0;
  Query("GetWindowThreadProcessId", h, [&](WindowRec& w) {
    thread = w.thread;
    process = w.pid;
    return TRUE;
  });
  // Written even when the query fails, so the caller gets 0 and not whatever the variable held
  // before.
  if (pid) *pid = process;
  return thread;
}

DWORD GetCurrentThreadId() { return Tid(); }

HWND GetForegroundWindow() {
  HWND h = nullptr;
  if (!Faulted("GetForegroundWindow")) {
    std::lock_guard<std::mutex> g(S().lock);
    h = S().foreground;
  }
  if (Logging()) Note("GetForegroundWindow", "", int64_t(Id(h)));
  return h;
}

BOOL SetForegroundWindow(HWND h) {
  bool ok = IsWindow(h) && !Faulted("SetForegroundWindow");
  // Logged before the switch, so the entry stands ahead of those its handlers cause.
  Note("SetForegroundWindow", Hex(Id(h)), ok);
  if (ok) SwitchForeground(h, WA_ACTIVE);
  return ok;
}

BOOL BringWindowToTop(HWND h) {
  BOOL ok = FALSE;
  {
    std::lock_guard<std::mutex> g(S().lock);
    if (Find(h) && !Faulted("BringWindowToTop")) {
      // Changes the stacking only; the foreground window stays the same and no messages are sent.
      ToFront(h);
      ok = TRUE;
    }
  }
  Note("BringWindowToTop", Hex(Id(h)), ok);
  return ok;
}

BOOL AttachThreadInput(DWORD attach, DWORD attach_to, BOOL on) {
  // Answers as the call would and logs it, but joins no input state.
  BOOL ok = attach != attach_to && !Faulted("AttachThreadInput");
  Note("AttachThreadInput", std::to_string(attach) + "|" + std::to_string(attach_to) + "|" + std::to_string(on), ok);
  return ok;
}

HWND WindowFromPoint(POINT p) {
  HWND r = nullptr;
  {
    std::lock_guard<std::mutex> g(S().lock);
    // The list runs from front to back, so the first hit is the topmost. Windows created with a
    // parent are not in it. Right and bottom are exclusive: a window from 100 to 500 contains x =
    // 499 but not 500.
    for (HWND h : S().zorder) {
      WindowRec* w = Find(h);
      if (w && w->visible && !w->minimized && p.x >= w->rect.left && p.x < w->rect.right && p.y >= w->rect.top &&
          p.y < w->rect.bottom) {
        r = h;
        break;
      }
    }
  }
  Note("WindowFromPoint", std::to_string(p.x) + "," + std::to_string(p.y), int64_t(Id(r)));
  return r;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
  std::vector<HWND> z;
  {
    std::lock_guard<std::mutex> g(S().lock);
    // Copied so that the callback can create, destroy or reorder windows. Each handle is checked
    // again before its call, because an earlier callback may have destroyed it.
    z = S().zorder;
  }
  if (Faulted("EnumWindows")) {
    Note("EnumWindows", "", FALSE);
    return FALSE;
  }
  Note("EnumWindows", std::to_string(z.size()), TRUE);
  for (HWND h : z)
    if (IsWindow(h) && !proc(h, param)) break;
  return TRUE;
}

BOOL FlashWindowEx(const FLASHWINFO* info) {
  bool ok = info && IsWindow(info->hwnd) && !Faulted("FlashWindowEx");
  Note("FlashWindowEx", info ? Hex(Id(info->hwnd)) + "|" + Hex(info->dwFlags) + "|" + std::to_string(info->uCount) : "null",
       ok);
  return ok;
}

// The rectangle is not used: a request always covers the whole window. No message is queued; the
// flag makes PeekMessageW produce WM_PAINT when no posted message matches.
BOOL InvalidateRect(HWND h, const RECT*, BOOL erase) {
  BOOL ok = FALSE;
  {
    std::lock_guard<std::mutex> g(S().lock);
    if (WindowRec* w = Find(h)) {
      NeedPaint(*w, erase != 0);
      ok = TRUE;
      S().posted.notify_all();
    }
  }
  Note("InvalidateRect", Hex(Id(h)) + "|" + std::to_string(erase), ok);
  return ok;
}

BOOL UpdateWindow(HWND h) {
  bool paint;
  {
    std::lock_guard<std::mutex> g(S().lock);
    WindowRec* w = Find(h);
    // Sends WM_PAINT past the queue, and only if a paint is wanted. The flag is left for the
    // procedure to clear.
    paint = w && w->paint && w->visible && !w->minimized;
  }
  if (paint) Call(h, WM_PAINT, 0, 0);
  return IsWindow(h);
}

// --- messages ------------------------------------------------------------------------------------
BOOL PostMessageW(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  BOOL ok = FALSE;
  if (!Faulted("PostMessageW")) {
    if (!h) {
      // Without a window it becomes a message of the calling thread, with a null handle.
      Post(Tid(), Msg(nullptr, m, wp, lp));
      ok = TRUE;
    } else {
      WindowCache& w = Lookup(h);
      // A window of another process takes it in its own queue, which is not
      // kept here: the log shows it.
      if (w.exists && w.proc) Post(w.thread, Msg(h, m, wp, lp));
      ok = w.exists;
    }
  }
  if (Logging()) Note("PostMessageW", Hex(Id(h)) + "|" + Hex(m) + "|" + Hex(wp) + "|" + Hex(uint64_t(lp)), ok);
  return ok;
}

void PostQuitMessage(int code) {
  // Joins the queue like any other message, so what this thread posted before it is taken first.
  Post(Tid(), Msg(nullptr, WM_QUIT, WPARAM(code), 0));
  Note("PostQuitMessage", std::to_string(code), 0);
}

LRESULT SendMessageW(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (Logging()) Note("SendMessageW", Hex(Id(h)) + "|" + Hex(m) + "|" + Hex(wp) + "|" + Hex(uint64_t(lp)), 0);
  return Call(h, m, wp, lp);
}

// Looks in three places in turn: posted messages, then windows that want painting, then timers.
// The last two are made up on the spot and are found only when no posted message matches, so a
// busy queue holds them back.
BOOL PeekMessageW(MSG* msg, HWND filter, UINT mn, UINT mx, UINT remove) {
  bool found = false;
  DWORD t = Tid();
  auto matches = [&](HWND h, UINT m) {
    // Both limits at 0 mean every message; otherwise the range includes both ends.
    return (!filter || h == filter) && ((mn == 0 && mx == 0) || (m >= mn && m <= mx));
  };
  ThreadQueue& q = OwnQueue();
  TakeRemote(q);
  for (auto it = q.local.begin(); it != q.local.end(); ++it)
    if (matches(it->hwnd, it->message)) {
      *msg = *it;
      if (remove & PM_REMOVE) q.local.erase(it);
      found = true;
      break;
    }
  // Two atomic reads spare the lock and the walk over the windows when there is nothing to paint
  // and no timer runs.
  if (!found && (maybePaint.load(std::memory_order_acquire) || timerCount.load(std::memory_order_acquire))) {
    std::lock_guard<std::mutex> g(S().lock);
    bool any_paint = false;
    for (auto& [k, w] : S().windows)
      if (w.paint) {
        // Counts requests of hidden windows and of other threads too. Otherwise the next lines
        // would switch the flag off and those paints would be missed later.
        any_paint = true;
        if (w.thread == t && w.proc && w.visible && !w.minimized && matches(reinterpret_cast<HWND>(k), WM_PAINT)) {
          *msg = Msg(reinterpret_cast<HWND>(k), WM_PAINT, 0, 0);
          found = true;
          break;
        }
      }
    if (!any_paint) maybePaint = false;
    if (!found && !S().timers.empty()) {
      uint64_t now = Platform::PerfCounter();
      for (TimerRec& r : S().timers)
        if (r.thread == t && now >= r.due && matches(r.hwnd, WM_TIMER)) {
          *msg = Msg(r.hwnd, WM_TIMER, r.id, reinterpret_cast<LPARAM>(r.proc));
          // Counted from now, not from the missed time, so a late reader gets one message and not
          // one for each missed period. A 10 ms timer looked at after 35 ms fires once and is next
          // due 10 ms later. Without PM_REMOVE it stays due.
          if (remove & PM_REMOVE) r.due = now + r.period;
          found = true;
          break;
        }
    }
  }
  if (found && (remove & PM_REMOVE)) {
    // The key state follows the messages as they are taken.
    UINT m = msg->message;
    // The first range also takes in WM_CHAR, which none of the branches below picks, so characters
    // don't disturb the key table.
    if ((m >= WM_KEYDOWN && m <= WM_SYSKEYUP) || (m >= WM_LBUTTONDOWN && m <= WM_XBUTTONUP)) {
      std::lock_guard<std::mutex> g(S().lock);
      int vk = int(msg->wParam & 0xFF);
      if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) S().keys[vk] = 0x80;
      else if (m == WM_KEYUP || m == WM_SYSKEYUP) S().keys[vk] = 0;
      else if (m == WM_LBUTTONDOWN) S().keys[VK_LBUTTON] = 0x80;
      else if (m == WM_LBUTTONUP) S().keys[VK_LBUTTON] = 0;
      else if (m == WM_RBUTTONDOWN) S().keys[VK_RBUTTON] = 0x80;
      else if (m == WM_RBUTTONUP) S().keys[VK_RBUTTON] = 0;
      else if (m == WM_MBUTTONDOWN) S().keys[VK_MBUTTON] = 0x80;
      else if (m == WM_MBUTTONUP) S().keys[VK_MBUTTON] = 0;
      else if (m == WM_XBUTTONDOWN || m == WM_XBUTTONUP) {
        // The high word of wParam names the extra button. Any other value gives 0 and changes
        // nothing.
        int x = HIWORD(msg->wParam) == XBUTTON1 ? VK_XBUTTON1 : HIWORD(msg->wParam) == XBUTTON2 ? VK_XBUTTON2 : 0;
        if (x) S().keys[x] = m == WM_XBUTTONDOWN ? 0x80 : 0;
      }
    }
  }
  if (Logging()) Note("PeekMessageW", found ? Hex(msg->message) : std::string("none"), found);
  return found;
}

BOOL TranslateMessage(const MSG* msg) {
  // Returns TRUE for each key press, including keys that yield no character.
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  int  vk = int(msg->wParam & 0xFF);
  bool shift, ctrl;
  {
    std::lock_guard<std::mutex> g(S().lock);
    // Shift and Ctrl are read from the table PeekMessageW keeps, so they stand as they did when
    // this key message was taken, provided the loop translates before it peeks again.
    shift = S().keys[VK_SHIFT] & 0x80;
    ctrl = S().keys[VK_CONTROL] & 0x80;
  }
  char16_t c = 0;
  // For the C key this gives 3 with Ctrl, 'C' with Shift and 'c' otherwise, since lower-case
  // letters lie 32 above the capitals.
  if (vk >= 'A' && vk <= 'Z') c = ctrl ? char16_t(vk - 'A' + 1) : shift ? char16_t(vk) : char16_t(vk + 32);
  else if (vk >= '0' && vk <= '9') c = ctrl ? 0 : char16_t(vk);
  else if (vk == VK_SPACE) c = u' ';
  else if (vk == VK_RETURN) c = u'\r';
  else if (vk == VK_BACK) c = 8;
  else if (vk == VK_TAB) c = 9;
  else if (vk == VK_ESCAPE) c = 27;
  // The character is the next message taken, before anything posted later.
  if (c && msg->hwnd) {
    WindowCache& w = Lookup(msg->hwnd);
    if (w.exists && w.proc)
      Post(w.thread, Msg(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, c, msg->lParam), true);
  }
  return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  // A timer with a callback goes to the callback, and the window procedure does not see the
  // message.
  if (msg->message == WM_TIMER && msg->lParam) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time); // cast-checked: lParam holds SetTimer's TIMERPROC
    return 0;
  }
  return Call(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
  DWORD t = Tid();
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> g(S().lock);
    if (Waiting(t)) return TRUE;
    // Copied out and run without the lock, because a hook will want to post messages or change
    // windows. It runs once and the call returns whether or not it produced anything; the caller's
    // next peek finds out.
    hook = S().waitHook;
  }
  Note("WaitMessage", "", TRUE);
  if (hook) {
    hook();
    return TRUE;
  }
  // The wait releases the lock while it sleeps, so other threads can change windows and timers,
  // and holds it again for each check.
  std::unique_lock<std::mutex> g(S().lock);
  // Timers fall due on the platform clock, which may be manual: look again
  // every few milliseconds.
  while (!Waiting(t)) S().posted.wait_for(g, std::chrono::milliseconds(5));
  return TRUE;
}

// --- default procedure ----------------------------------------------------------------------------
LRESULT DefWindowProcW(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (Logging()) Note("DefWindowProcW", Hex(Id(h)) + "|" + Hex(m) + "|" + Hex(wp), 0);
  switch (m) {
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_SYSCOMMAND: return SysCommand(h, wp);
    case WM_ERASEBKGND: {
      std::lock_guard<std::mutex> g(S().lock);
      if (WindowRec* w = Find(h)) std::fill(w->surface.begin(), w->surface.end(), BLACK);
      return 1;
    }
    case WM_PAINT: {
      bool erase = false;
      {
        std::lock_guard<std::mutex> g(S().lock);
        if (WindowRec* w = Find(h)) {
          erase = w->erase;
          // Cleared before the erase message is sent, so a request the handler makes meanwhile
          // survives and leads to another paint.
          w->erase = w->paint = false;
        }
      }
      if (erase) Call(h, WM_ERASEBKGND, 0, 0);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      const WINDOWPOS* p = reinterpret_cast<const WINDOWPOS*>(lp);
      int x = 0, y = 0, cw = 0, ch = 0;
      WPARAM type = SIZE_RESTORED;
      {
        std::lock_guard<std::mutex> g(S().lock);
        WindowRec* w = Find(h);
        if (!w || !p) return 0;
        // Taken from the record and not from the WINDOWPOS, which holds the outer rectangle;
        // WM_MOVE and WM_SIZE report the client area.
        ClientOrigin(*w, x, y);
        ClientSize(*w, cw, ch);
        type = w->minimized ? SIZE_MINIMIZED : w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
      }
      if (!(p->flags & SWP_NOMOVE)) Call(h, WM_MOVE, 0, MAKELPARAM(x, y));
      if (!(p->flags & SWP_NOSIZE)) Call(h, WM_SIZE, type, MAKELPARAM(cw, ch));
      return 0;
    }
    case WM_SETCURSOR:
      // Sets the window's cursor over the client area only; elsewhere the current one stays.
      if (LOWORD(uintptr_t(lp)) == HTCLIENT) {
        HCURSOR c;
        {
          std::lock_guard<std::mutex> g(S().lock);
          WindowRec* w = Find(h);
          c = w ? w->cursor : nullptr;
        }
        SetCursor(c);
      }
      return 0;
    case WM_MOUSEACTIVATE: return MA_ACTIVATE;
    case WM_NCACTIVATE: return TRUE;
    case WM_POWERBROADCAST: return TRUE;
    case WM_IME_SETCONTEXT: Note("ImeShowWindows", Hex(Id(h)) + "|" + Hex(uint64_t(lp) & 0xFFFFFFFFu), 0); return 0;
    default: return 0;
  }
}

// --- timers ------------------------------------------------------------------------------------------
uintptr_t SetTimer(HWND h, uintptr_t id, UINT elapse_ms, TIMERPROC proc) {
  uintptr_t r = 0;
  {
    std::lock_guard<std::mutex> g(S().lock);
    WindowRec* w = h ? Find(h) : nullptr;
    if ((!h || w) && !Faulted("SetTimer")) {
      if (!h) id = 0x7FF0 + S().timers.size(); // a thread timer gets its own id
      // Intervals under 10 ms are raised to 10, so SetTimer with 1 gives a period of 10,000,000
      // ns. This also keeps a timer of 0 from being due at every look.
      uint64_t period = uint64_t(std::max<UINT>(elapse_ms, 10)) * 1000000ull;
      auto& t = S().timers;
      // Setting a timer again with the same window and id replaces it, with a fresh start and no
      // duplicate.
      t.erase(std::remove_if(t.begin(), t.end(), [&](const TimerRec& x) { return x.hwnd == h && x.id == id; }), t.end());
      // The message goes to the thread that owns the window, even if another thread sets the
      // timer.
      t.push_back(TimerRec{h, id, period, Platform::PerfCounter() + period, w ? w->thread : Tid(), proc});
      timerCount = int(t.size());
      // Zero would mean failure, so a window timer with id 0 returns 1. It is still stored under
      // 0, and KillTimer needs that id.
      r = h ? (id ? id : 1) : id;
    }
  }
  Note("SetTimer", Hex(Id(h)) + "|" + std::to_string(id) + "|" + std::to_string(elapse_ms), int64_t(r));
  return r;
}

BOOL KillTimer(HWND h, uintptr_t id) {
  BOOL ok = FALSE;
  if (!Faulted("KillTimer")) {
    std::lock_guard<std::mutex> g(S().lock);
    auto& t = S().timers;
    auto it = std::remove_if(t.begin(), t.end(), [&](const TimerRec& x) { return x.hwnd == h && x.id == id; });
    // Compared before the erase, while the iterator still tells whether anything matched.
    ok = it != t.end();
    t.erase(it, t.end());
    timerCount = int(t.size());
  }
  Note("KillTimer", Hex(Id(h)) + "|" + std::to_string(id), ok);
  return ok;
}

// --- input state and cursor ------------------------------------------------------------------------
int16_t GetKeyState(int vk) {
  bool down = false;
  if (!Faulted("GetKeyState")) {
    std::lock_guard<std::mutex> g(S().lock);
    down = S().keys[vk & 0xFF] & 0x80;
  }
  if (Logging()) Note("GetKeyState", std::to_string(vk), down);
  // A pressed key sets the top bit, which makes the 16-bit result negative, so callers can test
  // for less than zero.
  return down ? int16_t(-0x8000) : int16_t(0);
}

BOOL GetCursorPos(POINT* p) {
  BOOL ok = p && !Faulted("GetCursorPos");
  if (ok) {
    std::lock_guard<std::mutex> g(S().lock);
    *p = S().cursorPos;
  }
  if (Logging()) Note("GetCursorPos", "", ok);
  return ok;
}

// The cursor stays inside the clip rectangle (right and bottom exclusive)
// and the screen (lock held).
void PlaceCursor(int x, int y) {
  int sw, sh, bits, hz;
  Detail::CurrentMode(sw, sh, bits, hz);
  // The screen limit is applied before the clip, so the clip rectangle has the last word. With a
  // clip from 100 to 200, x = 250 becomes 199. The max() calls keep the upper limit from falling
  // below the lower one, for which std::clamp has no defined result.
  x = std::clamp(x, 0, std::max(sw - 1, 0));
  y = std::clamp(y, 0, std::max(sh - 1, 0));
  if (S().clipped) {
    const RECT& c = S().clip;
    x = std::clamp(x, int(c.left), std::max(int(c.left), int(c.right) - 1));
    y = std::clamp(y, int(c.top), std::max(int(c.top), int(c.bottom) - 1));
  }
  S().cursorPos = POINT{x, y};
  // Goes with `cursorPos` and must be stored whenever that is, or messages would be stamped with
  // an old position. The cast of y to uint32_t keeps a negative value from spilling into the half
  // that holds x.
  cursorWord = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
}

BOOL SetCursorPos(int x, int y) {
  BOOL ok = !Faulted("SetCursorPos");
  if (ok) {
    std::lock_guard<std::mutex> g(S().lock);
    PlaceCursor(x, y);
  }
  Note("SetCursorPos", std::to_string(x) + "," + std::to_string(y), ok);
  return ok;
}

HCURSOR SetCursor(HCURSOR c) {
  HCURSOR prev = nullptr;
  if (!Faulted("SetCursor")) {
    std::lock_guard<std::mutex> g(S().lock);
    prev = S().cursor;
    S().cursor = c;
  }
  Note("SetCursor", Hex(uintptr_t(c)), int64_t(uintptr_t(prev)));
  return prev;
}

HCURSOR LoadCursorW(HINSTANCE instance, int id) {
  HCURSOR c = (!instance && id == IDC_ARROW && !Faulted("LoadCursorW")) ? ARROW : nullptr;
  Note("LoadCursorW", std::to_string(id), int64_t(uintptr_t(c)));
  return c;
}

BOOL ClipCursor(const RECT* r) {
  BOOL ok = !Faulted("ClipCursor");
  if (ok) {
    std::lock_guard<std::mutex> g(S().lock);
    S().clipped = r != nullptr;
    if (r) S().clip = *r;
    // Placing the cursor where it already is pulls it into a new rectangle at once, without
    // waiting for the next movement.
    PlaceCursor(S().cursorPos.x, S().cursorPos.y);
  }
  Note("ClipCursor", r ? std::to_string(r->left) + "," + std::to_string(r->top) + "," + std::to_string(r->right) + "," +
                             std::to_string(r->bottom)
                       : std::string("null"),
       ok);
  return ok;
}

void Detail::MoveCursorBy(int dx, int dy) {
  std::lock_guard<std::mutex> g(S().lock);
  // Adds to the current position under one lock, so movements from two threads are not lost.
  // Movement beyond an edge is cut off, not saved up.
  PlaceCursor(S().cursorPos.x + dx, S().cursorPos.y + dy);
}

void Detail::CursorPosition(POINT& p) {
  std::lock_guard<std::mutex> g(S().lock);
  p = S().cursorPos;
}

bool Detail::ToClient(HWND h, POINT& p) {
  std::lock_guard<std::mutex> g(S().lock);
  WindowRec* w = Find(h);
  if (!w) return false;
  int x, y;
  ClientOrigin(*w, x, y);
  p.x -= x;
  p.y -= y;
  return true;
}

// For internal callers: it leaves no log entry and cannot be made to fail by an armed fault.
HWND Detail::GetForegroundWindowUnlogged() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().foreground;
}

// --- resources and boxes -----------------------------------------------------------------------------
HGDIOBJ GetStockObject(int object) {
  HGDIOBJ o = object == BLACK_BRUSH && !Faulted("GetStockObject") ? BLACK_BRUSH_OBJECT : nullptr;
  Note("GetStockObject", std::to_string(object), int64_t(uintptr_t(o)));
  return o;
}

BOOL EnumResourceNamesW(HMODULE module, int type, ENUMRESNAMEPROCW proc, LPARAM param) {
  // Integer types are looked up by their text form, so type 14 is asked for as "#14".
  std::vector<Resource> found = Resources("#" + std::to_string(type));
  Note("EnumResourceNamesW", std::to_string(type), BOOL(!found.empty()));
  for (const Resource& r : found) {
    // The string lives for one round of the loop, so a callback that wants to keep the name must
    // copy it.
    std::u16string name = ToUtf16(r.name);
    if (!proc(module, type, name.c_str(), param)) break;
  }
  return !found.empty();
}

HICON LoadIconW(HINSTANCE, const char16_t* name) {
  HICON icon = nullptr;
  if (name && !Faulted("LoadIconW")) {
    std::lock_guard<std::mutex> g(S().lock);
    HICON& slot = S().icons[Lower(name)];
    // A name gets its handle once and keeps it, so loading it again in any case gives the same
    // one. The slot is inserted before the size is read, which makes the first handle 0x9000 + 1 *
    // 16 = 0x9010.
    if (!slot) slot = reinterpret_cast<HICON>(uintptr_t(0x9000) + S().icons.size() * 16);
    icon = slot;
  }
  Note("LoadIconW", Text(name), int64_t(uintptr_t(icon)));
  return icon;
}

int MessageBoxW(HWND owner, const char16_t* text, const char16_t* caption, UINT type) {
  // Logged before the box is shown, with the answer already known, since this returns IDOK
  // whatever buttons `type` asks for.
  Note("MessageBoxW", Hex(Id(owner)) + "|" + Text(caption) + "|" + Text(text) + "|" + Hex(type), IDOK);
  Platform::MessageBox(caption ? caption : u"", text ? text : u"", type);
  return IDOK;
}

// --- GDI's view of the surfaces ---------------------------------------------------------------------------
bool Detail::SurfaceSize(HWND h, int& width, int& height) {
  // A null handle means the whole screen, as it does for a device context in GDI.
  if (!h) {
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
    return true;
  }
  std::lock_guard<std::mutex> g(S().lock);
  WindowRec* w = Find(h);
  if (!w) return false;
  width = w->sw;
  height = w->sh;
  return true;
}

bool Detail::CopySurface(HWND h, int x, int y, int width, int height, uint32_t* out, int pitch) {
  int sw, sh;
  // Has to come before the lock, which SurfaceSize takes itself. The window is then looked up a
  // second time, as it may have gone in between.
  if (!SurfaceSize(h, sw, sh)) return false;
  std::lock_guard<std::mutex> g(S().lock);
  const std::vector<uint32_t>* src;
  if (h) {
    WindowRec* w = Find(h);
    if (!w) return false;
    src = &w->surface;
  } else {
    // The screen's pixels are made on first use. Growing keeps the values already there and marks
    // the added ones as unpainted.
    S().screen.resize(size_t(sw) * size_t(sh), UNPAINTED);
    src = &S().screen;
  }
  for (int row = 0; row < height; row++)
    for (int col = 0; col < width; col++) {
      int sx = x + col, sy = y + row;
      // `pitch` counts pixels, not bytes: row 2, column 5 at a pitch of 640 is element 1285.
      // Source positions outside the surface give 0, so a rectangle may hang over any edge. The
      // comparison with the vector's size covers a surface that was resized after its size was
      // read.
      out[size_t(row) * size_t(pitch) + size_t(col)] =
          (sx >= 0 && sy >= 0 && sx < sw && sy < sh && size_t(sy) * size_t(sw) + size_t(sx) < src->size())
              ? (*src)[size_t(sy) * size_t(sw) + size_t(sx)]
              : 0;
    }
  return true;
}

bool Detail::PutSurface(HWND h, const uint32_t* pixels, int width, int height, int pitch) {
  std::lock_guard<std::mutex> g(S().lock);
  WindowRec* w = Find(h);
  if (!w) return false;
  // Cut to the surface, whose size may differ from the picture's. Pixels go to the top left
  // corner, and what the picture does not reach stays as it was.
  int cw = std::min(width, w->sw), ch = std::min(height, w->sh);
  for (int y = 0; y < ch; y++)
    std::copy(pixels + size_t(y) * size_t(pitch), pixels + size_t(y) * size_t(pitch) + size_t(cw),
              w->surface.begin() + ptrdiff_t(size_t(y) * size_t(w->sw)));
  return true;
}

void Detail::ResetWindows() {
  std::lock_guard<std::mutex> g(S().lock);
  State& s = S();
  s.classes.clear();
  s.windows.clear();
  s.zorder.clear();
  s.queues.clear();
  s.timers.clear();
  s.drags.clear();
  s.icons.clear();
  s.screen.clear();
  s.foreground = nullptr;
  s.cursor = nullptr;
  s.cursorPos = POINT{0, 0};
  cursorWord = 0;
  maybePaint = false;
  timerCount = 0;
  // Needed after the clearing: OwnQueue keeps a plain pointer to a queue that has just been freed,
  // and Lookup may hold a deleted window. The new number makes each thread look again.
  generation++;
  s.clipped = false;
  std::fill(std::begin(s.keys), std::end(s.keys), uint8_t(0));
  std::fill(std::begin(s.physical), std::end(s.physical), uint8_t(0));
  s.newForeground = true;
  s.waitHook = nullptr;
}

// --- harness ------------------------------------------------------------------------------------------------
namespace Harness {
void SetNewWindowsForeground(bool on) {
  std::lock_guard<std::mutex> g(S().lock);
  S().newForeground = on;
}

void Activate(HWND h) {
  Note("Harness.Activate", Hex(Id(h)), 0);
  // Goes straight to the switch, so neither an armed SetForegroundWindow fault nor a new-window
  // setting stands in its way. A null handle takes the foreground from everyone.
  SwitchForeground(h, WA_ACTIVE);
}

void Click(HWND h, int button, int x, int y) {
  static const UINT downs[5] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN, WM_XBUTTONDOWN};
  static const UINT ups[5] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP, WM_XBUTTONUP, WM_XBUTTONUP};
  if (button < 0 || button > 4 || !IsWindow(h)) return;
  Note("Harness.Click", Hex(Id(h)) + "|" + std::to_string(button), 0);
  if (GetForegroundWindow() != h) {
    // Asked only when the window is not in front already. The answer decides whether the click
    // activates it, and the switch is complete before the button messages are posted.
    LRESULT r = Call(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, downs[button]));
    if (r == MA_ACTIVATE || r == 2) SwitchForeground(h, WA_CLICKACTIVE);
  }
  // The high word carries the extra button's number, where PeekMessageW looks for it.
  WPARAM x_button = button == 3 ? WPARAM(XBUTTON1) << 16 : button == 4 ? WPARAM(XBUTTON2) << 16 : 0;
  PostMessageW(h, downs[button], x_button, MAKELPARAM(x, y));
  PostMessageW(h, ups[button], x_button, MAKELPARAM(x, y));
}

void Key(int vk, bool down) {
  HWND target;
  bool alt;
  {
    std::lock_guard<std::mutex> g(S().lock);
    // Recorded even if no window is in front, so Alt pressed earlier still counts for a key that
    // comes later.
    S().physical[vk & 0xFF] = down ? 0x80 : 0;
    target = S().foreground;
    alt = S().physical[VK_MENU] & 0x80;
  }
  if (!target) return;
  // Keys pressed while Alt is held become system keys. Alt itself is named because its release has
  // already cleared `alt` above and would otherwise go out as a plain WM_KEYUP.
  bool sys = alt || vk == VK_MENU || vk == VK_F10;
  UINT m = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // A press carries a repeat count of 1. A release adds the two top bits, for a key that was down
  // before and is now going up.
  PostMessageW(target, m, WPARAM(vk), down ? 1 : LPARAM(0xC0000001u));
}

void PostChar(char16_t c) {
  HWND target = GetForegroundWindow();
  if (target) PostMessageW(target, WM_CHAR, c, 1);
}

bool DragWindow(HWND h, const std::vector<DragStep>& steps, uint64_t step_ns, bool sizing) {
  {
    std::lock_guard<std::mutex> g(S().lock);
    WindowRec* w = Find(h);
    // Without a sizing frame there is no edge to pull, so the drag is refused before anything is
    // stored or sent.
    if (!w || (sizing && !(w->style & WS_THICKFRAME))) return false;
    S().drags[Id(h)] = Drag{steps, step_ns};
  }
  Note("Harness.DragWindow", Hex(Id(h)) + "|" + std::to_string(steps.size()) + "|" + (sizing ? "size" : "move"), 0);
  // Runs the whole drag before it returns. The window's procedure gets the command first, and the
  // steps are played once it passes it on to DefWindowProcW.
  SendMessageW(h, WM_SYSCOMMAND, sizing ? (SC_SIZE | WMSZ_BOTTOMRIGHT) : (SC_MOVE | HTCAPTION), 0);
  std::lock_guard<std::mutex> g(S().lock);
  S().drags.erase(Id(h)); // refused: the steps never ran
  return true;
}

void SetCursorPosition(int x, int y) {
  std::lock_guard<std::mutex> g(S().lock);
  // Puts the cursor exactly where asked, past the limits of the screen and the clip rectangle that
  // PlaceCursor applies.
  S().cursorPos = POINT{x, y};
    cursorWord = (uint64_t(uint32_t(x)) << 32) | uint32_t(y);
}

HWND CreateForeignWindow(DWORD process_id, const std::u16string& title, bool visible, bool minimized) {
  std::lock_guard<std::mutex> g(S().lock);
  HWND h = reinterpret_cast<HWND>(uintptr_t(0x10000) + uintptr_t(S().nextWindow++) * 16);
  WindowRec w;
  w.title = title;
  w.cls = u"Foreign";
  w.pid = process_id;
  // The high bit keeps the number apart from the plain process id: process 0x4D2 gets thread
  // 0x400004D2.
  w.thread = 0x40000000u | process_id; // a thread of that process
  w.visible = visible;
  w.minimized = minimized;
  // `proc` stays null, which marks the window as foreign: messages to it are dropped, and it is
  // not painted. `normal` is set for a minimised one too, so restoring has somewhere to go.
  w.rect = minimized ? RECT{-32000, -32000, -32000 + 160, -32000 + 28} : RECT{100, 100, 500, 400};
  w.normal = RECT{100, 100, 500, 400};
  w.style = WS_CAPTION | WS_SYSMENU;
  SyncStyle(w);
  S().windows[Id(h)] = std::move(w);
  // Placed at the back, so it does not cover the windows already there.
  S().zorder.push_back(h);
  generation++;
  return h;
}

void FillSurface(HWND h, const std::function<uint32_t(int, int)>& pixel) {
  int sw, sh;
  if (!Detail::SurfaceSize(h, sw, sh)) return;
  std::lock_guard<std::mutex> g(S().lock);
  std::vector<uint32_t>* dst;
  if (h) {
    WindowRec* w = Find(h);
    if (!w) return;
    dst = &w->surface;
  } else {
    S().screen.resize(size_t(sw) * size_t(sh));
    dst = &S().screen;
  }
  for (int y = 0; y < sh; y++)
    for (int x = 0; x < sw; x++) (*dst)[size_t(y) * size_t(sw) + size_t(x)] = pixel(x, y);
}

uint32_t SurfacePixel(HWND h, int x, int y) {
  uint32_t p = 0;
  // A missing window or a point outside the surface leaves 0, which is also the value of BLACK, so
  // the result alone does not tell them apart.
  Detail::CopySurface(h, x, y, 1, 1, &p, 1);
  return p;
}

void SetWaitMessageHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> g(S().lock);
  S().waitHook = std::move(hook);
}

size_t QueuedMessages() {
  // Counts the calling thread's posted messages, including those from other threads. Pending
  // paints and due timers are not in a queue and so are not counted.
  ThreadQueue& q = OwnQueue();
  TakeRemote(q);
  return q.local.size();
}

size_t WindowCount() {
  std::lock_guard<std::mutex> g(S().lock);
  // Includes windows of other processes made by CreateForeignWindow.
  return S().windows.size();
}

size_t TimerCount() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().timers.size();
}

size_t ClassCount() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().classes.size();
}

HCURSOR CurrentCursor() {
  std::lock_guard<std::mutex> g(S().lock);
  return S().cursor;
}

bool ClipCursorRect(RECT* r) {
  std::lock_guard<std::mutex> g(S().lock);
  // `r` may be null when only the answer is wanted, and it is left untouched when no clip is set.
  if (S().clipped && r) *r = S().clip;
  return S().clipped;
}
} // namespace Harness
} // namespace Platform::Win32
