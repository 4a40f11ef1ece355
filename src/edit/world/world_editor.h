// Edit::WorldEditor: the world editor's record - the world being edited
// with its folders, change state, settings, area grid, objects, global
// objects and undo step - as far as the areas and the global objects use
// it. Its windows, modes, streaming and drawing come with the world
// editor object itself. One global instance, Edit::World.
//
// Undo: every user operation that changes world data first discards the
// previous step (delUndo), then each area and global object records a copy
// of itself the first time the operation changes it. undo() exchanges the
// copies with the current state, so a second undo() redoes the step.
//
// Section index: folders; change state; settings and coordinates; areas;
// objects; global objects; undo; world settings file.
#pragma once
#include <atomic>

#include "base/crit_sect.h"
#include "base/grid.h"
#include "base/memb.h"
#include "base/memx.h"
#include "edit/shell/image_controls.h"
#include "edit/shell/viewport4.h"
#include "edit/world/area.h"
#include "edit/world/cursor.h"
#include "edit/world/obj.h"
#include "edit/world/obj_global.h"
#include "edit/world/world_settings.h"
#include "graphics/display.h"
#include "gui/cmenu.h"
#include "gui/gui_custom.h"
#include "gui/progress.h"
#include "gui/tabs.h"
#include "gui/text.h"
#include "gui/window.h"
#include "math/matrix.h"
#include "math/rect.h"
#include "math/vec4.h"
#include "misc/compress.h"
#include "net/version_control.h"

namespace MV::Edit {
struct EditMode;
struct Lake;
struct River;
struct Waypoint;
struct EnvironmentOptions;
struct SaveChangesElm;
struct SyncLocalFile;
struct SyncReceiver;
}
namespace MV {
struct Connection;
struct Image;
struct SockAddr;
struct State;
struct Thread;
struct XmlData;
}
namespace MV::Edit {
struct WorldEditor {
  // --- folders ---
  Str dirSave; // the world folder (empty for a new world)
  Str dirEdit; // dirSave + "/Edit" (empty without a world folder)
  Str dirTemp; // the session folder: every change since the last save
  // The world and session folders; the edit folder follows the world's.
  void setDirs(const Str& save, const Str& temp);

  // --- change state ---
  Bool changed = false;     // the world has unsaved changes
  Bool changedUndo = false; // the mark at the step's start; undo swaps the two
  Bool reload = false;      // the settings and paks are to be read again (delAreas sets it)
  Bool areasDropped = false;

  // --- settings and coordinates ---
  WorldSettings settings;
  Byte          hmQuality = 255;           // terrain mesh quality 0 .. 2; 255 until first set
  Bool          hmAmbientOcclusion = true;
  Flt           gridLevel = 0;             // the grid plane's height
  RectI         areaActive{0, 0, -1, -1};  // the loaded-area rectangle (the visible one grown by one)

  Flt   areaSize() const { return settings.areaSize(); }
  Int   hmRes() const { return settings.hmRes(); }
  Int   path2DRes() const { return settings.path2DRes(); }
  VecI2 worldToAreaPos(const Vec2& xz) const; // floor of x and y over the area size
  VecI2 worldToAreaPos(const Vec& pos) const; // of x and z
  RectI worldToAreaPos(const Rect& rect) const;
  // The world position of an area cell's low corner: the cell times the area size.
  Vec2  areaToWorldPos(const VecI2& area) const { return Vec2(Flt(area.x) * areaSize(), Flt(area.y) * areaSize()); }
  Matrix areaMatrix(const VecI2& xz) const; // scale area size, position (x, 0, z) times it
  // The height of the heightmap under the position (found tells whether
  // there was one); the cell is created when missing.
  Flt hmHeight(const Vec2& xz, Bool* found = null);
  Flt hmHeight(const Vec& pos, Bool* found = null);
  // The same from the area under it or the nearest with a heightmap within
  // two rings of areas; else the grid plane level.
  Flt hmHeightNear(const Vec2& xz);

  // --- areas ---
  // Called each time an area becomes loaded, before anything is read; may
  // leave a data object in the slot (by default a base one).
  typedef void (*AreaDataFunc)(Area::Data*& slot, Area& area);
  AreaDataFunc areaData;
  static void AreaDataDefault(Area::Data*& slot, Area& area);

  _Grid       grid; // cells hold Area pointers
  Memc<Area*> areasLoaded;

