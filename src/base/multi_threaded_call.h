// Runs a function over an index range, or over the pointers of a block array,
// on min(elements, threads) temporary threads, and returns when every call
// has returned. Indexes are claimed in increasing order, each exactly once;
// func runs concurrently with itself and guards what it shares.
// `threads` <= 0 or no elements: nothing is called.
//
// A thread that holds the display lock lets go of it while it waits for the
// workers and takes it back afterwards: workers make device resources under
// that lock, and a caller keeping it would wait for them for ever.
#pragma once
#include "base/memb.h"
#include "base/memc.h"

namespace MV {
void MultiThreadedCall(Int elms, void func(Int index, Ptr user), Ptr user, Int threads);
// thread_data gets one element per worker thread (one when the calls run on
// the calling thread, index 0), passed with the worker's index.
void MultiThreadedCall(Int elms, void func(Int index, Int thread_index, Ptr thread_data, Ptr user), Ptr user,
                       Int threads, _Memc& thread_data);
void MultiThreadedCall(Memb<Ptr>& ptrs, void func(Ptr data, Ptr user), Ptr user, Int threads);
void MultiThreadedCall(Memb<Ptr>& ptrs, void func(Ptr data, Int thread_index, Ptr thread_data, Ptr user), Ptr user,
                       Int threads, _Memc& thread_data);

// The worker count of every call from now on, in place of the count each
// caller passes (the processor's cores, as a rule): for tests that compare
// results with one worker and with several. 0 gives the callers their own
// counts back; a call asking for no thread still calls nothing.
void MultiThreadedCallThreads(Int threads);
Int  MultiThreadedCallThreads();

// Sets the worker count for its scope and restores the previous one.
struct MultiThreadedCallThreadsScope {
  explicit MultiThreadedCallThreadsScope(Int threads) : _old(MultiThreadedCallThreads()) {
    MultiThreadedCallThreads(threads);
  }
  ~MultiThreadedCallThreadsScope() { MultiThreadedCallThreads(_old); }
  MultiThreadedCallThreadsScope(const MultiThreadedCallThreadsScope&) = delete;
  MultiThreadedCallThreadsScope& operator=(const MultiThreadedCallThreadsScope&) = delete;

 private:
  Int _old;
};
} // namespace MV
