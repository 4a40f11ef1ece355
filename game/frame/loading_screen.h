// LoadingScreen: covers the reading of a world's areas. start runs one world
// update around the camera's target on a thread of its own; while that
// thread exists the gameplay update only waits (waitFrame) and the gameplay
// draw shows this screen instead (finish): a picture, a progress bar fed by
// the world's update progress and a tip. When the thread has ended, finish
// takes the screen down and brings the sound groups back.
//
// While the thread runs the main thread touches only this screen's own
// widgets, its window's GUI draw and the world's atomic update progress.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/str.h"
#include "base/thread.h"
#include "graphics/image.h"
#include "gui/gui_objs.h"
#include "gui/progress.h"
#include "gui/window.h"

struct LoadingScreen : MV::GuiObjs {
  MV::Window   window;
  MV::Progress bar;
  MV::Str      tip;
  MV::Thread   thread;
  MV::Image    background, image2;

  MV::Int pictureNumber = 0, tipNumber = -1; // the last start's choices
  // The thread's pass has not ended (set before the thread starts, cleared
  // as its last step), and the thread that runs it once it has begun.
  std::atomic<MV::Bool>        streaming{false};
  std::atomic<std::thread::id> streamer{};

  // The pass's closing rest, cut short by start and stopThread: on the
  // manual clock a join of a resting thread would wait for time that only the
  // joining main thread makes pass.
  std::mutex              restMutex;
  std::condition_variable restCv;
  MV::Bool                restBroken = false;

  void start();
  // The thread's one pass: the world update around the camera's target, a
  // 200 ms rest on the platform clock, and the end.
  static MV::Bool streamOnce(MV::Thread& thread);
  // True while the thread exists, after sleeping 16 ms.
  MV::Bool waitFrame();
  // True when it handled the frame: the screen while the thread runs, the
  // screen taken down once it has ended.
  MV::Bool finish();
  void     draw();
  // Breaks the world's update and the rest, and waits for the thread.
  void     stopThread();

 private:
  // Ends a running thread at once (its rest cut short), then allows the next rest.
  void endThread();
};
