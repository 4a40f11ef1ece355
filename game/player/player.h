// Player: the protagonist, a walking character made from a template like any
// other world object and kept in the game's player container; GetPlayer is
// its first element. Its key bindings point into the game settings, so a
// rebinding takes effect at once.
//
// Bodies: player.cpp (creation, links, saved block, drawing, the small
// operations), player_update.cpp (the per-frame state machine),
// player_move.cpp (walking, the free camera, the pose, footsteps, one-off
// animations, the bicycle), player_view.cpp (the view ray, carrying, the
// revolver).
//
// Saved block, after the character's: savedPos (3 Flt), savedFlag and
// dayStartDone (a byte each); no version of its own.
//
// Index: fields · virtual operations · operations
#pragma once
#include "animation/motion.h"
#include "application/input.h"
#include "game/game_chr.h"
#include "game/path_world.h"
#include "graphics/particles.h"
#include "math/vec4.h"
#include "mesh/meshes.h"
#include "objects/obj_ref.h"
#include "physics/phys_hit.h"
#include "sound/sound.h"

struct ItemObject;
namespace MV::Game {
struct Waypoint;
}

struct Player : MV::Game::Chr {
  static constexpr MV::Int BEAMS = 5;

  // --- fields ---
  MV::Vec           savedPos{0, 0, 0};   // written by save, applied by load
  MV::PathObstacle  obstacle;            // keeps characters' paths off the standing player
  MV::Particles     beam[BEAMS];         // the power beam's emitters
  MV::Int           power = 0;           // 0 hand, 1 telekinesis, 2 mind control, 3 memory erase, 4 combustion
  MV::Bool          itemUseLock = false; // an item runs its own use: the player stands still
  MV::Bool          levelUpRunning = false, levelUpRequest = false;
  MV::Bool          newPowerNotice = false; // a power was unlocked; the HUD shows and clears it
  MV::Bool          levelUpInCutscene = false; // the level-up may run while a scripted view holds the camera
  const MV::InputButton *keyForward = nullptr, *keyBack = nullptr, *keyLeft = nullptr, *keyRight = nullptr,
                        *keyUse = nullptr, *keyDrop = nullptr, *keyRun = nullptr;
  const MV::InputButton* keySkill[5] = {};
  const MV::InputButton *keyInventory = nullptr, *keyNotes = nullptr, *keyMap = nullptr, *keyFlashlight = nullptr;
  MV::OrientP*      facePoint = nullptr;
  MV::CSkelBone*    headBone = nullptr;
  MV::Memc<MV::Vec4> bodyColours;        // every mesh part's material colour at creation
  MV::Memc<MV::Flt>  bodyValues;         // and its specular value
  MV::Int           weatherOnBody = 0;   // wetness: 0 dry, 1 changing, 2 fully wet (the weather sets it)
  MV::Bool          gameOverPending = false; // the 4 s game-over fade runs
  MV::Bool          gameOver = false;
  MV::Motion        powerMotion, oneOffAtMotion, carryMotion, oneOffMotion;
  MV::Flt           carryBlend = 0;      // weight of the carry layer, 0..1
  MV::Vec           animTarget{0, 0, 0}; // where oneOffAtMotion is played
  MV::Bool          animInPlace = false;
  MV::Flt           animReach = 0;
  MV::Bool          ridingNow = false;   // the bicycle was ridden last frame
  MV::Int           floor = 0;           // building floor of the player's height (FloorOfHeight)
  MV::Bool          dayStartDone = false; // the start of the game is over; saved (the fridge's padlock reads it)
  MV::Memc<MV::Vec> mapRoute;            // the map's way to today's character (goal first), made as it opens
  MV::Bool          doorUsed = false;    // the player used a door this frame, at lastDoorPos
  MV::Vec           lastDoorPos{0, 0, 0};
  MV::Bool          autosaveRequest = false, saveRequest = false;
  MV::Bool          obstaclePlaced = false;
  MV::Bool          lookAtActive = false;
  MV::Flt           lookAtWeight = 0;
  MV::Vec           lookAtPos{0, 0, 0};
  MV::Bool          roofAbove = false;   // sheltered: something lies above the camera (the roof check, the rain)
  MV::RawParticles  weatherParticles;    // drawn while weatherOnBody > 0
  MV::RawParticles::Particle wetDrops[10] = {}; // the rain's drops on the body, shown by weatherParticles
  MV::Flt           beamPulse = 0;       // the beam's 0..1 triangle wave
  MV::Bool          beamRising = true;
  MV::Bool          beamReload = true, beamUpdated = false;
  MV::Bool          liftPose = false;    // a large item is held up with both hands
  MV::MeshPtr       guideArrowMesh;
  MV::Bool          wokeUp = false, oneOffPlaying = false, showGuideArrow = false;
  MV::Game::Waypoint* guideWaypoint = nullptr;
  MV::Bool          extraPlayer = false, takenDown = false, hidden = false, spinStars = false;
  MV::Flt           gameOverTimer = 0;
  MV::Bool          shootStarted = false;
  MV::Bool          savedFlag = false;   // written and read by the saved block, used by nothing
  MV::Bool          footToggle = true;   // left and right foot
  MV::Bool          frozen = false;
  MV::Bool          parallelWorld = false; // a music box's parallel world holds him
  MV::Bool          attachActive = false;
  ItemObject*       attachItem = nullptr;
  const char*       attachPoint = nullptr;
  MV::Bool          attachMirror = false;
  MV::Bool          scripted = false, eventWatch = false;
  MV::Bool*         eventFlag = nullptr;
  MV::Bool          scriptedHold = false;
  MV::Flt           busyUntil = 0;       // application time the one-off animation holds the player until
  MV::Int           pathPoint = 0;
  const char*       eventName = nullptr;
  MV::Game::Waypoint* pathWaypoint = nullptr;
  MV::Bool          ragdolled = false, ragdollRelease = false;
  ObjRef<ItemObject> tricycle;           // the bicycle
  MV::Bool          onBicycle = false;
  MV::Bool          powerInterruptible = true, powerInterrupted = false;
  MV::Bool          detectable = true;   // characters may spot him (the police scripts clear it)
  MV::Bool          markedItem = false;  // a marked item is in his hand (the inventory sets it)
  MV::Bool          viewCone = false;    // the characters' view cones are shown to him
  MV::Flt           nextErase = 0;       // memory erase is refused before this application time
  MV::Bool          levelUpStarted = false;
  MV::Vec           cursorTarget{0, 0, 0}; // what the view ray hits
  MV::Vec           combustionStart{0, 0, 0}; // where the last fire ball left the hand
  MV::Str           lastDestroyed;       // the name of the object telekinesis broke last
  MV::Flt           reach = 0;
  MV::Vec           eyePos{0, 0, 0}, viewDir{0, 0, 0};
  MV::Bool          inSnow = false;      // the last footstep was in snow
  MV::Sound         footstepSound, bicycleSound;
  MV::Int           groundKind = 0;      // under the bicycle
  MV::Str           bicycleSoundName;
  MV::Motion        shootMotion;         // shooting and the level-up
  MV::Bool          shooting = false;
  MV::OrientP       *handPoint = nullptr, *handPoint2 = nullptr;
  MV::Bool          pointsFound = false;
  MV::Bool          endTitles = false;   // the end titles roll
  MV::Bool          watchedUse = false;  // the use of the held item is one characters watch
  MV::Bool          skeletonOnly = false; // drawn through the skeleton alone (the tutorial's wake-up)
  MV::Memc<MV::Flt> bodyDecals;          // the seconds each decal on the body still shows (none is added yet)

