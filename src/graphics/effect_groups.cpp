// Loading the effect groups on first use and their handles.
#include "graphics/effect_groups.h"

#include "file/file.h"

namespace MV {
EffectGroups Effects;

void EffectGroup::names(std::initializer_list<CChar8*> techs, std::initializer_list<CChar8*> params) {
  for (CChar8* n : techs) _names.New() = n;
  for (CChar8* n : params) _paramNames.New() = n;
}

void EffectGroup::lookUp() {
  _techs.clear();
  _params.clear();
  for (Int i = 0; i < _names.elms(); i++) _techs.New() = _loaded ? _shader.findTech(_names[i]) : null;
  for (Int i = 0; i < _paramNames.elms(); i++) _params.New() = _loaded ? FindShaderParam(_paramNames[i]()) : null;
}

Bool EffectGroup::load() {
  if (_tried) return _loaded;
  _tried = true;
  _loaded = _shader.load(Str(_file));
  lookUp();
  return _loaded;
}

Bool EffectGroup::load(File& f) {
  del();
  _tried = true;
  _loaded = _shader.load(f, Str(_file));
  lookUp();
  return _loaded;
}

void EffectGroup::del() {
  _shader.del();
  _loaded = _tried = false;
  lookUp();
}

ShaderTech* EffectGroup::tech(CChar8* name) const {
  for (Int i = 0; i < _techs.elms(); i++)
    if (!CompareCS(_names[i], Str8(name))) return _techs[i];
  return null;
}

ShaderParam* EffectGroup::param(CChar8* name) const {
  for (Int i = 0; i < _params.elms(); i++)
    if (!CompareCS(_paramNames[i], Str8(name))) return _params[i];
  return null;
}

AmbientOcclusionGroup::AmbientOcclusionGroup() : EffectGroup(u"Ambient Occlusion") {
  names({"AO0", "AO0J", "AO0N", "AO0JN", "AO1", "AO1J", "AO1N", "AO1JN", "AO2", "AO2J", "AO2N", "AO2JN", "AO3", "AO3J",
         "AO3N", "AO3JN", "AOBlur0", "AOBlur1", "AOBlur2"},
        {"NrmSize", "PixMul"});
}
HdrGroup::HdrGroup() : EffectGroup(u"Hdr") {
  names({"HdrDS0", "HdrDS0C", "HdrDS0W", "HdrDS0CW", "HdrDS1", "HdrUpdate", "Hdr"}, {});
}
MotionBlurGroup::MotionBlurGroup() : EffectGroup(u"Motion Blur") {
  names({"MBlurConvert", "MBlurConvertC", "MBlurConvertH", "MBlurConvertHC", "OverlapX", "OverlapY", "OverlapXH",
         "OverlapYH", "LeakRemove", "LeakRemoveC", "LeakRemoveH", "LeakRemoveHC", "MBlur", "MBlurH", "MBlurC",
         "MBlurD", "MBlurHC", "MBlurHD", "MBlurCD", "MBlurHCD"},
        {});
}
DepthOfFieldGroup::DepthOfFieldGroup() : EffectGroup(u"Depth of Field") {
  names({"DofDS", "DofDSH", "DofDSC", "DofDSHC", "DofCopy", "DofBX", "DofBY", "DofBXH", "DofBYH", "Dof", "DofD"}, {});
}
VolumetricLightsGroup::VolumetricLightsGroup() : EffectGroup(u"Volumetric Lights") {
  names({"Volumetric", "VolumetricA"}, {});
}
WaterGroup::WaterGroup() : EffectGroup(u"Water") {
  names({"Apply", "ApplyR", "ApplyM", "ApplyRM", "Under", "UnderR"}, {});
}

void EffectGroups::del() {
  ambientOcclusion.del();
  hdr.del();
  motionBlur.del();
  depthOfField.del();
  volumetricLights.del();
  water.del();
}
} // namespace MV
