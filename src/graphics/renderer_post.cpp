// The renderer's stages after the scene: edge softening and outlines,
// volumetric light, the under-water view, and post-processing with its
// routing of tone mapping, bloom, motion blur, depth of field and combine
// between the scene image, the work images and the output.
//
// Section index: conditions; edge softening; volumetric and under water;
// post-processing routing; the effects.
#include <cmath>

#include "base/time.h"
#include "graphics/display.h"
#include "graphics/effect_groups.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/renderer_draw.h"
#include "graphics/scene_hooks.h"
#include "graphics/vtx_ind_buf.h"
#include "platform/d3d9/d3d9_types.h"

namespace MV {
using namespace RendererDraw;

// --- conditions ---------------------------------------------------------------------------------------
Bool RendererClass::bloomNeeded() const {
  // The neutral values are 1 for original, 0 for scale and 1 for contrast. One of them being more
  // than 0.0002 off is enough, so a contrast of 1.0001 counts as neutral and 1.001 does not. Glow
  // is not asked about here; postProcess adds it.
  return Abs(D.bloomOriginal() - 1) > 0.0002f || Abs(D.bloomScale()) > 0.0002f || Abs(D.bloomContrast() - 1) > 0.0002f;
}
// The chain stands for all the luminance targets: rtCreate empties it when one of them can't be
// made, which turns tone mapping off while D.hdr() still says on.
Bool RendererClass::hdrRuns() const { return D.hdr() && allowHdr && lumChain.elms() > 0; }
Bool RendererClass::motionBlurRuns() const {
  return D.motionMode() != MOTION_NONE && MainViewport.perspective() && canReadDepth();
}
Bool RendererClass::dofRuns() const { return D.dofMode() != DOF_NONE && D.dofPower() > 0.0002f && canReadDepth(); }
Bool RendererClass::volLights() const {
  return D.volLight() && (curType == RT_DEFERRED || vol.is()) && D.shaderModel() != SM_2;
}
// Only the built-in output is dithered; a caller's own target turns dithering off for the whole
// frame.
Bool RendererClass::ditherRuns() const { return D.dither() && D.hpRt() && MainShader.Dither && !target; }

Bool RendererClass::edgeSoftenAvailable() const {
  if (D.multiSample() > 1) return false;
  switch (D.edgeSoftenMode()) {
    case EDGE_SOFTEN_SOFTEN: return MainShader.EdgeSoften && D.edgeSoftenPower() > 0.0002f && canReadDepth();
    case EDGE_SOFTEN_SOFTEN_F: return MainShader.EdgeSoftenF && D.edgeSoftenPower() > 0.0002f && canReadDepth();
    case EDGE_SOFTEN_FXAA: return MainShader.FXAA != null;
    // MLAA takes three passes and a lookup image, and is offered only when all four are there,
    // since edgeSoften uses them without further checks.
    case EDGE_SOFTEN_MLAA: return MainShader.MLAAEdge && MainShader.MLAABlend && MainShader.MLAA && mlaaArea;
    default: return false;
  }
}

// --- edge softening -----------------------------------------------------------------------------------
Image* RendererClass::edgeSoften(Image* p) {
  // 1.
  if (edgeSoftenAvailable()) {
    DisplayState::alpha(ALPHA_OFF);
    // The draw reads p, so the result needs another image: nrm when p is col, otherwise col.
    // Whatever that image held is lost.
    Image* r = p == &col ? &nrm : &col;
    const Int mode = D.edgeSoftenMode();
    if (mode == EDGE_SOFTEN_FXAA) {
      set(r, null, true);
      DrawFrom(MainShader.FXAA, p);
    } else if (mode == EDGE_SOFTEN_MLAA) {
      // The edge image is bound together with ds. With super-sampling, final has only the
      // display's size while lum is made as large as ds.
      Image* s = (col.superSample() || (!lum.isRT() && final.isRT())) ? &lum : &final; // fewer samples in lum
      // Bit 6 has the value 1 << 6 = 64, hence the reference below. The edge pass runs in the
      // setting mode and the two passes after it in the testing mode, so ds must stay bound and
      // its stencil unchanged until the last of them is drawn.
      DisplayState::stencil(STENCIL_BIT6_SET);
      DisplayState::stencilRef(64);
      set(s, &ds, true);
      D.clearCol(Color(0, 0, 0, 0));
      DrawFrom(MainShader.MLAAEdge, p);
      SetImage("Col1", mlaaArea());
      DisplayState::stencil(STENCIL_BIT6_TEST);
      set(&aux, &ds, true);
      D.clearCol(Color(0, 0, 0, 0));
      DrawFrom(MainShader.MLAABlend, s);
      SetImage("Col1", &aux);
      // The last pass is still stencil-tested and leaves rejected pixels as they are, so r must
      // hold a full copy of p first.
      p->copyHw(*r, false);
      set(r, &ds, true);
      DrawFrom(MainShader.MLAA, p);
      DisplayState::stencil(STENCIL_NONE);
    } else {
      set(r, null, true);
      SetParam("Step", D.edgeSoftenPower());
      DrawFrom(mode == EDGE_SOFTEN_SOFTEN_F ? MainShader.EdgeSoftenF : MainShader.EdgeSoften, p);
    }
    p = r;
  }
  // 2. The outline drawers open the outline target themselves (beginOutline).
  if (MainShader.Outline && MainShader.OutlineSS) pass(RM_OUTLINE);
  // 3.
  if (col.superSample() && p != &final) {
    // From here on p has the display's size rather than the super-sampled one, and the outline
    // below is drawn at that size.
    const RectI view = D.viewRectI();
    p->copyHw(final, false, null, &view, true);
    p = &final;
  }
  // 4.
  ShaderTech* outline = (col.superSample() && canReadDepth()) ? MainShader.OutlineSS : MainShader.Outline;
  // Without a beginOutline call aux was not cleared for outlines and may still hold the MLAA blend
  // image, so it must not be drawn. For the same reason the outline pass has to come after edge
  // softening has finished with aux.
  if (outlineBegun && outline) {
    // Clears the colour that the last beginOutline call left in the parameter.
    SetParam("Highlight", Vec4(0, 0, 0, 0));
    set(p, null, true);
    DisplayState::bias(BIAS_NONE);
    DisplayState::samplersLinearClamp();
    DisplayState::alpha(ALPHA_BLEND_DEC);
    SetImage("Col1", &aux);
    DrawFrom(outline, p);
  }
  return p;
}

void RendererClass::beginOutline(const Color& color) {
  // Bytes become fractions, so 255 gives 1 and 51 gives 0.2. This stands before the early return
  // because each call may bring another colour, while the target is bound and cleared only for the
  // first; a second clear would wipe the outlines already drawn.
  SetParam("Highlight", Vec4(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f));
  if (outlineBegun) return;
  outlineBegun = true;
  set(&aux, col.superSample() ? &ds : &dsMain, true);
  D.clearCol(Color(0, 0, 0, 0));
  DisplayState::alpha(ALPHA_OFF);
  DisplayState::samplersDefault();
  DisplayState::bias(BIAS_OUTLINE);
}

// --- volumetric and under water -------------------------------------------------------------------------
void RendererClass::volumetric(Image* p) {
  if (!hasVolLight) return;
  VolumetricLightsFxClass& g = VolumetricLightsFx;
  g.load();
  set(p, null, true);
  SetParam("VolMax", Vec(D.volMax(), D.volMax(), D.volMax()));
  // The blend mode and the technique below hang on the same setting and must change together.
  DisplayState::alpha(D.volAdd() ? ALPHA_ADD : ALPHA_BLEND_DEC);
  // vol is a quarter-size image that motionBlur and dof reuse as a work image, so the light has to
  // be drawn before either of them runs.
  DrawFrom(D.volAdd() ? g.VolumetricA : g.Volumetric, &vol);
}

Image* RendererClass::underWater(Image* p) {
  SceneHooks& h = GraphicsSceneHooks;
  WaterUnder u;
  // Without a hook, with a hook that answers false, or without readable depth, p comes back
  // untouched. Callers must go on with the returned image, as refraction moves the picture to
  // another one.
  if (!(h.waterUnder && h.waterUnder(u)) || !canReadDepth()) return p;
  WaterFxClass& g = WaterFx;
  g.load();
  const Bool refract = u.refract > 0.0002f;
  Image* dest = p;
  if (refract) { // refraction reads p, so it draws elsewhere
    // finalSS is made only with super-sampling, hence the is() test. When neither final image is
    // free, the choice falls to col or nrm, whichever is not p.
    if (finalSS.is() && &finalSS != p) dest = &finalSS;
    else if (final.is() && &final != p) dest = &final;
    else dest = p == &col ? &nrm : &col;
  }
  set(dest, null, true);
  DisplayState::alpha(refract ? ALPHA_OFF : ALPHA_BLEND_DEC);
  SetParam("Step", Time.time());
  SetParam("WaterPlnPos", u.plane_pos);
  SetParam("WaterPlnNrm", u.plane_nrm);
  // The refraction strength is scaled by this fraction: a refract of 0.5 with under at 0.4 sends
  // 0.2. The choice of technique and destination uses the unscaled value, so it does not flip
  // while under changes.
  const Flt under = Mid(u.under, 0.0f, 1.0f);
  SetParam("WaterUnder", under);
  SetParam("WaterUnderRfr", u.refract * under);
  // Density stops at 0.9999, so that 1 minus the density stays above zero.
  SetParam("WaterDns", Vec2(Mid(u.density, 0.0f, 0.9999f), u.density_add));
  SetParam("WaterUnderCol0", u.color[0]);
  SetParam("WaterUnderCol1", u.color[1]);
  DrawFrom(g.Under[refract], p);
  return dest;
}

// --- post-processing routing ------------------------------------------------------------------------------
Image* RendererClass::postProcess(Image* p, Bool allow_combine) {
  // 1-2. Which effects run.
  DisplayState::alpha(ALPHA_OFF);
  // Glow travels in the image's alpha channel, so a format without alpha can't carry it. This must
  // come before the flags below, and bloom reads the same member later.
  if (!ImageTI[p->hwType()].a || !allowGlow) hasGlow = false;
  // All flags are settled before the first draw, because each effect picks its destination by
  // which later ones still run. With tone mapping and bloom alone and no target, tone mapping
  // stays in the work image and bloom writes the back buffer.
  const Bool tone = hdrRuns(), bloom_runs = bloomNeeded() || hasGlow, blur = motionBlurRuns(), focus = dofRuns(),
             comb = combine && canReadDepth() && allow_combine, dither = ditherRuns();
  // 3. The back buffer and multisampled surfaces are not read as textures.
  Image* cur = p;
  // With no effect to run the copy is skipped, and if p already is the output, step 5 has nothing
  // to do either.
  if ((cur == &backBuffer || cur->isRT()) && (tone || bloom_runs || blur || focus || comb)) {
    cur->copyHw(final, false);
    cur = &final;
  }
  // 4. Each effect from the current image into its destination, in order.
  // Where the destination is the current image itself the draw reads the
  // image it renders to; the device stand-in reports such draws.
  if (tone) {
    Image* dest = (!bloom_runs && !blur && !focus && !comb && !target) ? &backBuffer : cur;
    hdrUpdate(cur, dest);
    cur = dest;
  }
  if (bloom_runs) {
    Image* dest = (!blur && !focus && !comb && !target) ? &backBuffer : cur;
    // Dithering is left to depth of field when that follows.
    bloom(cur, dest, dither && !focus);
    cur = dest;
  }
  if (blur) {
    // Motion blur gets an image other than cur. If it is the last effect that is the back buffer;
    // otherwise finalSS, final and col are tried in that order. With cur in final and no
    // super-sampling, for example, the result lands in col.
    Image* dest;
    if (!focus && !comb && !target) dest = &backBuffer;
    else if (finalSS.is() && &finalSS != cur) dest = &finalSS;
    else if (&final != cur) dest = &final;
    else dest = &col;
    motionBlur(cur, dest, dither && !focus);
    cur = dest;
  }
  if (focus) {
    Image* dest = (!comb && !target) ? &backBuffer : cur;
    dof(cur, dest, dither);
    cur = dest;
  }
  if (comb) {
    // Combine is the last effect, so only the target matters here.
    Image* dest = target ? cur : &backBuffer;
    combineFinal(cur, dest);
    cur = dest;
  }
  // 5. Onto the output.
  Image* out = target ? target : &backBuffer;
  // When the last effect wrote the back buffer, cur already is the output. A caller's target is
  // not drawn to by the effects; it receives just the view rectangle by copy.
  if (cur != out) {
    if (target) {
      const RectI view = D.viewRectI();
      cur->copyHw(*target, false, &view, &view);
    } else {
      set(&backBuffer, &dsMain, true);
      if (dither && ImageTI[cur->hwType()].highPrecision) DrawFrom(MainShader.Dither, cur);
      else MainShader.draw(cur);
    }
  }
  return out;
}

// --- the effects ----------------------------------------------------------------------------------------
namespace {
// "D" when dithering is asked, the scene image is high-precision and the output is not.
Bool DitherLetter(Bool dither, const Image* src, const Image* dest) {
  return dither && ImageTI[src->hwType()].highPrecision && !ImageTI[dest->hwType()].highPrecision;
}
} // namespace

void RendererClass::hdrUpdate(Image* src, Image* dest) {
  HdrFxClass& g = HdrFx;
  g.load();
  const Bool partial = Partial();
  // Level 0 reads the scene and each further level reads the one before it. rtCreate makes the
  // last level 1 x 1, so it ends as a single value for the whole image.
  for (Int i = 0; i < lumChain.elms(); i++) {
    set(&lumChain[i], null, false);
    VI.wrap();
    DrawFrom(i ? g.HdrDS1 : g.HdrDS0[partial][D.hdrWeighted()], i ? &lumChain[i - 1] : src);
  }
  // Raising to the elapsed time makes adaptation independent of the frame rate. At speed 4 the
  // base is 0.25: one step of 1 s gives 0.25, and two steps of 0.5 s give 0.5 * 0.5, the same.
  const Flt a = Mid(1 / D.hdrSpeed(), 0.000035f, 0.999965f);
  SetParam("Step", std::pow(a, Time.d()));
  SetImage("Lum", &lumAdapt(lumIndex));
  // The two 1 x 1 images swap roles, since one can't be read while it is drawn to. The old value
  // is bound before the flip, the new one is drawn into the other image, and lumIndex is left on
  // the newest for the next frame.
  lumIndex ^= 1;
  set(&lumAdapt(lumIndex), null, false);
  DrawFrom(g.HdrUpdate, lumChain.elms() ? &lumChain[lumChain.elms() - 1] : null);
  SetImage("Lum", &lumAdapt(lumIndex));
  set(dest, null, true);
  DrawFrom(g.Hdr, src);
}

void RendererClass::bloom(Image* src, Image* dest, Bool dither) {
  // proper is false when only the original or contrast setting is off neutral. The first image is
  // still filled then, because the final draw reads it, but the spreading and blurring passes are
  // skipped.
  const Bool half = D.bloomHalf(), proper = hasGlow || D.bloomScale() != 0, partial = Partial();
  Image *first = half ? &half0 : &quarter0, *second = half ? &half1 : &quarter1;
  set(first, null, false);
  // The name is put together from the case: glow at quarter size on a partial view gives
  // "BloomGDSC", and no glow at half size on a full view gives "BloomDSH". Each combination
  // reached here needs a technique of that name.
  Str8 name = "Bloom";
  if (hasGlow) name += "G";
  name += "DS";
  if (proper && partial) name += "C";
  if (half || !proper) name += "H";
  DrawFrom(MainTech(name), src);
  if (proper) {
    if (D.bloomOverbright()) {
      set(second, null, false);
      DrawFrom(MainShader.MaxX, first);
      set(first, null, false);
      DrawFrom(MainShader.MaxY, second);
    }
    // A round goes from first to second and back, so the result is in first after however many
    // rounds, zero included.
    for (Int i = 0; i < D.bloomBlurs(); i++) {
      set(second, null, false);
      DrawFrom(MainShader.BlurX[D.bloomSamples()], first);
      set(first, null, false);
      DrawFrom(MainShader.BlurY[D.bloomSamples()], second);
    }
  }
  set(dest, null, true);
  SetImage("Col1", first);
  DrawFrom(MainTech(DitherLetter(dither, src, dest) ? "BloomD" : "Bloom"), src);
}

void RendererClass::motionBlur(Image* src, Image* dest, Bool dither) {
  MotionBlurFxClass& g = MotionBlurFx;
  g.load();
  const Bool partial = Partial();
  if (!objectVelocityUsed()) SetParam("MatrixVel", Vec4(0, 0, 0, 0)); // no object moves of its own
  // Shader model 2 gets no leak handling. Elsewhere a non-zero value selects the other overlap
  // variants, and 2 or 3 also add the removal pass below.
  const Int leaks = D.shaderModel() == SM_2 ? 0 : D.motionLeaks();
  set(&vol, null, false);
  // The data goes from col1 to vol, to quarter1, to quarter0, and overwrites what these work
  // images held.
  DrawFrom(g.MBlurConvert[objectVelocityUsed()][partial], &col1);
  set(&quarter1, null, false);
  DrawFrom(g.Overlap[0][leaks != 0], &vol);
  set(&quarter0, null, false);
  DrawFrom(g.Overlap[1][leaks != 0], &quarter1);
  // The extra pass moves the result from quarter0 to quarter1, so "Col1" has to follow the image
  // written last.
  if (leaks == 2 || leaks == 3) {
    set(&quarter1, null, false);
    DrawFrom(g.LeakRemove[leaks == 3][partial], &quarter0);
    SetImage("Col1", &quarter1);
  } else {
    SetImage("Col1", &quarter0);
  }
  set(dest, null, true);
  DrawFrom(g.MBlur[D.motionSmooth() != 0][partial][DitherLetter(dither, src, dest)], src);
}

void RendererClass::dof(Image* src, Image* dest, Bool dither) {
  DepthOfFieldFxClass& g = DepthOfFieldFx;
  g.load();
  const Bool half = D.dofHalf(), partial = Partial();
  Image *first = half ? &half0 : &quarter0, *second = half ? &half1 : &quarter1;
  // The high mode keeps its reduced image in vol and blurs a copy. vol stays bound as "Col1" for
  // all the blur passes, so nothing in the loop may draw to it.
  if (D.dofMode() == DOF_HIGH && D.shaderModel() != SM_2) {
    set(&vol, null, false);
    DrawFrom(g.DofDS[partial][1], src);
    set(first, null, false);
    DrawFrom(g.DofCopy, &vol);
    SetImage("Col1", &vol);
    for (Int i = 0; i < D.dofBlurs(); i++) {
      set(second, null, false);
      DrawFrom(g.DofBXH, first);
      set(first, null, false);
      DrawFrom(g.DofBYH, second);
    }
  } else {
    set(first, null, false);
    DrawFrom(g.DofDS[partial][0], src);
    for (Int i = 0; i < D.dofBlurs(); i++) {
      set(second, null, false);
      DrawFrom(g.DofBX, first);
      set(first, null, false);
      DrawFrom(g.DofBY, second);
    }
  }
  set(dest, null, true);
  // Replaces vol, which the high mode left in this slot, with the blurred image.
  SetImage("Col1", first);
  DrawFrom(DitherLetter(dither, src, dest) ? g.DofD : g.Dof, src);
}

void RendererClass::combineFinal(Image* src, Image* dest) {
  const Bool ss = col.superSample() != 0;
  if (ss) {
    set(&shdScreen, null, true);
    DisplayState::alpha(ALPHA_OFF);
    // shdScreen serves as a scratch image here and loses its former content.
    DrawFrom(MainShader.CombineSSAlpha, &pos);
    SetImage("Col1", &shdScreen);
  }
  set(dest, null, true);
  // Blending keeps part of what dest already shows, so dest must hold its background before this
  // call.
  DisplayState::alpha(ALPHA_BLEND);
  // Multi-sampling is asked first and wins when super-sampling is on as well.
  DrawFrom(D.multiSample() > 1 ? MainShader.CombineMS : ss ? MainShader.CombineSS : MainShader.Combine, src);
}

// --- debug drawing after the frame ------------------------------------------------------------------------
void RendererClass::rebuildDepth() {
  ShaderTech* tech = MainTech(MainViewport.perspective() ? "RebuildDepthP" : "RebuildDepth");
  // Leaves before any state is touched, so a missing technique changes nothing.
  if (!tech) return;
  const ALPHA_MODE alpha = DisplayState::alpha(ALPHA_OFF_DEPTH);
  for (Byte i = 0; i < 4; i++) DisplayState::colWrite(0, i);
  // Each pixel must replace the stored depth whatever it is, so the comparison always passes while
  // colour writes are off.
  DisplayState::depthFunc(Platform::D3D9::D3DCMP_ALWAYS);
  DisplayState::zLock(true);
  DrawFrom(tech, &pos);
  DisplayState::zUnlock();
  // Only the alpha mode is put back to its earlier value. Colour writes return to 15, which is all
  // four channels (1 + 2 + 4 + 8), and the depth test to less-or-equal, whatever they were before.
  for (Byte i = 0; i < 4; i++) DisplayState::colWrite(15, i);
  DisplayState::depthFunc(Platform::D3D9::D3DCMP_LESSEQUAL);
  DisplayState::alpha(alpha);
}

Bool RendererClass::rebuildDepthNeededForDebugDrawing() const { return D.multiSample() > 1 || D.superSample() != 0; }
} // namespace MV