  Area* area(const VecI2& xz) const;   // null when the cell does not exist
  // Created (empty, linked to its neighbours) when missing; null only for
  // coordinates beyond the grid's reach.
  Area* areaGet(const VecI2& xz);
  typedef void (*AreaFunc)(Area& area, Ptr user);
  void areasFunc(const RectI& rect, AreaFunc func, Ptr user = null);       // the existing cells
  void areasFuncCreate(const RectI& rect, AreaFunc func, Ptr user = null); // every cell, created
  // Every area dropped without saving, the undo step, the objects and the
  // global objects with it.
  void delAreas();

  // --- objects ---
  Memx<Obj>  objs;
  Memc<Obj*> objSel;
  Bool       objListRefresh = false; // the object list is to be shown again

  // --- selection (obj_select.cpp) ---
  // Every selection operation runs in a change batch; batches nest. An
  // object deselected while its area is outside the loaded rectangle waits
  // in objRelease until the outermost batch ends, when its area is loaded
  // whole, saved and unloaded again.
  Obj*       objLit = null;     // the object under the mouse (picking sets it)
  Obj*       objListObj = null; // the object the object list window points at
  Memc<Obj*> objRelease;
  Int        objChangeDepth = 0;
  void objChangeBegin() { objChangeDepth++; }
  void objChangeEnd();
  void objSelClear();
  void objSelInclude(Obj* o); // null does nothing
  void objSelExclude(Obj* o);
  void objSelToggle(Obj* o);
  void objSelSelect(Obj* o);  // the selection cleared, then o (null: cleared only)
  // The "All" forms act on every object of o's kind; on_screen limits them
  // to the objects in the current view.
  void objSelAllInclude(Obj* o, Bool on_screen);
  void objSelAllExclude(Obj* o, Bool on_screen);
  void objSelAllToggle(Obj* o, Bool on_screen, Bool skip_o);
  void objSelAllSelect(Obj* o, Bool on_screen);
  // Same mesh and material when either has a mesh, else the same base.
  static Bool SameKind(const Obj& a, const Obj& b);
  void objReleaseMark(Obj& o); // into or out of objRelease after deselecting
  // The undo step emptied, the selected objects' areas recorded, then the
  // selected objects destroyed last first.
  void objDelete();
  Obj* obj(Int i) { return &objs[i]; }
  Int  objsNum() const { return objs.elms(); }
  // Every object's highlight and line colours, then its companion's update.
  void objUpdateColors();
  // What the object windows of the object mode tell and are told (each
  // window fills its slots; empty slots do nothing).
  void (*objPropsSelChanged)() = null;       // the properties window takes the selection
  void (*objPropsRefresh)(Obj& o) = null;    // it shows o again, when o is the one it shows
  Bool (*materialEditorShown)() = null;      // the material editor window is open
  void (*objListForget)(Obj* o) = null;      // the object list drops its elements of o
  // The object brush window (shown, a random entry of its list, painting).
  Bool (*objBrushShown)() = null;
  Game::ObjParams::ObjParamsPtr (*objBrushRandom)() = null; // null for an empty list
  void (*objPaintFunc)() = null;
  // The parameters the properties window edits (null: none) and the
  // template file it edits them from (empty: none).
  Game::ObjParams* (*objPropsParams)() = null;
  Str (*objPropsFile)() = null;
  void (*objPropsVisible)(Bool on) = null;
  void (*objPropsUpdate)() = null; // its per-frame step in the object mode
  void (*objPropsChanged)() = null; // the parameters it edits were changed elsewhere (refresh, changed mark)

