// Thread services the engine's Thread type needs beyond std::thread.
#pragma once
#include <cstdint>
#include <string_view>

namespace Platform {
// Names a thread of this process for debuggers (at most 15 bytes are kept).
bool SetThreadName(uint32_t thread_id, std::string_view name);
// Priority -2..2 (values outside are clamped) as the thread's nice value;
// raising above normal needs privileges, so a refusal is reported as false.
bool SetThreadPriority(uint32_t thread_id, int priority);
// Processor floating-point precision control; SSE arithmetic has none.
inline void SetFpPrecisionDouble() {}
} // namespace Platform
