// ItemObject: every object of the house the player can pick up, carry, put
// into the inventory, use on something, throw, break or merely inspect.
// Its kind comes from the named parameters of its template; there are no
// subclasses. The fields, creation, the operations the inventory, the
// cursor, the player, the powers, scripts and cutscenes call, the drawing
// and the save are in item_object.cpp; the per-frame update with the
// special kinds (music box, flashlight, notebook, blueprint, camera,
// breaking) in item_update.cpp.
//
// Saved state: the creation parameters' block, then Byte in-inventory, Byte
// combined, Str name, Str description, Int description number, Int combine
// description number, Int removal day. A load runs the creation again from
// the block and puts an item that was in the inventory back into it.
//
// Index: the fields · creation · the others' operations · drawing · world
// object · per-frame behaviour
#pragma once
#include <memory>

#include "animation/cskeleton.h"
#include "base/memc.h"
#include "base/str.h"
#include "base/uid.h"
#include "game/game_item.h"
#include "game/obj_params.h"
#include "graphics/image.h"
#include "objects/obj_ref.h"

namespace MV {
struct Cloth;
struct DestructMesh;
struct Joint;
struct Sound;
} // namespace MV

// The engine records an item owns that cannot move (the hinge, the cloth,
// the looping item sound): held through pointers, so that an item's body
// moves between containers whole. Made only for the items that need them.
struct ItemObject;

struct ItemRecordDelete {
  void operator()(MV::Joint* j) const;
  void operator()(MV::Cloth* c) const;
  void operator()(MV::Sound* s) const;
};
template <typename T> using ItemRecord = std::unique_ptr<T, ItemRecordDelete>;

// --- the fields ---
// Apart from the engine item's, so that a move between containers takes
// them along whole (swapBody).
struct ItemObjectData {
  // Identity and texts; a text number is one of the item texts (category 41).
  MV::Str  name = "NULL";
  MV::Str  description;          // shown in the inventory and when inspected
  MV::Int  descriptionNumber = 0; // 0: none
  MV::Str  largeDescription;     // "largeDescription": the file's "line" entries, each ended by "\n"
  MV::Str  line;                 // "line": said when a fixed item is used
  MV::Str  combineTo;            // the item this one combines into
  MV::Str  combineDesc;          // the combined item's description
  MV::Int  combineDescNumber = 0;
  MV::Str  combinedName;         // the combined item's name
  MV::Bool combined = true;      // false with "needsCombine" until combined
  MV::Bool terrainCombinePending = false; // "terrainCombine": applies to the terrain
  MV::Str  terrainCombineDesc;   // the description once applied to the terrain
  MV::Int  terrainMat = 9;       // the ground's material user type it applies to
  MV::Bool terrainCombined = true; // false with "needsTerrainCombine"
  MV::Bool journalProgress = false; // "EnemyProgress": showHint sets a profile's progress
  MV::Int  progressProfile = 0, progressValue = 0;
  MV::ImagePtr icon;             // the mesh's name without extension + ".ico.gfx"
  MV::Bool hasIcon = false;