  // --- picking and transforming (obj_pick.cpp, obj_transform.cpp) ---
  static constexpr Flt RECT_TIME = 0.15f, RECT_MOVE = 0.015f; // before a drag becomes a rectangle
  static constexpr Flt PICK_NEAR_HIT = 0.06f, PICK_NEAR = 0.1f, AXIS_NEAR = 0.1f;
  static constexpr Flt SNAP_ANGLE = 0.2617994f; // 15 degrees
  Bool objClicksArmed = true;
  Bool objRectOn = false;   // the rectangle selection is active
  Flt  objRectTime = 0;     // how long the left button has been held in a view
  Vec2 objRectStart{0, 0};  // its screen start
  Vec  objRectWorld{0, 0, 0}; // its start on the mouse ray at the camera's distance
  Int  objAxis = 0;         // the gizmo axis grabbed: 0 none, 1 x, 2 y, 3 z
  Flt  objAngle = 0;        // the rotation accumulator (radians)
  Vec  objMoveAcc{0, 0, 0}; // the move accumulators: x, height, z
  Flt  objSelDist = 1;      // camera to selection centre at the press
  // Each frame of the object mode: clicks, picking, the transform or the brush.
  void objUpdate();
  void objPick();
  void objTransform();
  // Objects at the position: from params, a brush entry, the properties
  // window's parameters, or else a copy of the selection.
  void objCreate(const Vec& pos, Game::ObjParams* params = null);
  // Ctrl + wheel: 1 + 0.1 w up, 1 / (1 - 0.1 w) down.
  static Flt WheelScale(Int w);
  // The part of the accumulator in whole steps (toward zero), taken out of
  // it; with no step the whole accumulator.
  static Flt SnapTake(Flt& acc, Flt step);
  // The screen distance from the point to the segment a .. b (world),
  // clipped at the camera's near plane; a huge value when wholly behind.
  static Flt AxisScreenDist(const Vec2& mouse, const Vec& a, const Vec& b);
  // A transform whose axes would be zero, non-finite or degenerate is refused.
  static Bool SoundMatrix(const Matrix3& m);

  // --- waypoints, lakes and rivers (waypoint.h, water_areas.h; their
  // editing in waypoint_edit.cpp and water_edit.cpp, their drawing in
  // global_draw.cpp). Declared before the groups, which hold them. Per
  // kind: the objects touching the loaded rectangle, all of them, the lit
  // one (under the mouse, found every frame) and the selected one with
  // their point indexes (-1: none). ---
  Memc<ObjGlobal*> waypointsVisible;
  Memx<Waypoint>   waypoints;
  Waypoint*        waypointLit = null;
  Waypoint*        waypointSel = null;
  Int              waypointLitPoint = -1, waypointSelPoint = -1;
  Memc<ObjGlobal*> lakesVisible;
  Memx<Lake>       lakes;
  Lake*            lakeLit = null;
  Lake*            lakeSel = null;
  Int              lakeLitPoly = -1, lakeLitPoint = -1, lakeSelPoly = -1, lakeSelPoint = -1;
  Memc<ObjGlobal*> riversVisible;
  Memx<River>      rivers;
  River*           riverLit = null;
  River*           riverSel = null;
  Int              riverLitVtx = -1, riverSelVtx = -1;
  // The drags' scales, each kept from its press (first-person camera).
  Flt waypointDragScale = 1, lakeDragScale = 1, riverDragScale = 1;
  // A point after the selected one (a new waypoint without a selection).
  void waypointCreate(const Vec& pos);
  // Point i of w, or the whole waypoint when i is no point index or w has
  // one point or none.
  void waypointDelete(Waypoint* w, Int i);
  void waypointFindLit(); // the point within 0.1 of the mouse on screen
  void waypointDrag();    // the selected point, or all, by the mouse and the modifiers
  // The point after the selected one of the selected polygon (a new lake or
  // polygon when asked or without one), at the height of the lake's first point.
  void lakeAddPoint(const Vec& pos, Bool new_poly);
  // The point, or the polygon for an invalid point, or the lake for an
  // invalid polygon; a lake without polygons is removed.
  void lakeDelPoint(Lake* l, Int poly, Int point);
  // A vertex continuing from the selected one, or starting a branch.
  void riverAddPoint(const Vec& pos, Bool new_branch);
  void riverAddEdge(Int vtx); // from the selected vertex to vtx
  void riverDelPoint(River* r, Int vtx); // an invalid index: the whole river
  void waterFindLit();
  void waterDrag();
  const Vec* lakeSelPointPos() const; // the selected lake point, null without one
  // The views' share (global_draw.cpp): the waypoints and the water
  // outlines over the frame, the water surfaces in the water pass, the
  // walkability cells of the path mode.
  void drawWaypoints() const;
  void drawWaterOutlines() const;
  void drawWater() const;
  void drawPathCells() const;

  // --- global objects ---
  Memx<ObjGlobalGroup> globalGroups;
  // Stamped now, remembered as removed in its group, then destroyed; the
  // caller stores undo first. Nothing for null or an object of no group.
  void objGlobalRemove(ObjGlobal* o);

