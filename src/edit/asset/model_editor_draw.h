// The model editor's view drawing: one of the four views set up from the
// "ME View" toggles, the model rendered, then the current mode's editing
// aids on top (vertexes, faces, boxes, normals, bones and points, physical
// parts, the particle shape). Only renderer and display settings change,
// and they are back to their values after the view.
#pragma once
#include "math/color.h"

namespace MV {
struct MeshPart;
struct Viewport;
struct VecB4;
} // namespace MV

namespace MV::Edit {
// True without normals or for an index out of range; else whether the
// vertex's normal faces the camera (orthographic: against the view axis;
// perspective: towards the camera position).
Bool IsVertexFrontFacing(const MeshPart& part, Int vtx);
// The Skeleton mode's skinning paint mode: its toggle on while the
// animated skeleton has bones.
Bool IsVertexPaintMode();
// A triangle, or a quad for an index with the top bit set, filled; -1 nothing.
void DrawFace(Int face, const MeshPart& part, const Color& color);
// A vertex's colour for bone b: both bone slots' shares of b summed, then
// made a red-to-blue scale; GREEN when b has no share.
Color SkinWeightColor(const VecB4& bones, Flt blend, Int b);

// The display ragdoll ("ME View/skeleton ragdoll") made anew from the
// animated skeleton; the views draw it only while the skeleton still has
// the bones it was made from (else they make it again).
void MakeDisplayRagdoll();

// The views' technique choice (textures per "ME View/Textures", skinning
// only in the Animation mode) applied to the mesh, the background mesh and
// the simplification preview; the display's choosers are put back after.
void SetModelEditorViewShaders();
void DrawModelEditorView(Viewport& view); // MEHooks.drawView
// The editing aids of steps after the render (ground on), under the active
// camera; the rectangle selection only in `view`, when it is under the mouse.
void DrawModelEditorAids(const Viewport* view = null);
// One pass of the views' render callback (the pass is the renderer's mode).
void RenderModelEditorScene();
void InstallModelEditorDraw();
} // namespace MV::Edit
