// Camera fitting, the preview light and the rendered element icons.
#include "edit/browser/preview_render.h"

#include "base/path.h"
#include "base/text_compare.h"
#include "game/obj_params.h"
#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/image.h"
#include "graphics/light.h"
#include "graphics/main_shader.h"
#include "graphics/renderer.h"
#include "math/box.h"
#include "math/matrix.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/mesh.h"
#include "mesh/meshes.h"

namespace MV::Edit {
// --- the camera and the light ---------------------------------------------------------
Flt FitDistance(const Box& box, Flt tan_x, Flt tan_y) {
  // A tangent of zero adds nothing instead of dividing by zero. For a box 4 wide, 2 high and 2
  // deep with tangents 1 and 0.25, the width needs 2 and the height 4, so the distance is 4 + 1 =
  // 5.
  const Vec s = box.size();
  const Flt w = tan_x > 0 ? s.x / (2 * tan_x) : 0, h = tan_y > 0 ? s.y / (2 * tan_y) : 0;
  return Max(w, h) + s.z / 2;
}

void FitCamera(const Box& box, const Matrix& matrix, Flt yaw, Flt pitch, Flt zoom) {
  const Flt dist = FitDistance(box, MainViewport.fov_tan.x, MainViewport.fov_tan.y);
  Box moved = box;
  moved *= matrix;
  // Starts from a copy of the active camera, and set() then makes the changed copy the active one.
  Camera cam = Cam;
  cam.setSpherical(moved.center(), yaw + PI, pitch, 0, dist * zoom).set();
}

Bool CanRenderFrame() { return MainShader.shader() != null; }

void AddPreviewLight() {
  // Reads the camera axes in force now, so the camera must be placed before this is called. The
  // sum is normalised to a unit direction.
  const Vec dir = !(CamMatrix.z + CamMatrix.x - CamMatrix.y);
  // Ambient and direct light add up to one per channel: an ambient of 0.3 leaves 0.7 here.
  LightDir(dir, Vec(1, 1, 1) - D.ambientColor(), 0, 1, 0.5f).add(false, null);
}

// --- icons ------------------------------------------------------------------------------
void IconAngles(const Box& box, Flt& yaw, Flt& pitch) {
  const Vec s = box.size();
  // The longer side faces the camera: depth 3 and width 1 give the quarter turn, equal sides give
  // none.
  yaw = s.z > s.x ? PI / 2 : 0;
  // A 4 x 1 x 4 slab is seen from above since 4 > 2; at height 2 the test is 4 > 4, so the view
  // stays level.
  pitch = Min(s.x, s.z) > 2 * s.y ? -PI / 4 : 0;
}

// The render callback takes no arguments, so RenderIcon passes the mesh through this pointer, set
// just for the length of one render.
static Mesh* IconMesh = null;
static void        IconRender() {
  if (Renderer() != RM_PREPARE || !IconMesh) return;
  IconMesh->draw(MatrixIdentity, Vec(0, 0, 0), Vec(0, 0, 0));
  AddPreviewLight();
}

void RenderIcon(Mesh& mesh, const MaterialPtr& material, Image& icon) {
  // 1.
  if (!icon.createTry(IconSize, IconSize, 1, IMAGE_B8G8R8A8, IMAGE_RT_TEXTURE, 1)) return;
  // 2.
  MaterialLock = material ? const_cast<Material*>(material()) : null;
  // 3.
  const Int s = Min(2 * IconSize, Min(Renderer.resW, Renderer.resH));
  // 4.
  const Camera   cam = Cam;
  // Shared display and scene state is saved before any of it is changed, because the ordinary
  // views use the same objects.
  const Byte     blurs = D.bloomBlurs(), layers = Clouds.layered.layers();
  const ImagePtr sun = Sun.image;
  const Vec      ambient = D.ambientColor();
  const RectI    view_rect = D.viewRectI();
  const Flt      from = D.viewFrom(), range = D.viewRange();
  const Bool     square = D.viewForceSquarePixel();
  Clouds.layered.set(0, ImagePtr());
  Sun.image.clear();
  D.ambientPower(0.3f);
  const RectI r(0, 0, s, s);
  // The square view must be set before FitCamera, which reads the tangents of the current
  // viewport.
  D.viewForceSquarePixel(true).viewRect(&r).viewFrom(0.01f).viewRange(100).bloomBlurs(1);
  // 5.
  const Box& box = mesh.box;
  Flt yaw, pitch;
  IconAngles(box, yaw, pitch);
  FitCamera(box, MatrixIdentity, yaw, pitch, 1);
  // 6.
  Image* const target = Renderer.target;
  Renderer.target = &icon;
  IconMesh = &mesh;
  // Without the main shader the drawing is skipped but the restoring below still runs.
  if (CanRenderFrame()) Renderer(IconRender);
  IconMesh = null;
  Renderer.target = target;
  // 7.
  D.bloomBlurs(blurs).viewRange(range).viewFrom(from).viewRect(&view_rect).viewForceSquarePixel(square);
  D.ambientColor(ambient);
  Sun.image = sun;
  Clouds.layered.set(layers, ImagePtr());
  // The saved camera is activated again after the view rectangle and ranges are back.
  cam.set();
  MaterialLock = null;
}

Bool RenderElementIcon(const Str& path, Image& icon) {
  MeshPtr     mesh;
  MaterialPtr material;
  if (Equal(GetExt(path)(), u"obj")) {
    Game::ObjParams::ObjParamsPtr obj;
    // Both come from the template; for a plain mesh file material stays null and nothing is forced
    // on its parts.
    if (obj.get(path())) mesh = obj->mesh(), material = obj->material();
  } else {
    mesh.get(path());
  }
  // The editor's caches give an empty element for a file that does not load.
  if (!mesh || !mesh->is()) return false;
  RenderIcon(*mesh, material, icon);
  // Empty when the render target could not be created, which callers see as a failure.
  return icon.is();
}
} // namespace MV::Edit
