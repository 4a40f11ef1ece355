// Water: the ocean (WaterClass, the global Water: one infinite plane drawn
// around the camera, with vertex waves from a bump image) and the water
// areas (WaterArea: lakes and rivers with a surface mesh, kept in a world's
// area files and drawn from the scene's render function in RM_WATER). Both
// draw with the "Water" effect group's techniques and share WaterParams.
// Bodies: water_class.cpp (settings, resources, the frame's preparation),
// water_draw.cpp (drawing state, techniques, the ocean's draw),
// water_area.cpp, water_area_file.cpp; the renderer reaches the ocean
// through its scene hooks (water_hooks.cpp).
#pragma once
#include "graphics/renderer.h"
#include "graphics/water_params.h"
#include "math/box.h"
#include "math/plane.h"
#include "math/quad.h"
#include "math/vec2.h"
#include "mesh/mesh_base.h"
#include "mesh/mesh_render.h"

namespace MV {
struct ShaderTech;

struct WaterClass : WaterParams {
  // The ocean is drawn (named apart from the draw operation it enables).
  Bool  draw_ocean = false;
  Bool  reflection_allow = true;    // water may request a mirrored reflection image
  Bool  reflection_shadows = false; // the reflection image is rendered with shadows
  Byte  reflection_resolution = 2;  // 0..4: the reflection is the viewport / 2^this (rounded up)
  Plane plane{Vec(0, 0, 0), Vec(0, 1, 0)}; // the ocean's plane; its y is the "Level"
  Bool  visible = false;  // the ocean is in view this frame
  Bool  drawing = false;  // between begin and end
  Bool  deferred = false; // this frame's water is drawn for the deferred renderer
  Bool  max1light = true;
  // What water areas do when the scene draws in RM_WATER: 0 draw, 1 request
  // reflections, 2 report the water under the camera.
  Byte  mode = 0;
  Byte  light_splits = 0; // technique row: the directional light's shadow-map splits
  Bool  soft = false;     // technique column: the renderer can read depth
  Flt   under_factor = 0; // how far the camera is under the water found in mode 2
  Vec2  offset{0, 0};     // texture scroll, "WaterOfs"
  Vec2  y_mul_add{0, 0};  // "WaterYMulAdd": the ocean's screen band
  Quad  quad;             // the ocean's visible square this frame
  Plane under_plane{Vec(0, 0, 0), Vec(0, 1, 0)}; // the water plane under the camera
  MeshRender mesh;        // the wave grid
  Image bump_image;       // the single-channel bump image made for the ocean
  const WaterParams* under_params = null; // the water under the camera (null: none)
  // The reflections' renderer type is kept by the renderer itself
  // (RendererClass::waterReflectionType, RT_SIMPLE by default).

  WaterClass();
  ~WaterClass();
  WaterClass(const WaterClass&) = delete;
  WaterClass& operator=(const WaterClass&) = delete;

  // A change while the device exists resets it; when that fails the setting
  // becomes true and the device is reset again, and a second failure ends
  // the program with the display's mode error.
  WaterClass& max1Light(Bool on);
  Bool        max1Light() const { return max1light; }
  // Above 2 becomes 2; deferred is refused without 4 simultaneous targets or
  // without the renderer's deferred targets.
  WaterClass& reflectionRenderer(RENDER_TYPE type);
  RENDER_TYPE reflectionRenderer() const { return Renderer.waterReflectionType; }
  WaterClass& update(const Vec2& vel); // offset += vel x frame time

  void create(); // the ocean's images and wave grid, with the renderer's resources
  void del();
  void prepare(); // once per frame, before the renderer's passes
  void draw();    // the renderer's water pass: the ocean, then the areas
  void begin();   // the water drawing state (once until end)
  void end();

  // This frame's techniques (null: nothing to draw).
  ShaderTech* oceanTech() const;
  ShaderTech* areaTech(Bool lake) const;
  // The plane offered as the water under the camera with its parameters.
  void offerUnder(const Plane& plane, const WaterParams& params);
  Bool cameraUnder() const { return under_params && under_factor >= 1; } // fully under water

 private:
  Image* _rt[4] = {null, null, null, null}; // targets bound before begin
  Image* _ds = null;
  Bool   _targetCleared = false; // the water colour target was cleared this frame
  void   band();                 // step 5 of prepare: the ocean's screen band
};
extern WaterClass Water;

struct WaterArea {
  Flt        depth = 0;   // how far below the surface a point still counts as under it
  Bool       lake = false; // lake or river: the technique family
  Box        box{Vec(0, 0, 0), Vec(0, 0, 0)};
  MeshBase   mesh;        // positions, texture coordinates 0, triangles and quads
  MeshRender mesh_render;
  WaterParams* params = &Water;

  WaterArea();
  // Takes the mesh's positions, texture coordinates 0, triangles and quads;
  // null parameters mean the ocean's.
  WaterArea& create(const MeshBase& mesh, Bool lake, Flt depth, WaterParams* params);
  // Under the surface by at least 0 and less than `depth`; the depth below
  // the surface goes to *depth when given.
  Bool under(const Vec& pos, Flt* depth = null) const;
  void draw() const; // the area's work in RM_WATER, by Water.mode

  // Version 0: lake, depth, box, "MSHB" and "MSHR" bodies, the parameters'
  // cache name (empty for the ocean's). Load fails for another version, an
  // unreadable body or a parameters name the cache cannot load (logged).
  Bool save(File& f) const;
  Bool load(File& f);
};
} // namespace MV
