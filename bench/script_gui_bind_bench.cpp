// GUI bindings against the same calls made directly in C++:
// - about 10^6 visibility and geometry calls on GUI objects (the flags'
//   getters and setters, the visibility helpers, position and size built
//   at the result address), blocks of 64 binding instructions from the
//   binding table dispatched as the machine's run loop dispatches them
//   (goal: overhead at most 3 ns a call);
// - 1,000 buttons built by binding instructions (constructed in place,
//   created with a rectangle and a text, added to the GUI) against the same
//   three steps in C++ (goal: ratio at most 1.2). The buttons are destroyed
//   outside the timed parts, on both sides alike; "ratio_min" compares the
//   fastest iteration of each side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>
#include <vector>

#include "bench_util.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui_bench_data.h"
#include "math/rect.h"
#include "math/vec2.h"
#include "script_bind_harness.h"

namespace {
using namespace MV;
using MVBench::BindBlock;
using MVBench::BindStack;
using MVBench::BindStackRef;

constexpr Int CALLS = MVBench::BIND_BLOCK_CALLS;

// --- visibility and geometry -------------------------------------------------------------------------
constexpr Int READ_ROUNDS = 16000; // 64 x 16000 = 1,024,000 calls an iteration
constexpr Int OBJS = 8, AT_OBJ = 0, AT_ON = 64, AT_OFF = 65, AT_RESULT = 128;

void BM_BindGuiObjVisibilityGeometry(benchmark::State& state) {
  Button buttons[OBJS];
  for (Int i = 0; i < OBJS; i++) buttons[i].rect = Rect(0.1f * i, 0, 0.1f * i + 0.2f, 0.06f);
  BindBlock b(1024);
  for (Int i = 0; i < OBJS; i++) b.put<GuiObj*>(AT_OBJ + 8 * i, &buttons[i]);
  b.put<Bool>(AT_ON, true);
  b.put<Bool>(AT_OFF, false);
  // Eight calls a turn, each on its own object and into its own result slot.
  const struct {
    const char* text;
    Int         arg; // -1 none, else the Bool's slot
    Bool        ref; // a reference result
  } calls[] = {{"Bool MV.GuiObj.visible()const", -1, false},
               {"Bool MV.GuiObj.disabled()const", -1, false},
               {"MV.Vec2 MV.GuiObj.pos()const", -1, false},
               {"MV.Vec2 MV.GuiObj.size()const", -1, false},
               {"MV.GuiObj& MV.GuiObj.visible(Bool)", AT_ON, true},
               {"MV.GuiObj& MV.GuiObj.disabled(Bool)", AT_OFF, true},
               {"MV.GuiObj& MV.GuiObj.visibleActivate(Bool)", AT_ON, true},
               {"MV.GuiObj& MV.GuiObj.hidden(Bool)", AT_OFF, true}};
  for (Int i = 0; i < CALLS; i++) {
    const auto& c = calls[i % 8];
    const Int   obj = AT_OBJ + 8 * ((i / 8) % OBJS), at = AT_RESULT + 8 * (i % 8);
    if (c.arg >= 0) b.add(c.text, {BindStackRef(at), BindStackRef(obj), BindStack(c.arg)});
    else b.add(c.text, {BindStack(at), BindStackRef(obj)});
  }
  MVBench::CompareBindBlock(state, b, READ_ROUNDS, "ns_overhead", [&] {
    for (Int i = 0; i < CALLS / 8; i++) {
      GuiObj& o = *b.obj<GuiObj*>(AT_OBJ + 8 * (i % OBJS));
      b.put<Bool>(AT_RESULT + 0, o.visible());
      b.put<Bool>(AT_RESULT + 8, o.disabled());
      b.put<Vec2>(AT_RESULT + 16, o.pos());
      b.put<Vec2>(AT_RESULT + 24, o.size());
      b.put<GuiObj*>(AT_RESULT + 32, &o.visible(b.obj<Bool>(AT_ON)));
      b.put<GuiObj*>(AT_RESULT + 40, &o.disabled(b.obj<Bool>(AT_OFF)));
      b.put<GuiObj*>(AT_RESULT + 48, &o.visibleActivate(b.obj<Bool>(AT_ON)));
      b.put<GuiObj*>(AT_RESULT + 56, &o.hidden(b.obj<Bool>(AT_OFF)));
      benchmark::ClobberMemory();
    }
  });
}

// --- building 1,000 buttons ---------------------------------------------------------------------------
constexpr Int BUTTONS = 1000, COLUMNS = 20;
// Frame: the GUI, then per button its storage pointer, rectangle and text.
constexpr Int AT_GUI = 0, AT_STORE = 16, AT_RECT = AT_STORE + 8 * BUTTONS, AT_TEXT = AT_RECT + 16 * BUTTONS,
              FRAME = AT_TEXT + 16 * BUTTONS;

struct ButtonStore {
  void*   raw = ::operator new(sizeof(Button) * BUTTONS); // each side constructs the buttons in place
  ButtonStore() = default;
  ButtonStore(const ButtonStore&) = delete;
  ButtonStore& operator=(const ButtonStore&) = delete;
  ~ButtonStore() { ::operator delete(raw); }
  Button* at(Int i) { return static_cast<Button*>(raw) + i; }
  void    destroy() {
    for (Int i = 0; i < BUTTONS; i++) at(i)->~Button();
  }
};

void BM_BindBuildButtons(benchmark::State& state) {
  MVBench::GuiBenchEngine engine;
  ButtonStore             store;
  BindBlock               b(FRAME);
  b.put<GUI*>(AT_GUI, &Gui);
  const Flt px = 2 * D.h() / D.y();
  for (Int i = 0; i < BUTTONS; i++) {
    const Flt x = -D.w() + (i % COLUMNS) * 40 * px, y = D.h() - (i / COLUMNS) * 12 * px;
    char      label[16];
    std::snprintf(label, sizeof(label), "B%d", Int(i));
    b.put<Button*>(AT_STORE + 8 * i, store.at(i));
    b.put<Rect>(AT_RECT + 16 * i, Rect(x, y - 12 * px, x + 24 * px, y));
    ::new (b.at(AT_TEXT + 16 * i)) Str(label);
  }
  bool bound = true;
  for (Int i = 0; i < BUTTONS && bound; i++) {
    const Int store_at = AT_STORE + 8 * i, result = AT_STORE + 8 * i; // create returns the button itself
    bound = b.add("MV.Button MV.Button.Button()", {BindStackRef(store_at)}) &&
            b.add("MV.Button& MV.Button.create(const MV.Rect&,MV.Str)",
                  {BindStackRef(result), BindStackRef(store_at), BindStack(AT_RECT + 16 * i), BindStack(AT_TEXT + 16 * i)}) &&
            b.add("void MV.GUI.operator+=(MV.GuiObj&)", {BindStackRef(AT_GUI), BindStackRef(store_at)});
  }
  if (!bound) {
    state.SkipWithError("a text is not bound");
    return;
  }
  // Means, and the fastest iteration of each side, which a loaded machine
  // disturbs least.
  double bound_s = 0, direct_s = 0, bound_min = 1e9, direct_min = 1e9;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    b.run();
    auto t1 = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    store.destroy();
    auto t2 = std::chrono::steady_clock::now();
    for (Int i = 0; i < BUTTONS; i++) {
      Button* o = ::new (b.obj<Button*>(AT_STORE + 8 * i)) Button();
      o->create(b.obj<Rect>(AT_RECT + 16 * i), b.obj<Str>(AT_TEXT + 16 * i));
      Gui += *o;
    }
    auto t3 = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    store.destroy();
    bound_s += MVBench::BindSeconds(t0, t1);
    direct_s += MVBench::BindSeconds(t2, t3);
    bound_min = std::min(bound_min, MVBench::BindSeconds(t0, t1));
    direct_min = std::min(direct_min, MVBench::BindSeconds(t2, t3));
    state.SetIterationTime(MVBench::BindSeconds(t0, t1));
  }
  const double all = double(state.iterations());
  state.counters["us_bind"] = bound_s * 1e6 / all;
  state.counters["us_direct"] = direct_s * 1e6 / all;
  state.counters["ratio"] = direct_s > 0 ? bound_s / direct_s : 0;
  state.counters["us_bind_min"] = bound_min * 1e6;
  state.counters["us_direct_min"] = direct_min * 1e6;
  state.counters["ratio_min"] = direct_min > 0 ? bound_min / direct_min : 0;
  state.SetItemsProcessed(Long(all) * BUTTONS);
  for (Int i = 0; i < BUTTONS; i++) b.obj<Str>(AT_TEXT + 16 * i).~Str();
}
} // namespace

MV_BENCHMARK(BM_BindGuiObjVisibilityGeometry)->UseManualTime()->Iterations(10);
MV_BENCHMARK(BM_BindBuildButtons)->UseManualTime()->Iterations(50);
