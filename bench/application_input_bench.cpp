// Input: one InputDevices::update reading 256 buffered keyboard and 256
// buffered mouse events from the DirectInput stand-in, against a plain loop
// applying the same events to byte arrays (the "vs_plain" counter is the
// update's time over the loop's); and EditText typing and deleting one
// character in the middle of lines of growing length (linear in the length).
#include <benchmark/benchmark.h>

#include <chrono>
#include <new>

#include "application/input_devices.h"
#include "application/keyboard.h"
#include "application/mouse.h"
#include "application/text_edit.h"
#include "base/app.h"
#include "base/time.h"
#include "platform/clock.h"
#include "platform/win32/api_log.h"
#include "platform/win32/dinput.h"
#include "platform/win32/window.h"
#include "bench_util.h"

namespace {
namespace PW = Platform::Win32;
using namespace MV;

// Each benchmark starts from a keyboard and mouse with nothing held.
template <typename T> void Fresh(T& global) {
  global.~T();
  new (&global) T();
}

void InputBenchSetUp() {
  PW::Reset();
  Fresh(Kb);
  Fresh(Ms);
  PW::SetLogging(false);
  Platform::ClockManual(true);
  PW::WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = PW::DefWindowProcW;
  wc.lpszClassName = u"BenchInput";
  PW::RegisterClassExW(&wc);
  App._hwnd = PW::CreateWindowExW(0, u"BenchInput", u"", PW::WS_POPUP | PW::WS_VISIBLE, 0, 0, 64, 64, nullptr,
                                  nullptr, nullptr, nullptr);
  App._active = true;
  App.flag = APP_MS_EXCLUSIVE; // the mouse's buttons come from its buffered events too
  Time.create();
  InputDevices::create();
}

void InputBenchTearDown() {
  InputDevices::del();
  PW::DestroyWindow(static_cast<PW::HWND>(App._hwnd));
  App._hwnd = null;
  App._active = false;
  App.flag = 0;
  PW::Reset();
  Platform::ClockManual(false);
}

// What a frame's 512 events do to plain state bytes: presses set held,
// pushed and (for a quick second press) double-clicked, releases clear held
// and set released, then the held bits follow the immediate state.
struct PlainEvent {
  uint32_t offset, data, time;
};

void BM_InputUpdate(benchmark::State& state) {
  InputBenchSetUp();
  PlainEvent keyboard[256], mouse[256];
  for (int i = 0; i < 256; i++) {
    static const uint8_t letters[26] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                        33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
    keyboard[i] = {letters[i % 26], i % 4 < 2 ? 0x80u : 0u, uint32_t(i)};
    mouse[i] = {uint32_t(PW::DIMOFS_BUTTON0 + i % 8), i % 16 < 8 ? 0x80u : 0u, uint32_t(i)};
  }
  double engine = 0, plain = 0;
  for (auto _ : state) {
    for (int i = 0; i < 256; i++) {
      PW::Harness::DiRawKeyboardEvent(keyboard[i].offset, keyboard[i].data);
      PW::Harness::DiRawMouseEvent(mouse[i].offset, mouse[i].data);
    }
    auto t0 = std::chrono::steady_clock::now();
    InputDevices::update();
    InputDevices::clear();
    auto t1 = std::chrono::steady_clock::now();
    // The plain loop: the events copied out of a queue as the device gives
    // them, applied to 256 + 8 state bytes, the immediate state merged.
    static PlainEvent queue_k[256], queue_m[256];
    static uint8_t    keys[256], buttons[8], immediate[256];
    static int        last = -1;
    static uint32_t   last_time = 0;
    for (int i = 0; i < 256; i++) queue_k[i] = keyboard[i], queue_m[i] = mouse[i];
    benchmark::ClobberMemory();
    for (const PlainEvent& e : queue_k) {
      if (e.offset >= 256) continue;
      if (e.data & 0x80) {
        keys[e.offset] |= 3;
        if (int(e.offset) == last && e.time - last_time <= 250) keys[e.offset] |= 8, last = -1;
        else last = int(e.offset), last_time = e.time;
      } else if (keys[e.offset] & 1) keys[e.offset] = uint8_t((keys[e.offset] & ~1) | 4);
    }
    for (const PlainEvent& e : queue_m) {
      uint32_t b = e.offset - PW::DIMOFS_BUTTON0;
      if (b >= 8) continue;
      if (e.data & 0x80) buttons[b] |= 3;
      else if (buttons[b] & 1) buttons[b] = uint8_t((buttons[b] & ~1) | 4);
    }
    for (int k = 0; k < 256; k++) keys[k] = uint8_t((keys[k] & ~1) | (immediate[k] >> 7));
    for (uint8_t& k : keys) k &= 1;
    for (uint8_t& b : buttons) b &= 1;
    benchmark::DoNotOptimize(keys);
    benchmark::DoNotOptimize(buttons);
    auto t2 = std::chrono::steady_clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    plain += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["vs_plain"] = plain > 0 ? engine / plain : 0;
  state.SetItemsProcessed(state.iterations() * 512);
  InputBenchTearDown();
}
MV_BENCHMARK(BM_InputUpdate)->UseManualTime();

void BM_EditTextKey(benchmark::State& state) {
  InputBenchSetUp();
  Int length = Int(state.range(0));
  Str text;
  for (Int i = 0; i < length; i++) text += Char(i % 7 == 6 ? u' ' : u'a' + i % 26);
  TextEdit edit;
  long     changes = 0;
  for (auto _ : state) {
    // One character typed in the middle, then taken back with Backspace.
    edit.cur = length / 2;
    Kb.pushChar(u'x');
    Kb.nextBufferedChar();
    changes += EditText(text, edit);
    Kb.pushFunc(8);
    Kb.nextBufferedFunc();
    changes += EditText(text, edit);
  }
  // Every key changes the text, which keeps its length.
  state.counters["changes_per_key"] = Dbl(changes) / Dbl(2 * state.iterations());
  state.counters["length"] = text.length();
  state.SetComplexityN(length);
  state.SetItemsProcessed(state.iterations() * 2);
  InputBenchTearDown();
}
MV_BENCHMARK(BM_EditTextKey)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);
} // namespace
