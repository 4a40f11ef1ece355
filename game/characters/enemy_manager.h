// EnemyManager: the game's non-player character (world object type 9) -
// every member and guest of the household, the police, the priests, the
// tutorial's guide and two test figures. Over the engine's character it
// keeps the game's state of a character; its behaviour is one EnemyScript
// chosen by the template's "name" (chooseScript) when it is created.
//
// Saved: the character's block, the creation parameters ("OBJ\0" block),
// then the script's own bytes; nothing else, no version.
//
// Bodies: enemy_manager.cpp (construction, creation, animation set, save
// and load, slots, the operations the player's powers and view call),
// choose_script.cpp (the script table), enemy_update.cpp (the frame),
// enemy_states.cpp (each AI state's work), enemy_movement.cpp (walking,
// waypoints, doors, turning, the look around), enemy_draw.cpp (the draw
// passes and the health marker), enemy_animate.cpp (the layered pose and
// the eyelids), enemy_footsteps.cpp (the footstep sounds).
//
// Index: constants · fields · virtual slots · operations
#pragma once
#include "animation/motion.h"
#include "base/str.h"
#include "base/uid.h"
#include "game/game_chr.h"
#include "game/obj_params.h"
#include "graphics/particles.h"
#include "math/rect.h"
#include "physics/actor.h"
#include "physics/phys_hit.h"
#include "objects/obj_ref.h"
#include "sound/sound.h"

struct EnemyScript;
struct DoorsObject;
struct ItemObject;
struct StaticObject;
struct Player;
namespace MV::Game {
struct Waypoint;
}

// Turns a character's yaw toward a point (in x-z); also used on the player.
void ChrFaceTowards(MV::Game::Chr& chr, const MV::Vec& p);

// A hurt character's health marker on the screen about its marker point:
// the fire cursor's square, the whole bar and its part filled by the
// health (0..100, clamped).
struct EnemyMarkerRects {
  MV::Rect cursor, bar, filled;
};
EnemyMarkerRects EnemyMarkerLayout(const MV::Vec2& point, MV::Flt health);

struct EnemyManager : MV::Game::Chr {
  // --- constants ---
  static constexpr MV::Int STATE_CUTSCENE = 23; // speaking in a cutscene: its voice plays in 2D
  // The states mind control tests: not to be taken, taken, walking to an
  // item on order, has spotted the player.
  static constexpr MV::Int STATE_UNTAKEABLE = 12, STATE_CONTROLLED = 15, STATE_ORDERED = 16, STATE_SPOTTED = 18;

  // --- fields (creation and script) ---
  MV::Game::ObjParams params;          // a copy of the template it was created from
  MV::Bool  outline = false;           // the use outline is drawn
  MV::Bool  cutsceneActor = false;     // playing a cutscene animation: counts as near
  MV::Game::Waypoint* waypoint = nullptr;
  MV::Flt   waypointDist = 0;
  MV::Flt   idleTalkRange = 2, talkCooldown = 0, waitLength = 1;
  MV::Bool  photoTaken = false, mcArrived = false; // photoTaken: the photograph's puzzle has had its turn
  ObjRef<>  mcTarget;                  // what it was ordered to walk to
  MV::Bool  revealPending = true;
  MV::Int   targetDay = 20;
  MV::Bool  parallelWorld = false, memoryErased = false, decal = false;
  MV::Game::Obj* item = nullptr;       // the item reference, resolved by linkReferences
  MV::UID   itemId{};
  MV::Byte  standingChoice = 0;
  MV::SkelAnim *idleAnim = nullptr, *standAnim = nullptr;
  MV::CSkelBone *headBone = nullptr, *spineBone = nullptr, *bodyBone = nullptr;
  MV::OrientP*   breathPoint = nullptr;
  MV::Vec   teleportPos{0, 0, 0};
  MV::Int   state = 4;                 // AI state: 4 spawning
  MV::Int   decalKind = 3;             // 0 cracks, 1 ice, 2 blood, 3 none
  MV::OrientP*   handPoint = nullptr;
  MV::Bool  hasHandPoint = false;

  // Motions on the skeleton.
  MV::Motion mainMotion, faceMotion, deathMotion, mcMotion, doorMotion, flashlightMotion, chairMotion, chairLoopMotion;