  // --- undo ---
  CritSect       undoLock; // the area records' list
  Memb<AreaUndo> undos{32};
  CritSect       shaderLock; // the world views' shader choice

  void delUndo(); // the area records and every group's; the next change begins a step
  // The area records last first, then the groups', and the two change
  // marks swapped.
  void undo();

  // --- world settings file: the session folder's "Settings" ---
  Bool saveWorldSettings();

  // The selected material that new heightmaps are filled with (the material
  // brush provides it; null until then).
  MaterialPtr (*hmCreateMaterial)() = null;
  // The world views' technique chooser, which the heightmap build sets its
  // meshes' techniques with (the views provide it; the display's own until then).
  ShaderFunc viewShaderFunc = null;
  // Whether an area's heightmap is drawn highlighted (the heightmap mode
  // under the cursor; none until the mode provides it).
  Bool (*hmHighlight)(const VecI2& xz) = null;

  // --- world folders, saving and loading (world_folders.cpp) ---
  // Asks about unsaved changes when `ask` (and opens after the dialog),
  // then offers the world's unsaved sessions or opens it with a new one.
  void load(const Str& name, Bool ask);
  // Opens the world folder (empty or without "Edit": an unnamed world) with
  // the session folder (empty: a new one); the open one again changes nothing.
  void load(const Str& name, const Str& session);
  // Everything changed into the session, then the session moved into the
  // world's "Edit"; false when nothing was saved or the move failed.
  Bool save(const Str& name);
  void saveChanged(); // the changed areas, then saveGlobals
  void flushAll();    // saveChanged, then every area unloaded
  void saveGlobals(); // the world settings and every group's pak into the session
  Bool loadWorldSettings(const Str& folder);
  void reloadSettings(); // settings and paks again, while the reload mark is set
  // A group's pak into folder + "/Global/"; the old pak stays when the write fails.
  Bool saveGlobalPak(ObjGlobalGroup& group, const Str& folder);
  // The group from folder + "/Global/": all of the pak's objects or none.
  Bool loadGlobalPak(ObjGlobalGroup& group, const Str& folder);
  void existingAreas(Memc<VecI2>& areas) const; // the session's, then the edit folder's, each once
  Str  loadPending; // the world to open once the save-changes dialog is done
  void newWorld();  // the "New World" window activated (world_dialogs.cpp)

  // --- grid changes (world_resize.cpp) ---
  // A copy of the world with half (twice) the area size written into the
  // new folder's "Edit"; the open world stays open with its change marks.
  // False, with the message, when the size is at its limit, the folder
  // exists or its "Edit" cannot be made.
  Bool decAreaSize(const Str& folder);
  Bool incAreaSize(const Str& folder);
  // Every area file of the world rewritten at the new heightmap (2D path)
  // resolution, the undo step dropped; false for the resolution it has.
  Bool hmResize(Int res);
  Bool pathResize(Int res);

  // --- world server synchronisation (world_sync.cpp, world_sync_pak.cpp, sync_restore.cpp) ---
  // The connection is SyncConnection() (world_sync.h); a run works on the
  // worker thread SyncThread while a sync state replaces the editor's.
  Int  syncLevel = 0;  // the authorisation level the server granted; 0 or less: not logged in
  void syncConnect();  // the connect window
  void syncConnect(const SockAddr& addr); // connects and sends the version check
  Bool syncLogin();    // one pending reply of the login exchange (every frame)
  Bool syncCheck();    // connected, logged in, the world saved inside the data folder
  void sync(const RectI* rect); // the areas of the rectangle, or the whole world for null
  void syncRestore();  // the history of the visible areas, then the restore window
  Bool syncStart();    // the sync state's init: the progress window and the worker
  Bool syncReceiveStart();
  Bool syncThread(Thread& thread); // one synchronisation run; false
  Bool syncReceiveThread(Thread& thread); // one restore run; false
  // The settings exchanged with the server's copy at `name`; false (with
  // its message) ends the run before any file is touched.
  Bool syncSettings(const Str& name, Bool upload);
  // What must be received (server) and sent (local): equal times within
  // 1 s drop both, else the later side's stays.
  static void syncCompareLists(Memc<VersionControl::ElementHistory>& server, Memc<SyncLocalFile>& local);
  static Bool syncSendFile(Connection& c, const Str& name, Bool exists, Bool compressed, COMPRESS_TYPE type,
                           Int level, File& f, const DateTime& time);
  void syncReceiveFile(SyncReceiver& receiver, Int elm);
  // One group's pak synchronised file by file (the newer side wins).
  Bool syncPak(const Str& local, const Str& server, Connection& c, Thread* thread);
  void syncDataError(); // "Invalid or no Data Received"
  Str  syncWorldPath() const; // the edit folder without the data folder's path

