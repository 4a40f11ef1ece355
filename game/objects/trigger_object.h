// TriggerObject (world object type 22): an invisible box that either waits
// for the player to step in - its name goes to the player's story handler
// (Player::onTrigger) once, then it disables itself - or counts the named
// items put into it, each once. Characters and the player's story code find
// it by name and read or reset its fired flag and count.
//
// Saved: the engine's static state, the creation parameters ("OBJ\0"
// block), then Byte disabled, Byte triggered, Int count.
#pragma once
#include "base/str.h"
#include "game/game_static.h"
#include "game/obj_params.h"

struct TriggerObject : MV::Game::Static {
  MV::Game::ObjParams params;          // the template, saved and replayed by load
  MV::Bool            disabled = false; // "disabled": does nothing
  MV::Bool            triggered = false; // fired
  MV::Bool            setUp = false;    // the first update's set-up ran
  MV::Bool            removeRequest = false; // the next update deletes it
  MV::Bool            player = false;   // "player": waits for the player, not for items
  MV::Str             name;             // "name"
  MV::Str             item;             // "item": the items it waits for
  MV::Int             count = 0;        // items put in
  MV::Int             enabledDay = 0;   // "enabledDay": the only day it works; 0 every day
  MV::Flt             checkTimer = 0;
  MV::Matrix          volume{MV::Vec(0, 0, 0), MV::Vec(0, 0, 0)}; // the final matrix: its diagonal is the item box
  MV::Memc<MV::Game::Obj*> found;       // the last box query

  void     create(MV::Game::ObjParams& p) override;
  MV::Bool update() override; // false once removal is requested
  MV::UInt drawPrepare() override { return 0; }
  MV::Bool save(MV::File& f) override;
  // False for a short or damaged record; a disabled trigger comes back not fired.
  MV::Bool load(MV::File& f) override;

  // Not fired, and every item of its item name not placed: they can be put
  // in again (a character's day set-up).
  void findItem();
  // The box items are counted in: the volume's position raised by 0.25,
  // the diagonal's entries as widths.
  MV::Box itemBox() const;
};
