// Section index: the pump; frames; actions; summary text.
#include "run/run_harness.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

#include "application/mouse.h"
#include "application/state.h"
#include "base/app.h"
#include "base/text_compare.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/renderer.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "math/random.h"
#include "platform/clock.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3d9_pipeline.h"
#include "platform/dsound/dsound.h"
#include "platform/win32/dinput.h"
#include "platform/win32/window.h"

namespace VedrinRun {
namespace {
namespace PW = Platform::Win32;
constexpr uint64_t FRAME_NS = 1000000000ull / 60, PUMP_STEP_NS = 1000000;
// Real time the clock waits at most for a thread it woke (a sound tick) to
// sleep again: only a thread blocked on something else takes that long.
constexpr uint32_t WOKEN_LIMIT_MS = 2000;

Run* Active = nullptr;
bool UpdateTrampoline() { return Active && Active->update(); }
void DrawTrampoline() {
  if (Active) Active->draw();
}

// A visible button whose label is `text` (any case), depth first.
MV::GuiObj* FindButton(MV::GuiObj* o, const MV::Str& text) {
  if (!o || !o->visible()) return nullptr;
  if (o->type() == MV::GO_BUTTON && MV::Equal(static_cast<MV::Button*>(o)->text(), text())) return o;
  for (MV::Int i = 0; i < o->childNum(); i++)
    if (MV::GuiObj* f = FindButton(o->child(i), text)) return f;
  return nullptr;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
} // namespace

struct Run::Impl {
  struct Wrapped {
    MV::State*          state;
    bool                (*update)();
    void                (*draw)();
    std::string         name;
    std::vector<double> ms;
  };
  Scenario             scenario;
  std::string          shots;
  size_t               next = 0; // first action not yet carried out
  std::vector<Wrapped> wrapped;
  Summary              summary;
  int                  frame = 0;
  bool                 frameOpen = false, started = false, quitting = false;
  uint64_t             frameClock = 0;
  uint64_t             frameNs = FRAME_NS; // a frame's time on the clock (the scenario's "step")
  std::chrono::steady_clock::time_point frameReal;
  Wrapped*             current = nullptr;

  // --- the pump ---
  // While a frame's callback runs, the clock moves only while the frame's
  // own thread waits on it, so that threads working beside the frame (a
  // loading thread) take no clock time however long they run.
  std::atomic<bool> pumping{false}, stopPump{false};
  // Once the program ends, shut-down waits for threads asleep on the clock
  // (the sound thread notices a stop only when its pause ends): every
  // sleeper is woken from then on.
  std::atomic<bool> pumpAll{false};
  std::thread::id   mainThread;
  std::thread       pump;

