// The renderer's effect groups: shader files of their own, each loaded the
// first time a stage asks for it and held with its technique and constant
// handles. A group whose file is missing (or damaged) stays unloaded and
// answers null for every technique, and the stages that need it are
// skipped; it is tried again after del.
#pragma once
#include "base/memc.h"
#include "graphics/shader.h"
#include "graphics/shader_param.h"

namespace MV {
struct EffectGroup {
  explicit EffectGroup(CChar* file) : _file(file) {}
  EffectGroup(const EffectGroup&) = delete;
  EffectGroup& operator=(const EffectGroup&) = delete;

  CChar* file() const { return _file; }
  Bool   loaded() const { return _loaded; }
  // The file from the shader model's folder, once; true when it is loaded.
  Bool load();
  Bool load(File& f); // a file's contents instead (tests and tools)
  void del();
  // A technique of the group by name; null when the group is not loaded,
  // the file lacks it or it is not one of the group's.
  ShaderTech* tech(CChar8* name) const;
  // A constant of the group by name; null as for techniques.
  ShaderParam* param(CChar8* name) const;
  // The group's technique names, in the order of their handles.
  const Memc<Str8>& techNames() const { return _names; }

 protected:
  void names(std::initializer_list<CChar8*> techs, std::initializer_list<CChar8*> params);

 private:
  CChar*              _file;
  Bool                _loaded = false, _tried = false;
  Shader              _shader;
  Memc<Str8>          _names, _paramNames;
  Memc<ShaderTech*>   _techs;
  Memc<ShaderParam*>  _params;
  void                lookUp();
};

// "AO" + level 0..3 + optional "J" + optional "N", "AOBlur" + 0..2; "NrmSize", "PixMul".
struct AmbientOcclusionGroup : EffectGroup { AmbientOcclusionGroup(); };
// "HdrDS0" + optional "C" + optional "W", "HdrDS1", "HdrUpdate", "Hdr".
struct HdrGroup : EffectGroup { HdrGroup(); };
// The conversions, overlaps, leak removals and "MBlur" + optional "H", "C", "D".
struct MotionBlurGroup : EffectGroup { MotionBlurGroup(); };
// Down-sampling, copy, blurs, "Dof" and "DofD".
struct DepthOfFieldGroup : EffectGroup { DepthOfFieldGroup(); };
// "Volumetric", "VolumetricA".
struct VolumetricLightsGroup : EffectGroup { VolumetricLightsGroup(); };
// "Apply" + optional "R" + optional "M", "Under" + optional "R".
struct WaterGroup : EffectGroup { WaterGroup(); };

struct EffectGroups {
  AmbientOcclusionGroup ambientOcclusion;
  HdrGroup              hdr;
  MotionBlurGroup       motionBlur;
  DepthOfFieldGroup     depthOfField;
  VolumetricLightsGroup volumetricLights;
  WaterGroup            water;

  void del(); // every group unloaded (with the display)
};
extern EffectGroups Effects;
} // namespace MV
