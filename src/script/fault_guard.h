// The last resort of a debug run against stray pointers and arithmetic
// traps: while a FaultGuard lives on a thread, SIGSEGV, SIGBUS and SIGFPE
// raised on that thread jump back to the guard's jump buffer (armed with
// sigsetjmp by the caller) instead of ending the process. The handlers run
// on an alternate signal stack and are installed only while at least one
// guard lives; the previous handlers and the thread's previous alternate
// stack come back with the last guard. A fault on another thread goes to
// the handler that was there before.
#pragma once
#include <csetjmp>

namespace MV {
class FaultGuard {
 public:
  FaultGuard();
  ~FaultGuard();
  FaultGuard(const FaultGuard&) = delete;
  FaultGuard& operator=(const FaultGuard&) = delete;

  // Arm with `if (sigsetjmp(guard.jump, 1)) { ...the fault... }` in the
  // function that keeps running while the guarded code runs.
  sigjmp_buf jump;

 private:
  sigjmp_buf* _outer; // the guard this one nests in, on this thread
};
} // namespace MV
