// Stencil shadows: the scene's shadow volumes count, in the low five bits
// of the stencil around the reference 16, how often a pixel lies in shadow
// within the light's rectangle; the light then draws where the count is
// back at 16. The soft form turns the mark into a blurred shadow term.
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/light.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "graphics/shadow_draw.h"
#include "graphics/world_hooks.h"
#include "platform/d3d9/d3d9_types.h"

namespace MV {
namespace D9 = Platform::D3D9;

void DrawStencilShadows(const Vec& vec) {
  RendererClass& r = Renderer;
  const Rect&    rect = CurrentLight.rect;
  // 1.
  const ALPHA_MODE alpha = DisplayState::alpha(ALPHA_OFF);
  // 2.
  const Bool soft = D.shadowSoft() && r.curType == RT_DEFERRED && D.multiSample() <= 1;
  Image*     t[4] = {null, null, null, null};
  Image*     depth = null;
  if (soft) {
    for (Int i = 0; i < 4; i++) t[i] = r.boundTarget(i);
    depth = r.depthTarget();
    r.set(&r.shdScreen, depth, true);
  } else {
    DisplayState::colWrite(0);
  }
  // 3. The count starts at 16 inside the rectangle (and the soft term at 0).
  DisplayState::depthWrite(false);
  DisplayState::depthFunc(D9::D3DCMP_ALWAYS);
  DisplayState::stencil(STENCIL_LOW5_SET);
  DisplayState::stencilRef(16);
  MainShader.clear(Vec4(0, 0, 0, 0), &rect);
  // 4.
  DisplayState::colWrite(0);
  DisplayState::depth(true);
  DisplayState::clip(rect);
  DisplayState::cull(false);
  DisplayState::depthFunc(D9::D3DCMP_LESS);
  if (MainShader.ShdStencilVec) MainShader.ShdStencilVec->set(vec);
  if (MainShader.ShdStencilRange) MainShader.ShdStencilRange->set(D.viewRange() * 16 - 0.2f);
  // 5. The volumes, with unpacked normals.
  SetVtxNrmMulAdd(false);
  const RENDER_MODE mode = r();
  r.mode(RM_SHD_STENCIL);
  CurrentViewport.setShader(true);
  if (r.renderFunc) r.renderFunc();
  SetVtxNrmMulAdd(true);
  r.mode(mode);
  CurrentViewport.setShader(true);
  // 6. The test stays on for the light that follows.
  DisplayState::colWrite(15);
  DisplayState::depthWrite(true);
  DisplayState::stencil(STENCIL_LOW5_TEST);
  DisplayState::stencilRef(16);
  DisplayState::clip(null);
  DisplayState::depthFunc(D9::D3DCMP_LESSEQUAL);
  // 7.
  if (soft) {
    MainShader.clear(Vec4(1, 1, 1, 1), &rect);
    DisplayState::stencil(STENCIL_NONE);
    BlurShadow(&rect);
    r.set(t[0], t[1], t[2], t[3], depth, true);
  }
  DisplayState::alpha(alpha);
}
} // namespace MV
