// The shell loop runs in single precision on purpose: which shells a given
// density draws follows from float rounding of the running sum.
#include "mesh/fur_draw.h"

#include "graphics/camera.h"
#include "graphics/display.h"
#include "graphics/fur.h"
#include "graphics/main_shader.h"
#include "math/matrix.h"
#include "mesh/mesh_render.h"

namespace MV {
Flt FurDensity(const Matrix& matrix) {
  if (D.viewFovMode() >= FOV_ORTHO_Y) return 1;
  const Flt d = Dot(matrix.pos - CamMatrixMain.pos, CamMatrixMain.z) * D.viewFovY() / matrix.x.length();
  return d > 0 ? Min(5 / d, 1.0f) : 1.0f;
}

void DrawFur(const MeshRender& render, ShaderTech& tech, const Matrix& matrix) {
  if (!FurImagesLoaded) FurLoadAll();
  const Flt a = FurDensity(matrix);
  const Flt step = 47.0f / (a * 46.0f + 1.0f);
  render.set();
  for (Flt s = 1;; s += step) {
    const Int i = Int(s + 0.5f);
    if (i > FUR_IMAGES - 1) break;
    if (MainShader.Fur) MainShader.Fur->set(FurImages[i]);
    if (MainShader.Step) MainShader.Step->set(s * 0.021276595f);
    tech.commit();
    tech.setTextures();
    render.draw();
  }
}
} // namespace MV
