// The kernel's view of the threads of this process, for tests that must know
// a thread is blocked before they check that it stays blocked.
#pragma once
#include <cstdint>
#include <set>

#include "testing/wait_until.h"

namespace MVTest {
// The state letter of thread `tid` ('R' running, 'S' sleeping, ...), 0 once
// it has ended.
char ThreadState(uint32_t tid);
// Until thread `tid` sleeps in the kernel or has ended.
bool WaitUntilBlocked(uint32_t tid, int patience_ms = kPatienceMs);
// Ids of the threads of this process now.
std::set<uint32_t> ThreadIds();
} // namespace MVTest
