// The message pump: 10^5 messages posted to a window and taken, translated
// and dispatched to its procedure, against the same messages (time-stamped
// as a posted message is) through a std::deque handed to the procedure. The
// "vs_deque" counter is the pump's time over the deque's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>

#include "platform/clock.h"
#include "platform/win32/api_log.h"
#include "platform/win32/window.h"
#include "bench_util.h"

namespace {
namespace PW = Platform::Win32;

constexpr int MESSAGES = 100000;
long BenchHandled = 0;

PW::LRESULT BenchProc(PW::HWND h, PW::UINT m, PW::WPARAM wp, PW::LPARAM lp) {
  if (m == 0x0400) {
    BenchHandled += long(wp);
    return 0;
  }
  return PW::DefWindowProcW(h, m, wp, lp);
}

void BM_MessagePump(benchmark::State& state) {
  PW::SetLogging(false);
  PW::WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = BenchProc;
  wc.lpszClassName = u"BenchPump";
  PW::RegisterClassExW(&wc);
  PW::HWND h = PW::CreateWindowExW(0, u"BenchPump", u"", PW::WS_POPUP | PW::WS_VISIBLE, 0, 0, 16, 16, nullptr, nullptr,
                                   nullptr, nullptr);
  double pump = 0, deque = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < MESSAGES; i++) PW::PostMessageW(h, 0x0400, 1, i);
    PW::MSG m;
    while (PW::PeekMessageW(&m, nullptr, 0, 0, PW::PM_REMOVE)) {
      PW::TranslateMessage(&m);
      PW::DispatchMessageW(&m);
    }
    auto t1 = std::chrono::steady_clock::now();
    // The same messages, stamped likewise, through a deque to the procedure
    // (called through its pointer, as a dispatch must).
    PW::WNDPROC volatile proc = BenchProc;
    std::deque<PW::MSG> q;
    for (int i = 0; i < MESSAGES; i++) q.push_back(PW::MSG{h, 0x0400, 1, i, Platform::TickCount(), {0, 0}});
    while (!q.empty()) {
      PW::MSG d = q.front();
      q.pop_front();
      benchmark::DoNotOptimize(proc(d.hwnd, d.message, d.wParam, d.lParam));
    }
    auto t2 = std::chrono::steady_clock::now();
    pump += std::chrono::duration<double>(t1 - t0).count();
    deque += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  benchmark::DoNotOptimize(BenchHandled);
  state.counters["vs_deque"] = deque > 0 ? pump / deque : 0;
  state.SetItemsProcessed(state.iterations() * MESSAGES);
  PW::DestroyWindow(h);
  PW::UnregisterClassW(u"BenchPump", nullptr);
  PW::SetLogging(true);
}
MV_BENCHMARK(BM_MessagePump)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