  // --- the editor object: edit modes, view options, session, progress ---
  // (world_editor_object.cpp, world_session.cpp)
  static constexpr Int MODES_MAX = 128;
  Memc<EditMode*> editModes; // indexed by mode number; null for a free slot
  // Registers the mode under its number (nothing from MODES_MAX up): name,
  // description, the digit shortcut of the low numbers, its tab selected.
  WorldEditor& setEditMode(Int i, EditMode& mode, const Str& name, const Str& desc);
  Int  mode() const { return _mode; }
  // Hides the old mode's GUI, shows the new one's, ticks its "World" item;
  // nothing for the current mode.
  void mode(Int i);

  Int  areaRadius() const { return _areaRadius; }
  Int  extraRadius() const { return _extraRadius; }
  Int  meshQuality() const { return hmQuality; }
  Int  pathMode() const { return _pathMode; }
  Bool physUniversal = false, physPhysX = true, physBullet = false;
  // Each setter stores its clamped value and ticks exactly its menu items.
  void areaRadius(Int r);  // 0 .. 32
  void extraRadius(Int r); // 1 .. 16
  void ambientOcclusion(Bool on); // an unchanged value is ignored; drops the loaded heightmap meshes
  void meshQuality(Int q);        // 0 .. 2; likewise
  void physStorage(Bool universal, Bool physx, Bool bullet);
  void pathMode(Int m);           // 0 manual, 1 slope based
  void grassRange(Flt range);     // ticks the nearest of 0, 50, 200, 400 m, ties upward

  // Starts a new unsaved session: areas dropped, the old session folder
  // deleted, a fresh one made, the settings reset to the clamped values.
  void createTempFolder(Int area_size, Int hm_res, Int path_res);
  // Deletes the current session folder and makes a fresh one without a
  // world folder (no settings change).
  void startSession();
  // The session folder with its "Area" and "Global": false (and an error
  // box) when they cannot be made; the editor then has no session.
  Bool createFolders();
  void setPaths(const Str& save, const Str& temp); // the folders, then the window title
  Bool hasSession() const { return _session; }
  // Closes the world: areas dropped, session folder deleted, folders and
  // change marks cleared.
  void del();
  void getChanges(Memc<SaveChangesElm>& changes);
  // The node "World" of the editor settings file (world_editor_settings.cpp):
  // appended with the current values, or applied through the setters; a
  // missing node or value keeps the current one.
  void saveSettings(XmlData& xml);
  void loadSettings(XmlData& xml);

  // --- the editor object's life (world_editor_install.cpp) ---
  void create();             // the GUI, a fresh session and the default view options
  Bool update(Bool active);  // per frame while the world editor is the current editor
  void visible(Bool on);
  void stateInit();          // the editor state starts: areas reload, settings and paks when marked
  // The editor state ends: changed areas, settings and paks written and the
  // areas dropped, unless the play, mini-map or sync state comes back to them.
  void stateShut();
  void saveChangedAreas();
  void play(); // the editor's play state, faded in over 0.5 s
  void edit(); // back to the editor's state likewise
  // --- mini map (mini_map.cpp): what the mini-map building state reads ---
  Int   miniMapAreasPerImage = 0; // 1 .. 64 once a build was asked for
  Int   miniMapImageSize = 0;     // 16 .. 512 pixels
  RectI miniMapAreasUpdate{0, 0, -1, -1}; // the areas to draw
  Str   miniMapPath;              // the world folder + "MiniMap\\"
  // The choices of the mini-map window checked against the previous build
  // (unless clean or the whole world: then its folder is deleted), its
  // settings written, then the mini-map building state; null: every area.
  void buildMiniMap(Bool clean, const RectI* rect);
  // The world build (build.cpp): the checks and the cleaning, then the build
  // state, which returns to `state` (null: the state active now) at its end.
  // No rectangle builds the whole world, always cleaning first.
  void build(Bool clean, const RectI* rect, State* state);
  // The synchronisation and restore states, kept like play (set by the sync code).
  State* syncState = null;
  State* syncRestoreState = null;

