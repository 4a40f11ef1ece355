// Background threads: a Thread calls its function again and again, optionally
// at a fixed period, until the function returns false or a stop is requested.
#pragma once
#include "base/thread_id.h"

namespace MV {
struct Str8;
struct ThreadControl; // the shared state of one system thread (thread.cpp)

struct Thread {
  typedef Bool (*Func)(Thread& thread); // one pass; false ends the thread

  Ptr user = null; // user data for the thread function

  Thread() = default;
  ~Thread() { del(-1); }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Deletes any previous thread (waiting without limit). A null func then
  // creates nothing and returns true. priority -2..2; period: target interval
  // in ms between the starts of two calls, 0 = none; sleep: minimum pause in
  // ms after each call, 0 or less = none. False when the system refuses.
  Bool create(Func func, Int priority = 0, UInt period = 0, Int sleep = 0, Ptr user = null, Bool paused = false);

  Bool created() const { return _ctl != null; }
  Bool active() const;
  Bool wantToStop() const; // for func to poll during long work

  Int  priority() const { return _priority; }
  void priority(Int p); // clamped to -2..2; applied when it changes on an active thread

  void pause();  // the thread suspends itself before its next call
  void resume();
  void stop();   // requests a stop; does not wait
  // Up to `time` ms (negative: without limit) for the thread to end; false
  // only when the time ran out.
  Bool wait(Int time = -1);
  // Ends the thread: asks it to stop and waits a bounded time (2 s of the
  // platform clock), then, if it is still running, detaches it and reports
  // that on stderr. The record is empty afterwards.
  void kill();
  // stop, a below-normal priority raised to normal, wait(time), then kill.
  void del(Int time = -1);

  UInt period() const { return _period; }
  Int  sleep() const { return _sleep; }

 private:
  Int            _priority = 0;
  UInt           _period = 0;
  Int            _sleep = 0;
  ThreadControl* _ctl = null; // the system thread's handle, null when none
};

// Names a thread for an attached debugger (at most 15 bytes are kept); no
// effect when the thread does not exist.
void SetThreadName(UIntPtr thread_id, const Str8& name);
// Nothing to prepare on this system.
inline void ThreadMayUseGPUData() {}
} // namespace MV
