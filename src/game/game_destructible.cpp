// Game::Destructible: its three modes, splitting into pieces with breakable
// joints, linking the joints after loading, drawing and the saved state.
//
// Section index: placement; modes; splitting; linking; update and drawing;
// saved state.
#include "game/game_destructible.h"

#include "base/exit.h"
#include "file/file.h"
#include "game/obj_matrix.h"
#include "game/obj_params.h"
#include "game/param.h"
#include "game/saved_name.h"
#include "game/world_manager.h"
#include "graphics/frustum.h"

namespace MV::Game {
namespace {
constexpr Flt WAKE_ENERGY = 0.0002f;  // a breakable actor moving this much splits the object
constexpr Flt PIECE_SLEEP = 0.35f;    // sleep energy of a piece
constexpr Flt PIECE_SPEED = 100;      // fastest a piece may fly
constexpr Flt JOINT_FORCE = 3.1f;     // a joint breaks at this force per kilogram
constexpr Flt JOINT_TORQUE = 0.22f;   // and at this torque per kilogram

// A breakable joint between two actors (b null: the world), as strong as
// their masses.
void Connect(MV::Joint& joint, Actor& a, Actor* b) {
  // The force and torque limits grow with the summed mass: pieces of 10 and 20 kg part at a force
  // of 93 and a torque of 6.6, while a 10 kg piece tied to the world counts its own mass alone, 31
  // and 2.2.
  const Flt mass = a.mass() + (b ? b->mass() : 0);
  joint.create(a, b).breakable(mass * JOINT_FORCE, mass * JOINT_TORQUE);
}
} // namespace

// --- placement ------------------------------------------------------------------------------
void Destructible::pos(const Vec& pos) {
  // Every actor gets the same position: whole objects keep all their parts at one common matrix,
  // which is what holds them assembled.
  for (Int i = _actors.elms() - 1; i >= 0; i--) _actors[i].pos(pos);
}
Vec Destructible::pos() { return _actors.elms() ? _actors[0].pos() : Vec(0, 0, 0); }
void Destructible::matrix(const Matrix& matrix) {
  for (Int i = _actors.elms() - 1; i >= 0; i--) _actors[i].matrix(matrix);
}
Matrix Destructible::matrix() { return _actors.elms() ? _actors[0].matrix() : MatrixIdentity; }
Matrix Destructible::matrixScaled() {
  // Actors are created at _scale but their matrices carry none, so the scale is multiplied in here
  // for the mesh.
  return _actors.elms() ? _actors[0].matrix().scaleOrn(_scale) : MatrixIdentity;
}
void Destructible::memoryAddressChanged() {
  for (Int i = 0; i < _actors.elms(); i++) _actors[i].obj(this);
}
Mesh* Destructible::mesh() const { return _mode == DESTRUCT_PIECE ? _partMesh : _mesh(); }

// --- modes ----------------------------------------------------------------------------------
void Destructible::clearPhysics() {
  // Joints go before the actors they are attached to.
  _joints.clear();
  _actors.clear();
}

// One sleeping, still actor per part at m.
void Destructible::partActors(const Matrix& m, Byte group) {
  // Without a destruct mesh no actor is made; pos and matrix then fall back to the origin and the
  // identity.
  if (!_destruct) return;
  for (Int i = 0; i < _destruct->parts(); i++)
    _actors.New().create(_destruct->part(i).phys, 1, _scale).matrix(m).obj(this).group(group);
  // update splits the object as soon as an awake part has enough energy, so fresh parts have to
  // start still and asleep.
  for (Int i = 0; i < _actors.elms(); i++) _actors[i].vel(Vec(0, 0, 0)).angVel(Vec(0, 0, 0)).sleep(true);
}

void Destructible::create(ObjParams& params) {
  _mode = DESTRUCT_BREAKABLE;
  _piece = -1;
  _scale = params.scale();
  _mesh = params.mesh();
  _material = params.material();
  _phys = params.phys();
  // The scale lives in _scale alone; left in the axes as well, it would be applied twice by
  // matrixScaled.
  const Matrix m = UnitAxes(params.matrixFinal());
  _destruct = null;
  if (Param* p = params.findParam(u"destruct")) {
    const Str name = p->asText();
    if (name.is()) _destruct = DestructMeshes.get(name());
  }
  partActors(m, 0);
}

void Destructible::toStatic() {
  if (_mode != DESTRUCT_BREAKABLE) return;
  _mode = DESTRUCT_STATIC;
  // Matrix and group are read from the first actor, so both must be taken before clearPhysics;
  // afterwards matrix() would give the identity.
  const Matrix m = matrix();
  const Byte   g = _actors.elms() ? _actors[0].group() : 0;
  clearPhysics();
  if (_phys) _actors.New().create(*_phys, 0, _scale).matrix(m).obj(this).group(g);
}

void Destructible::toBreakable() {
  if (_mode != DESTRUCT_STATIC) return;
  _mode = DESTRUCT_BREAKABLE;
  const Matrix m = matrix();
  const Byte   g = _actors.elms() ? _actors[0].group() : 0;
  clearPhysics();
  partActors(m, g);
}

void Destructible::toPieces() {
  if (_mode != DESTRUCT_PIECE) split(false);
}

// --- splitting ------------------------------------------------------------------------------
namespace {
// What a part's actor was doing before the split; kept apart because the old actors are destroyed
// before the pieces get theirs.
struct Motion {
  Matrix matrix;
  Vec    vel, angVel;
  Byte   group;
};
} // namespace

// Turns this object into piece 0 and new objects into the others. The order matters: create the
// objects, record the motion, drop the old physics, place the pieces, join them, and only then
// hand the motion back. A piece, an object without parts or one of an unknown type is left as it
// is.
void Destructible::split(Bool connect) {
  if (_mode == DESTRUCT_PIECE || !_destruct || _destruct->parts() <= 0) return;
  const Int type = this->type();
  if (type < 0) return;
  DestructMesh& dm = *_destruct;
  const Int     parts = dm.parts();

  ObjParams temp;
  if (CChar8* name = ObjTypeName(type)) temp.type(true, name);
  temp.material(true, _material);

  Memc<Destructible*> pieces;
  // Slot i belongs to part i. An object that could not be made, or is of another class, leaves
  // null in its slot instead of shifting the rest, so the loops below test each entry.
  pieces.New() = this;
  const Matrix near = matrixScaled();
  for (Int i = 1; i < parts; i++) pieces.New() = dynamic_cast<Destructible*>(World.objCreateNear(temp, near));

  Memc<Motion> motions;
  // A breakable object has one actor per part, so each piece inherits its own motion. Otherwise a
  // single resting entry serves all: with one entry, piece 2 reads index Min(2, 0) = 0.
  if (_mode == DESTRUCT_BREAKABLE && _actors.elms() == parts) {
    for (Int i = 0; i < parts; i++) {
      Actor& a = _actors[i];
      motions.New() = {a.matrix(), a.vel(), a.angVel(), a.group()};
    }
  } else {
    motions.New() = {matrix(), Vec(0, 0, 0), Vec(0, 0, 0), Byte(_actors.elms() ? _actors[0].group() : 0)};
  }
  clearPhysics();

  const Flt scale = _scale;
  for (Int i = 0; i < parts; i++)
    if (Destructible* p = pieces[i]) {
      // A new object may already have physics from its creation; for piece 0 this does nothing, as
      // its own was cleared above.
      p->clearPhysics();
      p->_mode = DESTRUCT_PIECE;
      p->_piece = i;
      p->_scale = scale; // the piece's actor and mesh are at the splitting object's scale
      // A piece draws _partMesh and takes its body from the destruct mesh, so the whole object's
      // mesh and body are released.
      p->_phys.clear();
      p->_mesh.clear();
      p->_destruct = _destruct;
      p->_partMesh = &dm.part(i).mesh;
      // Placed before the joints are made, so that they hold the pieces
      // where they are.
      const Motion& m = motions[Min(i, motions.elms() - 1)];
      p->_actors.New().create(dm.part(i).phys, 1, scale).matrix(m.matrix).obj(p).sleepEnergy(PIECE_SLEEP);
    }

  if (connect)
    for (Int j = 0; j < dm.joints(); j++) {
      const DestructMesh::Joint& dj = dm.joint(j);
      // An index outside the parts stands for the world; the UInt casts make negative ones fail
      // the range test too. With 4 parts, a = -1 and b = 2 give owner 2 tied to the world; a = 1
      // and b = 3 give owner 1 tied to piece 3. If the other end is a part whose object is
      // missing, the joint is skipped, not tied to the world.
      const Bool a_piece = UInt(dj.a) < UInt(parts) && pieces[dj.a];
      const Int  owner = a_piece ? dj.a : dj.b, other = a_piece ? dj.b : dj.a;
      if (UInt(owner) >= UInt(parts) || !pieces[owner]) continue;
      Destructible& o = *pieces[owner];
      if (UInt(other) < UInt(parts)) {
        Destructible* p = pieces[other];
        if (!p) continue;
        Joint& joint = o._joints.New();
        joint.other = p;
        // The id is what gets saved, and what linkReferences checks the pointer against.
        joint.otherId = p->id();
        Connect(joint.joint, o._actors[0], &p->_actors[0]);
      } else {
        // other stays null and otherId zero, which marks a joint to the world for load.
        Joint& joint = o._joints.New();
        if (o._actors.elms()) Connect(joint.joint, o._actors[0], null);
      }
    }

  for (Int i = 0; i < parts; i++)
    if (Destructible* p = pieces[i]) {
      const Motion& m = motions[Min(i, motions.elms() - 1)];
      // Velocities come after all joints exist, so the joined pieces set off together with the
      // motion their parts had.
      p->_actors[0].matrix(m.matrix).vel(m.vel).angVel(m.angVel).group(m.group);
    }
}

// --- linking --------------------------------------------------------------------------------
void Destructible::linkReferences() {
  // Runs through the joints whose partner is not at hand, finds the partner by id and makes the
  // physics joint anew. A partner not found leaves the id in place, so a later call can try again.
  for (Int i = _joints.elms() - 1; i >= 0; i--) {
    Joint& j = _joints[i];
    // The partner may have been deleted since (unloaded with its area,
    // removed by its update): the live index tells.
    if (j.other && ObjLive(j.other, j.otherId)) continue;
    j.other = null;
    // A zero id means the world; load has already made that joint.
    if (!j.otherId.valid()) continue;
    Int       count;
    const Int first = World.objFindById(j.otherId, count);
    // The matches form the range first to first + count - 1, searched from its end: first 5 and
    // count 2 try 6, then 5. Objects of other classes are passed over.
    for (Int k = first + count - 1; k >= first; k--)
      if (Destructible* d = dynamic_cast<Destructible*>(World.objLookup(k))) {
        j.other = d;
        break;
      }
    // The partner comes first here, unlike in split, but the strength is the same because the
    // masses are added.
    if (j.other && _actors.elms() && j.other->_actors.elms()) Connect(j.joint, j.other->_actors[0], &_actors[0]);
  }
}

// --- update and drawing ---------------------------------------------------------------------
Bool Destructible::update() {
  switch (_mode) {
    case DESTRUCT_BREAKABLE:
      for (Int i = _actors.elms() - 1; i >= 0; i--)
        if (!_actors[i].sleep() && _actors[i].energy() >= WAKE_ENERGY) {
          // split replaces the contents of _actors and changes the mode, so the loop must end
          // here.
          split(true);
          break;
        }
      return true;
    case DESTRUCT_PIECE: {
      if (!_destruct || UInt(_piece) >= UInt(_destruct->parts()) || !_actors.elms()) return false;
      Vec vel = _actors[0].vel();
      // Only the length is cut: a piece at 250 keeps its direction and goes on at 100, while
      // slower ones are not written to.
      if (vel.length() > PIECE_SPEED) {
        vel.setLength(PIECE_SPEED);
        _actors[0].vel(vel);
      }
      return true;
    }
    default: return true;
  }
}

UInt Destructible::drawPrepare() {
  if (Mesh* mesh = this->mesh()) {
    const Matrix m = matrixScaled();
    if (Frustum(mesh->box, m)) {
      // The lock is in force only around this draw; left set, it would carry over to whatever is
      // drawn next.
      MaterialLock = _material();
      if (_actors.elms()) mesh->draw(m, _actors[0].vel(), _actors[0].angVel());
      else mesh->draw(m, Vec(0, 0, 0), Vec(0, 0, 0));
      MaterialLock = null;
    }
  }
  return 0;
}

void Destructible::drawShadow() {
  if (Mesh* mesh = this->mesh()) {
    const Matrix m = matrixScaled();
    if (Frustum(mesh->box, m)) mesh->drawShadow(m);
  }
}

void Destructible::disable() {
  if (_mode == DESTRUCT_STATIC) return;
  // Kinematic actors are not moved by forces, so the parts hold their place until enable; a static
  // actor needs no such hold.
  for (Int i = 0; i < _actors.elms(); i++) _actors[i].kinematic(true);
}

void Destructible::enable() {
  Obj::enable();
  if (_mode == DESTRUCT_STATIC) return;
  for (Int i = 0; i < _actors.elms(); i++) {
    _actors[i].kinematic(false);
    // Parts are woken explicitly, yet the object stays whole unless one of them reaches
    // WAKE_ENERGY in update.
    if (_mode == DESTRUCT_BREAKABLE) _actors[i].sleep(false);
  }
}

// --- saved state ----------------------------------------------------------------------------
void Destructible::Joint::save(File& f) { f << otherId; }

Bool Destructible::Joint::load(File& f) {
  other = null;
  joint.del();
  if (f.get(&otherId, 16)) return true;
  otherId.zero();
  return false;
}

Bool Destructible::save(File& f) {
  // The first actor is read below in every mode, so callers must ask canBeSaved before saving.
  if (!_actors.elms())
    Exit(u"Destructible object doesn't have any actors\nFile: \"game\\objects\\destructible\"\nLine: 318");
  if (!Obj::save(f)) return false;
  f.cmpUIntV(0);
  f.putInt(_piece);
  f.putFlt(_scale);
  f.putByte(Byte(_mode));
  PutSavedName(f, _material);
  PutSavedName(f, DestructMeshes, _destruct);
  if (_mode == DESTRUCT_PIECE) {
    // Only partner ids are written, so a broken joint left in the list would come back whole after
    // loading. Going backward keeps the indices still to be checked valid.
    for (Int i = _joints.elms() - 1; i >= 0; i--)
      if (_joints[i].joint.broken()) _joints.remove(i, true);
    f.putInt(_joints.elms());
    for (Int i = 0; i < _joints.elms(); i++) _joints[i].save(f);
    if (!_actors[0].saveState(f)) return false;
  } else {
    PutSavedName(f, _mesh);
    PutSavedName(f, _phys);
    f << _actors[0].matrix();
    f.putByte(_actors[0].group());
  }
  return f.writeOK();
}

Bool Destructible::load(File& f) {
  if (!Obj::load(f)) return false;
  UInt ver;
  Int  piece;
  Flt  scale;
  Byte mode;
  // Read into locals first, so a short file or another version leaves mode, piece, scale and
  // physics as they were.
  if (!f.getUIntV(ver) || ver != 0 || !f.get(&piece, 4) || !f.get(&scale, 4) || !f.get(&mode, 1)) return false;
  if (mode > DESTRUCT_PIECE) return false;
  _piece = piece, _scale = scale, _mode = mode;
  clearPhysics();
  // _partMesh points into the previous destruct mesh, which is about to be replaced.
  _mesh.clear(), _phys.clear(), _partMesh = null;
  if (!GetSavedName(f, _material) || !GetSavedName(f, DestructMeshes, _destruct)) return false;
  if (_mode != DESTRUCT_PIECE) {
    Matrix m;
    Byte   g;
    if (!GetSavedName(f, _mesh) || !GetSavedName(f, _phys) || !f.get(&m, sizeof(Matrix)) || !f.get(&g, 1))
      return false;
    if (_mode == DESTRUCT_BREAKABLE) {
      if (_destruct)
        for (Int i = 0; i < _destruct->parts(); i++) {
          Actor& a = _actors.New();
          if (!a.createTry(_destruct->part(i).phys, 1, _scale)) return false;
          a.matrix(m).obj(this).group(g).sleep(true);
        }
    } else if (_phys) {
      Actor& a = _actors.New();
      if (!a.createTry(*_phys, 0, _scale)) return false;
      a.matrix(m).obj(this).group(g);
    }
    return true;
  }
  Int n;
  // Each joint takes 16 bytes, which bounds a believable count: with 40 bytes left, anything above
  // 2 is refused before the loop starts.
  if (!f.get(&n, 4) || n < 0 || n > f.left() / 16) return false;
  for (Int i = 0; i < n; i++)
    if (!_joints.New().load(f)) return false;
  if (_destruct && UInt(_piece) < UInt(_destruct->parts())) {
    _partMesh = &_destruct->part(_piece).mesh;
    Actor& a = _actors.New();
    if (!a.createTry(_destruct->part(_piece).phys, 1, _scale) || !a.loadState(f)) return false;
  } else {
    // The part no longer exists, but its actor state must still be read past to keep the file
    // position right. The piece ends up without an actor, and update returns false for it.
    Actor dropped;
    if (!dropped.loadState(f)) return false;
  }
  memoryAddressChanged();
  if (_actors.elms())
    for (Int i = 0; i < _joints.elms(); i++)
      if (!_joints[i].otherId.valid()) Connect(_joints[i].joint, _actors[0], null);
  return true;
}
} // namespace MV::Game
