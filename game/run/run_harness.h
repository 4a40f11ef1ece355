// The run harness: drives the game through a scenario on the stand-ins.
// It wraps the callbacks of the states it is given, so that every frame
// the game runs is counted under its state, and between frames it feeds the
// scenario's actions through the input stand-ins (DirectInput keys and
// mouse, window messages for the focus), writes the screenshots the
// scenario asks for (the reference rasteriser's back buffer as PNG) and
// steps the platform's manual clock by one frame of 1/60 s (or the
// scenario's "step"). Threads that sleep on the clock while a frame runs (a
// loading thread, the frame's own waits) are woken by a pump that advances
// the clock 1 ms at a time while the frame's own thread waits on it and no
// thread of the program works beside it (RunHooks::busy); the frame is then
// made up to its time. Work on other threads thus takes no clock time, so a
// run's frames do not depend on the machine's speed. A thread the clock
// wakes (the sound thread's tick, the end of a loading thread's rest) is
// done with its work before the frame's thread goes on or the clock moves
// again, so where that work falls among the frames does not depend on how
// the threads are scheduled either. Actions stamped N:
// input is fed before frame N (a click puts the cursor on its button,
// presses button 0 before frame N + 1 and releases it before frame N + 2,
// as an item's use does with the use button, mouse button 0); "save",
// "load", "report", "step" and "quit" run before frame N's update (quit
// ends the program after frame N); screenshots are taken after frame N's
// draw. The program ends after the last action's frame.
//
// The summary: frames, states in the order visited, draw calls (the
// Direct3D 9 stand-in's draw log), sounds started (the DirectSound
// stand-in's log), the save's size and whether the load succeeded, the
// screenshot files, the median and worst frame time per state (real time
// spent in the frame's callbacks) and how long the loading screen was up.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "run/scenario.h"

namespace MV {
struct State;
struct GuiObj;
} // namespace MV

namespace VedrinRun {
// What the program carries out for the harness.
struct RunHooks {
  // The harness's "save": writes the game; the file's size, or -1 when the
  // save failed.
  std::function<int64_t()> save;
  // The harness's "load": reads the save back; empty when it succeeded and
  // brought back what was saved, else what went wrong.
  std::function<std::string()> load;
  // The harness's "load <file>": the profile's saved game of that file name
  // read back, as load reads the autosave.
  std::function<std::string(const std::string&)> loadFile;
  // Whether the loading screen is up (counted as loading time).
  std::function<bool()> loading;
  // Whether a thread of the program works beside the frame, outside its
  // sleeps on the clock: the clock waits for it (called from the pump's
  // thread), so that such work takes no clock time however long it runs.
  std::function<bool()> busy;
  // A GUI object by its object name in the program's designs, or null.
  std::function<MV::GuiObj*(const std::string&)> findNamed;
  // The harness's "clock": the game clock's speed.
  std::function<void(int)> clockSpeed;
  // The harness's "chapter": the chapter a new game starts in (0 the intro).
  std::function<void(int)> chapter;
  // The harness's "cutscene": starts that cutscene; false when the program
  // refuses (one runs already, or there is no play). 0 finishes the running
  // one ("cutscene end"); false when none runs.
  std::function<bool(int)> cutscene;
  // The harness's "extra": extra level n started from the main menu; false
  // when the program refuses (not at the main menu).
  std::function<bool(int)> extraLevel;
  // The harness's "lesson end": the tutorial room's lesson handed back to
  // the day; false when no lesson runs.
  std::function<bool()> lessonEnd;
  // The harness's "camera" actions (peek, shot, fixed); false when the
  // program refuses the view (no play, or the player is spotted).
  std::function<bool(const Action&)> camera;
  // A character's sit, stand or script event; false when the program
  // refuses it (no such character, no such chair, or no script).
  std::function<bool(const Action&)> character;
  // An item's throw, use, taking, putting away or putting in (the harness presses
  // the use button after a use); false when the program refuses it (no such
  // item, character, door, item it goes into or usable trigger, or nothing
  // in the hand to put away).
  std::function<bool(const Action&)> item;
  // A usable object's use; false when the program refuses it (no object of
  // that name).
  std::function<bool(const Action&)> usable;
  // A breakable object broken; false when the program refuses it (no such
  // object, or it is broken already).
  std::function<bool(const Action&)> destructible;
  // The combustion power's blast at a waypoint's first point; false when
  // the program refuses it (no waypoint of that name).
  std::function<bool(const Action&)> explode;
  // The game world's state after a frame (the day, day or night, the
  // environment applied), empty outside play; each change is summed up.
  std::function<std::string()> world;
  // What the program tells of its play (lines of its own), taken at each
  // "report" and as the scenario quits, while the program still runs.
  std::function<std::string()> report;
};

struct StateTimes {
  std::string name;
  int         frames = 0;
  double      medianMs = 0, worstMs = 0;
};

struct Summary {
  int                      frames = 0;
  std::vector<std::string> states; // in the order visited, repeats when re-entered
  int64_t                  drawCalls = 0;
  int64_t                  soundsPlayed = 0;
  int64_t                  saveSize = -1; // of the last save; -1 none or failed
  int                      loads = 0, loadsFailed = 0;
  std::vector<std::string> screenshots;  // paths written
  std::vector<std::string> world;        // the game world's states, each change in order
  std::vector<StateTimes>  times;        // per state, in the order first visited
  int                      loadingFrames = 0;
  double                   loadingMs = 0; // on the manual clock
  bool                     completed = false;
  std::string              error;        // a scenario line that could not be carried out
  std::string              report;       // the program's own lines (RunHooks::report), each taken in order

  // The summary's text; what depends on timing apart from the rest (with_times
  // false leaves out the frame times, the loading screen's time and the
  // sounds played, whose count follows the sound thread's ticks between the
  // frames), so that two runs can be compared.
  std::string text(bool with_times = true) const;
};

class Run {
 public:
  // Screenshots go to `shot_folder` (made when missing).
  Run(Scenario scenario, std::string shot_folder);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  RunHooks hooks;

  // Wraps the state's callbacks; before the first frame. The name is the
  // summary's.
  void addState(MV::State& state, const std::string& name);
  // The manual clock on from here and the pump started, start-up's waits on
  // the clock advancing it: called before WinMain, so that the program's
  // time holds none of the real time its start-up takes (nor how that
  // rounds). start() does it when it has not been done.
  void holdClock();
  // The program's random generator at a fixed seed, the draw and sound
  // logs on, the clock held, the first frame's input fed; call once before
  // the first frame (from the program's Init or before WinMain).
  void start();
  // The pump stopped and the clock back to real; the states' callbacks
  // restored. Called by the destructor when needed.
  void stop();

  const Summary& summary() const;
  // 0 the scenario completed; 2 a line could not be carried out; 1 the
  // program ended before the scenario did.
  int exitCode() const;

  // The trampolines' targets (one run at a time).
  bool update();
  void draw();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
} // namespace VedrinRun
