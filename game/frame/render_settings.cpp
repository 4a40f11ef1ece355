/*
 * Supplies the callbacks that choose shaders, handle a lost device and split the shadow maps, and
 * renders the mirror view into a texture. InstallRenderCallbacks hooks up the first three;
 * RenderMirrorView is called directly and creates its texture again after GameplayDeviceLost has
 * deleted it.
 */
#include "frame/render_settings.h"

#include "cutscenes/camera_control.h"
#include "frame/gameplay_state.h"
#include "game/world_manager.h"
#include "graphics/shader.h"
#include "mesh/default_shader.h"
#include "mesh/material.h"

using namespace MV;

namespace {
ShaderTech* UserTech(CChar* name) {
  Shader* s = Shaders.get(name);
  return s ? s->firstTech() : nullptr;
}
} // namespace

ShaderTech* SetCustomTechniques(RENDER_MODE mode, Material* materials[4], UInt flags, Int lod, Bool tesselation) {
  // Without a first material the type counts as 0 and the default shader is used.
  const Material* m = materials ? materials[0] : nullptr;
  switch (m ? m->user_type : 0) {
    case 1:
      // Raised before the mode is tested, so any pass that meets this material tells RenderGame to
      // supply the rain images.
      GetGameplayFrame().rainBump = true;
      return mode == RM_BLEND ? UserTech(u"User/Refraction_ice") : nullptr;
    case 3: return mode == RM_BLEND ? UserTech(u"User/Instance") : nullptr;
    case 4:
      GetGameplayFrame().rainBump = true;
      return mode == RM_BLEND ? UserTech(u"User/Rain") : nullptr;
    case 5: return mode == RM_BLEND ? UserTech(u"User/BloodFlow") : nullptr;
    case 6:
      if (mode == RM_SOLID) return UserTech(u"User/Tv");
      break;
    default: break;
  }
  return GetDefaultShader(mode, materials, flags, lod, tesselation);
}

Bool GameplayDeviceLost() {
  GetCameraControl().cubeMap.del();
  return true;
}

Flt GameplayShadowSplit(Int i, Int n) {
  static const Flt splits[4][4] = {{20}, {12, 40}, {15, 23, 80}, {8, 15, 25, 70}};
  // n splits use row n - 2, capped at the last. With n = 3 and i = 2 the distance is 40, which at
  // a view range of 45 gives 0.89. Cases outside the table are spaced evenly: n = 6, i = 5 gives
  // 5/6.
  const Int row = n >= 5 ? 3 : n - 2;
  if (row >= 0 && i >= 1 && i < n && i <= 4) return splits[row][i - 1] / D.viewRange();
  return n ? Flt(i) / n : 0;
}

void InstallRenderCallbacks() {
  D.setShaderFunc(&SetCustomTechniques);
  D.lostFunc = &GameplayDeviceLost;
  D.shadowMapSplit = &GameplayShadowSplit;
}

namespace {
void DrawMirrorObjects() {
  if (Renderer() == RM_PREPARE) Game::World.draw();
}
} // namespace

void RenderMirrorView() {
  CameraControl& cc = GetCameraControl();
  cc.cubeCam.set();
  // Saved because the mirror's own angles replace it below.
  const Flt fov = D.viewFov();
  D.viewFrom(cc.cubeNear + 0.25f);
  D.viewFov(cc.cubeFovX, FOV_MODE(1)).viewFov(cc.cubeFovY, FOV_MODE(0));
  constexpr Int face = CameraControl::CUBE_SIZE;
  if (!cc.cubeMap.is()) cc.cubeMap.create(face, face, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, 1);
  D.viewRange(20);
  // The largest square that fits both the screen and the texture.
  const Int s = Min(Min(D.x(), D.y()), face);
  const RectI view(0, 0, s, s);
  D.viewRect(&view);
  Renderer.target = &cc.cubeMap;
  Renderer(&DrawMirrorObjects);
  Renderer.target = nullptr;
  // The rectangle is a local, so the display's pointer is reset before it goes out of scope.
  D.viewRect(nullptr);
  // Range and near plane return to fixed values, not to those found on entry; only the field of
  // view was saved.
  D.viewRange(45).viewFrom(0.01f).viewFov(fov, FOV_MODE(0));
  cc.viewCam.set();
}
