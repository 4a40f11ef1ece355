// Inside the stand-in: noting calls in the log, consulting the fault table,
// writing values as log text, and the counts of live objects.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "platform/physx/nx_types.h"

namespace Platform::PhysX::Detail {
// Set-up calls are always noted, per-frame ones only with frame logging.
void Note(const char* function, const std::string& args, int64_t result = 0);
void NoteFrame(const char* function, const std::string& args, int64_t result = 0);
bool FrameLogging();
// True when this call must fail (uses up the armed fault).
bool Faulted(const char* function);

std::string Text(NxReal v);   // shortest text that reads back to the same float
std::string Text(const NxVec3& v); // "x,y,z"
std::string Ptr(const void* p);
std::string Hex(NxU32 v);

extern std::atomic<int> LiveSDKs, LiveScenes, LiveActors;
} // namespace Platform::PhysX::Detail
