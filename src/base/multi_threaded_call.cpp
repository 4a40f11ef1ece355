/*
 * Spreads calls of a function over temporary threads that share one Call record on the stack of
 * Run. Run sizes the per-thread data, starts the workers and waits for them, while each Worker
 * claims indexes under the lock and makes its calls outside it. Short or single-threaded jobs stay
 * on the calling thread. The pointer variants wrap their arguments in a PtrCall and go through the
 * same Run, with an adapter turning the index into a pointer.
 */
#include "base/multi_threaded_call.h"

#include <atomic>

#include "base/crit_sect.h"
#include "base/display_lock.h"
#include "base/memory.h"
#include "base/thread.h"

namespace MV {
namespace {
std::atomic<Int> ThreadsOverride{0};

typedef void (*IndexFunc)(Int index, Ptr user);
typedef void (*IndexThreadFunc)(Int index, Int thread_index, Ptr thread_data, Ptr user);

// Filled in by Run before the first thread is created; after that only `taken` changes, and only
// under `lock`. Either func or threadFunc is set, not both.
struct Call {
  CritSect        lock;
  Int             elms = 0;
  Bool*           taken = null;
  IndexFunc       func = null;
  IndexThreadFunc threadFunc = null;
  Ptr             user = null;
  _Memc*          threadData = null;
  Thread*         threads = null;
};

// Run once by each worker: claims the next free index until none is left.
Bool Worker(Thread& thread) {
  Call& call = *static_cast<Call*>(thread.user);
  // The worker's index is its position in the threads array, which is why the threads must be
  // allocated as one block.
  Int   k = Int(&thread - call.threads);
  Ptr   data = call.threadData ? (*call.threadData)[k] : null;
  call.lock.on();
  // One pass is enough: flags are never cleared, so everything below i stays taken while the lock
  // is released for a call.
  for (Int i = 0; i < call.elms; i++) {
    if (call.taken[i]) continue;
    call.taken[i] = true;
    call.lock.off();
    if (call.threadFunc) call.threadFunc(i, k, data, call.user);
    else call.func(i, call.user);
    call.lock.on();
  }
  call.lock.off();
  return false;
}

void Run(Int elms, IndexFunc func, IndexThreadFunc thread_func, Ptr user, Int threads, _Memc* thread_data) {
  if (threads <= 0 || elms <= 0) return;
  // Comes after the test above, so an override cannot turn a request for no threads into calls.
  if (Int n = ThreadsOverride.load(std::memory_order_relaxed); n > 0) threads = n;
  if (elms == 1 || threads == 1) {
    Ptr data = null;
    if (thread_func) data = (*thread_data)[thread_data->addNum(1)];
    for (Int i = 0; i < elms; i++) {
      if (thread_func) thread_func(i, 0, data, user);
      else func(i, user);
    }
    return;
  }
  Call call;
  call.elms = elms;
  call.func = func;
  call.threadFunc = thread_func;
  call.user = user;
  call.threadData = thread_data;
  AllocZero(call.taken, elms);
  // No more workers than elements: 3 elements with 8 threads give n = 3.
  Int n = elms < threads ? elms : threads;
  // Must precede the thread creation, since each worker looks up its element on starting.
  if (thread_data) thread_data->setNum(n);
  call.threads = new Thread[n];
  Bool refused = false;
  {
    DisplayLockGiveUp waiting; // the workers may make device resources
    for (Int i = n - 1; i >= 0; i--)
      if (!call.threads[i].create(Worker, 0, 0, 0, &call)) refused = true;
    // The workers use `call`, a local of this function, so all waiting ends before anything is
    // freed.
    for (Int i = n - 1; i >= 0; i--) call.threads[i].wait(-1);
  }
  // Indexes left by workers the system refused are not lost: the calling
  // thread takes those workers' places.
  if (refused)
    for (Int i = n - 1; i >= 0; i--)
      if (!call.threads[i].created()) {
        // Worker reads the call from `user`. A worker that did start has already drained the
        // indexes, so this makes calls only when no thread could be created; the first pass then
        // makes them all.
        call.threads[i].user = &call;
        Worker(call.threads[i]);
      }
  Free(call.taken);
  delete[] call.threads;
}

struct PtrCall {
  Memb<Ptr>* ptrs;
  void (*func)(Ptr data, Ptr user);
  void (*threadFunc)(Ptr data, Int thread_index, Ptr thread_data, Ptr user);
  Ptr user;
};
void PtrFunc(Int i, Ptr user) {
  PtrCall& c = *static_cast<PtrCall*>(user);
  c.func((*c.ptrs)[i], c.user);
}
void PtrThreadFunc(Int i, Int thread_index, Ptr thread_data, Ptr user) {
  PtrCall& c = *static_cast<PtrCall*>(user);
  c.threadFunc((*c.ptrs)[i], thread_index, thread_data, c.user);
}
} // namespace

// A negative count is stored as 0, which means no override.
void MultiThreadedCallThreads(Int threads) { ThreadsOverride.store(threads > 0 ? threads : 0); }
Int  MultiThreadedCallThreads() { return ThreadsOverride.load(); }

void MultiThreadedCall(Int elms, void func(Int index, Ptr user), Ptr user, Int threads) {
  Run(elms, func, null, user, threads, null);
}
void MultiThreadedCall(Int elms, void func(Int index, Int thread_index, Ptr thread_data, Ptr user), Ptr user,
                       Int threads, _Memc& thread_data) {
  Run(elms, null, func, user, threads, &thread_data);
}
void MultiThreadedCall(Memb<Ptr>& ptrs, void func(Ptr data, Ptr user), Ptr user, Int threads) {
  PtrCall c{&ptrs, func, null, user};
  Run(ptrs.elms(), PtrFunc, null, &c, threads, null);
}
void MultiThreadedCall(Memb<Ptr>& ptrs, void func(Ptr data, Int thread_index, Ptr thread_data, Ptr user), Ptr user,
                       Int threads, _Memc& thread_data) {
  PtrCall c{&ptrs, null, func, user};
  Run(ptrs.elms(), null, PtrThreadFunc, &c, threads, &thread_data);
}
} // namespace MV
