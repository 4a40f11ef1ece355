// The characters' cutscene poses and their flashlight pose: the test
// cutscene "CutTest" with a body and a face animation for each of its two
// roles and its effects track, and "anim/vedrin/flashlight.anim" (the pose a
// character takes in a flashlight's light).
#include <string>

#include "game_data_parts.h"
#include "scene_files.h"

using namespace MV;

namespace MVGameData {
namespace {
// `length` seconds moving the bone by `offset`; the body's pose ends where
// the face's begins, so either shows alone.
bool WritePose(Out& out, const std::string& name, const char* bone, Flt length, const Vec& offset) {
  return WriteSwayAnim(out, name, bone, length, {}, offset);
}
} // namespace

bool WriteCutsceneAnimations(Out& out) {
  for (const char* role : {"maid01", "butler"}) {
    const std::string base = std::string("Anim/cutscenes/CutTest_") + role;
    if (!WritePose(out, base + ".anim", "Body", 3, Vec(0, -0.1f, 0.2f)) ||
        !WritePose(out, base + "_face.anim", "Head", 3, Vec(0, 0.01f, 0)))
      return false;
  }
  return WriteToneSound(out, "Sound/cutscenes/CutTest_sfx.wav", 500) &&
         WritePose(out, "anim/vedrin/flashlight.anim", "Body", 1, Vec(0, 0, -0.1f));
}
} // namespace MVGameData
