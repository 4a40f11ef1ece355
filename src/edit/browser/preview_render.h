// The 3D helpers shared by the data browser's preview and the element
// icons: pointing the active camera at a box, the one light both scenes
// are lit by, and the icon rendered from a mesh.
#pragma once
#include "base/str.h"
#include "mesh/material.h"

namespace MV {
struct Box;
struct Image;
struct Matrix;
struct Mesh;
} // namespace MV

namespace MV::Edit {
// The camera distance at which the box's front face fills the view: the
// larger of the width over twice the horizontal view tangent and the
// height over twice the vertical one, plus half the depth.
Flt FitDistance(const Box& box, Flt tan_x, Flt tan_y);
// Points the active camera, turned by yaw + pi and by pitch, at the centre
// of the box transformed by the matrix, from FitDistance (measured on the
// untransformed box, with the current view's tangents) times zoom.
void FitCamera(const Box& box, const Matrix& matrix, Flt yaw, Flt pitch, Flt zoom);
// Whether a 3D frame can be rendered: the display's main shader is loaded.
// Without it only the flat kinds are drawn.
Bool CanRenderFrame();
// Adds the directional light of the preview and of the icons: along the
// camera's forward plus right minus up axes, in white less the ambient.
void AddPreviewLight();

// The icon's camera angles for a mesh box: a quarter turn when it is
// deeper than wide, from 45 degrees above when both its width and depth
// exceed twice its height.
void IconAngles(const Box& box, Flt& yaw, Flt& pitch);
static constexpr Int IconSize = 128;
// The time each frame's icon work may spend rendering model icons, in seconds.
static constexpr Flt IconFrameBudget = 0.1f;
// Renders a 128 x 128 render-target icon of the mesh, with `material`
// forced on every part when it is not null. The camera and the display
// settings it changes are restored.
void RenderIcon(Mesh& mesh, const MaterialPtr& material, Image& icon);
} // namespace MV::Edit

namespace MV::Edit {
// The rendered icon of a "mesh" file (from the mesh cache) or of an "obj"
// template (its mesh with its material, from the template cache); false
// when there is no mesh with parts to render.
Bool RenderElementIcon(const Str& path, Image& icon);
} // namespace MV::Edit
