// Runs a function over an index range, or over the pointers of a block array,
// on min(elements, threads) temporary threads, and returns when every call
// has returned. Indexes are claimed in increasing order, each exactly once;
// func runs concurrently with itself and guards what it shares.
// `threads` <= 0 or no elements: nothing is called.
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
} // namespace MV
