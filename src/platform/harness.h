// Test harness for the platform stand-ins: puts every stand-in into its
// deterministic test state and gives tests one place to reach them.
#pragma once
#include <string>

namespace Platform::Harness {
// Shell launching off, registry in `scratch_dir`, clipboard empty, logs and
// message-box sink cleared, real clock, no file faults armed, the Win32
// slice at its start (platform/win32/api_log.h), DirectSound and the mixer
// at their defaults, the Steam client shut down with nothing registered.
void Reset(const std::string& scratch_dir);
// Other stand-ins' own resets (the physics runtime's), run by Reset after
// the ones above, in the order added.
void AddReset(void (*reset)());
} // namespace Platform::Harness
