// Waiting for an event of another thread in real time: only ever with a
// generous failure timeout, never to measure how long something took.
#pragma once
#include <functional>

namespace MVTest {
// Real time after which an awaited event counts as lost.
constexpr int kPatienceMs = 30000;

// Polls until cond holds; false once `patience_ms` of real time have passed.
bool WaitUntil(const std::function<bool()>& cond, int patience_ms = kPatienceMs);
} // namespace MVTest