  // --- cursor: the cursor update rewrites it every frame (until it exists
  // it stays: not over a view, not valid) ---
  Cursor cursor;
  Vec    cursorPosPrev{0, 0, 0};    // last frame's position
  Vec4   cursorSegment{0, 0, 0, 0}; // x, z, previous x, previous z
  // The areas shown around the camera (area streaming keeps it).
  RectI visibleRect{0, 0, -1, -1};
  RectI visibleArea() const { return visibleRect; }

  // --- cursor (world_cursor.cpp) ---
  // Aligning of the cursor: in the object mode from "Object/Grid Aligning"
  // and the grid sizes below; elsewhere off with the area size as the cell.
  Bool cursorAlign = false, cursorAlignRound = false;
  Flt  cursorAlignSize = 0, cursorAlignYSize = 0;
  // The object grid's sizes and whether each aligns (the grid window edits them).
  Flt  objGridXZ = 1, objGridY = 1;
  Bool objGridXZOn = true, objGridYOn = false;
  // The cursor from the mouse ray of the view (null: the viewport's lit view).
  void updateCursor(Viewport4::View* view = null);
  // Steps 5 .. 9 of the cursor update for a ray: what it hits among the
  // heightmaps (and objects when asked) in rings of areas around the
  // camera's, else the plane at `plane` height; then the clamp and the cell.
  void cursorFromRay(const Vec& start, const Vec& dir, Flt range, Flt plane, Bool test_hm, Bool test_objs);
  // The bound of the objects' trees over the brush rectangle, for the
  // cursor ray: the union of their boxes and how far a box reaches beyond
  // its area's square. Taken again when a tree changed (objTreesChanged
  // counts Area::objsMoved) or the rectangle moved.
  std::atomic<UInt> objTreesChanged{0}; // areas may store undo (and reload objects) on worker threads
  struct ObjTreesBound {
    UInt  changes = ~0u;
    RectI rect{0, 0, -1, -1};
    Bool  any = false;
    Box   box{Vec(0, 0, 0)};
    Flt   overhang = 0;
  } objTreesBound;
  const ObjTreesBound& objBound();
  // The cell of x and z under the align options; with align on, x and z
  // snap to the cell. Align size 0: the floor of the metres.
  static VecI2 CursorCell(Vec& pos, Flt align_size, Bool align, Bool round);
  // The current mode's selection: the selected objects' centre, the
  // selected waypoint point, lake point or river vertex; without one false,
  // with the cursor position when valid, else the origin.
  Bool selPointPos(Vec& pos) const;
  void cameraGoTo(const VecI2& xz); // the centre of that area, at the camera target's height
  // To the selection point; without one, unless only_selection, to a valid cursor.
  void cameraCenter(Bool only_selection);

  // --- shader choice (world_shader.cpp) ---
  // What the brush window shows, kept current by the brush (hidden until it exists).
  struct BrushCursor {
    Bool         shown = false;
    Int          shape = 0; // 0 circle, 1 square
    const Image* image = null;
    Bool         useImage = false;
    const Image* pattern = null;
    Flt          patternScale = 1, size = 0, soft = 0, angle = 0; // angle in turns
  } brushCursor;
  // The view ticks the technique chooser reads, as of the last setShader.
  Bool viewTextures = true, viewNoMaterial = false, viewMaterialCount = false;
  // The cursor techniques of the shader "World Editor" ("Grid" or a brush
  // shape) and their "T" variants; null: no cursor drawn on the terrain.
  ShaderTech* cursorTech = null;
  ShaderTech* cursorTechT = null;
  Bool        cursorTechGrid = false;
  void chooseShader(); // the work of setShader
  void updateCursorShader();

