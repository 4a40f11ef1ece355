/*
 * Stores and returns the values of one scene material under its scene's lock, so a thread setting
 * a friction cannot disturb a pass that holds the lock. Setters go through set, which writes the
 * field and notes the call; value getters go through get, which copies the field out. Frictions,
 * restitution and combine modes are brought into range before they are stored, while the log gets
 * the value the caller passed.
 */
#include <mutex>

#include "platform/physx/log.h"
#include "platform/physx/material_impl.h"
#include "platform/physx/scene_impl.h"

namespace Platform::PhysX::Detail {
// Needs no lock: the reference is bound at construction and cannot be rebound.
NxScene& MaterialImpl::getScene() const { return scene_; }

// The text comes separately from the value so that the log can differ from what is stored: for
// material 3, setStaticFriction(-0.5) stores 0 and notes "3|-0.5".
template <typename T>
void MaterialImpl::set(const char* name, T& field, const T& value, const std::string& text) {
  // The mutex is recursive, so a thread already holding the scene's lock can call a setter. It
  // stays held through the Note, which keeps the notes in the order the values took effect.
  std::lock_guard<std::recursive_mutex> g(scene_.mutex);
  field = value;
  Note(name, std::to_string(index_) + "|" + text);
}

// Returns by value, so the copy is made before the guard releases the lock; a reference would be
// read outside it.
template <typename T> T MaterialImpl::get(const T& field) const {
  std::lock_guard<std::recursive_mutex> g(scene_.mutex);
  return field;
}

// Negative frictions and bounciness are taken as 0, as the runtime does.
static NxReal NotNegative(NxReal x) { return x > 0 ? x : 0; }
// NX_CM_MAX itself is accepted; a larger value becomes NX_CM_AVERAGE.
static NxCombineMode KnownMode(NxCombineMode m) { return m <= NX_CM_MAX ? m : NX_CM_AVERAGE; }

// A NaN is stored as 0 too, since NotNegative's comparison with 0 is false for it.
void MaterialImpl::setDynamicFriction(NxReal x) { set("NxMaterial::setDynamicFriction", v.dynamicFriction, NotNegative(x), Text(x)); }
NxReal MaterialImpl::getDynamicFriction() const { return get(v.dynamicFriction); }
void MaterialImpl::setStaticFriction(NxReal x) { set("NxMaterial::setStaticFriction", v.staticFriction, NotNegative(x), Text(x)); }
NxReal MaterialImpl::getStaticFriction() const { return get(v.staticFriction); }
void MaterialImpl::setRestitution(NxReal x) { set("NxMaterial::setRestitution", v.restitution, NotNegative(x), Text(x)); }
NxReal MaterialImpl::getRestitution() const { return get(v.restitution); }
void MaterialImpl::setDynamicFrictionV(NxReal x) { set("NxMaterial::setDynamicFrictionV", v.dynamicFrictionV, NotNegative(x), Text(x)); }
NxReal MaterialImpl::getDynamicFrictionV() const { return get(v.dynamicFrictionV); }
void MaterialImpl::setStaticFrictionV(NxReal x) { set("NxMaterial::setStaticFrictionV", v.staticFrictionV, NotNegative(x), Text(x)); }
NxReal MaterialImpl::getStaticFrictionV() const { return get(v.staticFrictionV); }
// Stored as given, with no normalising.
void MaterialImpl::setDirOfAnisotropy(const NxVec3& d) { set("NxMaterial::setDirOfAnisotropy", v.dirOfAnisotropy, d, Text(d)); }
NxVec3 MaterialImpl::getDirOfAnisotropy() const { return get(v.dirOfAnisotropy); }
void MaterialImpl::setFlags(NxU32 f) { set("NxMaterial::setFlags", v.flags, f, std::to_string(f)); }
NxU32 MaterialImpl::getFlags() const { return get(v.flags); }
void MaterialImpl::setFrictionCombineMode(NxCombineMode m) {
  set("NxMaterial::setFrictionCombineMode", v.frictionCombineMode, KnownMode(m), std::to_string(m));
}
NxCombineMode MaterialImpl::getFrictionCombineMode() const { return get(v.frictionCombineMode); }
void MaterialImpl::setRestitutionCombineMode(NxCombineMode m) {
  set("NxMaterial::setRestitutionCombineMode", v.restitutionCombineMode, KnownMode(m), std::to_string(m));
}
NxCombineMode MaterialImpl::getRestitutionCombineMode() const { return get(v.restitutionCombineMode); }
} // namespace Platform::PhysX::Detail