  // Physics, size and carrying.
  MV::Int  weight = 2;           // 1 pocket, 2 carried in hand, 3 fixed, 4 heavy, 5 not today
  MV::Int  power = 0;            // seconds the telekinesis strains against a heavy item
  MV::Bool large = false;        // the actor's box surface is above 0.4
  MV::Flt  holdHalfWidth = 0, holdHeight = 0; // where the hand holds it
  MV::Bool isStatic = false;     // "static": kinematic while not held
  MV::Bool spot = false;         // refused while a character sees the player
  MV::Bool spotted = false;      // a use of it is watched
  MV::Int  spotStrength = 1;     // kept
  MV::Bool telekine = false, mc = false;
  MV::Bool ignoreDist = false;   // "ignoreDistCheck": never out of range
  MV::Bool shadow = false;       // "shd": casts a shadow
  MV::Int  key = 0;              // "key": the lock it opens, compared by doors; 0 none
  MV::Bool resetEnabled = false; // "resetPos": returns to its place when unseen
  MV::Vec  resetPos{0, 0, 0};
  MV::Matrix resetMatrix{MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)};
  ItemRecord<MV::Joint> hinge;   // to the attach target or the world
  MV::Str  attachName;           // "attach": the item it hangs on
  ObjRef<ItemObject> attachTarget;
  MV::Bool attachDone = true, hasAttach = false;
  MV::Bool explodingBarrel = false; // explodes once when a fire ball touches it
  MV::DestructMesh* destruct = nullptr; // of the destructible-mesh cache, no reference held
  MV::Bool hasDestruct = false;  // "destruct": breaks into debris
  MV::Bool isCloth = false;      // "cloth" on a hand item
  ItemRecord<MV::Cloth> cloth;
  MV::CSkeleton skel;            // with a skinned mesh
  MV::Bool animated = false, animating = false; // "anim"; animating: the animation plays
  MV::Str  animName;
  MV::Flt  animTime = 0, animSpeed = 1;
  MV::Flt  blendFactor = 0;      // the fingers' pose while held
  MV::Flt  turnDeg = 0;          // the hand's turn while held, degrees
  MV::Flt  wheelSpeed = 1;       // the tricycle's wheels while ridden

  // Kinds; quiz is kept and read by nothing else.
  MV::Bool tricycle = false, peephole = false, revolver = false, camera = false, quiz = false,
           watercup = false, notebook = false, blueprint = false, musicbox = false, flashlight = false;
  MV::Bool choreActive = false;  // a pending chore object, held still by the chores
  MV::Vec  choreHome{0, 0, 0};   // the tricycle's place when its chore became pending

  // Use and removal.
  MV::Memc<MV::Str> useTargetNames; // "usedItem", "usedItem2": items that can be used on this one
  MV::Memc<MV::UID> useTargets;     // the ids of those items, found in the next update
  MV::Bool          useNamesPending = false;
  MV::Bool          allUsesDone = false;
  MV::Str           usedSound;      // played where the item is when one is used on it
  MV::Str           usageAnim;      // the player's animation for a use; empty: "use_item"
  MV::Flt           useAnimDist = 2;
  MV::Bool inInventory = false;
  MV::Bool putAwayFlag = false; // back in the inventory, not in the hand
  MV::Bool hidden = false;      // not drawn
  MV::Bool used = false;        // leaves the world at its next update
  MV::Bool combineMark = false; // chosen in the inventory window for combining
  MV::Bool usedEvent = false;   // the lift event: a power let go of it (consumeUsed)
  MV::Bool applied = false;     // used on what it was meant for
  MV::Bool triggerWanted = false; // an item trigger named it at its first update
  MV::Bool placed = false;      // put into its trigger (counted, or fixed in a usable trigger)
  MV::Int  removeTime = 0;      // whole seconds of game time; 0 none
  MV::Int  delDay = 99;         // the day it leaves the world; 99 never
  MV::Int  dayEnabled = 0;      // the only day it can be taken; 0 any
  MV::Int  savedWeight = 2;     // the weight class on that day
  ItemRecord<MV::Sound> itemSound; // "itemsound": loops where the item is
  MV::Str  itemSoundName;
  MV::Str  dropSound;           // "dropSound": landing or breaking

  // Kept for the per-frame behaviour.
  MV::Int  musicState = 0;      // a music box's play state (0 silent), reset every new day
  MV::Int  musicUses = 0;       // a music box's uses made, of 6
  MV::Flt  musicTime = 0;       // game time: a use ends, or the next may start
  MV::Flt  cameraReadyTime = 0; // game time of the camera's next photo
  MV::Bool notebookOpen = false, journalRefreshed = false;
  MV::Bool handled = false, falling = false; // thrown and watched for a landing
  MV::Flt  handledTimer = 0;
  MV::Flt  viewerDist = 0;      // to the viewer, every 0.5 s
  MV::Flt  rangeTimer = 0;      // frame time summed towards the 0.5 s checks
  MV::Bool outOfRange = false;
  MV::Bool outlined = false;    // drawn under the cursor last time
  MV::Bool blendHighlight = false; // in the effects' highlight pulse: blended once

  MV::Game::ObjParams params;   // the creation parameters, kept for saving
};

struct ItemObject : MV::Game::Item, ItemObjectData {
  ItemObject();
  ~ItemObject() override;
  // The containers' typed move: the engine item's body and every field.
  void swapBody(ItemObject& other) noexcept;
  void memoryAddressChanged() override; // the cloth's object too

  // --- creation ---
  void create(MV::Game::ObjParams& params) override;

  // --- the others' operations ---
  MV::Bool readyToUse() const { return combined && terrainCombined; }
  virtual void placeholder(MV::Int) {}
  virtual MV::Bool canPocket() { return weight < 2; }
  // Back into the inventory (the notebook closes the journal) and out into
  // the player's hand (the notebook opens it).
  virtual void putAway();
  virtual void takeOut();
  // The item leaves the world at its next update.
  void     markUsed() { used = true; }
  // Whole seconds from now; 0 none.
  void     setRemoveTime(MV::Int seconds);
  void     setAnimating(MV::Bool on) { animated = animating = on; }
  // The combined flag; true with a combine description makes it the description.
  void     setCombined(MV::Bool on);
  // The lift event, cleared.
  MV::Bool consumeUsed();
  // The held item of that id used on this one: true (and the player plays
  // the use) when this item takes it.
  MV::Bool playUseAnim(const MV::UID& heldId);
  // The journal's progress this item gives.
  void     showHint();
  // A hard landing: breaks into debris with a destruct mesh (characters
  // near hear it), else clatters.
  void     dropped();
  void     setHidden(MV::Bool on) { hidden = on; }
  // The applied flag and all uses done; a combine description becomes the description.
  void     markApplied(MV::Bool on);
  // The use targets' names to ids (the item container, by name).
  void     resolveUseTargets();
  // The hinge to the attach target (or the world); attach-done.
  void     attachToTarget();

  // --- drawing ---
  MV::UInt drawPrepare() override;
  void     drawShadow() override;
  void     drawBlend() override;
  void     drawOutline() override;
  void     drawBehind() override;

  // --- world object ---
  void     pickedUp() override;
  void     droppedDown() override;
  // Carried and fixed items keep their actor kinematic when their area wakes.
  void     enable() override;
  MV::Bool save(MV::File& f) override;
  // False for a parameter block that fails or a record cut short.
  MV::Bool load(MV::File& f) override;

  // --- per-frame behaviour (item_update.cpp) ---
  // False: the world removes the item.
  MV::Bool update() override;
  void     takePhoto();  // the camera's photo, with its flash and the characters photographed
  void     checkBreak(); // a thrown item's landing

 private:
  // The kind from the template's parameters (create's part after the actor);
  // setActor: also the actor's kinematic flag and dominance ("static").
  void readKind(const MV::Game::ObjParams& params, MV::Bool setActor);
  void makeCloth(const MV::Game::ObjParams& params);
  void giveAtStart();   // the start-of-game gifts
};
