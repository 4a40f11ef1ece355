// The object-type enumeration the world benchmarks share: the engine takes
// "enum/obj_type.enum" once per run, so every benchmark of one program must
// see the same list. OBJ_THING is number 0, OBJ_STATIC number 1.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "base/enum.h"
#include "bench_util.h"
#include "file/data_path.h"
#include "game/obj_params.h"

namespace MVBench {
inline void WorldTypes() {
  static const bool done = [] {
    const std::string dir = RemoveAtExit(UniqueTempPath("mv-world-types"));
    std::filesystem::create_directories(dir + "/data/enum");
    { std::ofstream(dir + "/types.h") << "enum OBJ_TYPE\n{\n   OBJ_THING,\n   OBJ_STATIC,\n};\n"; }
    MV::Enum e;
    e.loadH(MV::Str((dir + "/types.h").c_str()));
    e.save(MV::Str((dir + "/data/enum/obj_type.enum").c_str()));
    MV::DataPath(MV::Str((dir + "/data").c_str()));
    MV::Game::ObjType("OBJ_THING"); // taken now, kept for the run
    MV::DataPath(MV::S);
    return true;
  }();
  (void)done;
}
} // namespace MVBench
