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

namespace MV {
struct Box;
struct Matrix3;
}
namespace MV::Edit {
struct Area;
struct ObjClass;

// --- helpers -----------------------------------------------------------------------------------
// The three axes equally long (x / y and x / z both 1 within the math
// library's tolerance); the same of three scales.
Bool UniformScale(const Matrix3& m);
Bool UniformScaleVec(const Vec& scale);
// The mesh's box when it has parts, joined with (or else) the physical
// body's; false when neither gives one.
Bool GetObjBox(const MeshPtr& mesh, const PhysBodyPtr& phys, Box& box);
Bool GetObjBox(const Game::ObjParams& params, Box& box);
// How far a drag moves things at the mouse: 1 in an orthographic view, the
// camera distance otherwise; false in the first-person camera, where the
// caller measures it.
Bool PlacementDistance(Flt& dist);

struct Obj;
// A new object placed at the position, turned about the vertical axis at
// random when asked, attached to its area with an undo record and given its
// companion.
void PlaceNewObj(Obj& o, const Vec& pos, Bool random_angle);

struct Obj : Game::AreaObj {
  Bool  selected = false;
  Bool  highlighted = false; // inside the selection rectangle being drawn
  Bool  visible = true;
  VecB4 highlightColor{0, 0, 0, 0}; // added to the mesh colour when drawn
  Color lineColor = WHITE;          // boxes, balls and physical bodies
  Area* area = null;                // the area whose list holds it
  ObjClass* cls = null;             // the per-type companion, owned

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

  // The stored position, centre and matrix, moved by the object position
  // window's pending offset while selected.
  Vec    pos() const;
  Vec    centerFinal() const;
  Matrix matrixFinal() const;
  Vec    pendingOffset() const;
  // To the area under its position (created when missing); `mark` marks
  // that area changed with an undo record.
  void attach(Bool mark);
  // Out of its area's list; `mark` marks the area changed with an undo
  // record, otherwise changed without one.
  void detach(Bool mark);
  void setUndo(); // its area's undo record
  // The companion again from the factory of its type (none without one).
  void setClass();

  // --- selection (obj_select.cpp) ---
  // Selected or not, with the selection list and the release list kept in
  // step; the pending offset is applied first.
  void setSelected(Bool on);
  // Highlighted, the editor's lit object, or the object list's.
  Bool lit() const;
  // Its final centre falls inside the current view on screen.
  Bool onScreen() const;
  // The highlight and line colours of this frame (object mode only).
  void updateColor();

  // --- moving and aligning (obj_move.cpp) ---
  // Visibility again; marked changed in its area, or moved to the area now
  // under it (the new one with an undo record).
  void setChanged(Bool refresh);
  Bool updateVisibility() const; // what `visible` should be now
  // Standing within 0.1 m of its area's heightmap.
  Bool onHeightmap() const;
  void moveTo(const Vec& pos);
  void moveTo(const Matrix3& orn);
  void moveTo(const Matrix& m); // position, then orientation
  // The height of the heightmap under it; without one the grid plane
  // level when forced, else nothing.
  void alignHeightmap(Bool force);
  // The axis (0 x, 1 y, 2 z; -1 the best) turned onto the averaged
  // heightmap normal; only for an object standing on its heightmap.
  void alignNormal(Int axis);
  // x and z to multiples of the cursor's align size, the height to the
  // vertical one (each only when positive), half away from zero.
  void alignGrid();
  // Of the orientation's axes, the one most along the normal: x only when
  // strictly ahead of both, else y when ahead of z, else z.
  static Int BestNormalAxis(const Matrix3& orn, const Vec& n);
  static Vec GridAligned(const Vec& pos, Flt xz, Flt y);
  // Out of its area's list without marking anything: the area is leaving
  // memory or never held it in its file.
  void detachQuiet();

 private:
  void attached(); // the loads' common end
};
} // namespace MV::Edit