  // --- the views' techniques and heads-up text (world_view.cpp) ---
  // The heightmaps' technique per pass: the cursor technique in the blend
  // pass ("T" form for level 0 with tessellation); no technique for a part
  // without materials unless "Heightmaps with no Material"; "White" or
  // "WhiteVtx" without textures, else "Green", "Yellow", "Red" by the
  // material count with "Heightmaps number of Materials"; else the engine's.
  static ShaderTech* ViewShader(RENDER_MODE mode, Material* materials[4], UInt flags, Int lod, Bool tessellation);
  // The chooser (the one above unless given) with the engine's forward one
  // and no blend-light one; the previous chooser is returned for the caller
  // to restore.
  ShaderFunc setRenderCallbacks(ShaderFunc chooser = ViewShader);
  void       installViewDrawing(); // the chooser, the view draw and the heads-up text (create)
  // (world_view_draw.cpp) One view: the render passes, then the overlays.
  void drawView(Viewport& v);
  void renderCallback(); // the current render pass's share of the areas and objects
  // The grid plane: lines `cell` apart at the grid plane level, then the
  // visible rectangle's square.
  void drawGridPlane(const Color& color, Flt cell) const;
  // Whether an object is boxed: a selected or lit one with "Box" (in the
  // object mode, or anywhere with "Box of not selected"), any other with
  // "Box of not selected".
  static Bool BoxShown(Bool selected_or_lit, Bool box, Bool box_not_selected, Int mode);
  // The world axes' length: a constant size on screen.
  static Flt AxesLength(Bool perspective, Flt cam_dist, Flt ortho_size);
  Bool (*pathBrushPaints)() = null; // the path brush is painting (the path mode provides it)
  // "Cursor: " with the position and area when valid, "Fpp Mode",
  // "Cameras Unlocked", and the path brush size while it paints.
  Memc<Str> hudLines() const;
  void      drawHud() const;

  // --- area streaming (world_streaming.cpp) ---
  // The brush reaches one ring of areas beyond the visible ones, like the
  // loaded rectangle (areaActive).
  RectI brushRect{0, 0, -1, -1};
  // Areas visited by the current update, and when it began (platform clock,
  // ms): after STREAM_VISITS visits, an update that has run longer than
  // STREAM_MS leaves the rest to the next frames.
  static constexpr Int  STREAM_VISITS = 8;
  static constexpr UInt STREAM_MS = 159;
  std::atomic<Int> areasVisited{0};
  UInt             streamStart = 0;
  // Keeps the areas around the camera loaded (the rest flushed) and the
  // visible ones' heightmap meshes built on worker threads.
  void updateAreas();
  VecI2 cameraArea() const; // the area of the streaming centre
  Int   hmSelSize = 0;   // 0 .. 8: areas around the cursor's that heightmap Insert and Delete reach
  Int   pathSelSize = 0; // 0 .. 64: the 2D path brush radius in cells

  // --- the world editor's GUI (world_editor_gui.cpp) ---
  Viewport4   v4;
  // The heads-up layer over the viewport: it draws, and never takes the
  // mouse from the views under it.
  struct Hud : GuiCustom {
    void (*drawFunc)() = null; // the heads-up display (the world views' drawing provides it)
    GuiObj* test(const GuiPC&, const Vec2&) override { return null; }
    void    draw(const GuiPC& gpc) override {
      if (!hidden() && !gpc.hidden && drawFunc) drawFunc();
    }
  };
  Hud         custom;
  Tabs        modeTabs;      // one tab per edit mode
  Tabs        cameraTabs;    // 2 x 2: the viewport's view 0 .. 3
  TabsImage   transformTabs; // 0 Position, 1 Scale, 2 Rotate; none: select only
  ButtonImage centerButton, envButton;
  Bool        centerLatched = false; // a double click latched the centre-camera button
  Window      progressWindow;
  Text        progressTextGui;
  Progress    progressBar;
  EnvironmentOptions* environmentOptions() const { return _envOptions; }

  // Each view's draw (the world views' drawing provides it; nothing until then).
  void (*viewDraw)(Viewport& view) = null;
  // The cursor update, run for the lit view by update and by a drop on the
  // viewport (updateCursor).
  void (*cursorUpdate)() = null;
  // The per-frame steps that later parts of the world editor provide, in
  // update's order after the viewport: area streaming, the object mode, the
  // brush, the cursor's shader parameters; then after the edit mode the
  // grid-plane-level window. Streaming and the cursor's shader parameters
  // are this record's own (updateAreas, updateCursorShader); the rest are
  // null until their code sets them.
  void (*updateAreasFunc)() = null;
  void (*objUpdateFunc)() = null;
  void (*brushUpdateFunc)() = null;
  void (*cursorShaderFunc)() = null;
  void (*gridPlaneUpdateFunc)() = null;
  // The world-server login step: its result is update's while inactive
  // (the synchronisation client provides it; true until then).
  Bool (*syncUpdateFunc)() = null;
  // Centres the views on the selection (cameraCenter; the centre-camera
  // button and its latch call it).
  void (*cameraCenterFunc)(Bool) = null;

