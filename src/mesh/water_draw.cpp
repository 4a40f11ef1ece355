// Drawing the water: the technique choice, the drawing state shared by the
// ocean and the areas, and the renderer's water pass. Section index:
// techniques; begin and end; the water pass.
#include "base/integer.h"
#include "base/time.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/effect_groups.h"
#include "graphics/light.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer_draw.h"
#include "graphics/scene_hooks.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/vtx_ind_buf.h"
#include "mesh/water.h"

namespace MV {
using RendererDraw::SetParam;

// --- techniques ------------------------------------------------------------------------------------------------
namespace {
// The same test picks the technique in oceanTech() and the geometry in draw(), so the wave
// technique and the grid mesh go together. A missing bump map or a scale of 0.0002 or less means
// flat water.
Bool Waves(const WaterParams& p) { return p.bump_map && p.wave_scale > 0.0002f; }

// The frame's directional shadow splits for the technique row.
Byte LightSplits() {
  // Only the first light counts. Anything but a shadowed directional light with shadow maps on
  // gives 0, the table row without splits.
  if (!FrameLights.elms() || FrameLights[0].kind != LIGHT_DIR || !FrameLights[0].shadow ||
      D.shadowMode() != SHADOW_MAP)
    return 0;
  // The lower limit of 1 keeps a shadowed light out of row 0.
  Int n = Mid(Int(D.shadowMapSplits()), 1, D.shaderModel() == SM_2 ? 4 : 6);
  if (Renderer.curType == RT_FORWARD) n = Int(Ceil2(UInt(n)));
  return Byte(n);
}
} // namespace

// Null when the effects do not load, and draw() then leaves the ocean out. Outside deferred mode
// the tables are indexed by light_splits and soft, so draw() must set both before this runs.
ShaderTech* WaterClass::oceanTech() const {
  if (!WaterFx.load()) return null;
  const Bool waves = Waves(*this);
  if (deferred) return waves ? WaterFx.Ocean : WaterFx.Lake;
  return (waves ? WaterFx.OceanL : WaterFx.LakeL)[light_splits][soft];
}

ShaderTech* WaterClass::areaTech(Bool lake) const {
  if (!WaterFx.load()) return null;
  if (deferred) return lake ? WaterFx.Lake : WaterFx.River;
  return (lake ? WaterFx.LakeL : WaterFx.RiverL)[light_splits][soft];
}

// --- begin and end ---------------------------------------------------------------------------------------------
void WaterClass::begin() {
  // Only the first call of a pass does the setup. A second run would save the water's own targets
  // over the ones that end() has to restore.
  if (drawing) return;
  RendererClass& r = Renderer;
  // 1.
  drawing = true;
  WaterFx.load();
  r.hasGlow = true;
  DisplayState::alpha(ALPHA_OFF);
  for (Int i = 0; i < 4; i++) _rt[i] = r.boundTarget(i);
  _ds = r.depthTarget();
  // 2.
  if (deferred) {
    // prepare() resets this flag, so the clear happens once for each prepare() even if begin() and
    // end() run several times; another clear would wipe water already drawn.
    if (!_targetCleared) {
      WaterTargetClear();
      _targetCleared = true;
    }
    r.set(&r.waterCol, &r.waterNrm, &r.waterPos, null, &r.ds, true);
  } else {
    if (GraphicsSceneHooks.lightSetShader) GraphicsSceneHooks.lightSetShader(0); // else a default one, straight down
    // The refraction image: what was drawn so far.
    Image* current = r.boundTarget(0);
    // Copied before any water is drawn, so refraction sees the scene alone. When col1 is itself
    // the bound target, source and destination would be the same image and there is nothing to
    // copy.
    if (current && current != &r.col1 && r.col1.is()) current->copyHw(r.col1, true);
    for (CChar8* name : {"Col1", "Col2"})
      if (ShaderImage* i = FindShaderImage(name)) {
        i->set(&r.col1);
        i->sampler = &SamplerShadowMap;
      }
  }
  // 3.
  SetOneMatrix(MatrixIdentity);
  DisplayState::wire(r.wire);
  DisplayState::depth(true);
  DisplayState::cull(true);
  DisplayState::samplersDefault();
  DisplayState::stencil(STENCIL_BIT5_SET);
  // 32 is 1 << 5, the bit that the stencil mode above sets.
  DisplayState::stencilRef(32);
  // 4.
  SetParam("WaterFlow", 3 * Time.time());
  SetParam("WaterOfs", offset);
  // 5.
  if (r.mirrorRendered) {
    SetParam("WaterRes", Flt(1 << r.mirrorShift));
    // The plane goes to the shader in camera space: the point takes the whole inverse matrix, the
    // normal only its rotation, since moving the camera must not change a direction.
    SetParam("WaterPlnPos", r.mirrorPlane.pos * CamMatrixInv);
    SetParam("WaterPlnNrm", r.mirrorPlane.normal * CamMatrixInv.orn());
    const Flt   w = Flt(Max(1, r.final.hwX())), h = Flt(Max(1, r.final.hwY()));
    const RectI& m = r.mirrorRect;
    // The half-texel insets keep filtered reads inside the mirror's part of the image. For a part
    // from 0 to 960 in a width of 1920, u runs from 0.5 / 1920 to 958.5 / 1920.
    SetParam("WaterClamp", Vec4((m.min.x + 0.5f) / w, (m.min.y + 0.5f) / h, (m.max.x - 1.5f) / w, (m.max.y - 1.5f) / h));
  } else {
    SetParam("WaterRes", 1.0f);
    SetParam("WaterClamp", Vec4(0, 0, 0, 0));
  }
}

void WaterClass::end() {
  // draw() calls this unconditionally, and a pass in which nothing called begin() has no saved
  // targets to restore.
  if (!drawing) return;
  drawing = false;
  DisplayState::wire(false);
  DisplayState::samplersLinearClamp();
  DisplayState::stencil(STENCIL_NONE);
  if (!deferred) WaterApplyImagesClear();
  Renderer.set(_rt[0], _rt[1], _rt[2], _rt[3], _ds, true);
}

// --- the water pass --------------------------------------------------------------------------------------------
void WaterClass::draw() {
  // 1.
  light_splits = LightSplits();
  soft = Renderer.canReadDepth();
  // 2.
  if (visible)
    if (ShaderTech* tech = oceanTech()) {
      begin();
      set();
      if (Waves(*this) && mesh.is()) {
        SetParam("WaterPlnPos", plane.pos * CamMatrixInv);
        SetParam("WaterPlnNrm", plane.normal * CamMatrixInv.orn());
        // The scale and offset from band(). An ocean filling the bottom 40 percent of the viewport
        // gives 0.4 and 0.6; one filling all of it gives 1 and 0.
        SetParam("WaterYMulAdd", y_mul_add);
        tech->begin();
        mesh.set().drawRaw();
      } else {
        VI.cull(true);
        VI.setType(VI_3D_FLAT);
        VI.shader(tech);
        VI.quad(quad);
        VI.end();
      }
    }
  // 3.
  if (!cameraUnder()) {
    // Mode 0 marks the drawing pass for the render function, which prepare() runs with modes 2 and
    // 1. end() waits until after it, so surfaces drawn there share the state the ocean has set up.
    mode = 0;
    Renderer.mode(RM_WATER);
    if (Renderer.renderFunc) Renderer.renderFunc();
  }
  // 4.
  end();
}
} // namespace MV
