// Skinned mesh drawing with an animated skeleton: the skeleton's draw-list
// key (its pointer, its four list indexes, its root matrix), the level its
// root matrix chooses, and the skeleton's matrices handed to the lists.
#include "animation/cskeleton.h"
#include "graphics/frustum.h"
#include "math/ball.h"
#include "mesh/draw_lists.h"
#include "mesh/mesh.h"

namespace MV {
namespace {
DrawSkelKey Key(const CSkeleton& skel) { return DrawSkelKey{&skel, skel.drawIndex, &skel.matrix()}; }

// The lists set the skeleton's matrices through this.
[[maybe_unused]] const Bool SkelHookSet =
    (DrawHooks.skelSetMatrix = [](const CSkeleton& skel) { skel.setMatrix(); }, true);
} // namespace

void MeshPart::draw(CSkeleton& skel) const { draw(Key(skel)); }
void MeshPart::drawShadow(CSkeleton& skel) const { drawShadow(Key(skel)); }
void MeshLod::draw(CSkeleton& skel) const { draw(Key(skel)); }
void MeshLod::drawShadow(CSkeleton& skel) const { drawShadow(Key(skel)); }
void Mesh::draw(CSkeleton& skel) { getDrawLod(skel.matrix()).draw(Key(skel)); }
void Mesh::drawShadow(CSkeleton& skel) { getDrawLod(skel.matrix()).drawShadow(Key(skel)); }

void Mesh::drawBlend(CSkeleton& skel, const Vec4* color) {
  skel.setMatrix();
  getDrawLod(skel.matrix()).drawBlend(color);
}
void Mesh::drawOutline(const Color& color, CSkeleton& skel) {
  skel.setMatrix();
  getDrawLod(skel.matrix()).drawOutline(color);
}
void Mesh::drawBehind(const Color& c0, const Color& c1, CSkeleton& skel) {
  skel.setMatrix();
  getDrawLod(skel.matrix()).drawBehind(c0, c1);
}

// Posed vertices may put the light inside: whole volumes.
void Mesh::drawStencilShadow(CSkeleton& skel) {
  Ball ball;
  ball.setAnimated(box, skel);
  if (!Frustum.stencilShadow(ball)) return;
  skel.setMatrix();
  getDrawLod(skel.matrix()).drawStencilShadow(false);
}
} // namespace MV
