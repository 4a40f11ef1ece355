// The world views' shader choice: the cursor techniques drawn on the
// terrain (a brush shape or the placement grid), the heightmaps' techniques
// chosen again after a view tick changed, and the cursor's shader
// constants set each frame.
#include "base/cpu.h"
#include "edit/shell/main_menu.h"
#include "edit/world/obj_class.h"
#include "edit/world/world_editor.h"
#include "graphics/shader.h"
#include "graphics/shader_image.h"
#include "graphics/shader_param.h"
#include "math/scalar.h"

namespace MV::Edit {
namespace {
// Far below a visible line: the cursor shader draws nothing.
constexpr Flt NO_CURSOR = 0.0000005f;
constexpr Flt PI2 = 6.2831853071795864f;

template <typename T> void Set(CChar8* name, const T& v) {
  if (ShaderParam* p = FindShaderParam(name)) p->set(v);
}

void SetHmShader(_Cell& cell, Ptr) {
  Area* a = static_cast<Area*>(cell.data);
  if (a && a->loaded && a->heightmap()) a->heightmap()->mesh.setShader();
}
} // namespace

void WorldEditor::chooseShader() {
  viewTextures = MainMenu(Str(u"WE View/Textures"));
  viewNoMaterial = MainMenu(Str(u"WE View/Heightmaps with no Material"));
  viewMaterialCount = MainMenu(Str(u"WE View/Heightmaps number of Materials"));

  cursorTech = cursorTechT = null;
  cursorTechGrid = false;
  Shader* shader = null;
  const Bool brush = brushCursor.shown && (_mode != 0 || hmToolActive());
  const Bool gridCursor = !brush && (_mode == 1 || _mode == 4);
  if (brush || gridCursor) shader = Shaders.get(u"World Editor");
  if (brush) {
    const Bool square = brushCursor.shape == 1;
    cursorTech = FindTech(shader, square ? "Square" : "Circle");
    cursorTechT = FindTech(shader, square ? "SquareT" : "CircleT");
  } else if (gridCursor) {
    cursorTech = FindTech(shader, "Grid");
    cursorTechT = FindTech(shader, "GridT");
    cursorTechGrid = true;
  }

  // The loaded heightmaps choose again with the world views' chooser; the
  // chooser is global, so the lock keeps builds on other threads out.
  {
    CritSectLock     lock(shaderLock);
    const ShaderFunc previous = viewShaderFunc ? setRenderCallbacks(viewShaderFunc) : D.shaderFunc();
    grid.mtFunc(areaActive, SetHmShader, null, Int(Cpu.cores()));
    setRenderFunc(previous);
  }
  // 4.
  for (Int i = 0; i < objs.elms(); i++)
    if (objs[i].cls) objs[i].cls->setShader();
}

void WorldEditor::updateCursorShader() {
  if (!cursorTech) return;
  CritSectLock lock(shaderLock); // the constants are the views' shader state
  if (cursorTechGrid) {
    Flt range = cursorAlignSize > 0 ? cursorAlignSize : 1;
    Vec col(0.3f, 0.6f, 0.9f);
    if (_mode == 4) {
      col.set(0.045f, 0.09f, 0.135f);
      range = pathBrushPaints && pathBrushPaints() ? 1 : settings.path.cellSize();
    } else {
      col *= MainMenu(Str(u"Object/Grid Aligning")) ? 0.45f : 0.15f;
    }
    Set("XZRange", range);
    Set("XZSoft", 0.1f);
    Set("XZCol", col);
  } else if (cursor.isValid) {
    if (ShaderImage* i = FindShaderImage("XZImage")) i->set(brushCursor.image);
    if (ShaderImage* i = FindShaderImage("XZPattern")) i->set(brushCursor.pattern);
    Set("XZImageUse", brushCursor.image && brushCursor.useImage);
    Set("XZPatternScale", brushCursor.patternScale);
    Set("XZRange", brushCursor.size);
    Set("XZSoft", brushCursor.soft);
    Set("XZAngle", brushCursor.angle * PI2);
    Set("XZPos", Vec2(cursor.position.x, cursor.position.z));
    Set("XZCol", Vec(0.1485f, 0.297f, 0.45f));
  } else {
    Set("XZRange", NO_CURSOR);
    Set("XZSoft", NO_CURSOR);
  }
}
} // namespace MV::Edit
