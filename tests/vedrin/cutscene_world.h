// The scene tests' world: the script tests' fixture with what a numbered
// cutscene looks up - characters made of a rig that carries the camera and
// prop bones ("Extern01" to "Extern03") and the mesh parts the scenes show
// and hide, named so that they take their scripts and table entries; the
// world's waypoints, doors, items and object templates; the scenes'
// animations with their events at known times (face animations with their
// "Line" events); the lines of the localisation sheet; the sound layer on
// the stand-ins with the scenes' sound files in the data folder. Frames run
// on the manual clock in the gameplay frame's order (input, the director,
// the characters, the physics, the camera), and a record keeps, in order,
// what the player would notice: subtitles, fades, one-shot sounds, marker
// shots.
//
// Sections: fixture · the world · animations · sounds · frames · record
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/story_screen.h"
#include "script_world.h"

namespace VedrinTest {

// ---- animations ------------------------------------------------------------

// One animation of a scene: its file ("Anim/cutscenes/Cut0_5_father.anim",
// or a "_face.anim"), its length and its events (name, time). The body
// stands still on its "Body" bone.
struct SceneAnim {
  std::u16string                               path;
  MV::Flt                                      length;
  std::vector<std::pair<std::string, MV::Flt>> events;
};

// ---- fixture ---------------------------------------------------------------

class CutsceneWorld : public ScriptWorld {
 protected:
  CutsceneDirector& director = GetCutsceneDirector();
  CameraControl&    cc = GetCameraControl();
  StoryScreen&      story = GetStoryScreen();

  // The sound layer up on the stand-ins, the scene world opened over the
  // fixture's folder, the player at `PLAYER_AT`, the catalogue installed.
  void SetUp() override;
  // Everything a scene leaves behind put back (the director, the camera, the
  // story screen, the clock's speed, the containers, the table).
  void TearDown() override;

  static constexpr MV::Flt FRAME = 1.0f / 64;
  const MV::Vec PLAYER_AT{20, 0.9f, 20};

  // ---- the world -----------------------------------------------------------
  // A character named `name` at `at` ("scene.mesh" on "scene.skel"): its
  // script and character table entry come from its name.
  EnemyManager& addActor(const char16_t* name, const MV::Vec& at);
  // The mesh parts of "scene.mesh" (set before the first addActor): every
  // scene's shown and hidden parts are in the default list.
  std::vector<std::string> meshParts{"body", "head", "BodyHide", "lute", "cigarette", "burnhead"};
  // A waypoint of the world's folder ("world/Game/Waypoint/" + name).
  void addWaypoint(const char16_t* name, std::initializer_list<MV::Vec> points);
  DoorsObject& addDoor(const char16_t* name, const MV::Vec& at);
  ItemObject&  addItem(const char16_t* name, const MV::Vec& at);
  // An object template "obj/" + name + ".obj" of that type name
  // ("OBJ_STATIC", "OBJ_ITEM", "OBJ_CHR" ...), with its "name" parameter.
  void addTemplate(const char16_t* name, const char* type, const char16_t* objName = nullptr);
  // Lines of the localisation sheet: category key, number, text.
  struct Line {
    std::u16string key;
    MV::Int        number;
    std::u16string text;
  };
  void writeLines(const std::vector<Line>& lines);

  // ---- animations ----------------------------------------------------------
  // The scene's animations; the loader falls back to the characters'
  // fixture for every other name.
  std::vector<SceneAnim> anims;

  // ---- sounds --------------------------------------------------------------
  // A short sound file in the data folder under `path` (as the scene names
  // it); each has its own length, by which the record knows it.
  void writeSound(const std::string& path);

  // ---- frames --------------------------------------------------------------
  // CutsceneDirector::start with those values.
  void startScene(MV::Int number, MV::Int a = 7, MV::Int b = 30, MV::Bool nextDay = false);
  // One frame of 1/64 s in the gameplay frame's order.
  void frame();
  // Frames until the director is idle or `maxSeconds` have run (a failure);
  // the frames run.
  MV::Int runUntilIdle(MV::Flt maxSeconds = 120);
  // Frames until pred holds (false when `maxSeconds` run out first).
  template <typename P> MV::Bool runUntil(P&& pred, MV::Flt maxSeconds = 60) {
    for (MV::Int i = 0; i < MV::Int(maxSeconds * 64); i++) {
      if (pred()) return true;
      frame();
    }
    return pred();
  }
  // The space bar held just over the skip's two seconds, then let go.
  void holdSkip();

  // ---- record --------------------------------------------------------------
  // In order: "subtitle <text>", "fade <in> <hold> <out>", "sound <path>",
  // "marker <name>", "title <text>", "text <text>", "video <file>",
  // "narration <n>".
  std::vector<std::string> record;
  // The record holds these entries in this order (others may come between).
  void expectInOrder(std::initializer_list<std::string> entries) const;
  MV::Bool recorded(const std::string& entry) const;
};

} // namespace VedrinTest