  // Scratch values kept across frames.
  MV::Flt weatherTimer = 0;   // weather on the body: the drying time (the rain keeps it 0)
  MV::Flt guideTimer = 0;     // along the guide arrow's path
  MV::Flt headAngle = 0;      // the smoothed look at the cursor
  MV::Flt roofCheckTime = -1; // the last roof test
  MV::SkelAnim *fingersAnim = nullptr, *eyeLidAnim = nullptr; // the pose's own layers, looked up with the set

  Player();
  ~Player() override;

  // --- virtual operations, in slot order ---
  void     create(MV::Game::ObjParams& params) override;
  void     linkReferences() override;
  MV::Bool update() override;
  MV::UInt drawPrepare() override;
  void     drawShadow() override;
  void     drawOverlay() override;
  MV::Bool save(MV::File& f) override;
  MV::Bool load(MV::File& f) override;
  void     animateStepOccured() override;
  void     animate() override;

  // --- operations ---
  void     bindKeys();
  void     setAnimations();
  void     setClothes(MV::Int kind); // 0 "normal", 1 "pyjama"
  void     freeze(MV::Bool on);
  void     setBodyLit(MV::Bool lit);
  void     ragdollPush(const MV::Vec& force);
  void     lookAt(MV::Bool on, const MV::Vec& pos);
  void     dropHeldItemAndReset();
  MV::Bool isRunning() const;
  void     drawGuideArrow(MV::Int chapter);
  void     updateHandParticles(); // drawn in the world's render pass

