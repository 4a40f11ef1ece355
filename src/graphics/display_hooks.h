// What the display's creation, reset, mode changes, settings and deletion
// ask of the parts of the engine that own the device's other resources:
// the renderer's render targets and resources, the Main shader, the
// immediate-mode buffers, fonts, materials and meshes, cloth, soft bodies,
// the world's objects, the GUI, the mouse, physics and the editor. Each area
// registers its entries when it is linked in; an entry left null does
// nothing (a creating entry then succeeds), so the display runs on its own.
#pragma once
#include "base/types.h"

namespace MV {
struct DisplayHooks {
  // The renderer (render targets, its own resources, the view's constants).
  Bool (*rtCreate)() = null;       // every render target for the current mode; false when one fails
  void (*rtDel)() = null;          // releases them before a reset (at deletion rendererDel does)
  void (*rendererCreate)() = null; // the renderer's resources, after the Main shader
  void (*rendererDel)() = null;
  // The base fur texture, after the renderer (the program sets FurLoadBase:
  // it needs the data files).
  void (*furLoadBase)() = null;

  // The Main shader.
  void (*mainShaderLoad)() = null;
  void (*mainShaderDel)() = null;

  // The immediate-mode batcher's device buffers.
  void (*viCreate)() = null;
  void (*viLost)() = null;  // the dynamic buffers go before a reset
  void (*viReset)() = null; // and come back after it
  // Soft bodies' dynamic skin buffers likewise.
  void (*softBodiesLost)() = null;
  void (*softBodiesReset)() = null;
  void (*viDel)() = null;

  // Fonts, with the default font's file.
  void (*fontsInit)(CChar* default_font) = null;
  void (*fontsShut)() = null;

  // Materials and meshes.
  void (*initMaterial)() = null;      // the default material, once the device exists
  void (*materialClear)() = null;     // forget the materials last set into the shaders
  void (*delMaterialsCache)() = null; // device data of the material cache
  void (*delMeshesCache)() = null;    // device data of the mesh cache
  // Technique choice again for everything loaded: the mesh cache, cloth
  // meshes and soft-body meshes (each walked under its cache's lock, last
  // element first), and the world's objects.
  void (*meshesSetShader)() = null;
  void (*clothSetShader)() = null;
  void (*softBodiesSetShader)() = null;
  void (*worldSetShader)() = null;

  // The GUI.
  void (*guiCreate)() = null; // the skin's device resources
  void (*guiDel)() = null;    // the GUI's display resources
  void (*guiScreenChanged)(Flt old_w, Flt old_h) = null;

  // The mouse.
  void (*mouseCursorReset)() = null; // rebuild the hardware cursor with the same image
  void (*mouseClipUpdate)() = null;  // the clip rectangle after a mode change

  // Physics: the step follows the refresh rate while its precision is automatic.
  void (*physicsPrecisionRefresh)() = null;

  // The editor: while its mini-map state is active, grass does not bend.
  Bool (*grassStill)() = null;
};
extern DisplayHooks GraphicsDisplayHooks;
} // namespace MV
