#include "base/thread.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "base/str.h"
#include "base/time.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace MV {
// How long kill() lets a running thread notice the stop before detaching it,
// on the platform clock. There is no safe forced end of a thread here:
// cancelling one inside the heap or while it holds a lock would deadlock the
// process.
static constexpr Int KILL_WAIT_MS = 2000;

// Owned jointly by the Thread record and the system thread, so a thread that
// had to be detached never touches a record that is gone: after a stop it
// reads only this block, and the last of the two owners frees it.
struct ThreadControl {
  pthread_t               handle{};
  std::mutex              mutex;
  std::condition_variable cv;
  std::atomic<Bool>       wantStop{false}, wantPause{false}, active{true};
  Bool                    suspended = true; // under mutex; created suspended
  Bool                    started = false;  // under mutex; tid is known
  UInt                    tid = 0;
  std::atomic<Int>        refs{2};
  Thread*                 thread = null;
  Thread::Func            func = null;
  UInt                    period = 0;
  Int                     sleep = 0;

  void release() {
    if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  // The system thread's id, once the thread has started.
  UInt startedTid() {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [this] { return started; });
    return tid;
  }
  void resume() {
    std::lock_guard<std::mutex> lock(mutex);
    wantPause = false;
    if (suspended) {
      suspended = false;
      cv.notify_all();
    }
  }
  // Until the routine has ended; negative time: without limit.
  Bool waitEnd(Int time) {
    std::unique_lock<std::mutex> lock(mutex);
    auto ended = [this] { return !active.load(); };
    if (time < 0) {
      cv.wait(lock, ended);
      return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(time), ended);
  }
  // Up to `time` ms of the platform clock, which a test may drive by hand.
  Bool waitEndOnClock(Int time) {
    std::unique_lock<std::mutex> lock(mutex);
    return Platform::ClockWaitFor(lock, cv, UInt(time), [this] { return !active.load(); });
  }

  static void* Routine(void* p);
};

void* ThreadControl::Routine(void* p) {
  ThreadControl& c = *static_cast<ThreadControl*>(p);
  Platform::SetFpPrecisionDouble();
  {
    std::unique_lock<std::mutex> lock(c.mutex);
    c.tid = GetThreadId();
    c.started = true;
    c.cv.notify_all();
    c.cv.wait(lock, [&c] { return !c.suspended; });
  }
  while (!c.wantStop) {
    if (c.wantPause) {
      std::unique_lock<std::mutex> lock(c.mutex);
      if (c.wantPause) {
        c.suspended = true;
        c.wantPause = false;
        c.cv.notify_all();
        c.cv.wait(lock, [&c] { return !c.suspended; });
      }
    }
    if (c.wantStop) break; // resumed by stop(): no further pass
    UInt start = c.period ? Time.curTimeMs() : 0;
    if (!c.func(*c.thread)) break;
    // A negative sleep is no minimum, and the period still applies.
    Long pause = c.sleep;
    if (c.period) {
      UInt elapsed = Time.curTimeMs() - start;
      if (elapsed < c.period && c.period - elapsed > UInt(c.sleep > 0 ? c.sleep : 0)) pause = c.period - elapsed;
    }
    while (pause > 0) {
      if (c.wantStop) goto end;
      Int s = pause < 100 ? Int(pause) : 100;
      Time.wait(s);
      pause -= s;
    }
  }
end:
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    c.active = false;
    c.cv.notify_all();
  }
  c.release();
  return null;
}

Bool Thread::create(Func func, Int priority, UInt period, Int sleep, Ptr user, Bool paused) {
  del(-1);
  if (!func) return true;
  ThreadControl* c = new ThreadControl;
  c->thread = this;
  c->func = func;
  c->period = period;
  c->sleep = sleep;
  if (pthread_create(&c->handle, null, ThreadControl::Routine, c) != 0) {
    delete c;
    return false;
  }
  // Not waiting for the thread to be scheduled: only a priority needs its id
  // (priority() waits for it then). Code that starts a thread per job (a
  // download per file) would otherwise wait that long for every job.
  _ctl = c;
  _period = period;
  _sleep = sleep;
  _priority = 0;
  this->user = user;
  this->priority(priority);
  if (!paused) resume();
  return true;
}

Bool Thread::active() const { return _ctl && _ctl->active; }
Bool Thread::wantToStop() const { return _ctl && _ctl->wantStop; }

void Thread::priority(Int p) {
  if (p < -2) p = -2;
  if (p > 2) p = 2;
  if (_ctl && _ctl->active && p != _priority) {
    _priority = p;
    Platform::SetThreadPriority(_ctl->startedTid(), p); // raising may need privileges; best effort
  }
}

void Thread::pause() {
  if (!_ctl) return;
  std::lock_guard<std::mutex> lock(_ctl->mutex);
  if (!_ctl->suspended) _ctl->wantPause = true;
}

void Thread::resume() {
  if (_ctl) _ctl->resume();
}

void Thread::stop() {
  if (!_ctl) return;
  _ctl->wantStop = true;
  _ctl->resume();
}

Bool Thread::wait(Int time) {
  if (!_ctl || !_ctl->active) return true;
  if (pthread_equal(_ctl->handle, pthread_self())) return false; // it cannot end while it waits for itself
  _ctl->resume();
  return _ctl->waitEnd(time);
}

void Thread::kill() {
  if (!_ctl) return;
  ThreadControl* c = _ctl;
  if (pthread_equal(c->handle, pthread_self())) {
    // The thread deletes its own record: it ends after the current pass.
    c->wantStop = true;
    pthread_detach(c->handle);
  } else {
    if (c->active) {
      c->wantStop = true;
      c->resume();
      c->waitEndOnClock(KILL_WAIT_MS);
    }
    if (c->active) {
      UInt tid;
      {
        std::lock_guard<std::mutex> lock(c->mutex);
        tid = c->tid; // 0 for a thread that never started
      }
      std::fprintf(stderr, "Thread %u did not stop within %d ms; detached\n", tid, KILL_WAIT_MS);
      pthread_detach(c->handle);
    } else {
      pthread_join(c->handle, null);
    }
  }
  _ctl = null;
  c->release();
  user = null;
  _priority = 0;
  _period = 0;
  _sleep = 0;
}

void SetThreadName(UIntPtr thread_id, const Str8& name) {
  CChar8* t = name();
  Platform::SetThreadName(UInt(thread_id), t ? std::string_view(t, size_t(name.length())) : std::string_view());
}

void Thread::del(Int time) {
  if (_ctl && _ctl->active) {
    stop();
    if (_priority < 0) priority(0); // so that a starved thread can finish
    wait(time);
  }
  kill();
}
} // namespace MV
