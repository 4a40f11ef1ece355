// The mesh mode's geometry commands: one engine mesh operation over the
// selected part or over every part (of the mesh or of the edited level),
// the texture transforms, deleting the selection, adding a face from the
// selected vertexes, and the texture mapping the mapping window applies;
// also the leaf attachment points from a texture position. Cloth marking
// with the mouse is ModelEditor::clothPaint.
//
// Each command takes the undo snapshot first and marks the mesh changed;
// it is the menu entry's function named in its comment.
#pragma once
#include "base/types.h"

namespace MV {
struct Ball;
struct MeshBase;
struct Plane;
struct Tube;
struct Vec2;
} // namespace MV

namespace MV::Edit::MeshCmd {
void TriToQuad();             // "Mesh/Convert/Triangles to Quads"
void QuadToTri();             // "Mesh/Convert/Quads to Triangles"
void WeldCoplanar();          // "Mesh/Optimize/Weld Coplanar Faces"
void WeldCoplanarAggressive(); // "Mesh/Optimize/Weld Coplanar Faces (aggressive)"
void RemoveUnusedVtxs();      // "Mesh/Remove/Unused Vertexes"
void RemoveDegenerateFaces(); // "Mesh/Remove/Degenerate Faces"
void SetNormals();            // "Mesh/Set Normals"
void SetDuplicates();         // "Mesh/Set Duplicates"
void SetTessIntensity();      // "Mesh/Set Vertex Color Alpha as Tesselation Intensity"
void JoinSameMaterialName();  // "Mesh/Join Parts/With the same Material and Name"
void JoinSameMaterial();      // "Mesh/Join Parts/With the same Material"
void JoinSameName();          // "Mesh/Join Parts/With the same Name"
void JoinAll();               // "Mesh/Join Parts/All"
void Subdivide();             // "Mesh/Transform/Subdivide"
void NormalsYUp();            // "Mesh/Transform/Vertex Normals Y++"
void Reverse();               // "Mesh/Transform/Reverse"
void SwapTexCoords();         // "Mesh/Texture Operations/Swap Texture Coordinates"
void WeldVtxs();              // "Mesh/Weld/Vertexes"
void WeldVtxsFull();          // "Mesh/Weld/Vertexes (Full)"
void WeldNormals();           // "Mesh/Weld/Normals"
void WeldSkin();              // "Mesh/Weld/Skin"
// "Mesh/Remove/Normals" ... "Adjacencies", the cloth, fur and leaf removals:
// the vertex components of the flag (MESH_BASE_FLAG bits).
void RemoveComponents(UInt flag);
template <UInt FLAG> void Remove() { RemoveComponents(FLAG); }
void TexFlipX();        // "Mesh/Texture Transform/Flip X"
void TexFlipY();        // "Mesh/Texture Transform/Flip Y"
void TexScaleHalf();    // "Mesh/Texture Transform/Scale XY/2"
void TexScaleDouble();  // "Mesh/Texture Transform/Scale XY*2"
void TexScaleXHalf();   // "Mesh/Texture Transform/Scale X/2"
void TexScaleXDouble(); // "Mesh/Texture Transform/Scale X*2"
void TexScaleYHalf();   // "Mesh/Texture Transform/Scale Y/2"
void TexScaleYDouble(); // "Mesh/Texture Transform/Scale Y*2"
void TexRotateCW();     // "Mesh/Texture Transform/Rotate 45 deg CW"
void TexRotateCCW();    // "Mesh/Texture Transform/Rotate 45 deg CCW"
void DeleteSelected();  // "Mesh/Vertex-Face/Delete selected"
void AddFace();         // "Mesh/Vertex-Face/Add face from selected vertexes"
void AddFaceReversed(); // "Mesh/Vertex-Face/Add reversed face from selected vertexes"
// The texture mapping window's "Apply": channel 0 mapped from the shape.
void TexMap(const Plane& plane);
void TexMap(const Ball& ball);
void TexMap(const Tube& tube);
} // namespace MV::Edit::MeshCmd

namespace MV::Edit {
// Every connected group of the part's faces gets, as the helper position of
// its vertexes, the point of the group's face whose texture coordinates lie
// nearest to t (the centroid of a face whose texture triangle is
// degenerate). False, nothing changed, without texture coordinates 0.
Bool SetLeafAttachment(MeshBase& part, const Vec2& t);
} // namespace MV::Edit
