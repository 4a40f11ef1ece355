// The Skeleton mode's commands on bones and points: adding, deleting,
// copying, mirroring, renaming and re-parenting them, the ragdoll mark,
// splitting a part by a bone, the three ways of setting the skinning, and
// the meshes hung on points for display. Each is the "Skeleton" menu
// entry named in its comment; every one that changes data takes the undo
// snapshot first and sets the element's changed flag, and one that has
// nothing to work on does nothing at all (not even the snapshot).
//
// New bones and points are named with 5 random digits, drawn again until
// no bone or point of the skeleton bears the name: animations bind to
// bones by name and point meshes to points, so a repeated name would bind
// to the wrong one.
//
// Section index: names; skinning; commands; menu table.
#pragma once
#include "base/str.h"

namespace MV::Edit {
// --- names ---
// The draw of one random name; tests replace it for a known sequence.
extern Str8 (*SkelNameDraw)();
// A name no bone or point of ME.skel bears (draws from SkelNameDraw).
Str8 FreshSkelName();

// Whether the index names a bone (a point) of ME.skel.
Bool IsSkelBone(Int b);
Bool IsSkelPoint(Int p);

// The parts the skinning commands and the skin brush work on, as the index
// range [from, to) of ME.mesh.parts: the selected part of the base level,
// or every part when none is selected (empty for a selection past the parts).
void SkelChosenParts(Int& from, Int& to);

// The menu entry whose tick is the skin brush.
extern CChar* const SkelMenuPaintMode; // "Skeleton/Vertex Paint Mode"
// The two messages of "Set Parent" and their titles, English.
extern CChar* const SkelSetParentUsage;  // titled "Usage information"
extern CChar* const SkelSetParentCycle;  // titled "Error"

// --- commands ---
namespace SkelCmd {
void AddBone();            // "Add Bone"
void AddPoint();           // "Add Point"
void DeleteSelected();     // "Delete selected"
void CopySelected();       // "Copy selected"
void MirrorSelected();     // "Mirror selected"
void RenameSelected();     // "Rename selected"
void ToggleRagdoll();      // "Toggle Ragdoll Bone"
void SetParent();          // "Set Parent"
void SplitByBone();        // "Split MeshPart according to bone"
void AutoSkin();           // "Set automatic Skinning"
void SmoothSkin();         // "Set smooth Skinning from Bone"
void FullSkin();           // "Set full Skinning from Bone"
void ClearPointMeshes();   // "Mesh in Skeleton Point/Clear all meshes"
void ClearPointMesh();     // "Mesh in Skeleton Point/Clear mesh in selected Point"
void SetPointMesh();       // "Mesh in Skeleton Point/Set mesh in selected Point" (the mesh file dialog)
} // namespace SkelCmd

// The selected point's meshes replaced by the mesh file's (the point mesh
// dialog's answer); nothing without a selected point.
void SetSelectedPointMesh(const Str& file);

// --- menu table: caption, help text (empty for none) and command ---
struct SkelCommand {
  CChar* caption;
  CChar* help;
  void (*run)();
};
extern const SkelCommand SkelCommands[];
extern const Int         SkelCommandCount;
} // namespace MV::Edit
