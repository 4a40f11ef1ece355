// Edit::Obj: one placed object of the world editor - the game's placed
// object (template record and unique id) plus the editor's own state:
// selection, highlight, visibility and the area whose object list holds it.
// The objects live in the world editor's object container; an area lists
// the ones standing in it.
//
// File form (one record of an area file's "Object" chunk): the game's
// placed-object record (Game::AreaObj::save).
#pragma once
#include "game/game_area.h"
#include "graphics/color.h"

namespace MV::Edit {
struct Area;

struct Obj : Game::AreaObj {
  Bool  selected = false;
  Bool  highlighted = false; // inside the selection rectangle being drawn
  Bool  visible = true;
  VecB4 highlightColor{0, 0, 0, 0}; // added to the mesh colour when drawn
  Color lineColor = WHITE;          // boxes, balls and physical bodies
  Area* area = null;                // the area whose list holds it

  Obj() : Obj(true) {}
  // A random id; with random_id false it stays zero, for a record that
  // reads its own (the system's generator is the main cost of loading many
  // objects).
  explicit Obj(Bool random_id);
  // Leaves the selection and its area (marked changed, no undo record).
  ~Obj();
  Obj(const Obj&) = delete;
  Obj& operator=(const Obj&) = delete;

  // Game::AreaObj::load (version 0 only); either way the object then
  // attaches to the area under its position.
  Bool load(File& f);
  Bool loadParams(File& f); // the parameters alone (the older record), then attached

  Vec pos() const { return matrix.pos; }
  // To the area under its position (created when missing); `mark` marks
  // that area changed with an undo record.
  void attach(Bool mark);
  // Out of its area's list; `mark` marks the area changed with an undo
  // record, otherwise changed without one.
  void detach(Bool mark);
  void setUndo(); // its area's undo record
  // Out of its area's list without marking anything: the area is leaving
  // memory or never held it in its file.
  void detachQuiet();

 private:
  void attached(); // the loads' common end
};
} // namespace MV::Edit