  // The six terrain tools, exclusive of each other: 0 the heightmap tabs,
  // 1 the colour brush, 2 the material brush, 3 .. 5 the three terrain tool
  // buttons. Each tool's code fills its slot; an empty slot is off.
  struct TerrainTool {
    void (*off)() = null;    // turns the tool off
    Bool (*active)() = null; // whether it is on
  };
  TerrainTool terrainTools[6];
  void deselectOtherTools(Int tool); // every tool but this one off
  Bool hmToolActive() const;         // any tool on

  // Dropped files: the world editor's windows that take drops (the object
  // brush and properties windows, the brush and its material slots, the
  // imports, the water parameters) register a handler each; the first that
  // takes the file (true) ends the drop. A handler tests its own window
  // under the mouse and the file's kind. Kinds no handler takes go on to
  // the viewport, where dropMesh/dropObj create an object at the cursor.
  typedef Bool (*DropFunc)(const Str& name);
  Memc<DropFunc> dropTargets;
  void (*loadWorld)(const Str& world, Bool ask) = null; // opening a world (the load code provides it)
  Bool (*objListLoad)(const Str& name) = null;          // an object brush preset (the object brush provides it)
  Bool (*dropOnViewport)(const Str& name) = null;       // object creation at the cursor (the object code)
  Bool drop(const Str& name);
  // An object at the cursor from a dropped file: a mesh or physical body
  // embedded, an object template as the base, else an imported model
  // (its skeleton, materials, mesh and template written beside it).
  // Whether an object was created.
  Bool dropObject(const Str& name);

  // What the commands at the cursor place there (the object, waypoint and
  // water modes provide them; until then the commands only explain their key).
  void (*objCreateAt)(const Vec& pos) = null;
  void (*waypointCreateAt)(const Vec& pos) = null;
  void (*waterPointAt)(const Vec& pos, Bool standalone) = null;
  // Re-chooses the world views' techniques from the view ticks (chooseShader).
  void (*setShaderFunc)() = null;
  void setShader() {
    if (setShaderFunc) setShaderFunc();
  }
  // Every object's visibility follows the tick of "WE View/Objects/" + its
  // type, where that entry exists.
  void objVisibilityRefresh();

  // --- GUI operations ---
  void createGui();      // creation steps 2 .. 10
  void createProgress(); // the hidden progress window
  void createEnvironment(); // the hidden environment options window
  void deleteEnvironment();
  void resize();         // the bars laid out under the main menu
  void cameraView(Int view);       // the viewport's view (-1 all), camera tabs and ticks
  void toggleCameraView(Int view); // that view alone, or all four again
  void screenControls(Int kind);   // toggles the viewport's move mode 1 .. 4, ticks
  void cameraMoveMode(Int kind) { screenControls(kind); }
  void toggleEnvironment();        // shows a hidden environment options window, hides a shown one
  // The display's technique chooser; the forward and blend-light ones cleared.
  static void setRenderFunc(ShaderFunc func);

  // --- menus and commands (world_menus.cpp, world_commands.cpp) ---
  void createMenus(Node<CMenuElm>& root);
  void undoCmd() { undo(); }
  // The key hint box of a command at the cursor: 0 heightmap creation,
  // 1 heightmap removing, 2 object placing, 3 path creation, 4 path
  // removing, 5 point placing; `key` is the key's name.
  static void KeyHint(Int hint, const Str& key);

  CritSect progressLock; // the sync and build workers set the progress from their threads
  void setProgressText(const Str& text);
  void setProgress(Flt frac);
  void setProgress(Int done, Int total) { setProgress(total > 0 ? Flt(done) / Flt(total) : 0.0f); }
  Str  progressText();
  Flt  progress();

  WorldEditor();
  ~WorldEditor();
  WorldEditor(const WorldEditor&) = delete;
  WorldEditor& operator=(const WorldEditor&) = delete;

 private:
  Int  _mode = -1, _areaRadius = 0, _extraRadius = 0, _pathMode = 0;
  EnvironmentOptions* _envOptions = null;
  Bool                _envShown = false; // whether it was shown when the world editor hid
  void syncCameraView(); // the camera tabs and the four camera ticks from the viewport
  Bool _session = false; // the session folder exists
  Str  _progressText;
  Flt  _progress = 0;
};
extern WorldEditor World;
} // namespace MV::Edit
