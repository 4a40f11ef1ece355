// The mesh mode's commands on whole parts: rename, copy, remove, the two
// part flags, joining two parts, primitive parts, splitting the selection
// into a new part, toggling cloth vertexes and the leaf randomisations. The
// mesh tools themselves (which one is active, switching one on) are
// ModelEditor::meshTool and setMeshTool (mesh_tools.cpp).
//
// Each command is the menu entry's function named in its comment; the ones
// that need a part show "No Mesh Part selected." (title "Error") without one.
#pragma once
#include "base/str.h"

namespace MV::Edit {
// The menu entries whose tick is a mesh tool.
extern CChar* const MeshMenuClothEdit;  // "Mesh/Cloth/Edit"
extern CChar* const MeshMenuLeafManual; // "Mesh/Tree Leaf Attachment/Manual"
extern CChar* const MeshMenuTexCustom;  // "Mesh/Texture Transform/Custom"
// The help texts of "Join Parts/With .." and "Cloth/Toggle All Vertexes",
// and of the three tools switched by menu ticks (their mouse work is the
// Mesh mode input's, mesh_mode.h).
extern CChar* const MeshJoinWithHelp;
extern CChar* const MeshClothToggleHelp;
extern CChar* const MeshClothEditHelp;
extern CChar* const MeshTexCustomHelp;
extern CChar* const MeshLeafManualHelp;

namespace MeshCmd {
void RenamePart();     // "Mesh/Rename Part"
void CopyPart();       // "Mesh/Copy Part"
void RemovePart();     // "Mesh/Remove Part"
void PartNoPhysBody(); // "Mesh/Part Flags/No PhysBody"
void PartHidden();     // "Mesh/Part Flags/Hidden"
void JoinWith();       // "Mesh/Join Parts/With .."
void AddBox();         // "Mesh/Add/Box"
void AddBall();        // "Mesh/Add/Ball"
void AddBall2();       // "Mesh/Add/Ball'"
void AddCapsule();     // "Mesh/Add/Capsule"
void AddTube();        // "Mesh/Add/Tube"
void AddCone();        // "Mesh/Add/Cone"
void AddTorus();       // "Mesh/Add/Torus"
void SplitSelected();  // "Mesh/Vertex-Face/Split selected to new MeshPart"
void ClothToggleAll(); // "Mesh/Cloth/Toggle All Vertexes"
void RandomizeLeafColor();   // "Mesh/Tree Leaf Attachment/Randomize Leaf Unique Color"
void RandomizeLeafBending(); // "Mesh/Tree Leaf Attachment/Randomize Leaf Unique Bending"
} // namespace MeshCmd
} // namespace MV::Edit
