// ItemObject: every object of the house the player can pick up, carry, put
// into the inventory, use on something or merely inspect. Its kind comes
// from the named parameters of its template. Here are the fields and the
// operations the inventory, the cursor, the player's carrying and the
// powers read and call; the item's own per-frame behaviour (landing,
// breaking, attaching, special kinds) belongs to the world objects' work.
//
// Saved state, after the engine item's: variable-length 0, the template it
// was made from (the template body), Byte in-inventory, Byte combined, Str
// name, Str description, Int description number, Int combine description
// number. A load reads the kind from the template again and puts an item
// that was in the inventory back into it.
//
// Index: the fields · creation · the inventory's operations · world object
#pragma once
#include "base/memc.h"
#include "base/str.h"
#include "base/uid.h"
#include "game/game_item.h"
#include "game/obj_params.h"
#include "graphics/image.h"

// --- the fields ---
// Apart from the engine item's, so that a move between containers takes
// them along whole (swapBody).
struct ItemObjectData {
  // Identity and texts; a text number is one of the item texts (category 41).
  MV::Str  name = "NULL";
  MV::Str  description;          // shown in the inventory and when inspected
  MV::Int  descriptionNumber = 0; // 0: none
  MV::Str  line;                 // "line": said when a fixed item is used
  MV::Str  combineTo;            // the item this one combines into
  MV::Str  combineDesc;          // the combined item's description
  MV::Int  combineDescNumber = 0;
  MV::Str  combinedName;         // the combined item's name
  MV::Bool combined = true;      // false with "needsCombine" until combined
  MV::Bool terrainCombinePending = false; // "terrainCombine": applies to the terrain
  MV::Bool terrainCombined = true; // false with "needsTerrainCombine"
  MV::Int  terrainMat = 9;       // the ground kind it applies to
  MV::ImagePtr icon;             // the mesh's name without extension + ".ico.gfx"
  MV::Bool hasIcon = false;

  // Physics, size and carrying.
  MV::Int  weight = 2;           // 1 pocket, 2 carried in hand, 3 fixed, 4 heavy, 5 not today
  MV::Int  power = 0;            // telekinesis level (and strain seconds) it needs
  MV::Bool large = false;        // the actor's box surface is above 0.4
  MV::Flt  holdHalfWidth = 0, holdHeight = 0; // where the hand holds it
  MV::Bool isStatic = false;     // "static": kinematic while not held
  MV::Bool spot = false;         // refused while a character sees the player
  MV::Bool spotted = false;      // a use of it is watched
  MV::Bool telekine = false, mc = false;
  MV::Int  key = 0;              // "key": the lock it opens, compared by doors; 0 none
  MV::Bool hasDestruct = false;  // "destruct": breaks under telekinesis
  MV::Flt  blendFactor = 0;      // the fingers' pose while held
  MV::Flt  turnDeg = 0;          // the hand's turn while held, degrees
  MV::Flt  wheelSpeed = 1;       // the tricycle's wheels while ridden

  // Kinds.
  MV::Bool tricycle = false, peephole = false, revolver = false, camera = false, notebook = false,
           blueprint = false, musicbox = false, flashlight = false;

  // Use.
  MV::Memc<MV::Str> useTargetNames; // "usedItem", "usedItem2": items that can be used on this one
  MV::Memc<MV::UID> useTargets;     // the ids of those items, found when first needed
  MV::Bool          useNamesPending = false;
  MV::Bool          allUsesDone = false;
  MV::Str           usedSound;      // played where the item is when one is used on it
  MV::Str           usageAnim;      // the player's animation for a use; empty: "use_item"
  MV::Flt           useAnimDist = 2;

  // State.
  MV::Bool inInventory = false;
  MV::Bool putAwayFlag = false; // back in the inventory, not in the hand
  MV::Bool hidden = false;      // not drawn
  MV::Bool used = false;        // leaves the world at its next update
  MV::Int  musicState = 0;      // a music box's play state (0 silent), reset every new day
  MV::Bool usedEvent = false;   // a power finished with it (a telekinesis pull); its script consumes it
  MV::Bool combineMark = false; // chosen in the inventory window for combining
  MV::Bool applied = false;     // used on what it was meant for

  MV::Game::ObjParams params;   // the template it was made from, kept for saving
};

struct ItemObject : MV::Game::Item, ItemObjectData {
  // The containers' typed move: the engine item's body and every field.
  void swapBody(ItemObject& other) noexcept;

  // --- creation ---
  void create(MV::Game::ObjParams& params) override;
  // The kind from the template's parameters (create's part after the actor);
  // setActor: also the actor's kinematic flag and dominance ("static").
  void readKind(const MV::Game::ObjParams& params, MV::Bool setActor);

  // --- the inventory's operations ---
  MV::Bool readyToUse() const { return combined && terrainCombined; }
  MV::Bool canPocket() const { return weight < 2; }
  // The combined flag; true with a combine description makes it the description.
  void     setCombined(MV::Bool on);
  void     markUsed() { used = true; }
  // The journal's progress this item gives (the journal's work fills it).
  void     showHint() {}
  // The held item of that id used on this one: true (and the player plays
  // the use) when this item takes it.
  MV::Bool playUseAnim(const MV::UID& heldId);
  // Back into the inventory (the notebook closes the journal) and out into
  // the player's hand.
  void     putAway();
  void     takeOut();
  void     setHidden(MV::Bool on) { hidden = on; }
  // The applied flag; a combine description becomes the description.
  void     markApplied(MV::Bool on);

  // --- world object ---
  // False once used (the world removes it); a carried item goes along with
  // the player, so that it stays in the player's area.
  MV::Bool update() override;
  MV::UInt drawPrepare() override;
  void     drawShadow() override;
  // Carried and fixed items keep their actor kinematic when their area wakes.
  void     enable() override;
  MV::Bool save(MV::File& f) override;
  // False for another version or a template body that fails.
  MV::Bool load(MV::File& f) override;
};