  // Speech, sounds and effects.
  MV::Bool  talking = false;
  MV::Str   actionAnim, animFolder;    // the current action's path; "Anim/" + base name
  MV::Flt   footstepVolume = 0.3f, footstepRange = 6;
  MV::Str   mouthAnim;
  MV::Vec   startDir{0, 0, 0}, startPos{0, 0, 0};
  MV::Str   name;                      // the template's "name"
  MV::Sound voice;                     // voice-overs and death cries
  MV::Bool  spineLookOff = false, noNightRest = false;
  MV::Str   scaredAnim;
  MV::Bool  flammable = true;
  MV::Flt   health = 100, burnTimer = 0;
  MV::Particles fire;
  MV::Flt   fireLife = 0;
  MV::Int   behaviorType = 2;          // the state entered after spawning
  MV::Byte  cutsceneFlag = 1;
  MV::Flt   extraAnimTime = 0;
  DoorsObject* door = nullptr;
  Player*      player = nullptr;
  EnemyScript* script = nullptr;       // owned
  MV::Actor    blockBox;               // while acting or sitting
  MV::Bool  burnStatCooldown = false;
  MV::Flt   burnStatEnd = 0;
  MV::Int   eyelids = 0;               // 0 blink, 1 closed, 2 open; any other value none
  MV::SkelAnim* eyelidAnims[3] = {};   // by eyelid mode, bound with the animation set
  MV::Particles breath;                // "particle/breathe.particle"
  MV::Vec   breathVel{0, 0, 0};
  MV::Bool  outdoors = false, breathForced = false;
  MV::Flt   chairSpeed = 0;
  ObjRef<StaticObject> chair;         // the chair it sits on (state 26)
  MV::Bool  standUpAwaited = false, standUpDone = false, chairTurn = false;
  MV::Str   chairName;
  MV::Vec   chairPos{0, 0, 0};         // the approach: (0, 0, 0) until the walk to the chair has ended
  MV::Bool  noisePending = false;
  MV::Vec   noisePos{0, 0, 0};
  MV::Bool  hearing = true;
  MV::Vec   cutscenePos{0, 0, 0};
  MV::Str   displayName;               // set by the script choice, shown in subtitles
  MV::Vec   stepBackTarget{0, 0, 0}, stepBackRef{0, 0, 0};
  MV::Flt   stepBackTimer = 0;
  MV::Flt   doorTimer = 0, doorOpenTimer = 0;
  MV::Bool  lookAt = true;
  MV::Int   listener = 0;
  MV::Vec   actionPoint{0, 0, 0};
  MV::Bool  removeRequest = false;
  MV::Byte  appliedStanding = 0;
  MV::Bool  actionResumed = true;
  MV::Int   followUpCutscene = 42;
  MV::Flt   burnDeathDelay = 5, talkEnd = 0;
  MV::Sound footstep;
  MV::Bool  running = false, actionKinematic = false, actionEnd = false;
  MV::Bool  canSpot = true, playerInView = false, inactive = false, keepAfterDeath = false;
  MV::Bool  levelUpRequested = false, animOff = false;
  MV::Game::Obj* attachObj = nullptr;  // the prop attachment
  MV::Bool  attachOn = false;
  MV::Str   attachPoint, attachEvent1, attachEvent2;
  MV::Bool  ignoreFloor = false;
  MV::Flt   distTimer = 0;
  MV::Bool  nearby = false;
  MV::Flt   volumeTimer = 0, lookYaw = 0, lookPitch = 0;
  MV::Bool  firstLine = true;
  MV::Vec   firstLinePoint{0, 0, 0};
  MV::Bool  walkBackwards = false, extraPending = false;
  MV::Flt   extraBlend = 0;
  MV::Str   extraAnim;
  MV::Flt   deathTimer = 0;
  MV::Vec   moveGoal{0, 0, 0};         // the last target of moveTo
  MV::Flt   waypointSteps = 0;
  MV::Str   actions[6];                // "action1" .. "action6"
  MV::Str   burnAnim, doorAnim;
  MV::Int   currentActionNumber = 0;
  MV::Bool  hold = false;
  MV::Flt   blendIn = 0, blendOut = 0, actionEndTime = 0;
  MV::Str   waypointName;
  MV::Bool  hasWaypoint = false;
  MV::Int   pointIndex = 0, prevPointIndex = 0;
  MV::Flt   waitTimer = 0;
  MV::Bool  pingPongForward = true;
  MV::Int   nextState = 0;
  MV::Flt   pauseTimer = 0;
  MV::Flt   mcDuration = 0;
  MV::Str   mcAnim;
  MV::Vec   mcDest{0, 0, 0}, mcStart{0, 0, 0};
  MV::Bool  canControl = false;        // mind-controllable ("mc")
  MV::Int   prevState = 0;
  MV::Bool  spottedPending = false;
  MV::Flt   perceptionTimer = 0, distToPlayer = 10, distToCamera = 0;
  MV::Int   cutsceneValue1 = 7, cutsceneValue2 = 30;
  MV::Bool  alert = false;             // reacts to a flashlight's light (its script sets it)

