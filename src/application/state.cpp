/*
 * Runs the active state and switches between states. State::set only records the wish in
 * StateNext; UpdateState carries it out, so callbacks can ask for a switch while they are still
 * running. DrawState draws whatever UpdateState left active, and both return false to end the
 * program.
 */
#include "application/state.h"

#include "application/frame_hooks.h"
#include "application/mouse.h"
#include "base/app.h"
#include "base/global_order.h"
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/renderer.h"

namespace MV {
static Bool MainUpdate() { return Main ? Main() : false; }
static void EmptyDraw() {}

MV_GLOBAL_ORDER(GlobalOrder::STATE_MAIN) State StateMain(MainUpdate, EmptyDraw);
MV_GLOBAL_ORDER(GlobalOrder::STATE_EXIT) State StateExit(null, null);
State* StateActive = null;
State* StateNext = &StateMain;

State& State::set() {
  StateNext = this;
  return *this;
}

State& State::set(Flt fade_time, Bool flag) {
  // A caller may therefore repeat the request every frame while the fade runs.
  if (StateNext == this) return *this;
  StateNext = this;
  Renderer.setFade(fade_time, flag);
  return *this;
}

Bool UpdateState() {
  // Added before the switch, so a state that is about to end still receives the last frame's time.
  if (StateActive) StateActive->_time += Time.ad();
  if (StateNext != StateActive) {
    if (StateActive && StateActive->shut) StateActive->shut();
    StateActive = StateNext; // read after the shut, which may have asked for yet another state
    if (!StateActive) return false;
    // StateActive is already the new state here, so when init fails ShutState will still call that
    // state's shut.
    if (StateActive->init && !StateActive->init()) return false;
    // Reset after init, so the time counts from the first update.
    StateActive->_time = 0;
    Time.skipUpdate(); // the switch's own time is no frame time
    Renderer.clearHdr();
  }
  if (!StateActive || !StateActive->update) return false;
  D.viewRect(null);
  Flt start = Time.curTime();
  Bool ok = StateActive->update();
  Time.stateUpdateTime(Time.curTime() - start);
  return ok;
}

Bool DrawState() {
  // Frames that are not drawn return true: being minimised, or inactive in full screen, must not
  // end the program.
  if (App.minimized()) return true;
  if (D.full() && !App.active()) return true;
  if (!D.canDraw()) return true;
  if (!StateActive || !StateActive->draw) return false;
  // Held until the function returns, so the flip is covered as well.
  CritSectLock lock(D.lock);
  Flt start = Time.curTime();
  D.viewRect(null);
  StateActive->draw();
  Renderer.fadeDraw();
  if (AppHooks.guiDrawDrag) AppHooks.guiDrawDrag();
  Ms.draw();
  Bool measure = Renderer.timeMeasure();
  Flt  before_flip = measure ? Time.curTime() : 0;
  Bool ok = D.flip();
  Flt  now = Time.curTime();
  Time.stateDrawTime(now - start);
  // Only the time spent inside flip counts as waiting for the GPU, while stateDrawTime above
  // covers drawing and flip together.
  if (measure) Renderer.timeGpuWaitAdd(now - before_flip);
  return ok;
}

void ShutState() {
  if (StateActive && StateActive->shut) StateActive->shut();
  StateActive = null;
}
} // namespace MV
