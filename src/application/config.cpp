// The engine configuration file. Section index: aspect texts; saving;
// loading (the keys in their matching order, with their limits).
#include "application/config.h"

#include <cmath>

#include "application/mouse.h"
#include "base/app.h"
#include "base/text_number.h"
#include "base/text_scan.h"
#include "file/file_text.h"
#include "graphics/display.h"
#include "graphics/renderer.h"
#include "math/scalar.h"
#include "sound/sound_volume.h"

namespace MV {
// The hooks may stay null: saving then writes skin 0, and loading reads the skin's value without
// using it.
ConfigGuiHooks ConfigGui;

// The settings the file restores as they were chosen, without applying
// them: the next reset (or the display's creation) takes them in.
struct DisplayConfigAccess {
  static void x(Int v) { D._x = v; }
  static void y(Int v) { D._y = v; }
  static void full(Bool v) { D._full = v; }
  static void sync(Bool v) { D._sync = v; }
  static void multiSample(Byte v) { D._multiSample = v; }
  static void superSample(Byte v) { D._superSample = v; }
  static void shadowMapSize(Int v) { D._shadowMapSize = v; }
  static void cloudsMapSize(Int v) { D._cloudsMapSize = v; }
  static void hdr(Bool v) { D._hdr = v; }
  static void hpRt(Bool v) { D._hpRt = v; }
};

// --- aspect texts ---------------------------------------------------------------------------------------
namespace {
// Wide enough for rounding, narrow enough to leave typed values alone: 1.3333 counts as 4:3, while
// 1.33 is 0.0033 away and stays a number.
constexpr Flt ASPECT_EPS = 0.0002f;
}

Str AspectToText(Flt aspect) {
  struct Named {
    Flt    ratio;
    CChar8* text;
  };
  static const Named named[] = {{4.0f / 3, "4:3"}, {5.0f / 4, "5:4"}, {16.0f / 9, "16:9"}, {16.0f / 10, "16:10"}};
  for (const Named& n : named)
    if (std::fabs(aspect - n.ratio) <= ASPECT_EPS) return Str(n.text);
  // Zero and negative ratios are all written as "0", the automatic aspect.
  if (aspect <= ASPECT_EPS) return Str("0");
  // A ratio without a name is rounded, so 2.3704 is saved as 2.37 and loads as that.
  return TextReal(aspect, 2);
}

Flt TextToAspect(const Str& text) {
  Int colon = -1, colons = 0;
  for (Int i = 0; i < text.length(); i++)
    if (text[i] == ':') {
      colon = i;
      colons++;
    }
  // Text without a colon is read as a plain number, and so is text with two or more, which is no
  // ratio.
  if (colons != 1) return TextFlt(text());
  Str w = text;
  // For "16:9" the colon is at index 2: w keeps "16", h takes "9", and the result is 1.7778.
  w.clip(colon);
  Str h(text() + colon + 1);
  Dbl hv = TextDbl(h());
  return hv ? Flt(TextDbl(w()) / hv) : 0; // "16:0" is automatic
}

// --- saving ---------------------------------------------------------------------------------------------
void ConfigSave(const Str& name) {
  FileText f;
  // A file that cannot be opened ends the save without a report. This return comes before the
  // shared precision is changed, so nothing has to be restored.
  if (!f.write(name, UTF_16)) return;
  // TextFltPrecision is a global, so the caller's value is kept here and put back once the last
  // real is written.
  Int precision = TextFltPrecision;
  TextFltPrecision = 2; // every real with exactly two decimals

  // A maximised window is saved at the size it returns to when restored.
  Int w = D.x(), h = D.y();
  if (App.maximized()) {
    // Width and height are replaced separately; one that is not positive leaves the display's
    // current value in place.
    if (App.windowedSize.x > 0) w = App.windowedSize.x;
    if (App.windowedSize.y > 0) h = App.windowedSize.y;
  }
  // The word before the equals sign must match a name in ConfigKeys, or loading will not find the
  // setting again.
  f.put("Width            = ", w);
  f.put("Height           = ", h);
  f.put("Fullscreen       = ", Int(D.full()));
  f.put("Sync             = ", Int(D.sync()));
  // Modes and types are saved as the numbers of their enumerators. Renumbering such an enum would
  // change what existing files mean, and a new last value also needs a higher limit in ConfigKeys.
  f.put("Renderer         = ", Int(Renderer.type()));
  // Saves the aspect that was asked for, as text that TextToAspect can read back.
  f.putLine(Str("Aspect           = ") + AspectToText(D.aspectDisplayWant()));
  f.put("MultiSample      = ", Int(D.multiSample()));
  f.put("SuperSample      = ", Int(D.superSample()));
  f.put("EdgeSoften       = ", Int(D.edgeSoftenMode()));
  f.put("BumpMapping      = ", Int(D.bumpMode()));
  f.put("Tesselation      = ", Int(D.tesselation()));
  f.put("Shadows          = ", Int(D.shadowMode()));
  f.put("ShadowSoft       = ", Int(D.shadowSoft()));
  f.put("ShadowJitter     = ", Int(D.shadowJitter()));
  f.put("ShadowMapNum     = ", Int(D.shadowMapNum()));
  f.put("ShadowMapSize    = ", D.shadowMapSize());
  f.put("CloudsMapSize    = ", D.cloudsMapSize());
  f.put("MotionBlur       = ", Int(D.motionMode()));
  f.put("MotionBlurSmooth = ", Int(D.motionSmooth()));
  f.put("MotionBlurLeaks  = ", Int(D.motionLeaks()));
  f.put("MotionBlurSkyVel = ", Int(D.motionSkyVel()));
  f.put("DepthOfField     = ", Int(D.dofMode()));
  f.put("MaxLights        = ", Int(D.maxLights()));
  f.put("Hdr              = ", Int(D.hdr()));
  f.put("HpRt             = ", Int(D.hpRt()));
  f.put("Dither           = ", Int(D.dither()));
  f.put("ParticlesSoft    = ", Int(D.particlesSoft()));
  f.put("ParticlesSmooth  = ", Int(D.particlesSmoothAnim()));
  f.put("AmbientMode      = ", Int(D.ambientMode()));
  f.put("AmbientSoft      = ", Int(D.ambientSoft()));
  f.put("AmbientJitter    = ", Int(D.ambientJitter()));
  f.put("AmbientNormal    = ", Int(D.ambientNormal()));
  f.put("AmbientHalfRes   = ", Int(D.ambientHalfRes()));
  f.put("VolumetricLights = ", Int(D.volLight()));
  f.put("GrassRange       = ", D.grassRange());
  f.put("GrassShadow      = ", Int(D.grassShadow()));
  f.put("GrassMirror      = ", Int(D.grassMirror()));
  f.put("TexFilter        = ", Int(D.texFilter()));
  f.put("TexMipFilter     = ", Int(D.texMipFilter()));
  f.put("TexLod           = ", Int(D.texLod()));
  f.put("TexMacro         = ", Int(D.texMacro()));
  f.put("TexDetail        = ", Int(D.texDetail()));
  f.put("TexReflect       = ", Int(D.texReflection()));
  f.put("Gamma            = ", D.gamma());
  f.put("GuiScale         = ", D.scale());
  // The GUI is reached through its hook, so this code needs no GUI to be present.
  f.put("GuiSkin          = ", Int(ConfigGui.skin ? ConfigGui.skin() : 0));
  f.putLine(Str());
  f.put("MouseSpeed = ", Ms.speed());
  f.putLine(Str());
  f.put("VolumeGlobal  = ", SoundVolume.global());
  f.put("VolumeSfx     = ", SoundVolume.fx());
  f.put("VolumeMusic   = ", SoundVolume.music());
  f.put("VolumeAmbient = ", SoundVolume.ambient());
  f.put("VolumeVoice   = ", SoundVolume.voice());

  TextFltPrecision = precision;
  f.close();
}

// --- loading --------------------------------------------------------------------------------------------
namespace {
// Values out of range are moved to the nearest limit, not refused: with limits 0 and 4, 9 becomes
// 4 and -3 becomes 0.
Int  ConfigInt(FileText& f, Int lo, Int hi) { return Mid(f.getInt(), lo, hi); }
Flt  ConfigReal(FileText& f, Flt lo, Flt hi) { return Mid(Flt(f.getReal()), lo, hi); }
// The limits are applied before the value is narrowed. With a range of 0 to 16, 300 becomes 16;
// narrowed first, it would wrap to 44.
Byte ConfigByte(FileText& f, Int lo, Int hi) { return Byte(ConfigInt(f, lo, hi)); }

// Pairs a word of the file with the function that reads its value. The readers capture nothing,
// which lets plain function pointers hold them; they reach the settings through globals.
struct ConfigKey {
  CChar8* name;
  void (*read)(FileText& f);
};
// Entries that go through Stored only write the display's fields, and ConfigLoad brings them into
// effect at its end. The other entries call the owner's own setter while the file is being read.
typedef DisplayConfigAccess Stored;

// In the order the words are matched.
const ConfigKey ConfigKeys[] = {
    {"Width", [](FileText& f) { Stored::x(f.getInt()); }},
    {"Height", [](FileText& f) { Stored::y(f.getInt()); }},
    {"Fullscreen", [](FileText& f) { Stored::full(f.getBool()); }},
    {"Sync", [](FileText& f) { Stored::sync(f.getBool()); }},
    {"Renderer", [](FileText& f) { Renderer.type(RENDER_TYPE(ConfigInt(f, 0, 2))); }},
    {"MultiSample", [](FileText& f) { Stored::multiSample(ConfigByte(f, 0, 255)); }},
    {"SuperSample", [](FileText& f) { Stored::superSample(ConfigByte(f, 0, 5)); }},
    {"EdgeSoften", [](FileText& f) { D.edgeSoftenMode(EDGE_SOFTEN_MODE(ConfigInt(f, 0, 4))); }},
    {"BumpMapping", [](FileText& f) { D.bumpMode(BUMP_MODE(ConfigInt(f, 0, 3))); }},
    {"Tesselation", [](FileText& f) { D.tesselation(f.getBool()); }},
    {"Shadows", [](FileText& f) { D.shadowMode(SHADOW_MODE(ConfigInt(f, 0, 2))); }},
    {"ShadowSoft", [](FileText& f) { D.shadowSoft(ConfigByte(f, 0, 2)); }},
    {"ShadowJitter", [](FileText& f) { D.shadowJitter(f.getBool()); }},
    {"ShadowMapNum", [](FileText& f) { D.shadowMapNum(Byte(f.getInt())); }},
    {"MotionBlur", [](FileText& f) { D.motionMode(MOTION_MODE(ConfigInt(f, 0, 2))); }},
    {"MotionBlurSmooth", [](FileText& f) { D.motionSmooth(f.getBool()); }},
    {"MotionBlurSkyVel", [](FileText& f) { D.motionSkyVel(f.getBool()); }},
    {"MotionBlurLeaks", [](FileText& f) { D.motionLeaks(ConfigByte(f, 0, 3)); }},
    {"DepthOfField", [](FileText& f) { D.dofMode(DOF_MODE(ConfigInt(f, 0, 2))); }},
    {"MaxLights", [](FileText& f) { D.maxLights(ConfigByte(f, 0, 8)); }},
    {"Hdr", [](FileText& f) { Stored::hdr(f.getBool()); }},
    {"HpRt", [](FileText& f) { Stored::hpRt(f.getBool()); }},
    {"Dither", [](FileText& f) { D.dither(f.getBool()); }},
    {"ParticlesSoft", [](FileText& f) { D.particlesSoft(f.getBool()); }},
    {"ParticlesSmooth", [](FileText& f) { D.particlesSmoothAnim(f.getBool()); }},
    {"AmbientMode", [](FileText& f) { D.ambientMode(AMBIENT_MODE(ConfigInt(f, 0, 4))); }},
    {"AmbientSoft", [](FileText& f) { D.ambientSoft(ConfigByte(f, 0, 3)); }},
    {"AmbientJitter", [](FileText& f) { D.ambientJitter(f.getBool()); }},
    {"AmbientNormal", [](FileText& f) { D.ambientNormal(f.getBool()); }},
    {"AmbientHalfRes", [](FileText& f) { D.ambientHalfRes(f.getBool()); }},
    {"VolumetricLights", [](FileText& f) { D.volLight(f.getBool()); }},
    {"GrassRange", [](FileText& f) { D.grassRange(Flt(f.getReal())); }},
    {"GrassShadow", [](FileText& f) { D.grassShadow(f.getBool()); }},
    {"GrassMirror", [](FileText& f) { D.grassMirror(f.getBool()); }},
    {"TexFilter", [](FileText& f) { D.texFilter(ConfigByte(f, 1, 16)); }},
    {"TexMipFilter", [](FileText& f) { D.texMipFilter(f.getBool()); }},
    {"TexLod", [](FileText& f) { D.texLod(ConfigByte(f, 0, 16)); }},
    {"TexMacro", [](FileText& f) { D.texMacro(f.getBool()); }},
    {"TexDetail", [](FileText& f) { D.texDetail(TEXTURE_USAGE(ConfigInt(f, 0, 2))); }},
    {"TexReflect", [](FileText& f) { D.texReflection(TEXTURE_USAGE(ConfigInt(f, 0, 2))); }},
    {"Gamma", [](FileText& f) { D.gamma(ConfigReal(f, -1, 1)); }},
    {"GuiScale", [](FileText& f) { D.scale(ConfigReal(f, 0.3f, 3)); }},
    {"GuiSkin",
     [](FileText& f) {
       Byte skin = Byte(f.getInt()); // the low 8 bits
       // The value is read before the hook is tested, so it is consumed even when no GUI takes it.
       if (ConfigGui.skinSet) ConfigGui.skinSet(skin);
     }},
    {"Aspect", [](FileText& f) { D.aspectDisplay(TextToAspect(f.getValue())); }},
    {"VolumeGlobal", [](FileText& f) { SoundVolume.global(ConfigReal(f, 0, 1)); }},
    {"VolumeSfx", [](FileText& f) { SoundVolume.fx(ConfigReal(f, 0, 1)); }},
    {"VolumeMusic", [](FileText& f) { SoundVolume.music(ConfigReal(f, 0, 1)); }},
    {"VolumeAmbient", [](FileText& f) { SoundVolume.ambient(ConfigReal(f, 0, 1)); }},
    {"VolumeVoice", [](FileText& f) { SoundVolume.voice(ConfigReal(f, 0, 1)); }},
    {"MouseSpeed",
     [](FileText& f) {
       Flt s = Flt(f.getReal());
       // Zero, negative and tiny speeds count as unset and become 1. Others are held within the
       // limits: 0.1 becomes 0.33 and 5 becomes 3.
       Ms.speed(s <= 0.0002f ? 1 : Mid(s, 0.33f, 3.0f));
     }},
    {"ShadowMapSize",
     [](FileText& f) {
       Int s = f.getInt();
       // Zero and negative sizes fall back to 512; a positive size is stored as it stands, with no
       // upper limit applied here.
       Stored::shadowMapSize(s > 0 ? s : 512);
     }},
    {"CloudsMapSize",
     [](FileText& f) {
       Int s = f.getInt();
       // The same rule as for the shadow map, with 80 as the fallback.
       Stored::cloudsMapSize(s > 0 ? s : 80);
     }},
};
} // namespace

Bool ConfigLoad(const Str& name) {
  FileText f;
  // False means the file could not be opened, and no setting has been touched. A setting the file
  // does not mention keeps its present value.
  if (!f.read(name)) return false;
  while (f.level()) {
    // Tries the names in table order and stops at the first match, because its reader has then
    // taken the value from the file. A word that matches no name changes nothing.
    for (const ConfigKey& k : ConfigKeys)
      if (f.cur(Str(k.name))) {
        k.read(f);
        break;
      }
  }
  // Called once after the whole file is read, so the five volumes take effect together.
  SoundVolume.apply();
  // The display is reset at most once, after all its stored fields are in, and only when
  // adjustSettings returns true.
  if (D.adjustSettings()) {
    Int r = D.reset();
    // A failed reset is reported through modeError, yet the load still returns true, since the
    // file itself was read.
    if (r) D.modeError(r, r);
  }
  return true;
}
} // namespace MV
