// The Physics mode: the model's physical body (ME.phys) built from simple
// shapes sized to the mesh, a convex hull of it or its triangles, and the
// shapes picked, selected and dragged in the views. The commands are the
// "Physics" menu's entries named in their comments (PhysCommands); each
// that changes the body takes the undo snapshot first and sets
// ME.physChanged. The per-frame input runs from the model editor's update
// in this mode (MEHooks.modeUpdate[PHYSICS]).
//
// Simple shapes do not mix with convex or mesh parts (a body holding one of
// those is "complex"): adding a shape to a complex body empties it first,
// and a hull or a triangle mesh always replaces the whole body.
//
// Section index: messages; reference box; commands; picking and dragging;
// per frame; menu table.
#pragma once
#include "base/str.h"

namespace MV {
struct Box;
struct Vec2;
} // namespace MV

namespace MV::Edit {
// --- messages (titled "Error"; the physics runtime is named as users know it) ---
extern CChar* const PhysConvexFailed; // "Mesh too complex for PhysX to handle as Convex Shape."
extern CChar* const PhysMeshFailed;   // "Can't create Mesh Physical Body"

// --- reference box ---
// The box the shapes are sized to: the selected part's of the base level,
// else the mesh's.
Box PhysReferenceBox();
// Whether the body holds a convex or mesh part.
Bool PhysComplex();

// --- commands ---
namespace PhysCmd {
void DeleteSelected(); // "Delete selected": the selected part, else the one under the cursor
void CopySelected();   // "Copy selected": refused while the body is complex
void AddBox();         // "Add Box"
void AddBall();        // "Add Ball"
void AddCapsule();     // "Add Capsule"
void AddTube();        // "Add Tube"
void CreateMesh();     // "Create from Mesh (as Mesh)"
// "Create from Mesh (as Convex)": a hull of at most max_vtxs vertexes, no
// limit for max_vtxs <= 0.
void CreateConvex(Int max_vtxs);
void Convex16();  // "16 Vertexes"
void Convex32();  // "32 Vertexes"
void Convex64();  // "64 Vertexes"
void Convex128(); // "128 Vertexes"
void ConvexMax(); // "Max Vertexes"
} // namespace PhysCmd

// --- picking and dragging ---
// The shape part whose shape the ray under the screen point crosses, the
// one whose position lies nearest to the point on screen (the later part on
// a tie), through the active camera; -1 for none. Convex and mesh parts
// are never picked.
Int PhysPick(const Vec2& screen);
// True while a drag of the selected part is under way (its snapshot taken).
extern Bool PhysDragging;
// One frame of dragging the selected part by the screen movement d
// (ModelEditor::editShape): the snapshot on the drag's first frame, then
// the change flag. False when the selection is not a shape part.
Bool PhysDrag(const Vec2& d);

// --- per frame ---
// InstallPhysicsMode (model_editor_install.h) makes it MEHooks.modeUpdate[PHYSICS].
void UpdatePhysicsMode();

// --- menu table: submenu (empty at the top), caption, help text (empty for none), command ---
struct PhysCommand {
  CChar* menu;
  CChar* caption;
  CChar* help;
  void (*run)();
};
extern const PhysCommand PhysCommands[];
extern const Int         PhysCommandCount;
// The help text of the "Create from Mesh (as Convex)" submenu.
extern CChar* const PhysConvexHelp;
} // namespace MV::Edit
