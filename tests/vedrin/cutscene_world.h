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

#include "application/state.h"
#include "cutscenes/camera_control.h"
#include "cutscenes/cutscene_director.h"
#include "frame/story_screen.h"
#include "math/orient.h"
#include "objects/world_time.h"
#include "script_world.h"

#include <map>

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
  // script and character table entry come from its name, and its script is
  // set up over the objects made before it.
  EnemyManager& addActor(const char16_t* name, const MV::Vec& at);
  // The mesh parts of "scene.mesh" (set before the first addActor): every
  // scene's shown and hidden parts are in the default list.
  std::vector<std::string> meshParts{"body", "head", "BodyHide", "lute", "cigarette", "burnhead"};
  // The characters and the objects the world holds gone (their slots too),
  // as before a table's next row makes its world again.
  void clearObjects();
  // A waypoint of the world's folder ("world/Game/Waypoint/" + name).
  void addWaypoint(const char16_t* name, std::initializer_list<MV::Vec> points);
  // A camera marker of that name at `at`.
  void addMarker(const char* name, const MV::Vec& at);
  DoorsObject& addDoor(const char16_t* name, const MV::Vec& at);
  ItemObject&  addItem(const char16_t* name, const MV::Vec& at);
  // An object template (its file, as "obj/devil.obj"): a plain static (the
  // particle objects), an item on "item.phys" of "box.mesh", or a character
  // of "scene.mesh"; objName its "name" parameter.
  enum class Template { STATIC, ITEM, CHARACTER };
  void addTemplate(const char16_t* file, Template kind, const char16_t* objName = nullptr);
  // The localisation sheet: every category with a row of its own (so that
  // the categories count as the game's do), and these lines under theirs.
  struct Line {
    MV::Int        category, number;
    std::u16string text;
  };
  void writeLines(const std::vector<Line>& lines);
  // A particle file "particle/" + name of the engine's writer.
  void writeParticle(const std::string& name);
  // A video of that many frames (10 a second) under `path`.
  void writeVideo(const std::string& path, MV::Int frames);

  // ---- animations ----------------------------------------------------------
  // The scene's animations; the loader falls back to the characters'
  // fixture for every other name.
  std::vector<SceneAnim> anims;

 private:
  struct TemplateRow {
    std::u16string file, objName;
    Template       kind;
  };
  std::vector<TemplateRow>      templates;
  std::map<MV::Int, std::string> soundRates; // sample rate -> the file's path as the scene names it
  std::map<int, MV::Int>         bufferRates; // stand-in buffer id -> its rate
  size_t                         logSeen = 0;
  std::string                    lastSubtitle;
  MV::Bool                       lastFadeActive = false;
  MV::Flt                        lastFadeTime = 0, lastFade[3] = {};
  MV::Int                        lastFadePhase = 0;
  MV::Bool                       lastVideo = false, lastNarration = false;
  MV::Int                        lastCameraMode = 1;
  WorldClock                     savedClock;
  MV::Flt                        savedExposure = 0, savedPresetExposure = 0;
  MV::Bool                       cursorShown = false;
  void noteFrame();
  void keepFade(); // the fade as this frame's draw left it
  static CutsceneWorld* current;
  static MV::Bool LoadAnim(MV::Animation& a, const MV::Str& name);
  static MV::Bool LoadMesh(MV::Mesh& m, const MV::Str& name);
  static MV::Bool LoadSkel(MV::Skeleton& s, const MV::Str& name);
  static MV::Bool LoadTemplate(MV::Game::ObjParams& t, const MV::Str& name);

 protected:

  // ---- sounds --------------------------------------------------------------
  // A short sound file in the data folder under `path` (as the scene names
  // it); each has its own length, by which the record knows it.
  void writeSound(const std::string& path);
  // The footsteps of these grounds, "sound/sfx/movement/walk_<ground>_01.wav"
  // to "_05.wav", ground by ground.
  void writeSteps(std::initializer_list<const char*> grounds);
  // "scene.skel" with a point of that name at `pos` on `bone`; one the rig
  // already has is kept (the cache keeps the rig from test to test).
  static MV::Skeleton* addRigPoint(const char* name, const MV::Vec& pos, MV::Int bone);

  // ---- the player ----------------------------------------------------------
  // The player at `at` with the scene rig and body (his animations carry
  // events, his clothes show) and his "HandPoint" beside him.
  void rigPlayer(const MV::Vec& at);
  MV::OrientP playerHand;

  // ---- the end of the game -------------------------------------------------
  // For fixtures whose scenes reach the end: keepEndOfGame (in SetUp, after
  // CutsceneWorld's) keeps the next state, the field of view and the effects
  // volume; restoreEndOfGame (in TearDown, before CutsceneWorld's) gives them
  // back, ends the combustion's charge and its sounds while the sound layer is
  // still up, closes the game menu and its credits, drops a requested world
  // change, clears the frame's lights and takes the player's rig off.
  void keepEndOfGame();
  void restoreEndOfGame();
  MV::State* keptNext = nullptr;
  MV::Flt    keptFov = 0, keptFx = 1;

  // ---- frames --------------------------------------------------------------
  // The number last started: the runs below end when it no longer runs
  // (a scene's end may start the next one, as a new day does).
  MV::Int started = 0;
  // CutsceneDirector::start with those values.
  void startScene(MV::Int number, MV::Int a = 7, MV::Int b = 30, MV::Bool nextDay = false);
  // One frame of 1/64 s in the gameplay frame's order.
  void frame();
  // The characters past their spawning frames (which start their scripts
  // over), as a scene finds them.
  void settle() {
    for (MV::Int i = 0; i < 3; i++) frame();
  }
  // Frames until the scene started last no longer runs, or `maxSeconds`
  // have run (a failure); the frames run.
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
  // In order: "subtitle <text>" (a new subtitle or text), "fade <in>
  // <hold> <out>" (the story screen's values), "sound <path>" (as written
  // by writeSound), "title <text>", "video" and "narration" (each start),
  // "shot" (a marker shot begins).
  std::vector<std::string> record;
  // How many entries begin with `prefix`.
  MV::Int countPrefix(const std::string& prefix) const;
  // The record holds these entries in this order (others may come between).
  void expectInOrder(std::initializer_list<std::string> entries) const;
  MV::Bool recorded(const std::string& entry) const;
};

} // namespace VedrinTest
