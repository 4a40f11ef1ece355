// The scene tests' world (cutscene_world.h).
//
// Sections: loaders · fixture · the world · sounds and videos · frames ·
// record
#include "cutscene_world.h"

#include <cstdio>
#include <filesystem>

#include "animation/animation.h"
#include "application/mouse.h"
#include "characters/enemy_script.h"
#include "cutscenes/cam_cutscene.h"
#include "frame/localization.h"
#include "objects/game_saves.h"
#include "player/player.h"
#include "ui/game_menu.h"
#include "sound/sound_volume.h"
#include "player/skill_manager.h"
#include "graphics/light.h"
#include "frame/game_states.h"
#include "frame/game_music.h"
#include "frame/object_types.h"
#include "game/waypoint.h"
#include "game/world_manager.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/particles.h"
#include "mesh/material.h"
#include "mesh/mesh.h"
#include "objects/environment_presets.h"
#include "platform/clock.h"
#include "platform/dsound/dsound.h"
#include "platform/dsound/dsound_harness.h"
#include "platform/winmm/mixer.h"
#include "player/day_progress.h"
#include "player/effects_manager.h"
#include "sound/sound_files.h"
#include "sound/sound_init.h"
#include "sound/theora_clips.h"
#include "testing/lod_choice.h"
#include "testing/manual_clock.h"
#include "game_type_enum.h"
#include "window_keys.h"

using namespace MV;