  EnemyManager();
  // The script first, the fire emptied, then the members.
  ~EnemyManager() override;
  EnemyManager(const EnemyManager&) = delete;
  EnemyManager& operator=(const EnemyManager&) = delete;

  // --- virtual slots ---
  void     create(MV::Game::ObjParams& p) override;
  void     linkReferences() override;
  MV::Bool save(MV::File& f) override;
  // The character's block failing, or a parameter block that cannot be
  // read, fails; the script's block is its own (a short one leaves the
  // script as setup will make it).
  MV::Bool load(MV::File& f) override;
  // One frame: night rest, spawning, the state's work, the engine
  // character, perception every 0.1 s, particles, the script. False when the
  // character leaves the world (a remove request, or seven seconds dead).
  MV::Bool update() override;
  MV::Flt  animateFaceBlend() override { return nearby ? 1.0f : 0.0f; }
  MV::Bool animateFingers() override;
  // Drawing (enemy_draw.cpp). drawPrepare: a cutscene's actor is drawn at
  // once and asks for the blend pass; during another cutscene only state 23
  // is drawn; an inactive character asks for the blend pass and draws
  // nothing; one not near is hidden; else the body, with the outline, the
  // overlay (its decal) and the blend (view cone, breath, fire) passes.
  static constexpr MV::UInt DRAW_BLEND = 1u << 9, DRAW_OVERLAY = 1u << 5, DRAW_OUTLINE = 1u << 6;
  static constexpr MV::UInt DRAW_NEAR = DRAW_OUTLINE | DRAW_OVERLAY | DRAW_BLEND;
  MV::UInt drawPrepare() override;
  void     drawShadow() override;
  void     drawOverlay() override; // the decal of decalImage()
  void     drawBlend() override;   // the view cone, the breath, the fire
  void     drawOutline() override; // under the cursor, outside the parallel world
  // The pose (enemy_animate.cpp): the engine character's walking pose, then
  // the door, flashlight, main or mind-control, overlay and chair motions,
  // the look around, the cutscene face and the eyelids; only near, active,
  // not dead and with the animation on.
  void     animate() override;
  // A step of the walking pose (enemy_footsteps.cpp): the footstep sound of
  // the ground below, near the player and moving.
  void     animateStepOccured() override;
  virtual void    moveTo(const MV::Vec& pos, MV::Bool walk); // remembers it and walks there; the Bool is ignored
  virtual MV::Flt speedFactor() { return 1; }
  virtual void    teleport(const MV::Vec& pos);
  virtual void    teleport(const MV::Matrix& m) { teleport(m.pos); } // the orientation is not taken

  // --- AI update and states (enemy_update.cpp, enemy_states.cpp) ---
  // Waits that many seconds (state 14), then takes the given state; the
  // movement stops. The wait timer keeps its value (a wait's end resets it).
  void     setWaitState(MV::Flt seconds, MV::Int next);

  // --- movement (enemy_movement.cpp) ---
  // The world's waypoint of that name becomes the one it walks, from its
  // first point; a name without a waypoint changes nothing.
  void     setWaypoint(const MV::Str& name);
  // Jumps to point n of its waypoint (nothing without one or past its end).
  void     setWaypointIndex(MV::Int n);
  // To point n of its waypoint; 99999 without one.
  MV::Flt  distanceToPoint(MV::Int n);
  // Walks the waypoint back to its first point (state 0 when the world has it).
  void     walkWaypointBackwards(MV::Bool on);
  // The yaw toward a point (in x-z): at once, eased over this frame, or one
  // step of the turn input (true once within reach, the movement stopped).
  void     faceTowards(const MV::Vec& p);
  void     turnTowards(const MV::Vec& p);
  MV::Bool rotateTowards(const MV::Vec& p);
  // One step along its waypoint by the waypoint's loop mode.
  void     waypointStep();
  // Opens a large closed door ahead of it (state 12), or gives up on one it
  // cannot pass after a second.
  void     doorCheck();
  // Talking, the mouth, and head and spine turned toward the listener; the
  // animate slot calls it every frame.
  void     lookAround();

