// Edit::Obj: one placed object of the world editor - object parameters (the
// template record) plus the editor's own state: selection, highlight,
// visibility, the area whose object list holds it and its unique id. The
// objects live in the world editor's object container; an area lists the
// ones standing in it.
//
// File form (one record of an area file's "Object" chunk): cmpUIntV 0, the
// 16-byte id, the template body without its tag.
#pragma once
#include "base/uid.h"
#include "game/obj_params.h"
#include "graphics/color.h"

namespace MV::Edit {
struct Area;

struct Obj : Game::ObjParams {
  Bool  selected = false;
  Bool  highlighted = false; // inside the selection rectangle being drawn
  Bool  visible = true;
  VecB4 highlightColor{0, 0, 0, 0}; // added to the mesh colour when drawn
  Color lineColor = WHITE;          // boxes, balls and physical bodies
  Area* area = null;                // the area whose list holds it
  UID   id;                         // random at construction, unless asked for zero

  Obj() : Obj(true) {}
  // random_id false: the id stays zero, for a record that reads its own
  // (the system's generator is the main cost of loading many objects).
  explicit Obj(Bool random_id);
  // Leaves the selection and its area (marked changed, no undo record).
  ~Obj();
  Obj(const Obj&) = delete;
  Obj& operator=(const Obj&) = delete;

  Bool save(File& f) const;
  // Version 0: the id and the parameters (the result is theirs); another
  // version reads nothing and gives false. Either way the object then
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