namespace VedrinTest {
CutsceneWorld* CutsceneWorld::current = nullptr;

namespace cutscene_world {
// The text as UTF-8; empty for an empty text.
std::string Std(const Str& s) { return s.is() ? std::string(Str8(s)()) : std::string(); }
} // namespace cutscene_world
using cutscene_world::Std;

// ---- loaders ---------------------------------------------------------------

// The scene's animations: the "Body" bone standing still, the events at
// their times.
Bool CutsceneWorld::LoadAnim(Animation& a, const Str& name) {
  if (current)
    for (const SceneAnim& r : current->anims) {
      if (!Equal(name(), r.path.c_str())) continue;
      a._length = r.length;
      AnimKeys& k = a.getBone("Body");
      k.poss.setNum(1);
      k.poss[0] = {0, Vec(0, 0, 0), Vec(0, 0, 0)};
      for (const auto& [event, at] : r.events) a.events.New().set(event.c_str(), at);
      return true;
    }
  return MVTest::LoadChrAnimation(a, name);
}

// "scene.mesh": the actor's box with the parts of `meshParts`, on
// "scene.skel".
Bool CutsceneWorld::LoadMesh(Mesh& m, const Str& name) {
  if (!current || !Equal(name(), u"scene.mesh")) return LoadActorMesh(m, name);
  m.create(Int(current->meshParts.size()));
  for (Int i = 0; i < m.parts.elms(); i++)
    std::snprintf(m.parts[i].name, sizeof(m.parts[i].name), "%s", current->meshParts[size_t(i)].c_str());
  m.box = MV::Box(Vec(-0.5f, 0, -0.5f), Vec(0.5f, 1.8f, 0.5f));
  m.skeleton(Skeletons.require(u"scene.skel"));
  return true;
}

// "scene.skel": the actor's rig with the camera bone before the face and
// the two prop bones at the hands.
Bool CutsceneWorld::LoadSkel(Skeleton& s, const Str& name) {
  if (!Equal(name(), u"scene.skel")) return LoadActorSkeleton(s, name);
  const Vec up(0, 1, 0), ahead(0, 0, 1);
  MVTest::MakeRig(s, {{"Body", Vec(0, 0.9f, 0), up, -1, true},
                      {"Spine2", Vec(0, 1.2f, 0), up, 0, true},
                      {"Head", Vec(0, 1.6f, 0), up, 1, true},
                      {"Extern01", Vec(0, 1.7f, 2), ahead, 0, false},
                      {"Extern02", Vec(0.3f, 1.0f, 0.2f), up, 0, false},
                      {"Extern03", Vec(-0.3f, 1.0f, 0.2f), up, 0, false}});
  return true;
}

Bool CutsceneWorld::LoadTemplate(Game::ObjParams& t, const Str& name) {
  if (!current) return false;
  for (const TemplateRow& r : current->templates) {
    if (!Equal(name(), r.file.c_str())) continue;
    switch (r.kind) {
      case Template::STATIC:
        t.type(true, "OBJ_STATIC");
        t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
        break;
      case Template::ITEM:
        t.type(true, "OBJ_ITEM");
        t.align(true, ALIGN_NONE, ALIGN_NONE, ALIGN_NONE);
        t.mesh(true, MeshPtr().require(u"box.mesh"));
        t.phys(true, PhysBodyPtr().require(u"item.phys"));
        break;
      case Template::CHARACTER:
        t = MVTest::ChrTemplate(Vec(0, 0, 0), u"scene.mesh");
        t.type(true, "OBJ_CHR");
        break;
    }
    if (!r.objName.empty()) MVTest::TextParam(t, u"name", r.objName.c_str());
    t.sortParams();
    return true;
  }
  return false;
}

// ---- fixture ---------------------------------------------------------------

void CutsceneWorld::SetUp() {
  ScriptWorld::SetUp();
  // Its first use sets the volume groups: here, not in the middle of a
  // scene that keeps the volume a test set (whichever test runs first).
  GetGameMusic();
  current = this;
  savedExposure = D.hdrExposure();
  savedPresetExposure = GetEnvironmentPresets().hdrExposure;
  ResourceLoader<Animation> = LoadAnim;
  ResourceLoader<Mesh> = LoadMesh;
  ResourceLoader<Skeleton> = LoadSkel;
  ResourceLoader<Material> = MVTest::BlankMaterial;
  ResourceLoader<Game::ObjParams> = LoadTemplate;
  ASSERT_NO_FATAL_FAILURE(LoadGameTypeEnum(files.path("types")));
  // The clock is built from the folder's stars.
  std::filesystem::create_directories(files.path("data/gfx/sky"));
  Image stars;
  ASSERT_TRUE(stars.createTry(2, 2, 1, IMAGE_R8G8B8A8, IMAGE_SOFT, 1));
  ASSERT_TRUE(stars.save(Str(files.path("data/gfx/sky/stars.gfx").c_str())));
  savedClock = GetWorldTime().clock();
  ASSERT_NO_FATAL_FAILURE(OpenInputWindow(u"Cutscenes"));
  Platform::DSound::Reset();
  Platform::DSound::SetLogging(true);
  Platform::WinMM::Reset();
  ASSERT_TRUE(InitSound());
  ASSERT_TRUE(MVTest::WaitForSleepers(1));
  // Every game container registered, so that the objects the scenes make
  // land in theirs.
  ASSERT_NO_FATAL_FAILURE(OpenAreaWorld(*folder, [&] {
    for (const GameplayObjType& t : GameplayObjTypes) {
      Game::ObjContainer& c = t.container(g);
      Game::World.setObjType(c, t.type, c.objClass());
    }
  }));
  ASSERT_TRUE(Game::World.path().set(&floor, VecI2(0, 0)));
  ASSERT_NO_FATAL_FAILURE(writeLines({}));
  GetDayProgress().tutorialHints = false; // a next day stays in the world
  director.reset();
  cc.reset();
  story.resetFade();
  // The last one shown goes too: a text equal to it only extends the
  // subtitle, which would stay cleared.
  story.subtitle.clear();
  story.lastSubtitle.clear();
  InstallCutsceneScripts();
  player = &NewPlayer(g, PLAYER_AT);
  // The game hides the cursor; while it shows, the camera does not move.
  cursorShown = Ms.visible();
  Ms.visible(false);
  logSeen = Platform::DSound::Log().records().size();
}

void CutsceneWorld::TearDown() {
  HoldKey(0x39, false);
  Ms.visible(cursorShown);
  director.reset();
  cc.reset();
  story.titleShown = story.videoPlaying = story.narrationRunning = false;
  story.stopVideo();
  story.narration.del();
  story.slowActive = false;
  story.resetFade();
  story.subtitle.clear();
  story.lastSubtitle.clear();
  Time.speed(1);
  GetEffectsManager().stopSkeletonParticles();
  GetEffectsManager().setParallelWorld(false, false);
  D.hdrExposure(savedExposure);
  GetEnvironmentPresets().hdrExposure = savedPresetExposure;
  GetWorldTime().setClock(savedClock);
  GetDayProgress().reset();
  GetDayProgress().tutorialHints = true;
  ClearCharacterSlots(g);
  for (Game::Obj*& p : director.props) p = nullptr;
  g.enemies.clear();
  g.items.clear();
  g.doors.clear();
  g.statics.clear();
  g.animatedStatics.clear();
  g.particles.clear();
  g.cutsceneCams.objClear();
  g.players.objClear();
  Game::Waypoints.del(); // the next test's folder has its own
  Game::World.del();
  {
    MVTest::ClockPump pump;
    ShutSound();
  }
  CloseInputWindow();
  ClearTexts();
  DropTemplates();
  current = nullptr;
  ScriptWorld::TearDown();
}

// ---- the world -------------------------------------------------------------

void CutsceneWorld::clearObjects() {
  ClearCharacterSlots(g);
  g.enemies.clear();
  g.items.clear();
  g.statics.clear();
  g.doors.clear();
  g.coneLights.clear();
  g.usableAnimated.clear();
}

EnemyManager& CutsceneWorld::addActor(const char16_t* name, const Vec& at) {
  EnemyManager&   e = g.enemies.New();
  Game::ObjParams p = MVTest::ChrTemplate(at, u"scene.mesh");
  MVTest::TextParam(p, u"name", name);
  p.sortParams();
  e.create(p);
  if (e.script) e.script->setup(); // as the world's start does: it binds the objects already there
  return e;
}

void CutsceneWorld::addWaypoint(const char16_t* name, std::initializer_list<Vec> points) {
  SaveWaypoint(*folder, name, points);
}

void CutsceneWorld::addMarker(const char* name, const Vec& at) {
  CamCutscene& m = static_cast<CamCutscene&>(g.cutsceneCams.objNew());
  m.name = name;
  m.matrix(Matrix(at));
}

DoorsObject& CutsceneWorld::addDoor(const char16_t* name, const Vec& at) { return NewDoor(g, name, at); }

ItemObject& CutsceneWorld::addItem(const char16_t* name, const Vec& at) { return VedrinTest::NewItem(g, name, at, u"box.mesh"); }

void CutsceneWorld::addTemplate(const char16_t* file, Template kind, const char16_t* objName) {
  templates.push_back({file, objName ? objName : u"", kind});
}

void CutsceneWorld::writeLines(const std::vector<Line>& lines) {
  std::vector<SubtitleRow> rows;
  for (Int c = 1; c <= 45; c++) {
    const std::u16string key(Localization::speakerName(c)());
    if (key.empty()) continue;
    rows.push_back({key, u"0", {u"other"}});
    for (const Line& l : lines)
      if (l.category == c) rows.push_back({key, std::u16string(Str(S + l.number)()), {l.text}});
  }
  ASSERT_TRUE(WriteSubtitles(files.path("data/localization/subtitles_en.xml"), rows));
  ASSERT_TRUE(GetLocalization().load());
}

// ---- sounds and videos -----------------------------------------------------

// Each file its own sample rate: the stand-in's buffers tell the rate, and
// so the file, of every sound played.
void CutsceneWorld::writeSound(const std::string& path) {
  const Int rate = 8000 + 25 * Int(soundRates.size());
  soundRates[rate] = path;
  const std::string file = files.path("data/" + path);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  ASSERT_TRUE(SndTest::WriteSoundFile(file, SndTest::WaveFile(1, rate, 16, SndTest::Pcm16Constant(size_t(rate / 10), 3000))));
}

void CutsceneWorld::writeSteps(std::initializer_list<const char*> grounds) {
  for (const char* ground : grounds)
    for (Int n = 1; n <= 5; n++)
      ASSERT_NO_FATAL_FAILURE(writeSound(std::string("sound/sfx/movement/walk_") + ground + "_0" + std::to_string(n) + ".wav"));
}

void CutsceneWorld::rigPlayer(const Vec& at) {
  player->skel.create(Skeletons.require(u"scene.skel"), 1, Matrix(player->pos()));
  player->mesh = MeshPtr().require(u"scene.mesh");
  playerHand.pos = at + Vec(0.3f, 1, 0.4f);
  player->handPoint = &playerHand;
  player->pos(at);
}

void CutsceneWorld::keepEndOfGame() {
  keptNext = StateNext;
  keptFov = D.viewFov();
  GetGameMusic(); // its first use sets the volumes
  keptFx = SoundVolume.fx();
}

void CutsceneWorld::restoreEndOfGame() {
  GetSkillManager().cancelCombustion();
  GetSkillManager().buildUpSound.del();
  GetEffectsManager().explosionSound.del();
  GameMenu& m = GetGameMenu();
  m.open = false;
  m.creditsWindow.running = false;
  Saves.clearWorldChange();
  StateNext = keptNext;
  D.viewFov(keptFov, FOV_MODE(0));
  SoundVolume.fx(keptFx);
  FrameLights.clear();
  if (player) {
    player->handPoint = nullptr;
    if (player->mesh) player->mesh->showAll(); // shared through the cache
    player->mesh.clear();
  }
}

Skeleton* CutsceneWorld::addRigPoint(const char* name, const Vec& pos, Int bone) {
  Skeleton* rig = Skeletons.require(u"scene.skel");
  for (Int i = 0; i < rig->points.elms(); i++)
    if (Equal(rig->points[i].name, name)) return rig;
  SkelPoint& p = rig->points.New();
  std::snprintf(p.name, sizeof(p.name), "%s", name);
  p.pos = pos;
  p.bone = bone;
  return rig;
}

void CutsceneWorld::writeParticle(const std::string& name) {
  const std::string file = files.path("data/particle/" + name);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  Particles p;
  p.create(ImagePtr(), Color(255, 200, 100, 255), 4, 0.1f, 1);
  ASSERT_TRUE(p.save(Str(file.c_str()), false));
}

void CutsceneWorld::writeVideo(const std::string& path, Int frames) {
  const std::string file = files.path("data/" + path);
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  ASSERT_TRUE(SndTest::WriteSoundFile(file, SndTest::FlatTheoraClip(frames).bytes));
}

// ---- frames ----------------------------------------------------------------

void CutsceneWorld::startScene(Int number, Int a, Int b, Bool nextDay) {
  started = number;
  director.start(number, a, b, nextDay);
  noteFrame();
  keepFade();
}

void CutsceneWorld::keepFade() {
  lastFadeActive = story.fadeActive;
  lastFadeTime = story.fadeTime;
  lastFadePhase = story.fadePhase;
  lastFade[0] = story.fadeIn, lastFade[1] = story.fadeHold, lastFade[2] = story.fadeOut;
}

// The gameplay frame's order: input, the director, the characters, the
// player's scripted animation, the physics, the camera, the story screen.
// A title would hold the game for its seconds: it is noted and cleared at
// once.
void CutsceneWorld::frame() {
  Platform::ClockAdvance(15625000);
  Time.update();
  ReadInput();
  director.update();
  for (Int i = 0; i < g.enemies.elms(); i++) {
    EnemyManager& e = g.enemies[i];
    if (!e.removeRequest) e.update();
  }
  if (player) player->updateScripted();
  Physics.startSimulation(Time.d());
  Physics.stopSimulation();
  cc.update();
  story.updateVideo();
  story.update();
  noteFrame();
  story.drawFade();
  keepFade();
}

Int CutsceneWorld::runUntilIdle(Flt maxSeconds) {
  Int n = 0;
  while (director.number == started && n < Int(maxSeconds * 64)) frame(), n++;
  EXPECT_NE(director.number, started) << "the scene still runs after " << maxSeconds << " s, at step " << director.step;
  return n;
}

void CutsceneWorld::holdSkip() {
  HoldKey(0x39, true);
  const Int before = director.step;
  for (Int i = 0; i < 2 * 64 + 8 && director.number == started && director.step == before; i++) frame();
  HoldKey(0x39, false);
  frame();
}

// ---- record ----------------------------------------------------------------

void CutsceneWorld::noteFrame() {
  if (story.subtitle.is() && Std(story.subtitle) != lastSubtitle) {
    lastSubtitle = Std(story.subtitle);
    record.push_back("subtitle " + lastSubtitle);
  }
  // Only fade calls change the fade between two draws of it: a fade this
  // frame leaves other values than the last draw did.
  if (story.fadeActive && (!lastFadeActive || story.fadeTime != lastFadeTime || story.fadePhase != lastFadePhase ||
                           story.fadeIn != lastFade[0] || story.fadeHold != lastFade[1] || story.fadeOut != lastFade[2])) {
    char key[64];
    std::snprintf(key, sizeof(key), "fade %g %g %g", story.fadeIn, story.fadeHold, story.fadeOut);
    record.push_back(key);
  }
  if (story.videoPlaying && !lastVideo) record.push_back("video");
  if (story.narrationRunning && !lastNarration) record.push_back("narration");
  if (cc.mode == 7 && lastCameraMode != 7) record.push_back("shot");
  lastVideo = story.videoPlaying;
  lastNarration = story.narrationRunning;
  lastCameraMode = cc.mode;
  if (story.titleShown) {
    record.push_back("title " + Std(story.titleText));
    story.titleShown = false;
    Time.speed(1);
  }
  const std::vector<Platform::CallRecord> log = Platform::DSound::Log().records();
  for (; logSeen < log.size(); logSeen++) {
    const Platform::CallRecord& r = log[logSeen];
    if (r.function == "IDirectSound_CreateSoundBuffer") {
      // flags|bytes|tag,channels,rate,...|algorithm|b<id>
      const size_t at = r.args.rfind("|b");
      const size_t fmt = r.args.find('|', r.args.find('|') + 1);
      if (at == std::string::npos || fmt == std::string::npos) continue;
      Int tag = 0, channels = 0, rate = 0;
      if (std::sscanf(r.args.c_str() + fmt + 1, "%d,%d,%d", &tag, &channels, &rate) == 3)
        bufferRates[std::atoi(r.args.c_str() + at + 2)] = rate;
    } else if (r.function == "IDirectSoundBuffer_Play" && r.args.size() > 1 && r.args[0] == 'b') {
      const auto buffer = bufferRates.find(std::atoi(r.args.c_str() + 1));
      if (buffer == bufferRates.end()) continue;
      const auto file = soundRates.find(buffer->second);
      if (file != soundRates.end()) record.push_back("sound " + file->second);
    }
  }
}

void CutsceneWorld::expectInOrder(std::initializer_list<std::string> entries) const {
  size_t at = 0;
  for (const std::string& e : entries) {
    while (at < record.size() && record[at] != e) at++;
    if (at == record.size()) {
      std::string all;
      for (const std::string& r : record) all += "\n  " + r;
      ADD_FAILURE() << "\"" << e << "\" is missing or out of order in the record:" << all;
      return;
    }
    at++;
  }
}

Bool CutsceneWorld::recorded(const std::string& entry) const {
  for (const std::string& r : record)
    if (r == entry) return true;
  return false;
}

Int CutsceneWorld::countPrefix(const std::string& prefix) const {
  Int n = 0;
  for (const std::string& r : record) n += r.rfind(prefix, 0) == 0;
  return n;
}
} // namespace VedrinTest