 private:
  // The steps of update (enemy_update.cpp) and of the states (enemy_states.cpp).
  MV::Bool updateState();  // false: the dead character leaves the world
  MV::Bool updateDeath();
  void     updateAtRest();
  void     updateAction();
  void     updateDoor();
  void     updateWait();
  void     updateMindControl();
  void     updateControlledWalk();
  void     updateSpotted();
  void     updatePause();
  void     updateRecoil();
  void     updateStepBack();
  void     updateTurnToPlayer();
  void     updateDying();
  void     updateBurning();
  void     updateGettingUp();
  void     updateCutscene();
  void     updateNearby();
  void     updateAttachment();
  void     leaveMindControl();
  void     replayAction();
  void     createBlockBox(const MV::Vec& center, const MV::Vec& half);
  void     updateChair();
  void     finishDoor();
  void     turnLook(MV::Flt spine, MV::Flt head);
  // The animation bound to the motion from its start; one the data lacks
  // leaves the motion empty (binding it would end the program).
  void     bindMotion(MV::Motion& m, const MV::Str& path);

 public:

  // --- operations ---
  // The script of the character's name (first match, letter case ignored)
  // with its display name, cutscene values and table entry; none for an
  // unknown name.
  void chooseScript(MV::Str name);
  // Clears the cutscene actor flag; with a script, setup then setDay(day),
  // and the map book refreshes.
  void restartScript(MV::Int day);
  // The animation set from the character's folder, with the protagonist's
  // animations where the folder has none.
  void loadAnimationSet();

  // The health bar over a hurt character's head on the screen, drawn by the
  // gameplay state's draw over the world (enemy_draw.cpp): shown below full
  // health, neither dead nor burning, with the head in view.
  void     drawMarker();
  MV::Bool markerShown();
  // The decal image its overlay pass draws now, null for none: by decal
  // kind (0 cracks, 1 ice, 2 blood), once dead or with the decal flag set.
  const char16_t* decalImage() const;
  // Cutscenes and scripts: 0 blinking, 1 closing, 2 opening, else none.
  void setEyelids(MV::Int mode) { eyelids = mode; }

  // Where its head is: the "Head" bone's middle, else a point 1.7 above its feet.
  MV::Vec  headPos();
  // The head's forward axis: the model's forward turned by the "Head" bone,
  // the body's forward without one.
  MV::Vec  headDir();

  // --- perception (enemy_perception.cpp) ---
  // Every frame: the player (or, in the blackout, anyone in the beam ahead)
  // seen from the head, and whether the sight is suspicious.
  void look();
  // Every frame with a suspicious sight pending: the detection meter, then
  // spotPlayer when it runs out or the player holds a marked item.
  void checkSpotted();
  // The character has spotted the player: the spotted view, state 18 (a
  // seated character stays seated and the map closes). Nothing in state 18.
  void spotPlayer();
  // A noise at pos, kept for the next perception step (not while the
  // character does not hear or a cutscene camera is in use).
  void hearNoise(const MV::Vec& pos);
  // The perception step's three: a pending noise to the script, an idle
  // remark near the player, the target's reveal to the camera.
  void checkNoise();
  void checkIdleTalk();
  void revealTarget();
  // The debug view's overlay: the detection notice, name and waypoint
  // index, axes, the door probe, the sight ray and the path.
  void drawDebugInfo();

  // --- speech (enemy_speech.cpp) ---
  // Line `number` of text category `category`: the voice-over, the
  // subtitle "name: text" and the talking time (`seconds` above 0, else 0.75
  // s a character). listener: a character entry 1..21 looked at while
  // talking, 0 the player. Refused while taken over, already talking, off
  // the player's floor, or when the listener is talking.
  void say(MV::Int category, MV::Int number, MV::Flt seconds, MV::Int listener);
  // The game menu shown: a playing voice pauses; hidden: a paused one
  // (position above 0) resumes.
  void pauseVoiceInMenu();
  // Every 0.1 s: the sound's volume from the character's own distance to
  // the player, (range - distance) / range inside the range, else kept. The
  // position is not used.
  void fadeSoundByDistance(MV::Flt range, const MV::Vec& pos, MV::Sound& sound);

