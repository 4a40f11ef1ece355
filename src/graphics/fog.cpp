// The camera's place relative to a volume chooses how it is drawn: "...0"
// over the screen when the near plane may touch the volume, "...1" when the
// camera is well inside, else the volume's mesh (the renderer's unit box or
// ball) with depth testing.
#include "graphics/fog.h"

#include "base/global_order.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/display_state.h"
#include "graphics/frustum.h"
#include "graphics/main_shader.h"
#include "graphics/obj_matrix.h"
#include "graphics/renderer.h"
#include "graphics/vtx_ind_buf.h"
#include "math/ball.h"
#include "math/obox.h"
#include "math/vec4.h"

namespace MV {
MV_GLOBAL_ORDER(GlobalOrder::FOG_AND_COLORS) FogClass Fog;

namespace {
// The near plane's corner reach: view-from times the square root of 3.
Flt Margin() { return D.viewFrom() * 1.7320508075688772f; }

// The density limited to 0..0.9999 (not a number: 0).
Vec4 ColorDensity(const Vec& color, Flt density) {
  return Vec4(color.x, color.y, color.z, density > 0 ? Min(density, 0.9999f) : 0.0f);
}

void SetParam(ShaderParam* p, const Vec4& v) {
  if (p) p->set(v);
}

// The renderer's unit mesh under m, depth tested without depth writes, culled.
void DrawMesh(ShaderTech* tech, const RendererClass::VolumeMesh& mesh, const Matrix& m) {
  DisplayState::depth(true);
  DisplayState::depthWrite(false);
  DisplayState::cull(true);
  SetMatrix(m);
  VI.shader(tech);
  VI.cull(true);
  VI.setType(VI_3D_FLAT);
  Ptr     vtx = null;
  UShort* ind = null;
  const Int first = VI.addVtxInd(mesh.pos.elms(), vtx, mesh.ind.elms(), ind);
  if (first >= 0) {
    Vtx3DFlat* v = static_cast<Vtx3DFlat*>(vtx);
    for (Int i = 0; i < mesh.pos.elms(); i++) v[i].pos = mesh.pos[i];
    for (Int i = 0; i < mesh.ind.elms(); i++) ind[i] = UShort(first + mesh.ind[i]);
  }
  VI.end();
}

// Over the screen from inside or near: the camera's place goes to "LocalFogInside".
void DrawInside(ShaderTech* tech, const Vec& cam) {
  if (MainShader.LocalFogInside) MainShader.LocalFogInside->set(cam);
  tech->draw(&Renderer.pos);
}

Bool Usable(ShaderTech* const techs[3]) { return Renderer.canReadDepth() && techs[0] && techs[1] && techs[2]; }

void BoxVolume(ShaderTech* const techs[3], const OBox& box, Flt density, const Vec& color) {
  if (!Usable(techs) || !Frustum(box)) return;
  DisplayState::alpha(ALPHA_BLEND_DEC);
  SetParam(MainShader.LocalFogColor_Density, ColorDensity(color, density));
  const Vec centre = box.center(), rel = CamMatrix.pos - centre;
  const Vec cam(Dot(rel, box.matrix.x), Dot(rel, box.matrix.y), Dot(rel, box.matrix.z));
  const Vec h = (box.box.max - box.box.min) * 0.5f;
  const Flt m = Margin();
  const Bool near = Abs(cam.x) <= h.x + m && Abs(cam.y) <= h.y + m && Abs(cam.z) <= h.z + m;
  if (near) {
    const Bool inside = Abs(cam.x) <= h.x - m && Abs(cam.y) <= h.y - m && Abs(cam.z) <= h.z - m;
    DrawInside(techs[inside ? 2 : 1], cam);
    return;
  }
  Matrix world;
  world.x = box.matrix.x * h.x;
  world.y = box.matrix.y * h.y;
  world.z = box.matrix.z * h.z;
  world.pos = centre;
  DrawMesh(techs[0], Renderer.volBox, world);
}
} // namespace

void FogClass::drawPass(Bool after_sky) {
  if (after_sky != affect_sky) return;
  ShaderTech* tech = D.multiSample() > 1 ? MainShader.Fog1 : MainShader.Fog;
  if (!draw || !Renderer.canReadDepth() || !tech) {
    SetParam(MainShader.FogColor_Density, Vec4(0, 0, 0, 0));
    return;
  }
  // Before the sky nothing may reach the depth the sky is tested against.
  if (!affect_sky) DisplayState::zLock(false);
  DisplayState::alpha(ALPHA_BLEND_DEC);
  SetParam(MainShader.FogColor_Density, ColorDensity(color, density));
  tech->draw(static_cast<const Image*>(null));
  if (!affect_sky) DisplayState::depthReset();
}

void FogDraw(const OBox& box, Flt density, const Vec& color) { BoxVolume(MainShader.FogBox, box, density, color); }
void HeightFogDraw(const OBox& box, Flt density, const Vec& color) {
  BoxVolume(MainShader.FogHgt, box, density, color);
}

void FogDraw(const Ball& ball, Flt density, const Vec& color) {
  ShaderTech* const* techs = MainShader.FogBall;
  if (!Usable(techs) || !Frustum(ball)) return;
  DisplayState::alpha(ALPHA_BLEND_DEC);
  SetParam(MainShader.LocalFogColor_Density, ColorDensity(color, density));
  const Vec cam = CamMatrix.pos - ball.pos;
  const Flt d = cam.length(), m = Margin();
  if (d <= ball.r + m) {
    DrawInside(techs[d <= ball.r - m ? 2 : 1], cam);
    return;
  }
  DrawMesh(techs[0], Renderer.volBall, Matrix(ball.r, ball.pos));
}
} // namespace MV
