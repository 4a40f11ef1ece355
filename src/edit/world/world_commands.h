// The commands behind the world editor's menu entries. The GUI queues each
// after its update; a command given a user pointer reads its value through
// it (the entry keeps the value).
#pragma once
#include "base/types.h"

namespace MV::Edit::WorldCmd {
// World
void WorldInfo();
void Mode(Ptr index); // a Byte: the mode's number
void EnvironmentOptions();
void PlayLastBuild();
void BuildUpdateVisible(); // the visible areas over the previous build
void BuildCleanVisible();  // the previous build deleted, then the visible areas
void BuildCleanAll();      // the previous build deleted, then the whole world
void PlayUpdateVisible();  // the same three, then the play state (none without one)
void PlayCleanVisible();
void PlayCleanAll();
// WE Edit
void Undo();
// WE View
void CameraView(Ptr view); // an Int 0 .. 3
void CameraReset();
void CameraAxisAlign();
void CameraCenter();
void CameraMode();
void CameraUnlock();
void ScreenControls(Ptr kind); // an Int 1 .. 4
void Orientation();
void Zoom();
void SetShader();
void Orthogonal();
void ObjectsVisibility();
void GrassRange(Ptr meters);  // an Int
void AreaRadius(Ptr radius);  // a Byte
void AreaRadiusIncrease();
void AreaRadiusDecrease();
void ExtraRadius(Ptr radius); // a Byte
// Heightmap
void HeightmapInsert();
void HeightmapDelete();
void HeightmapSelInc();
void HeightmapSelDec();
void AmbientOcclusion();
void MeshQualityNext();
void MeshQuality(Ptr quality); // a Byte
void PhysUniversal();
void PhysPhysX();
void PhysBullet();
// Path
void PathInsert();
void PathDelete();
void PathSelInc();
void PathSelDec();
void PathMode(Ptr mode); // a Byte
// Object, Waypoint, Water: the commands at the cursor
void ObjectInsert();
void ObjectDelete();
void ObjectAlignHeightmap();
void ObjectAlignNormal();
void ObjectAlignGrid(); // then the heightmap and its normal as ticked
void ObjectRandomAngle();
void ObjectResetRotation();
void ObjectRotateX(); // quarter turns about the world axes
void ObjectRotateY();
void ObjectList(); // shows or hides the object list window
void ObjectBrush(); // shows or hides the object brush window
void ObjectRotateZ();
void ObjectGridSize();
void PositionMode(); // each toggles its transform tab
void ScaleMode();
void RotateMode();
void WaypointCreatePoint();
void WaterCreatePoint();
void WaterCreateStandalonePoint();
// Waypoint and Water (global_commands.cpp): the selected (else the lit)
// point or whole shape deleted; the selected waypoint's points turned.
void WaypointDeletePoint();
void WaypointDeleteWaypoint();
void WaypointRotateLeft();
void WaypointRotateRight();
void WaypointReverse();
void WaterDeletePoint();
void WaterDeleteWater();
} // namespace MV::Edit::WorldCmd
