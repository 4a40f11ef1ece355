// The render settings: each setter clamps its value (NaN lands on the lower
// bound), stores it and, once the device exists, sends the shader constants
// that follow from it, chooses the techniques again or resets the device.
// Section index: helpers; textures; particles, grass, fur; levels of
// detail; shadows; ambient; bloom and HDR; motion, depth of field, edges;
// device and presentation; techniques.
#include "base/time.h"
#include "graphics/display.h"
#include "graphics/display_hooks.h"
#include "graphics/shader_param.h"

namespace MV {
// --- helpers --------------------------------------------------------------------------------------
namespace {
// Keeps the render settings consistent with the shaders and the device. Plain settings are only
// stored, while those with a shader constant pass through Send, which does nothing until the
// display is created and a shader has that name. Settings that decide techniques or device
// resources go through Change first, so that the costly resetShaders or reset runs only on a real
// difference. Resets that can be refused are given a small function that puts a fallback value
// back before the second attempt. Setters return the display, so calls can be chained.
Flt AtLeast(Flt v, Flt min) { return v >= min ? v : min; }
// NaN fails every comparison, so asking v >= min first sends it to min; asking v < min first would
// let it through.
Flt Within(Flt v, Flt min, Flt max) { return v >= min ? (v <= max ? v : max) : min; }
Flt Above(Flt v, Flt min) { return v > min ? v : min; } // values not above min become min
// As unsigned, a negative value is larger than max and becomes max too: UpTo(-1, 2) gives 2, not
// 0.
Int UpTo(Int v, Int max) { return UInt(v) > UInt(max) ? max : v; }
Byte Within(Byte v, Byte min, Byte max) { return v < min ? min : v > max ? max : v; }

// Returns true only when the field took a new value; callers use that to decide on a reset.
template <typename T> Bool Change(T& field, T v) {
  if (field == v) return false;
  field = v;
  return true;
}

// A shader constant by name, while the device exists and a shader has it.
ShaderParam* Constant(CChar8* name) { return D.created() ? FindShaderParam(name) : null; }
void Send(CChar8* name, Flt v) {
  if (ShaderParam* p = Constant(name)) p->set(v);
}
void Send(CChar8* name, const Vec2& v) {
  if (ShaderParam* p = Constant(name)) p->set(v);
}
} // namespace

// --- textures, filtering, materials -----------------------------------------------------------------
Display& Display::texFilter(Byte filter) {
  // The device's limit applies only once the display is created; before that the filter is stored
  // as given.
  _texFilter = _created && filter > _maxTexFilter ? _maxTexFilter : filter;
  return *this;
}
Display& Display::texMipFilter(Bool on) { _texMipFilter = on; return *this; }
Display& Display::texLod(Byte lod) { _texLod = lod > 16 ? 16 : lod; return *this; }
Display& Display::texMacro(Bool on) {
  // Techniques depend on this setting, so everything loaded chooses again. Without a device
  // resetShaders returns at once and only the value is kept.
  if (Change(_texMacro, on)) resetShaders();
  return *this;
}
Display& Display::texDetail(TEXTURE_USAGE usage) {
  if (Change(_texDetail, UpTo(usage, TEX_USE_MULTI))) resetShaders();
  return *this;
}
Display& Display::texReflection(TEXTURE_USAGE usage) {
  if (Change(_texReflection, UpTo(usage, TEX_USE_MULTI))) resetShaders();
  return *this;
}
Display& Display::bumpMode(BUMP_MODE mode) {
  if (Change(_bumpMode, UpTo(mode, BUMP_RELIEF))) resetShaders();
  return *this;
}
Display& Display::bendLeafs(Bool on) {
  if (Change(_bendLeafs, on)) resetShaders();
  return *this;
}
Display& Display::tesselation(Bool on) { _tesselation = on; return *this; }
Display& Display::tesselationHeightmap(Bool on) {
  if (Change(_tesselationHeightmap, on)) resetShaders();
  return *this;
}
Display& Display::tesselationDensity(Flt density) {
  // The floor keeps the density above zero, for 0, negative numbers and NaN alike.
  _tesselationDensity = AtLeast(density, 0.0002f);
  Send("TesselationDensity", _tesselationDensity);
  return *this;
}
Display& Display::maxLights(Byte lights) { _maxLights = lights; return *this; }
Display& Display::fontSharpness(Flt sharpness) { _fontSharpness = sharpness; return *this; }
Display& Display::dither(Bool on) { _dither = on; return *this; }

// --- particles, grass, fur ------------------------------------------------------------------------------
Display& Display::particlesSoft(Bool on) { _particlesSoft = on; return *this; }
Display& Display::particlesSmoothAnim(Bool on) { _particlesSmoothAnim = on; return *this; }
Display& Display::grassRange(Flt range) {
  _grassRange = AtLeast(range, 0);
  // The square is kept in step with the range, and only the square is sent: a range of 50 sends
  // 2500.
  _grassRangeSqr = _grassRange * _grassRange;
  Send("GrassRangeSqr", _grassRangeSqr);
  return *this;
}
Display& Display::grassDensity(Flt density) { _grassDensity = Within(density, 0.0f, 1.0f); return *this; }
Display& Display::grassShadow(Bool on) { _grassShadow = on; return *this; }
Display& Display::grassMirror(Bool on) { _grassMirror = on; return *this; }
Display& Display::furStaticGravity(Flt gravity) { _furStaticGravity = gravity; return *this; }
Display& Display::furStaticVelScale(Flt scale) { _furStaticVelScale = scale; return *this; }

void Display::grassUpdate() {
  // While the hook holds the grass still, the time does not advance either, so the bending goes on
  // from the same phase afterwards.
  if (GraphicsDisplayHooks.grassStill && GraphicsDisplayHooks.grassStill()) return;
  _bendTime += Time.d();
  Flt t = _bendTime;
  // Four clocks with their own speeds and starting offsets, so they drift apart: at t = 1 they are
  // 1.7, 1.7, 2.1 and 2.2.
  if (ShaderParam* p = FindShaderParam("BendTime"))
    p->set(Vec4(1.6f * t + 0.1f, 1.2f * t + 0.5f, 1.4f * t + 0.7f, 1.1f * t + 1.1f));
}

// --- levels of detail -------------------------------------------------------------------------------------
Display& Display::lod(Flt factor, Flt shadow, Flt mirror) {
  _lodFactor = AtLeast(factor, 0);
  _lodFactorShadow = AtLeast(shadow, 0);
  _lodFactorMirror = AtLeast(mirror, 0);
  Flt f = _lodFactor, s = _lodFactorShadow, m = _lodFactorMirror;
  // Squared products for the four view kinds: index 1 adds the mirror factor, 2 the shadow factor,
  // 3 both. With f = 2, s = 0.5 and m = 3 the table is 4, 36, 1, 9. A change to one factor alters
  // several entries, which is why the single setters below call lod with the other two unchanged.
  _lodFactors[0] = f * f;
  _lodFactors[1] = (f * m) * (f * m);
  _lodFactors[2] = (f * s) * (f * s);
  _lodFactors[3] = (f * s * m) * (f * s * m);
  // Has to come after the table is filled, so that the update works from the new factors.
  lodUpdate();
  return *this;
}
Display& Display::lodFactor(Flt factor) { return lod(factor, _lodFactorShadow, _lodFactorMirror); }
Display& Display::lodFactorShadow(Flt factor) { return lod(_lodFactor, factor, _lodFactorMirror); }
Display& Display::lodFactorMirror(Flt factor) { return lod(_lodFactor, _lodFactorShadow, factor); }

// --- shadows ------------------------------------------------------------------------------------------------
Display& Display::shadowMode(SHADOW_MODE mode) {
  // Once created, a renderer without a shadow map forces shadows off whatever is asked. Before
  // creation the request is stored, held to the enumeration's range.
  _shadowMode = (_created && !Renderer.shadowMap.is()) ? SHADOW_NONE : UpTo(mode, SHADOW_MAP_4);
  return *this;
}
Byte Display::shadowMapNumActual() const {
  Int n = Mid(Int(_shadowMapNum), 1, _shadowMode == SHADOW_MAP_4 ? 4 : 6);
  // Forward rendering needs an even count, so an odd one is rounded up: 3 becomes 4 and 5 becomes
  // 6. Both caps are even, so the result cannot pass them.
  if (Renderer.curType == RT_FORWARD) n = (n + 1) & ~1;
  return Byte(n);
}
Byte Display::shadowMapSplits() const {
  // Same rounding as shadowMapNumActual, but the cap of 4 comes from the shader model instead of
  // the shadow mode, so the two counts can differ.
  Int n = Mid(Int(_shadowMapNum), 1, _shaderModel == SM_2 ? 4 : 6);
  if (Renderer.curType == RT_FORWARD) n = (n + 1) & ~1;
  return Byte(n);
}
Display& Display::shadowSoft(Byte soft) { _shadowSoft = soft > 2 ? 2 : soft; return *this; }
Display& Display::shadowJitter(Bool on) { _shadowJitter = on; return *this; }
Display& Display::shadowReduceFlicker(Bool on) { _shadowReduceFlicker = on; return *this; }
Display& Display::shadowFrac(Flt frac) { _shadowFrac = Within(frac, 0.0f, 1.0f); return *this; }
Display& Display::shadowFade(Flt fade) { _shadowFade = Within(fade, 0.0f, 1.0f); return *this; }
Display& Display::shadowMapNum(Byte num) { _shadowMapNum = Within(num, Byte(1), Byte(6)); return *this; }
Display& Display::shadowMapSize(Int size) {
  Int old = _shadowMapSize;
  // If the reset fails, the old size is put back and the device reset once more. The present
  // parameters do not depend on this size, so adjustSettings is not run.
  if (Change(_shadowMapSize, size)) resetOrRestore([](Display& d, Int o) { d._shadowMapSize = o; }, old, false);
  return *this;
}
Display& Display::shadowMapSizeLocal(Flt frac) { _shadowMapSizeLocal = Within(frac, 0.0f, 1.0f); return *this; }
Display& Display::shadowMapSizeCone(Flt frac) { _shadowMapSizeCone = Within(frac, 0.0f, 2.0f); return *this; }

// --- ambient light and occlusion -----------------------------------------------------------------------------
Display& Display::ambientMode(AMBIENT_MODE mode) { _ambientMode = UpTo(mode, AMBIENT_ULTRA); return *this; }
Display& Display::ambientSoft(Byte soft) { _ambientSoft = soft > 3 ? 3 : soft; return *this; }
Display& Display::ambientJitter(Bool on) { _ambientJitter = on; return *this; }
Display& Display::ambientNormal(Bool on) { _ambientNormal = on; return *this; }
Display& Display::ambientHalfRes(Bool on) { _ambientHalfRes = on; return *this; }
Bool Display::ambientSet() {
  ShaderParam* p = Constant("AmbColor");
  // The fourth component is 0 while the forward renderer is adding lights and 1 otherwise, so it
  // has to be sent again when that state changes. The result tells whether the constant was found.
  if (p) p->set(Vec4(_ambientColor, Renderer.forwardLightsAdding ? 0.0f : 1.0f));
  return p != null;
}
Display& Display::ambientColor(const Vec& color) {
  _ambientColor.set(Within(color.x, 0.0f, 1.0f), Within(color.y, 0.0f, 1.0f), Within(color.z, 0.0f, 1.0f));
  ambientSet();
  return *this;
}
// The mean of the three channels. Setting the power makes the colour grey, so reading and writing
// it back loses the tint: (0.2, 0.4, 0.6) reads as 0.4 and comes back as (0.4, 0.4, 0.4).
Flt Display::ambientPower() const { return (_ambientColor.x + _ambientColor.y + _ambientColor.z) / 3; }
Display& Display::ambientPower(Flt power) {
  Flt p = Within(power, 0.0f, 1.0f);
  return ambientColor(Vec(p, p, p));
}
Display& Display::ambientContrast(Flt contrast) {
  _ambientContrast = AtLeast(contrast, 0);
  Send("AmbContrast", _ambientContrast);
  return *this;
}
Display& Display::ambientRange(Flt range) {
  _ambientRange = Above(range, 0.01f);
  Send("AmbRange", _ambientRange);
  return *this;
}
Display& Display::ambientScale(Flt scale) {
  _ambientScale = Above(scale, 0.05f);
  Send("AmbScale", _ambientScale);
  return *this;
}
Display& Display::ambientBias(Flt bias) {
  _ambientBias = Within(bias, 0.0f, 1.0f);
  Send("AmbBias", _ambientBias);
  return *this;
}

// --- bloom and HDR ---------------------------------------------------------------------------------------------
void Display::bloomCutSet() { Send("BloomCut", _bloomCut * _bloomScale); }
Display& Display::bloomOriginal(Flt original) {
  _bloomOriginal = AtLeast(original, 0);
  Send("BloomOriginal", _bloomOriginal);
  return *this;
}
Display& Display::bloomScale(Flt scale) {
  _bloomScale = AtLeast(scale, 0);
  Send("BloomScale", _bloomScale);
  bloomCutSet();
  return *this;
}
Display& Display::bloomCut(Flt cut) {
  _bloomCut = AtLeast(cut, 0);
  bloomCutSet();
  return *this;
}
Display& Display::bloomContrast(Flt contrast) {
  _bloomContrast = AtLeast(contrast, 0);
  // As a scale and an offset, the pair leaves 0.5 where it is: contrast 2 sends (2, -0.5), and 0.5
  // * 2 - 0.5 is 0.5 again.
  Send("BloomContrast", Vec2(_bloomContrast, 0.5f - 0.5f * _bloomContrast));
  return *this;
}
Display& Display::bloomBlurs(Byte blurs) { _bloomBlurs = Within(blurs, Byte(1), Byte(4)); return *this; }
Display& Display::bloomHalf(Bool on) { _bloomHalf = on; return *this; }
Display& Display::bloomSamples(Bool on) { _bloomSamples = on; return *this; }
Display& Display::bloomOverbright(Bool on) { _bloomOverbright = on; return *this; }
Display& Display::hdr(Bool on) {
  // The fallback is off rather than the former value, so a device that cannot reset with HDR is
  // tried once more without it.
  if (Change(_hdr, on)) resetOrRestore([](Display& d, Int) { d._hdr = false; }, 0, false);
  return *this;
}
Display& Display::hdrWeighted(Bool on) { _hdrWeighted = on; return *this; }
Display& Display::hdrExposure(Flt exposure) {
  _hdrExposure = AtLeast(exposure, 0);
  Send("HdrExposure", _hdrExposure);
  return *this;
}
Display& Display::hdrContrast(Flt contrast) {
  _hdrContrast = AtLeast(contrast, 0.000035f);
  // The reciprocal is sent; the small lower bound above keeps the division away from zero.
  Send("HdrContrast", 1 / _hdrContrast);
  return *this;
}
Display& Display::hdrMaxDark(Flt dark) {
  _hdrMaxDark = AtLeast(dark, 0);
  Send("HdrMaxDark", _hdrMaxDark);
  return *this;
}
Display& Display::hdrMaxBright(Flt bright) {
  _hdrMaxBright = AtLeast(bright, 0);
  Send("HdrMaxBright", _hdrMaxBright);
  return *this;
}
Display& Display::hdrSpeed(Flt speed) { _hdrSpeed = Above(speed, 1); return *this; }

// --- motion blur, depth of field, volumetric light, edges ---------------------------------------------------------
Display& Display::motionMode(MOTION_MODE mode) { _motionMode = UpTo(mode, MOTION_CAMERA_OBJECT); return *this; }
Display& Display::motionLeaks(Byte leaks) { _motionLeaks = leaks > 3 ? 3 : leaks; return *this; }
Display& Display::motionSmooth(Bool on) { _motionSmooth = on; return *this; }
Display& Display::motionSkyVel(Bool on) { _motionSkyVel = on; return *this; }
Display& Display::motionScale(Flt scale) {
  _motionScale = AtLeast(scale, 0);
  // Half the scale is sent, while the field keeps the value that was set.
  Send("MotionScale_2", _motionScale * 0.5f);
  return *this;
}
Display& Display::dofMode(DOF_MODE mode) { _dofMode = UpTo(mode, DOF_HIGH); return *this; }
Display& Display::dofBlurs(Byte blurs) { _dofBlurs = Within(blurs, Byte(1), Byte(4)); return *this; }
Display& Display::dofHalf(Bool on) { _dofHalf = on; return *this; }
Display& Display::dofPower(Flt power) {
  _dofPower = Within(power, 0.0f, 1.0f);
  Send("DofPower", _dofPower);
  return *this;
}
Display& Display::dofZ(Flt z) {
  _dofZ = AtLeast(z, 0);
  Send("DofZ", _dofZ);
  return *this;
}
Display& Display::dofRange(Flt range) {
  _dofRange = AtLeast(range, 0);
  // Zero is a valid stored range; only the constant is held above zero.
  Send("DofRange", Max(_dofRange, 0.000035f));
  return *this;
}
Display& Display::volLight(Bool on) { _volLight = on; return *this; }
Display& Display::volAdd(Bool on) { _volAdd = on; return *this; }
Display& Display::volMax(Flt max) { _volMax = AtLeast(max, 0); return *this; }
Display& Display::edgeDetect(EDGE_DETECT_MODE mode) { _edgeDetect = UpTo(mode, EDGE_DETECT_FAT); return *this; }
Display& Display::edgeSoftenMode(EDGE_SOFTEN_MODE mode) { _edgeSoftenMode = UpTo(mode, EDGE_SOFTEN_MLAA); return *this; }
Display& Display::edgeSoftenPower(Flt power) { _edgeSoftenPower = Within(power, 0.0f, 1.0f); return *this; }

// --- device and presentation -----------------------------------------------------------------------------------------
Display& Display::sync(Bool on) {
  // Change stands first so that the value is kept even without a device. adjustSettings must run
  // before the reset, as it writes the back buffer count and presentation interval that depend on
  // sync. There is no fallback value here, so a failed reset goes straight to modeError.
  if (Change(_sync, on) && D3D && adjustSettings())
    if (Int r = reset()) modeError(r, r);
  return *this;
}
Display& Display::multiSample(Byte samples) {
  // In shader models SM_GL to SM_4, a renderer that cannot multisample turns any request into 0.
  if (!Renderer.canMultiSample() && _shaderModel >= SM_GL && _shaderModel <= SM_4) samples = 0;
  if (Change(_multiSample, samples)) {
    // Multisampling and supersampling exclude each other. This must be cleared before
    // resetOrRestore, because adjustSettings sets the sample count to 0 while supersampling is on.
    // A request for 0 samples leaves supersampling alone.
    if (samples) _superSample = 0;
    resetOrRestore([](Display& d, Int) { d._multiSample = 0; }, 0, true);
  }
  return *this;
}
Display& Display::superSample(Byte level) {
  // Levels above 5 are cut before the comparison, so asking for 9 while 5 is set causes no reset.
  if (Change(_superSample, Byte(level > 5 ? 5 : level))) {
    if (_superSample) _multiSample = 0;
    resetOrRestore([](Display& d, Int) { d._superSample = 0; }, 0, true);
  }
  return *this;
}
Display& Display::hpRt(Bool on) {
  // When the display's targets must share one bit depth, the request is turned off before the
  // comparison, so it causes no reset if the setting was off already.
  if (_created && _mrtSameBitDepth) on = false;
  if (Change(_hpRt, on)) resetOrRestore([](Display& d, Int) { d._hpRt = false; }, 0, false);
  return *this;
}
Display& Display::cloudsMapSize(Int size) {
  Int old = _cloudsMapSize;
  // Works as shadowMapSize does: the size is taken as given, and the old one returns if the reset
  // fails.
  if (Change(_cloudsMapSize, size)) resetOrRestore([](Display& d, Int o) { d._cloudsMapSize = o; }, old, false);
  return *this;
}

// --- techniques --------------------------------------------------------------------------------------------------------
void Display::resetShaders(const Material* material) {
  if (!D3D) return;
  DisplayHooks& h = GraphicsDisplayHooks;
  // Holds the material only while the hooks and the callback below run, and is null again when the
  // call ends.
  _shaderResetMaterial = material;
  if (h.meshesSetShader) h.meshesSetShader();
  if (h.clothSetShader) h.clothSetShader();
  if (h.softBodiesSetShader) h.softBodiesSetShader();
  if (h.worldSetShader) h.worldSetShader();
  // The program's callback comes after the engine's own hooks, so the registered areas have
  // already chosen their techniques when it runs.
  if (shaderResetFunc) shaderResetFunc();
  _shaderResetMaterial = null;
}
} // namespace MV
