// The FBX import plug-in's exports: the contract between the engine and a
// plug-in library that reads FBX files into one block of the engine's own
// binary forms. Also the control export of the tests' stand-in, which reads
// no FBX file and serves the blocks a test gives it.
#pragma once
#include <cstdint>

namespace Platform::FBX {
// "ImportFBXVer": must return 0 for the plug-in to be used.
using ImportFBXVerFunc = int32_t (*)();
// "ImportFBXData": the block for the file, its size in *size; null on failure.
using ImportFBXDataFunc = void* (*)(const char16_t* path, int32_t* size);
// "ImportFBXFree": frees a block "ImportFBXData" returned.
using ImportFBXFreeFunc = void (*)(void* block);

constexpr const char* PLUGIN_FILE = "FBX.dll";

// The stand-in's control export "FBXStandIn" (op, data, size) -> value.
enum STAND_IN_OP : int32_t {
  SI_SERVE_BYTES = 0, // later blocks copy size bytes of data
  SI_SERVE_NULL  = 1, // later calls of "ImportFBXData" return null
  SI_SERVE_FIRST = 2, // later blocks are the first size bytes of the served bytes
  SI_SET_VERSION = 3, // "ImportFBXVer" returns size (set it before the first load)
  SI_CALLS_VER   = 4, // calls so far of each export
  SI_CALLS_DATA  = 5,
  SI_CALLS_FREE  = 6,
  SI_LIVE_BLOCKS = 7, // blocks handed out and not yet freed
  SI_RESET_CALLS = 8, // call counts back to 0
};
using FBXStandInFunc = int32_t (*)(int32_t op, const void* data, int32_t size);
} // namespace Platform::FBX
