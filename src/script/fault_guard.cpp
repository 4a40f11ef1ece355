#include "script/fault_guard.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <mutex>

#include "script/code_environment.h"

namespace MV {
namespace {
constexpr int GUARDED_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE};
constexpr int GUARDED = int(sizeof(GUARDED_SIGNALS) / sizeof(GUARDED_SIGNALS[0]));
constexpr size_t ALT_STACK_SIZE = 64 * 1024;

// Where a fault on this thread goes; null outside guarded runs. Plain data,
// so the handler reads it without calling anything.
thread_local sigjmp_buf* ActiveJump = nullptr;

// This thread's alternate signal stack while its guards live.
struct AltStack {
  char*   memory = nullptr; // kept for the thread's next guarded run
  stack_t previous;
  Bool    replaced = false;
  int     guards = 0;
  ~AltStack() { std::free(memory); }
};
thread_local AltStack ThreadAltStack;

// Process-wide: the handlers are installed by the first guard on any
// thread and the previous ones restored by the last.
std::mutex       InstallLock;
int              Installed = 0;
struct sigaction Previous[GUARDED];

int SignalIndex(int sig) {
  for (int i = 1; i < GUARDED; i++)
    if (GUARDED_SIGNALS[i] == sig) return i;
  return 0;
}

void OnFault(int sig, siginfo_t* info, void* context) {
  if (sigjmp_buf* jump = ActiveJump) siglongjmp(*jump, sig);
  // Not a guarded run's fault: as if this handler were not there.
  const struct sigaction& old = Previous[SignalIndex(sig)];
  if (old.sa_flags & SA_SIGINFO) {
    if (old.sa_sigaction) return old.sa_sigaction(sig, info, context);
  } else if (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN) {
    return old.sa_handler(sig);
  }
  // The default action: returning retries the faulting instruction, which
  // then meets it.
  signal(sig, SIG_DFL);
}

void Install() {
  std::lock_guard<std::mutex> lock(InstallLock);
  if (Installed++) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < GUARDED; i++) sigaction(GUARDED_SIGNALS[i], &action, &Previous[i]);
}

void Uninstall() {
  std::lock_guard<std::mutex> lock(InstallLock);
  if (--Installed) return;
  for (int i = 0; i < GUARDED; i++) sigaction(GUARDED_SIGNALS[i], &Previous[i], nullptr);
}

void EnterAltStack() {
  AltStack& a = ThreadAltStack;
  if (a.guards++) return;
  if (!a.memory) a.memory = static_cast<char*>(std::malloc(ALT_STACK_SIZE));
  if (!a.memory) return;
  stack_t alt;
  std::memset(&alt, 0, sizeof(alt));
  alt.ss_sp = a.memory;
  alt.ss_size = ALT_STACK_SIZE;
  a.replaced = sigaltstack(&alt, &a.previous) == 0;
}

void LeaveAltStack() {
  AltStack& a = ThreadAltStack;
  if (--a.guards || !a.replaced) return;
  a.replaced = false;
  stack_t back = a.previous;
  back.ss_flags &= SS_DISABLE; // the only flag a set accepts
  if (back.ss_flags & SS_DISABLE) back.ss_size = 0;
  sigaltstack(&back, nullptr);
}
} // namespace

FaultGuard::FaultGuard() : _outer(ActiveJump) {
  EnterAltStack();
  Install();
  ActiveJump = &jump;
}

FaultGuard::~FaultGuard() {
  ActiveJump = _outer;
  Uninstall();
  LeaveAltStack();
}

Bool CodeEnvironment::runGuarded() {
  FaultGuard guard;
  if (sigsetjmp(guard.jump, 1)) { // a processor fault; the registers stay at its instruction
    if (lastOp) ip = reinterpret_cast<Byte*>(lastOp->ins);
    return false;
  }
  try {
    execute();
  } catch (abi::__forced_unwind&) {
    throw; // thread cancellation must go on unwinding
  } catch (...) {
    return false;
  }
  return true;
}
} // namespace MV
