// The model editor's undo snapshot: full copies when taken, an exchange of
// members when undone (every buffer changes owner with its record, nothing
// is copied), then the refreshes of what depends on the elements.
//
// Section index: exchanges; snapshot.
#include "edit/asset/model_editor_undo.h"

#include <utility>

namespace MV::Edit {
ModelEditor::UndoState MEUndo;

// --- exchanges -----------------------------------------------------------------------------------
namespace {
using std::swap;

// The bindings are emptied on both sides, because each record now holds the other's bones and the
// one put away can come back with a second undo.
void Exchange(Skeleton& a, Skeleton& b) {
  a.bones.swap(b.bones);
  a.points.swap(b.points);
  // The bindings hold bone indexes of the bones just given away.
  a.skelAnims.del();
  b.skelAnims.del();
}

void Exchange(AnimKeys& a, AnimKeys& b) {
  // The record must be exactly five Mems containers in size, one for each swap below. A sixth
  // would stop the build here instead of being left behind by an undo.
  static_assert(sizeof(AnimKeys) == 5 * sizeof(Mems<AnimKeys::Orn>), "a new AnimKeys member must be exchanged");
  a.orns.swap(b.orns);
  a.rots.swap(b.rots);
  a.poss.swap(b.poss);
  a.scales.swap(b.scales);
  a.vec4s.swap(b.vec4s);
}

// The keys go through the overload above. The stored length moves with them, so it keeps
// describing the keys it was stored with.
void Exchange(Animation& a, Animation& b) {
  a.bones.swap(b.bones);
  a.events.swap(b.events);
  Exchange(a.keys, b.keys);
  swap(a.flags, b.flags);
  swap(a._length, b._length);
}

// These are the same two members that set() copies; a member that undo must restore has to be
// added in both places.
void Exchange(PhysBody& a, PhysBody& b) {
  swap(a.density, b.density);
  a.parts.swap(b.parts);
}

void Exchange(Particles& a, Particles& b) {
  // This pins the size in bytes. When it changes, extend the swaps below before changing the
  // number.
  static_assert(sizeof(Particles) == 384, "a new Particles member must be exchanged");
  a.particles.swap(b.particles);
  swap(a.reborn, b.reborn);
  swap(a.glow, b.glow);
  swap(a.color, b.color);
  swap(a.opacity_func, b.opacity_func);
  swap(a.radius, b.radius);
  swap(a.radius_growth, b.radius_growth);
  swap(a.offset_range, b.offset_range);
  swap(a.offset_speed, b.offset_speed);
  swap(a.life, b.life);
  swap(a.glue, b.glue);
  swap(a.damping, b.damping);
  swap(a.ang_vel, b.ang_vel);
  swap(a.vel_random, b.vel_random);
  swap(a.vel_constant, b.vel_constant);
  swap(a.accel, b.accel);
  swap(a.life_total, b.life_total);
  swap(a.life_current, b.life_current);
  swap(a.fade_in, b.fade_in);
  swap(a.fade_out, b.fade_out);
  swap(a.radius_scale_base, b.radius_scale_base);
  swap(a.radius_scale_time, b.radius_scale_time);
  swap(a.matrix, b.matrix);
  swap(a.shape, b.shape);
  swap(a.inside_shape, b.inside_shape);
  swap(a.image, b.image);
  swap(a.image_x_frames, b.image_x_frames);
  swap(a.image_y_frames, b.image_y_frames);
  swap(a.image_speed, b.image_speed);
  swap(a._palette, b._palette);
  swap(a.palette_index, b.palette_index);
  swap(a._fade, b._fade);
  swap(a.render_mode, b.render_mode);
  // The source type moves together with the pointer, count, mesh and bones behind it, since it
  // decides how they are read: toGui casts src_ptr to a Shape only for PARTICLE_SRC_SHAPE_PTR.
  swap(a.source_type, b.source_type);
  swap(a.src_ptr, b.src_ptr);
  swap(a.src_elms, b.src_elms);
  swap(a.src_mesh, b.src_mesh);
  a.src_bones.swap(b.src_bones);
  a.color_table.swap(b.color_table);
  swap(a.last_matrix, b.last_matrix);
}

// -1 for an index that is not below n (compared unsigned, so -1 stays).
void DropStale(Int& i, Int n) {
  // With n = 4, index 3 stays and 4 becomes -1; -1 turns into the largest UInt and is stored as -1
  // again. With n = 0 every index is dropped.
  if (UInt(i) >= UInt(n)) i = -1;
}
} // namespace

// --- snapshot ------------------------------------------------------------------------------------
void ModelEditor::UndoState::set() {
  ModelEditor& me = ME;
  valid = true;
  mesh_changed = me.meshChanged;
  skel_changed = me.skelChanged;
  anim_changed = me.animChanged;
  phys_changed = me.physChanged;
  particles_changed = me.particlesChanged;
  mesh.create(me.mesh, ~0u);
  skel = me.skel;
  anim = me.anim;
  phys.density = me.phys.density;
  phys.parts = me.phys.parts;
  particles.create(me.particles);
}

void ModelEditor::UndoState::setForDrag(Bool& under_way, Bool dragging) {
  // For frames with dragging true, true, false, only the first takes a snapshot; the last clears
  // the marker, so the next drag takes its own.
  if (dragging && !under_way) set();
  under_way = dragging;
}

void ModelEditor::UndoState::undo() {
  if (!valid) return;
  ModelEditor& me = ME;
  // 1.
  mesh.swap(me.mesh);
  std::swap(mesh_changed, me.meshChanged);
  me.mesh.setShader();
  Exchange(skel, me.skel);
  std::swap(skel_changed, me.skelChanged);
  Exchange(anim, me.anim);
  std::swap(anim_changed, me.animChanged);
  Exchange(phys, me.phys);
  std::swap(phys_changed, me.physChanged);
  Exchange(particles, me.particles);
  std::swap(particles_changed, me.particlesChanged);
  // 2.
  me.vtxSel.clear();
  me.faceSel.clear();
  // 3.
  me.cskel.create(&me.skel, 1, Matrix(1.0f));
  // This joins the live skeleton with the live animation, so both must have been exchanged before
  // it runs.
  me.skelAnim.create(me.skel, me.anim);
  // 4.
  DropStale(me.selectedBone, me.skel.bones.elms());
  // The counts are those after the exchange: with 4 bones restored, index 5 becomes -1 while 3
  // stays selected, even if it now names another bone.
  DropStale(me.litBone, me.skel.bones.elms());
  DropStale(me.selectedSlot, me.skel.points.elms());
  DropStale(me.litSlot, me.skel.points.elms());
  DropStale(me.selectedPhysPart, me.phys.parts.elms());
  DropStale(me.litPhysPart, me.phys.parts.elms());
  me.selectedEvent = me.renameEvent = me.joinPart = -1;
  // 5.
  me.selPart(me.selectedPart, false);
  me.selLod(me.selectedLod);
  me.updateTarget();
  // The hook may be unset. The windows still show the particles from before the undo, and a later
  // fromGui would write those values over the restored ones.
  if (MEHooks.particlesToGui) MEHooks.particlesToGui();
}

void ModelEditor::UndoState::del() {
  // With valid cleared, undo returns at once and cannot exchange the live elements for the emptied
  // ones.
  valid = mesh_changed = skel_changed = anim_changed = phys_changed = particles_changed = false;
  mesh.del();
  skel.del();
  anim.del();
  phys.del();
  particles.del();
}
} // namespace MV::Edit
