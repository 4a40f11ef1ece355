// The model editor's Mesh mode input, run each frame by the model editor's
// update in that mode (MEHooks.modeUpdate[MESH]): first the vertex and face
// under the mouse, then, without a mesh tool, picking the part, selecting
// vertexes and faces by click, rectangle and region, and moving vertexes
// with the right button; with a tool, that tool's mouse work (fur brush,
// cloth marking, the texture-mapping shape, custom texture transforms,
// manual leaf attachments, materials while the material editor is open).
//
// Everything reads the mouse and keyboard as the frame gives them, in the
// view under the mouse (its camera made the active one). A drag belongs to
// the view it began in: presses outside the four views start nothing.
#pragma once
#include "base/memc.h"

namespace MV {
struct MeshBase;
struct MeshPart;
struct Vec;
struct Vec2;
} // namespace MV

namespace MV::Edit {
constexpr Flt MeshHoverRange = 0.025f; // screen distance within which a vertex is lit
constexpr Flt MeshRectTime = 0.15f;    // seconds a press is held before it can become a rectangle
constexpr Flt MeshRectMove = 0.015f;   // screen distance the mouse must have gone by then
constexpr Flt FurDepthRange = 0.045f;  // depth around the cursor's that the fur brush paints

// The vertex of the part whose projection through the active camera is
// nearest to `at`, closer than `range`; -1 for none. Only vertexes in front
// of the camera count, and unless `back_faced` only those facing it.
Int NearestProjectedVtx(const MeshPart& part, const Vec2& at, Bool back_faced, Flt range);
// Every face connected to `face` (a triangle, or a quad with the top bit)
// included in `sel`; the face adjacencies are made first when missing.
void AddFaceRegion(MeshBase& base, Int face, Memc<Int>& sel);

// Shared by the steps: "ME View/Vertex Back-faced" ticked; the right-button
// drag under way (begun by a press over a view; true while held and in the
// frame of its release); the mouse ray under a screen point (from the display's near
// distance over its range).
Bool MeshBackFaced();
Bool MeshRightDrag();
void MeshRay(const Vec2& screen, Vec& start, Vec& move);

// The steps of the per-frame input (mesh_mode.cpp, mesh_mode_tools.cpp).
// `in_view`: the mouse is over one of the four views, whose camera is active.
void MeshHover(Bool in_view);     // ME.litVtx and ME.litFace
void MeshSelectionTool(Bool in_view); // no tool: parts, click, rectangle, region, vertex moves
void MeshTouchSelect();           // no tool, Select operation: touches pick the part
void FurBrush(Bool in_view);      // tool 2
void TexCustomDrag(Bool in_view); // tool 5
void LeafManualDrag(Bool in_view); // tool 6
void MaterialPick(Bool in_view);  // tools 7 to 9 while the material editor is shown

void UpdateMeshMode();
// Fills MEHooks.modeUpdate[MESH].
void InstallMeshMode();
} // namespace MV::Edit
