// Inside the stand-in: a scene's material, whose values the contact pass
// reads each sub-step.
#pragma once
#include "platform/physx/nx_material.h"

namespace Platform::PhysX::Detail {
// A forward declaration is enough while this header just holds a reference; code that uses the
// scene's members belongs in material.cpp.
class SceneImpl;

class MaterialImpl final : public NxMaterial {
 public:
  // Copies the description's values as they are. The setters' range handling and their notes do
  // not run here.
  MaterialImpl(SceneImpl& scene, NxMaterialIndex index, const NxMaterialDesc& desc)
      : scene_(scene), index_(index), v(desc) {}
  ~MaterialImpl() override = default;

  NxMaterialIndex getMaterialIndex() const override { return index_; }
  // Defined in material.cpp because converting SceneImpl to NxScene needs the complete class.
  NxScene&        getScene() const override;

  void   setDynamicFriction(NxReal x) override;
  NxReal getDynamicFriction() const override;
  void   setStaticFriction(NxReal x) override;
  NxReal getStaticFriction() const override;
  void   setRestitution(NxReal x) override;
  NxReal getRestitution() const override;
  void   setDynamicFrictionV(NxReal x) override;
  NxReal getDynamicFrictionV() const override;
  void   setStaticFrictionV(NxReal x) override;
  NxReal getStaticFrictionV() const override;
  void   setDirOfAnisotropy(const NxVec3& dir) override;
  NxVec3 getDirOfAnisotropy() const override;
  void   setFlags(NxU32 flags) override;
  NxU32  getFlags() const override;
  void          setFrictionCombineMode(NxCombineMode mode) override;
  NxCombineMode getFrictionCombineMode() const override;
  void          setRestitutionCombineMode(NxCombineMode mode) override;
  NxCombineMode getRestitutionCombineMode() const override;

  // Read by the scene's passes with its lock held.
  const NxMaterialDesc& values() const { return v; }

 private:
  // Setters and value getters lock the mutex through this reference, so the scene must outlive the
  // material.
  SceneImpl&      scene_;
  NxMaterialIndex index_;
  // Guarded by the scene's mutex: the accessors take it themselves, whereas values() hands out a
  // reference and relies on its caller holding it.
  NxMaterialDesc  v;

  // Defined in material.cpp, so these templates can be used from there alone; field must be a
  // member of v for the lock to cover it.
  template <typename T> void set(const char* name, T& field, const T& value, const std::string& text);
  template <typename T> T    get(const T& field) const;
};
} // namespace Platform::PhysX::Detail