  // Movement, pose, footsteps (player_move.cpp).
  void walkingInput();
  void freeCamera();
  void placeObstacle();
  void removeObstacle();
  void playAnimation(const MV::Str& anim);
  void playAnimationFor(const MV::Str& anim, MV::Flt seconds);
  void playAnimationHere(const MV::Str& anim, MV::Bool inPlace);
  void playAnimationAt(const MV::Str& anim, const MV::Vec& pos, MV::Flt reach);
  // Ends the one-off animation of playAnimation and its hold on the player
  // at once (a skipped cutscene step).
  void stopAnimation();
  void takeDown(MV::Bool fatal);
  void wakeUpInRoom();
  void toggleRiding();
  void setRiding(MV::Bool on);
  void updateBicycle();
  // The ground kind under the player along a ray down from pos, with the
  // hit point; -1 when nothing is hit. `terrainOnly` reads the terrain's
  // material for anything but a static object, an item or a wall.
  MV::Int groundKindBelow(MV::UInt groups, MV::Bool items, MV::Vec* hitPos);

  // The view ray, carrying, the revolver (player_view.cpp).
  void updateInteraction();
  void updateCarry();
  void alertCharactersAhead();
  void fireRevolver();
  // Where the view ray starts: the "face" point, else the controller's
  // centre raised to its height.
  MV::Vec eyePoint();
  // What characters aim their sight at: the head bone's middle, else the eye point.
  MV::Vec headPoint();
  // The map window closed when open; the camera counts as busy (characters
  // that spot him keep the view).
  void    closeMap();

  // The powers (player_powers.cpp).
  // Once a frame: the choice of power by the skill keys, the spotted rules,
  // then the chosen power's frame.
  void updatePowers();
  // A new day's reset: a surplus player marked, the day's environment, the
  // autosave requested, the hand, the body free, the power released.
  void resetForNewDay();
  // The powers of the late days (14 to 18), kept every frame; other days
  // change nothing.
  void applyLateDayLevels();
  // The next day: a chapter's trip to the tutorial room when the day opens
  // one, else the charges back, the clock on, the reset, the characters'
  // scripts started over, the music boxes silent, the wake-up, the day title.
  void nextDay(MV::Bool wakeUp);
  // Once a frame outside scripted views and the wake-up: the autosave with
  // the chapter save of the day, or the autosave alone when asked.
  void updateAutosave();
  // At point 0 of the waypoint (raised by 0.5), facing its point `point`
  // when that is 1 or more; a missing waypoint or point ends the program
  // (level data). True.
  MV::Bool teleportToWaypoint(const MV::Str& name, MV::Int point);
  // Walks the waypoint's points from its first (updateScripted moves it).
  void walkPath(const MV::Str& name);
  // A trigger box the player is in reports its name: the night of day 5
  // ("nightMom", "bed"), the grandfather's room, the shack of day 16.
  void onTrigger(const MV::Str& name);
  // Once a frame: the level-up sequence while it runs, then a pending request.
  void updateLevelUp();
  // The request's level: the first power below 5 goes up, then the first
  // unlock notice that applies.
  void raiseLevel();
  // The beam's five emitters between the hand and target, loading
  // "particle/" + particle; once a frame while the beam shows.
  void powerBeam(const MV::Vec& target, const MV::Str& particle);
  void useMemoryErase(MV::PhysHit& hit);
  void interruptPower();
  void clearPowerInterrupt();

  // The per-frame steps (player_update.cpp).
  // The start of a new game on day 0 of the main world, outside scripted
  // views: the intro, or the chapter the debug menu chose set up (update
  // runs it in the world update that brought the areas in).
  void updateGameStart();
  void updateRoofCheck();
  void updateScripted();
  void updateShooting();
  void gameOverStep();
  void startGameOver(); // the game is lost: the 4 s fade begins (called by the characters' scripts)
  void findTricycle(MV::Bool show);

 private:
  void rebuildBodyColours();
  void makeWeatherParticles();
  void loadGuideArrow();
};

// The first element of the player container, or null (objects/game_globals.h).
Player* GetPlayer();
// The chapter save of a day: "/Chapter 01.sav" for days 0 and 1, "/Chapter 0"
// + day up to 9, "/Chapter " + day from 10.
MV::Str ChapterSaveName(MV::Int day);
// The title of the current day (DAYTITLE and the day number).
void ShowDayTitle();

// A binding held, and pushed this frame (false without one).
inline MV::Bool KeyOn(const MV::InputButton* b) { return b && b->on(); }
inline MV::Bool KeyPushed(const MV::InputButton* b) { return b && b->pd(); }
