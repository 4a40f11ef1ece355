// World editor and area forms whose results or operands differ from the
// engine operation's: getters the engine declares const that the texts do
// not, the area's object list by count and by reference, the tabs' layout
// as its enum, a history taken without const, saves and area resizes whose
// result scripts do not take, and member reads of the cursor, the edge
// walker and the world editor (its folder, settings, aligning, mini-map
// choices and folder, and its objects by valid index); the material
// editor's name, a panel's drop, a palette's del, and the world's save and
// loads taking their texts by value. The lists name these with via=; a method's object comes first.
#pragma once
#include "animation/cloth_mesh.h"
#include "edit/asset/material_editor.h"
#include "edit/shell/prop_win.h"
#include "edit/world/area.h"
#include "edit/world/brush.h"
#include "edit/world/cursor.h"
#include "edit/world/material_palette.h"
#include "edit/world/sync_restore.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_settings.h"
#include "script/script_fault.h"
#include "file/file.h"
#include "gui/tabs.h"
#include "math/edge_walker.h"
#include "net/version_control_server.h"

namespace MV::Departure {
// --- areas ---
inline Edit::Area* EditAreaB(Edit::Area& a) { return a.b(); }
inline Edit::Area* EditAreaLb(Edit::Area& a) { return a.lb(); }
inline Edit::Area* EditAreaLf(Edit::Area& a) { return a.lf(); }
inline Edit::Area* EditAreaRf(Edit::Area& a) { return a.rf(); }
inline Int         EditAreaObjs(Edit::Area& a) { return a.objsNum(); }
// Entry i of the area's list, unchecked as the engine's own read.
inline Edit::Obj&  EditAreaObj(Edit::Area& a, Int i) { return *a.obj(i); }
inline Vec2        EditAreaPos2D(Edit::Area& a) { return a.pos2D(); }
inline Flt         EditAreaHmHeight2(Edit::Area& a, const Vec2& p) { return a.hmHeight(p); }
inline Flt         EditAreaHmHeight3(Edit::Area& a, const Vec& p) { return a.hmHeight(p); }
inline Vec         EditAreaHmNormal2(Edit::Area& a, const Vec2& p) { return a.hmNormal(p); }
inline Vec         EditAreaHmNormal3(Edit::Area& a, const Vec& p) { return a.hmNormal(p); }
inline Vec         EditAreaHmNormalAvg2(Edit::Area& a, const Vec2& p, Flt r) { return a.hmNormalAvg(p, r); }
inline Vec         EditAreaHmNormalAvg3(Edit::Area& a, const Vec& p, Flt r) { return a.hmNormalAvg(p, r); }
inline MaterialPtr EditAreaHmMaterial2(Edit::Area& a, const Vec2& p) { return a.hmMaterial(p); }
inline MaterialPtr EditAreaHmMaterial3(Edit::Area& a, const Vec& p) { return a.hmMaterial(p); }
inline Edit::Area::Heightmap* EditAreaHeightmap(Edit::Area& a) { return a.heightmap(); }

// --- other classes' reads ---
inline const VecB4* ClothMeshMatrix(ClothMesh& c) { return c.matrix(); }
inline const Byte*  ClothMeshFlag(ClothMesh& c) { return c.flag(); }
inline TABS_LAYOUT  TabsLayout(const Tabs& t) { return TABS_LAYOUT(t.layout()); }
inline VecI2        EdgeWalkerPos(const EdgeWalker& w) { return w.pos(); }
// The server takes its client count from its connection server.
inline Int VersionControlServerClients(const VersionControlServer& s) { return s.clients(); }

// --- brush ---
inline Flt   EditBrushSize(Edit::BrushClass& b) { return b.size(); }
inline Flt   EditBrushSpeed(Edit::BrushClass& b) { return b.speed(); }
inline Flt   EditBrushSoft(Edit::BrushClass& b) { return b.soft(); }
inline RectI EditBrushAffectedArea(Edit::BrushClass& b) { return b.affectedArea(); }
inline Bool  EditBrushAffected(Edit::BrushClass& b, const VecI2& area) { return b.affected(area); }
inline Flt   EditBrushPower(Edit::BrushClass& b, const Vec2& pos, Bool image) { return b.power(pos, image); }

inline void EditSyncRestoreActivate(Edit::SyncRestore& w, Memc<VersionControlServer::FileHistory>& files) {
  w.activate(files);
}

// --- cursor ---
inline Bool  EditCursorOnViewport(Edit::Cursor& c) { return c.onViewport(); }
inline Bool  EditCursorValid(Edit::Cursor& c) { return c.valid(); }
inline Vec   EditCursorPos(Edit::Cursor& c) { return c.pos(); }
inline VecI2 EditCursorArea(Edit::Cursor& c) { return c.area(); }
inline VecI2 EditCursorXz(Edit::Cursor& c) { return c.xz(); }

// --- world settings and the world editor ---
inline void EditWorldSettingsSave(const Edit::WorldSettings& s, File& f) { s.save(f); }

inline const Str&                 EditWorldDirSave(const Edit::WorldEditor& w) { return w.dirSave; }
inline const Edit::WorldSettings& EditWorldSettings(const Edit::WorldEditor& w) { return w.settings; }
inline Bool                       EditWorldAlign(const Edit::WorldEditor& w) { return w.cursorAlign; }
inline Bool                       EditWorldAlignRound(const Edit::WorldEditor& w) { return w.cursorAlignRound; }
inline Flt                        EditWorldAlignSize(const Edit::WorldEditor& w) { return w.cursorAlignSize; }
inline Int   EditWorldMiniMapImageSize(const Edit::WorldEditor& w) { return w.miniMapImageSize; }
inline Int   EditWorldMiniMapAreasPerImage(const Edit::WorldEditor& w) { return w.miniMapAreasPerImage; }
inline RectI EditWorldMiniMapAreasUpdate(const Edit::WorldEditor& w) { return w.miniMapAreasUpdate; }
inline Edit::EnvironmentOptions* EditWorldEnvironmentOptions(Edit::WorldEditor& w) { return w.environmentOptions(); }
inline Str        EditWorldMiniMapPath(const Edit::WorldEditor& w) { return w.miniMapPath; }
inline Int        EditWorldObjs(const Edit::WorldEditor& w) { return w.objsNum(); }
// By valid index; one outside the objects is the script fault.
inline Edit::Obj& EditWorldObj(Edit::WorldEditor& w, Int i) { return *w.obj(ScriptIndex(i, w.objsNum())); }
inline void EditWorldDecAreaSize(Edit::WorldEditor& w, const Str& folder) { w.decAreaSize(folder); }
inline void EditWorldIncAreaSize(Edit::WorldEditor& w, const Str& folder) { w.incAreaSize(folder); }

// --- the editor's tools, by value and without results ---
inline Str  EditMaterialEditorMaterialName(Edit::MaterialEditor& e) { return e.materialName(); }
inline Bool EditPropWinDrop(Edit::PropWin& w, Str name, Ptr object) { return w.drop(name, object); }
inline void EditMaterialPaletteDel(Edit::MaterialPalette& p) { p.del(); }
inline Bool EditWorldSave(Edit::WorldEditor& w, Str name) { return w.save(name); }
inline void EditWorldLoadAsk(Edit::WorldEditor& w, Str name, Bool ask) { w.load(name, ask); }
inline void EditWorldLoadSession(Edit::WorldEditor& w, Str name, Str session) { w.load(name, session); }
} // namespace MV::Departure
