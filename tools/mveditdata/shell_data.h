// The editor shell's test data, written with the engine's own writers into
// a data folder the editor can open. Each writer makes one thing, so that
// a test writes only what it needs; WriteShellData writes them all.
#pragma once
#include <string>

#include "base/str.h"

namespace MVEditData {
// A UTF-8 path as the engine's file name.
MV::Str Name(const std::string& path);
// Makes the folders above `file`; false when one cannot be made.
bool Dirs(const std::string& file);
// "Enum/obj_type.enum.h" and "enum/obj_type.enum": the object types the
// editor names (OBJ_NONE, OBJ_STATIC, OBJ_CHR, OBJ_DECAL, OBJ_MESH_OVERLAY).
bool WriteObjTypes(const std::string& data);
// "gui/fullscreen.gfx" and "gui/display.gfx": the corner buttons' images.
bool WriteCornerImages(const std::string& data);
// A 4 x 4 picture exported as PNG by the engine's image export, which works
// through the device library: it needs a created display.
bool WritePicture(const std::string& path);
// Object parameters (type OBJ_STATIC) at `path`.
bool WriteObjParams(const std::string& path);
// A material at `path`.
bool WriteMaterial(const std::string& path);
// One element of each kind the editor opens, under "Elements/": "a.pak",
// "b.gfx", "c.mtrl", "d.mesh", "e.phys", "f.obj", "g.mv", and the picture
// "h.png" (so it needs a display, as WritePicture does).
bool WriteElements(const std::string& data);
// "gui/viewcube/0.mesh": the viewport's view cube, a unit cube around the
// origin whose 26 parts are its 6 faces ("l" -x, "r" +x, "d" -y, "u" +y,
// "b" -z, "f" +z), 12 edges and 8 corners, each named by its faces' letters
// in x, y, z order ("lu", "rdf"); a part's surface is the grid cells of the
// cube's outside that lie in it. `names` may rename the parts (null: the
// names above), for meshes whose names the viewport does not know.
bool WriteViewCube(const std::string& data, const char* (*names)(int part) = nullptr);
// The name of part i (0..25) of the view cube, in the writer's order.
const char* ViewCubePartName(int part);
bool WriteShellData(const std::string& data);
} // namespace MVEditData
