// Test harness for the platform stand-ins: puts every stand-in into its
// deterministic test state and gives tests one place to reach them.
#pragma once
#include <string>

namespace Platform::Harness {
// Shell launching off, registry in `scratch_dir`, clipboard empty, logs,
// message-box sink and file faults cleared, real clock.
void Reset(const std::string& scratch_dir);
} // namespace Platform::Harness