  // --- actions and harm ---
  // Actions (enemy_actions.cpp). playAction: action n (1..6; another number
  // keeps the current path) in state 9: the controller lets the player
  // through, the blocking box stands in for the body; duration 0 is the
  // animation's length, hold never ends by itself; a zero point is the spot
  // a unit ahead.
  void     playAction(MV::Int n, MV::Flt duration, MV::Bool hold, MV::Flt blendIn, MV::Bool kinematic,
                      const MV::Vec& point, MV::Flt blendOut);
  MV::Int  currentAction() const { return currentActionNumber; }
  // Action n's path for n in 1..6; other numbers do nothing.
  void     setActionAnim(MV::Int n, const MV::Str& path);
  // Layers the animation in this frame's animate step: asked each frame, it
  // advances only while asked.
  void     playOverlayAnim(const MV::Str& path, MV::Bool play, MV::Flt blend) {
    extraAnim = path, extraPending = play, extraBlend = blend;
  }
  // The overlay's part of the animate step: the pending overlay advances by
  // the frame and poses the skeleton (replacing), then waits for the next
  // ask; a frame without one starts it over.
  void     animateOverlay();
  // The prop moved to the skeleton point each update (between the two
  // events of the main motion when both are given).
  void     setAttachment(MV::Game::Obj* obj, const MV::Str& point, const MV::Str& event1, const MV::Str& event2);
  // The flashlight pose while a light shines on it: not while talking or with
  // the eyes held shut or open; a pose already playing plays on.
  void     playFlashlightAnim();

  // Chairs (enemy_chair.cpp). useChair: walks to the chair of that name (the
  // last one, letter case ignored) and sits in state 26; false, nothing
  // changed, when there is none. A chair without "chairAnim" ends the program.
  MV::Bool useChair(const MV::Str& name);
  // Asks a seated character to stand up; true once it has.
  MV::Bool consumeSignal();

  // A cutscene's pose (enemy_cutscene_anim.cpp): made active, placed at the
  // position facing the point, the animation with its "_face.anim", and the
  // cutscene's sounds of that name when it has them; state 23.
  void     playCutsceneAnim(const MV::Vec& position, const MV::Vec& lookAt, const MV::Str& animation);
  // "Anim/cutscenes/X.anim": "Anim/cutscenes/X_face.anim" and the sound name
  // "X" (the file's name, whatever its folder).
  static MV::Str CutsceneFaceAnim(const MV::Str& animation);
  static MV::Str CutsceneSoundName(const MV::Str& animation);

  // Powers and harm (enemy_powers.cpp). setInactive: out of play (its body
  // neither active nor hit by rays, the blocking box gone) or back.
  void     setInactive(MV::Bool on);
  void     setMindControllable(MV::Bool on) { canControl = on; }
  // Taken over for that many seconds: the statistic, the motions, the dazed
  // effect, state 15.
  void     startMindControl(MV::Flt seconds);
  // Only while taken (state 15): walks to the object, its target, in state 16.
  void     controlledMoveTo(MV::Game::Obj& target);
  // Only in state 18: forgets the player under the haze; false otherwise.
  MV::Bool eraseMemory();
  // A combustion's fire box touches it: health down by one; at none it burns
  // to death (state 21). Neither argument is used.
  void     catchFire(const MV::Vec& position, MV::Int ignitions);
  // A combustion's blast: damage, the cry, the ragdoll pushed, state 24.
  void     burn(const MV::Vec& force, MV::Flt damage);
  // "Particle/" + name into the fire particles from the skeleton; life in
  // seconds when not 0.
  void     startParticles(MV::Int sourceFlag, const MV::Str& name, MV::Int life);
  // The revolver's hit: a ragdoll pushed at the head, state 28 for good, slow
  // motion. The hit position is not used.
  void     shot(const MV::Vec& force, const MV::Vec& hitPos);
  // The camera item photographed it: the notice, and the photo's text (the
  // day-7 puzzle photo for the maid and Tom, once).
  void     photographed(ItemObject& photo);
};