  void pumpLoop() {
    while (!stopPump) {
      const bool frame_waits = pumping && Platform::ClockSleeps(mainThread) && !(hooks->busy && hooks->busy());
      if (frame_waits || (pumpAll && Platform::ClockSleepers() > 0)) {
        Platform::ClockAdvance(PUMP_STEP_NS);
        // What the step woke (a sound tick) is done before the next one.
        Platform::ClockAwaitWoken(WOKEN_LIMIT_MS);
      }
      // Otherwise looks again in 2 ms: the frame's own waits are few (a few
      // hundred in a whole scenario), so this delays a run by under a
      // second, where a look every 20 us kept the pump's thread at half the
      // processor time of the frame it serves (several thousand wake-ups a
      // second, each a lock and the busy hook).
      else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  Wrapped* find(MV::State* s) {
    for (Wrapped& w : wrapped)
      if (w.state == s) return &w;
    return nullptr;
  }

  // --- actions ---
  void fail(const Action& a, const std::string& why) {
    if (summary.error.empty()) summary.error = "line " + std::to_string(a.line) + ": " + why;
    endProgram();
  }
  // The program asked to end on its own (its quit): with nothing but the
  // last "quit" still to come, that completes the run as the quit would.
  void endedByProgram() {
    bool quitLeft = false;
    for (size_t i = next; i < scenario.actions.size(); i++) {
      if (scenario.actions[i].frame <= frame) continue; // this frame's, carried out
      if (scenario.actions[i].kind != ActionKind::Quit) return;
      quitLeft = true;
    }
    if (!quitLeft) return;
    if (hooks->report) summary.report += hooks->report();
    summary.completed = summary.error.empty();
    quitting = true;
  }
  void endProgram() {
    if (!quitting) MV::StateExit.set();
    quitting = true;
    pumpAll = true;
  }

  // Input of frame `f`, fed before it runs.
  void feedInput(int f) {
    for (size_t i = next; i < scenario.actions.size() && scenario.actions[i].frame <= f; i++) {
      const Action& a = scenario.actions[i];
      if (a.frame != f) continue;
      switch (a.kind) {
        case ActionKind::KeyDown: PW::Harness::DiKey(a.code, true); break;
        case ActionKind::KeyUp: PW::Harness::DiKey(a.code, false); break;
        case ActionKind::MouseMove: PW::Harness::DiMouseMove(a.dx, a.dy); break;
        case ActionKind::MouseDown: PW::Harness::DiMouseButton(a.code, true); break;
        case ActionKind::MouseUp: PW::Harness::DiMouseButton(a.code, false); break;
        case ActionKind::FocusLost:
          PW::PostMessageW(static_cast<PW::HWND>(MV::App.hwnd()), PW::WM_ACTIVATE, PW::WA_INACTIVE, 0);
          break;
        case ActionKind::FocusBack:
          PW::PostMessageW(static_cast<PW::HWND>(MV::App.hwnd()), PW::WM_ACTIVATE, PW::WA_ACTIVE, 0);
          break;
        case ActionKind::Click: click(a); break;
        case ActionKind::Type: {
          const MV::Str text(a.text.c_str());
          for (MV::Int c = 0; c < text.length(); c++)
            PW::PostMessageW(static_cast<PW::HWND>(MV::App.hwnd()), PW::WM_CHAR, PW::WPARAM(text[c]), 0);
          break;
        }
        default: break;
      }
    }
  }

  // The cursor on the button's centre; button 0 goes down in the next frame
  // (the GUI gives a press to what lay under the cursor before it) and up
  // in the one after.
  void click(const Action& a) {
    const MV::Str text(a.text.c_str());
    MV::GuiObj*   o = FindButton(MV::Gui.desktop(), text);
    if (!o && hooks->findNamed) o = hooks->findNamed(a.text);
    if (!o || !o->visible()) return fail(a, "no GUI button '" + a.text + "'");
    const MV::Vec2 p = o->screenPos() + MV::Vec2(o->rect.w() / 2, -o->rect.h() / 2);
    MV::Ms.pos(p);
    pressButton0After(a);
  }
  // Mouse button 0 down in the frame after `a`'s and up in the one after.
  void pressButton0After(const Action& a) {
    const Action pressed = a; // the inserts below move the list's elements
    for (const ActionKind kind : {ActionKind::MouseDown, ActionKind::MouseUp}) {
      Action b = pressed;
      b.kind = kind;
      b.code = 0;
      b.frame = pressed.frame + (kind == ActionKind::MouseDown ? 1 : 2);
      auto at = std::upper_bound(scenario.actions.begin() + long(next), scenario.actions.end(), b.frame,
                                 [](int f, const Action& x) { return f < x.frame; });
      scenario.actions.insert(at, b);
    }
  }

  // The harness's own actions of frame `f`, run before its update.
  void runHarnessActions(int f) {
    for (size_t i = next; i < scenario.actions.size() && scenario.actions[i].frame <= f; i++) {
      const Action& a = scenario.actions[i];
      if (a.frame != f) continue;
      if (a.kind == ActionKind::Save) {
        summary.saveSize = hooks->save ? hooks->save() : -1;
        if (summary.saveSize < 0) fail(a, "the save failed");
      } else if (a.kind == ActionKind::Load) {
        summary.loads++;
        const std::string problem = !a.text.empty() ? (hooks->loadFile ? hooks->loadFile(a.text)
                                                                        : std::string("the program cannot load"))
                                    : hooks->load ? hooks->load()
                                                  : std::string("the program cannot load");
        if (!problem.empty()) summary.loadsFailed++, fail(a, "the load failed: " + problem);
      } else if (a.kind == ActionKind::Quit || a.kind == ActionKind::Report) {
        if (hooks->report) summary.report += hooks->report();
        if (a.kind == ActionKind::Quit) endProgram();
      } else if (a.kind == ActionKind::FrameStep) {
        frameNs = FRAME_NS * uint64_t(a.code);
      } else if (a.kind == ActionKind::Clock) {
        if (hooks->clockSpeed) hooks->clockSpeed(a.code);
        else fail(a, "the program has no clock");
      } else if (a.kind == ActionKind::Chapter) {
        if (hooks->chapter) hooks->chapter(a.code);
        else fail(a, "the program has no chapters");
      } else if (a.kind == ActionKind::ExtraLevel) {
        if (!hooks->extraLevel || !hooks->extraLevel(a.code)) fail(a, "the program did not start the extra level");
      } else if (a.kind == ActionKind::Cutscene) {
        if (!hooks->cutscene || !hooks->cutscene(a.code)) fail(a, "the program did not start the cutscene");
      } else if (a.kind == ActionKind::LessonEnd) {
        if (!hooks->lessonEnd || !hooks->lessonEnd()) fail(a, "no lesson runs");
      } else if (a.kind == ActionKind::CutsceneEnd) {
        if (!hooks->cutscene || !hooks->cutscene(0)) fail(a, "no cutscene runs");
      } else if (a.kind == ActionKind::CameraPeek || a.kind == ActionKind::CameraShot ||
                 a.kind == ActionKind::CameraFixed || a.kind == ActionKind::CameraEnd) {
        if (!hooks->camera || !hooks->camera(a)) fail(a, "the program refused the view");
      } else if (a.kind == ActionKind::CharacterSit || a.kind == ActionKind::CharacterStand ||
                 a.kind == ActionKind::CharacterEvent || a.kind == ActionKind::CharacterControl ||
                 a.kind == ActionKind::CharacterDie) {
        if (!hooks->character || !hooks->character(a)) fail(a, "the program refused the character's action");
      } else if (a.kind == ActionKind::ItemThrow || a.kind == ActionKind::ItemUse || a.kind == ActionKind::ItemTake ||
                 a.kind == ActionKind::ItemAway || a.kind == ActionKind::ItemPut || a.kind == ActionKind::ItemLift ||
                 a.kind == ActionKind::ItemDrop) {
        if (!hooks->item || !hooks->item(a)) fail(a, "the program refused the item's action");
        else if (a.kind == ActionKind::ItemUse) pressButton0After(a);
      } else if (a.kind == ActionKind::UsableUse) {
        if (!hooks->usable || !hooks->usable(a)) fail(a, "the program refused the object's use");
      } else if (a.kind == ActionKind::DestructibleBreak) {
        if (!hooks->destructible || !hooks->destructible(a)) fail(a, "the program refused to break the object");
      } else if (a.kind == ActionKind::Explode) {
        if (!hooks->explode || !hooks->explode(a)) fail(a, "the program refused the blast");
      }
    }
  }

  void screenshots(int f) {
    for (size_t i = next; i < scenario.actions.size() && scenario.actions[i].frame <= f; i++) {
      const Action& a = scenario.actions[i];
      if (a.frame != f || a.kind != ActionKind::Screenshot) continue;
      std::error_code ec;
      std::filesystem::create_directories(shots, ec);
      const std::string path = shots + "/" + a.text;
      MV::Image         img;
      if (!MV::Renderer.capture(img, -1, -1, MV::IMAGE_R8G8B8A8) || !img.ExportPNG(MV::Str(path.c_str())))
        return fail(a, "the screenshot '" + path + "' could not be written");
      summary.screenshots.push_back(path);
    }
  }

  // --- frames ---
  void finishFrame() {
    if (!frameOpen) return;
    frameOpen = false;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - frameReal).count();
    if (current) current->ms.push_back(ms);
    if (MV::D3D) {
      summary.drawCalls += int64_t(Platform::D3D9::Harness::DrawLog(MV::D3D).size());
      Platform::D3D9::Harness::ClearDrawLog(MV::D3D);
    }
    summary.soundsPlayed += int64_t(Platform::DSound::Log().count("IDirectSoundBuffer_Play"));
    Platform::DSound::Log().clear();
    screenshots(frame);
    if (hooks->world) {
      std::string w = hooks->world();
      if (!w.empty() && (summary.world.empty() || summary.world.back() != w)) summary.world.push_back(std::move(w));
    }
    while (next < scenario.actions.size() && scenario.actions[next].frame <= frame) next++;
    if (next == scenario.actions.size()) {
      summary.completed = summary.error.empty();
      endProgram();
    }
    // The frame made up to its time on the clock (1/60 s unless a "step"
    // said otherwise).
    const uint64_t used = Platform::PerfCounter() - frameClock;
    if (used < frameNs) Platform::ClockAdvance(frameNs - used);
    // A sound tick or a rest the make-up woke is done before the next frame
    // reads what it changes.
    Platform::ClockAwaitWoken(WOKEN_LIMIT_MS);
    const bool loading = hooks->loading && hooks->loading();
    if (loading) {
      summary.loadingFrames++;
      summary.loadingMs += double(Platform::PerfCounter() - frameClock) / 1e6;
    }
    if (!quitting) feedInput(frame + 1);
  }

  RunHooks* hooks = nullptr;
};

Run::Run(Scenario scenario, std::string shot_folder) : impl_(new Impl) {
  impl_->scenario = std::move(scenario);
  impl_->shots = std::move(shot_folder);
  impl_->hooks = &hooks;
}

Run::~Run() { stop(); }

void Run::addState(MV::State& state, const std::string& name) {
  impl_->wrapped.push_back({&state, state.update, state.draw, name, {}});
  state.update = UpdateTrampoline;
  state.draw = DrawTrampoline;
}

void Run::holdClock() {
  if (impl_->pump.joinable()) return;
  Platform::ClockManual(true);
  // On from a whole second: the manual clock starts at the real one, whose
  // fraction would make readings in milliseconds (the tick count, the sound
  // thread's period) round differently from run to run.
  Platform::ClockAdvance(Platform::PerfFrequency - Platform::PerfCounter() % Platform::PerfFrequency);
  impl_->stopPump = false;
  impl_->mainThread = std::this_thread::get_id();
  // The threads the clock wakes work before the frame's thread goes on.
  Platform::ClockSetDriven(impl_->mainThread);
  impl_->pumping = true; // start-up's waits, until the first frame
  impl_->pump = std::thread([this] { impl_->pumpLoop(); });
}

void Run::start() {
  if (impl_->started) return;
  impl_->started = true;
  Active = this;
  // The program's choices (a loading picture, a tip) from a fixed seed: two
  // runs of a scenario make the same ones.
  MV::Random = MV::Randomizer(0x6D565275u, 0x6E566564u, 0x72696E21u);
  Platform::D3D9::Harness::SetDrawLogging(true);
  Platform::DSound::SetLogging(true);
  holdClock();
  impl_->pumping = false;
  impl_->feedInput(1);
}

void Run::stop() {
  if (!impl_->started && !impl_->pump.joinable()) return;
  impl_->started = false;
  impl_->stopPump = true;
  if (impl_->pump.joinable()) impl_->pump.join();
  Platform::ClockSetDriven(std::thread::id());
  Platform::ClockManual(false);
  for (Impl::Wrapped& w : impl_->wrapped) w.state->update = w.update, w.state->draw = w.draw;
  if (Active == this) Active = nullptr;
}

bool Run::update() {
  Impl& m = *impl_;
  m.finishFrame(); // a frame whose draw did not run
  m.current = m.find(MV::StateActive);
  if (!m.current) return false;
  m.frame++;
  m.summary.frames = m.frame;
  if (m.summary.states.empty() || m.summary.states.back() != m.current->name) m.summary.states.push_back(m.current->name);
  m.frameOpen = true;
  m.frameClock = Platform::PerfCounter();
  m.frameReal = std::chrono::steady_clock::now();
  m.runHarnessActions(m.frame);
  m.pumping = true;
  const bool r = m.current->update ? m.current->update() : false;
  m.pumping = false;
  if (m.quitting) MV::StateExit.set(); // over a state the frame asked for
  if (!r || MV::StateNext == &MV::StateExit) {
    m.pumpAll = true; // the program ends
    if (!m.quitting && r) m.endedByProgram();
  }
  return r;
}

void Run::draw() {
  Impl& m = *impl_;
  Impl::Wrapped* w = m.find(MV::StateActive);
  if (w && w->draw) {
    m.pumping = true;
    w->draw();
    m.pumping = false;
  }
  m.finishFrame();
}

const Summary& Run::summary() const {
  Summary& s = impl_->summary;
  s.times.clear();
  // Per state in the order first visited.
  for (const std::string& name : s.states) {
    if (std::any_of(s.times.begin(), s.times.end(), [&](const StateTimes& t) { return t.name == name; })) continue;
    std::vector<double> all;
    for (const Impl::Wrapped& w : impl_->wrapped)
      if (w.name == name) all.insert(all.end(), w.ms.begin(), w.ms.end());
    StateTimes t;
    t.name = name;
    t.frames = int(all.size());
    t.medianMs = Median(all);
    t.worstMs = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    s.times.push_back(t);
  }
  return s;
}

int Run::exitCode() const {
  const Summary& s = impl_->summary;
  if (!s.error.empty()) return 2;
  return s.completed ? 0 : 1;
}

// --- summary text --------------------------------------------------------------------------------

std::string Summary::text(bool with_times) const {
  std::ostringstream o;
  o << "frames: " << frames << "\n";
  o << "states:";
  for (const std::string& s : states) o << " " << s;
  o << "\n";
  o << "draw calls: " << drawCalls << "\n";
  o << "save size: " << (saveSize < 0 ? std::string("none") : std::to_string(saveSize) + " bytes") << "\n";
  o << "load: " << (loads == 0 ? "none" : loadsFailed ? "failed" : "succeeded") << "\n";
  o << "screenshots:";
  for (const std::string& s : screenshots) o << " " << s;
  o << (screenshots.empty() ? " none\n" : "\n");
  o << "world:";
  for (const std::string& w : world) o << (&w == &world.front() ? " " : " > ") << w;
  o << (world.empty() ? " none\n" : "\n");
  o << "scenario: " << (completed ? "completed" : error.empty() ? "not completed" : error) << "\n";
  o << report;
  if (with_times) {
    // The sound thread ticks beside the frames: when a sound's end or a
    // resume falls between them differs from run to run.
    o << "sounds played: " << soundsPlayed << "\n";
    char buf[160];
    for (const StateTimes& t : times) {
      std::snprintf(buf, sizeof(buf), "frame time %s: median %.2f ms, worst %.2f ms over %d frames\n", t.name.c_str(),
                    t.medianMs, t.worstMs, t.frames);
      o << buf;
    }
    std::snprintf(buf, sizeof(buf), "loading screen: %.0f ms over %d frames\n", loadingMs, loadingFrames);
    o << buf;
  }
  return o.str();
}
} // namespace VedrinRun
