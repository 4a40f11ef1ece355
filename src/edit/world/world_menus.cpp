// The world editor's share of the editor's main menu: eight top-level
// menus, "World", "WE Edit", "WE View" and the five edit-mode menus
// "Heightmap", "Object", "Path", "Waypoint" and "Water". Every other part
// of the world editor reads and sets ticks by these paths, so the names are
// fixed to the letter. The commands themselves live beside what they
// drive (world_commands.h and the headers of the windows they open).
//
// Section index: building helpers; World; WE Edit; WE View; Heightmap;
// Object; Path; Waypoint; Water; the whole tree.
#include "application/keyboard.h"
#include "application/touch.h"
#include "base/enum.h"
#include "base/mlt.h"
#include "edit/world/edit_mode.h"
#include "edit/world/resize_windows.h"
#include "edit/world/edit_mode_heightmap.h"
#include "edit/world/edit_mode_object.h"
#include "edit/world/edit_mode_path.h"
#include "edit/world/edit_mode_water.h"
#include "edit/world/edit_mode_waypoint.h"
#include "edit/world/map_import.h"
#include "edit/world/mini_map.h"
#include "edit/world/world_commands.h"
#include "edit/world/world_dialogs.h"
#include "edit/world/world_editor.h"
#include "edit/world/world_file_dialogs.h"
#include "edit/world/world_sync.h"
#include "game/obj_params.h"

namespace MV::Edit {
namespace {
namespace C = WorldCmd;
// Cmd and CmdU append a leaf to such a node and return its element for chained .kbsc() and .desc()
// calls. Sub returns the node itself, so that children can be added to it.
typedef Node<CMenuElm> MenuNode;

// --- building helpers ----------------------------------------------------------------------------
CMenuElm& Cmd(MenuNode& n, CChar* name, void (*func)() = null) { return (n += name).create(name, func); }
// The command reads its value through `user` when the entry is chosen, so the pointer must stay
// valid as long as the menu does. The callers pass namespace constants or an edit mode's index,
// never a local.
CMenuElm& CmdU(MenuNode& n, CChar* name, void (*func)(Ptr), const void* user) {
  // The cast only fits the menu's parameter type. Most values passed here are const objects, so a
  // command may read through the pointer but must not write.
  return (n += name).create(name, func, const_cast<Ptr>(user));
}
// A submenu, which may also carry a command and a shortcut of its own.
MenuNode& Sub(MenuNode& n, CChar* name, void (*func)() = null) {
  // The child is made as a node rather than through +=, because the caller goes on to hang entries
  // below it.
  MenuNode& s = n.New();
  s.create(name, func);
  return s;
}
// An entry with an empty name is the separator line.
void      Sep(MenuNode& n) { n += Str(); }
// The flag makes the entry tickable and `on` is its starting tick. Taking the element lets the
// same helper serve leaves and the "Objects" submenu.
CMenuElm& Toggle(CMenuElm& e, Bool on) { return e.flag(CMENU_TOGGLE).setOn(on); }

// Shortcuts: a typed character (exactly that character, so 'C' needs
// Shift and 'c' must not have it), a function key, a physical key.
KbSc Ch(Char c, Byte flags = 0) { return KbSc(c, flags); }
// KbSc picks its meaning from the argument's type. These helpers fix that type, so a key code
// can't be taken for a character.
KbSc Fn(KB_FUNC f, Byte flags = 0) { return KbSc(f, flags); }
KbSc Key(KB_BUTTON b, Byte flags = 0) { return KbSc(b, flags); }
// Bit flags, joined with | for combinations such as CTRL | SHIFT.
constexpr Byte CTRL = KBSC_CTRL, SHIFT = KBSC_SHIFT, ALT = KBSC_ALT;

// The values the commands read through their entries' pointers.
const Int  CameraViews[4] = {0, 1, 2, 3};
// Starts at 1, unlike the camera views: the first entry, "Digital Pad", passes 1 and the last,
// "Arrows", passes 4.
const Int  ScreenKinds[4] = {1, 2, 3, 4};
// The entry hands over an untyped pointer, so the element type is part of the agreement with the
// command: Int here, Byte in the arrays below. Changing one side alone makes the command read
// wrong bytes.
const Int  GrassMeters[4] = {0, 50, 200, 400};
// The same values, in the same order, as the table in WorldEditor::areaRadius, which ticks the
// entry equal to the current radius. A value added here needs its pair there.
const Byte Radii[7] = {1, 2, 4, 8, 16, 24, 32};
// Matches the table in WorldEditor::extraRadius, whose setter limits the value to 1..16.
const Byte Extras[4] = {1, 4, 8, 16};
// 0 is "Full", 1 "Half" and 2 "Quarter", as in WorldEditor::meshQuality.
const Byte Qualities[3] = {0, 1, 2};
// 0 is "Manual" and 1 "Slope Based", the numbers WorldEditor::pathMode compares with.
const Byte PathModes[2] = {0, 1};

// The selection-size keys are the characters the keyboard layout gives
// the keys right of the digits ('-' and '=' on a US layout), fixed now.
KbSc LayoutKey(Int scan) { return KbSc(Kb.keyChar(scan)); }

// --- World ---------------------------------------------------------------------------------------
void WorldMenu(MenuNode& root, WorldEditor& w) {
  MenuNode& m = Sub(root, u"World");
  // Only the caption is translated. Ticks are found by the name given to Sub, for example
  // "World/Object" in WorldEditor::mode, so the name must stay the same in every language.
  m.display(MLT(Str(), LANG_GERMAN, u"Welt", LANG_POLISH, u"Świat", LANG_RUSSIAN, u"Мир", LANG_PORTUGUESE, u"Mundo"));
  Cmd(m, u"New", C::WorldNew);
  // Opens the world dialog in save mode; the world is written once a folder is chosen there.
  Cmd(m, u"Save", C::WorldSave).kbsc(Key(KB_F2));
  // Asks about unsaved changes first. The load dialog opens only when they were all saved or there
  // were none.
  Cmd(m, u"Load", C::WorldLoad).kbsc(Key(KB_F3));
  MenuNode& ws = Sub(m, u"World Settings");
  Cmd(ws, u"Info", C::WorldInfo);
  // Both size commands check the limit before their folder dialog opens: below 48 no decrease,
  // above 96 no increase. A size of 64 passes both checks, 32 can only grow and 128 can only
  // shrink.
  Cmd(ws, u"Decrease Area Size", C::DecreaseAreaSize);
  Cmd(ws, u"Increase Area Size", C::IncreaseAreaSize);
  Sep(m);
  // Runs over the registered slots, so setEditMode must have been called for each mode before.
  // Unused slots are null and are skipped, as are modes without a name. The entry points at the
  // mode's own index, and its shortcut is the digit key that setEditMode worked out from the slot.
  for (Int i = 0; i < w.editModes.elms(); i++)
    if (EditMode* mode = w.editModes[i])
      if (mode->name.is()) CmdU(m, mode->name(), C::Mode, &mode->index).desc(mode->desc).kbsc(mode->kbsc);
  Cmd(m, u"Environment Options", C::EnvironmentOptions).kbsc(Key(KB_F9)).desc(u"Change environment options");
  MenuNode& build = Sub(m, u"Build");
  build.desc(u"Compile world to a more optimal form.\nOnly compiled world can be used in the game.\nGenerated data "
             u"will be stored inside edited world folder.");
  Cmd(build, u"Update Visible", C::BuildUpdateVisible)
      .kbsc(Key(KB_ENTER, CTRL))
      .desc(u"Update visible part of the world in the previous compilation");
  // Sets the update, which keeps the previous compilation, apart from the two entries that remove
  // it.
  Sep(build);
  Cmd(build, u"Clean All and Build Visible", C::BuildCleanVisible)
      .desc(u"Remove previous compilation and compile only visible part of the world");
  Cmd(build, u"Clean All and Build All", C::BuildCleanAll).desc(u"Remove previous compilation and compile the whole world");
  Sep(build);
  Cmd(build, u"Mini Map", C::MiniMapOpen)
      .desc(u"Open Mini Maps Options.\nMini Maps will be generated into the currently edited world folder.");
  MenuNode& play = Sub(m, u"Play");
  play.desc(u"Play game");
  // Differs from "Update Visible" in the Build menu only by the added Shift.
  Cmd(play, u"Play Last Build", C::PlayLastBuild)
      .kbsc(Key(KB_ENTER, CTRL | SHIFT))
      .desc(u"Play game using last compilation");
  Sep(play);
  Cmd(play, u"Update Visible and Play", C::PlayUpdateVisible)
      .desc(u"Update visible part of the world in the previous compilation and play it");
  Sep(play);
  Cmd(play, u"Clean All and Play Visible", C::PlayCleanVisible)
      .desc(u"Remove previous compilation, compile only visible part of the world and play it");
  Cmd(play, u"Clean All and Play All", C::PlayCleanAll).desc(u"Remove previous compilation, compile the whole world and play it");
  MenuNode& sync = Sub(m, u"Synchronize");
  Cmd(sync, u"Visible", C::SyncVisible).desc(u"Synchronize visible World Data with the Server");
  // A physical key, so Shift is given as a flag. With Ch the Shift would have to be expressed by
  // the capital letter instead.
  Cmd(sync, u"All", C::SyncAllAreas).kbsc(Key(KB_S, CTRL | SHIFT | ALT)).desc(u"Synchronize whole World Data with the Server");
  Sep(sync);
  Cmd(sync, u"Restore Visible", C::SyncRestoreVisible)
      .kbsc(Key(KB_R, CTRL | SHIFT | ALT))
      .desc(u"Restore visible World Data to a previous version from the Server");
  Sep(sync);
  Cmd(sync, u"Connect to Server", C::SyncConnectServer);
}

// --- WE Edit -------------------------------------------------------------------------------------
void EditMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"WE Edit");
  // The caption leaves out the "WE" of the name. Paths such as "WE Edit/Cursor Collides with
  // Objects" still need it.
  m.display(MLT(u"Edit", LANG_GERMAN, u"Bearbeiten", LANG_POLISH, u"Edycja", LANG_RUSSIAN, u"Правка", LANG_PORTUGUESE,
                u"Editar"));
  Cmd(m, u"Undo", C::Undo).kbsc(Ch(u'u', CTRL));
  Sep(m);
  // The letter g carries six shortcuts in these menus: plain, Shift, Ctrl, Alt, Ctrl+Alt and
  // Ctrl+Shift. Check them all before giving it another.
  Cmd(m, u"Go To Position", C::GoToPosition).kbsc(Ch(u'g', CTRL | ALT));
  Sep(m);
  // Has no command: the tick itself is the setting. saveSettings and loadSettings reach it by its
  // full path, so a new name here must be repeated in their path constants. The capital C means
  // Ctrl+Shift+C.
  Toggle(Cmd(m, u"Cursor Collides with Heightmaps"), true)
      .kbsc(Ch(u'C', CTRL))
      .desc(u"Mouse cursor will detect collisions with heightmaps.\nEnabling this option requires many ray-testing "
            u"which may result in slightly slower performance.");
  // The small c means Ctrl+C without Shift, which keeps it apart from the heightmap entry above.
  Toggle(Cmd(m, u"Cursor Collides with Objects"), true)
      .kbsc(Ch(u'c', CTRL))
      .desc(u"Enable selecting objects by clicking on their mesh faces (and not object positions).\n\nWarning: This "
            u"option requires real time ray-tracing on object meshes which may reduce World Editor performance.");
  Cmd(m, u"Set Grid Plane Level", C::SetGridPlaneLevel)
      .kbsc(Ch(u'g', ALT))
      .desc(u"Set custom World Grid Plane Level.\n\nThis will affect cursor position,\nand can be useful if operating "
            u"on objects placed very high or very low.");
}

// --- WE View -------------------------------------------------------------------------------------
void ViewMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"WE View");
  m.display(MLT(u"View", LANG_GERMAN, u"Ansicht", LANG_POLISH, u"Widok", LANG_RUSSIAN, u"Вид", LANG_PORTUGUESE,
                u"Ver"));
  CChar* const cameras[4] = {u"Camera Top", u"Camera Diagonal", u"Camera Front", u"Camera Left"};
  // Name, value and key advance together, which relies on F5 to F8 having consecutive codes: i = 2
  // gives "Camera Front", the value 2 and F7.
  for (Int i = 0; i < 4; i++) CmdU(m, cameras[i], C::CameraView, &CameraViews[i]).kbsc(Key(KB_BUTTON(KB_F5 + i)));
  Cmd(m, u"Camera Reset", C::CameraReset).kbsc(Key(KB_BACK));
  Cmd(m, u"Camera Axis Align", C::CameraAxisAlign).kbsc(Key(KB_BACK, CTRL));
  Cmd(m, u"Camera Center On Selection", C::CameraCenter).kbsc(Key(KB_TILDE, CTRL));
  Toggle(Cmd(m, u"Camera Mode", C::CameraMode), false)
      .kbsc(Key(KB_TAB))
      .desc(u"Switch between Spherical and First Person (FPP) camera mode");
  Toggle(Cmd(m, u"Camera Unlock", C::CameraUnlock), false)
      .kbsc(Key(KB_TAB, CTRL))
      .desc(u"Allow to move each camera separately");
  MenuNode& sc = Sub(m, u"Camera Screen Controls");
  CChar* const kinds[4] = {u"Digital Pad", u"Analog Pad", u"Drag", u"Arrows"};
  CChar* const kind_tips[4] = {u"Draw camera movement digital pad", u"Draw camera movement analog pad",
                               u"Draw camera movement drag", u"Draw camera movement arrows"};
  // Toggle does not make the four exclude each other. The command gets the kind, 1 to 4, and any
  // such rule has to come from there.
  for (Int i = 0; i < 4; i++) Toggle(CmdU(sc, kinds[i], C::ScreenControls, &ScreenKinds[i]), false).desc(kind_tips[i]);
  Sep(sc);
  // Stored in the settings as CameraOrientation. Loading sets the tick in a way that also runs
  // this command.
  Toggle(Cmd(sc, u"Orientation", C::Orientation), true).desc(u"Draw camera orientation cubes");
  Sep(sc);
  // Starts ticked only where touch input is supported. A CameraZoom value in the loaded settings
  // replaces this default.
  Toggle(Cmd(sc, u"Zoom", C::Zoom), SupportedTouches()).desc(u"Draw camera zoom pad");
  Sep(m);
  // Entries without a command, like this one and the next three, only hold a tick that others read
  // by path.
  Toggle(Cmd(m, u"Wireframe"), false).kbsc(Key(KB_TILDE));
  Toggle(Cmd(m, u"Grid"), true).kbsc(Ch(u'g'));
  Toggle(Cmd(m, u"Box"), true).kbsc(Ch(u'b'));
  Toggle(Cmd(m, u"Box of Not Selected"), false).kbsc(Ch(u'B'));
  // This tick affects the choice of shader, so changing it must run SetShader; the tick alone
  // would leave the old shader in use.
  Toggle(Cmd(m, u"Textures", C::SetShader), true).kbsc(Ch(u't'));
  Toggle(Cmd(m, u"Orthogonal", C::Orthogonal), false)
      .kbsc(Ch(u'o', CTRL))
      .desc(u"Toggle orthogonal perspective mode");
  MenuNode& objs = Sub(m, u"Objects");
  // The submenu is itself a toggle with a shortcut, besides holding one toggle for each object
  // type.
  Toggle(objs, true).kbsc(Ch(u'o'));
  // One entry per object type, only when the type list is already loaded
  // (building the menu does not load it).
  if (Enum* types = Enums.find(u"enum/obj_type.enum"))
    for (Int i = 0; i < types->elms(); i++) {
      const Str name = types->elm(i).name;
      // objVisibilityRefresh builds the same path, "WE View/Objects/" plus the object's type name,
      // and applies the tick to that object. Objects whose type has no entry here keep their
      // visibility.
      Toggle(Cmd(objs, name(), C::ObjectsVisibility), true);
    }
  // P is used three ways: Ctrl+Shift here, plain for the matrix points and Shift for the center
  // points.
  Toggle(Cmd(m, u"Physical Bodies"), false).kbsc(Ch(u'P', CTRL));
  Toggle(Cmd(m, u"Waypoints"), true).kbsc(Ch(u'w', CTRL));
  Toggle(Cmd(m, u"Water"), true).kbsc(Ch(u'W', CTRL));
  Toggle(Cmd(m, u"Cursor Position Information"), false).kbsc(Ch(u'i'));
  Toggle(Cmd(m, u"Object Matrix Points"), false).kbsc(Ch(u'p'));
  Toggle(Cmd(m, u"Object Center Points"), false).kbsc(Ch(u'P'));
  MenuNode& grass = Sub(m, u"Grass Range");
  CChar* const grass_names[4] = {u"0 m", u"50 m", u"200 m", u"400 m"};
  // Not made with Toggle: WorldEditor::grassRange sets the ticks by these exact names. It ticks
  // the nearest entry, so a range of 125, which is 75 away from both 50 and 200, shows as "200 m".
  for (Int i = 0; i < 4; i++) CmdU(grass, grass_names[i], C::GrassRange, &GrassMeters[i]);
  MenuNode& radius = Sub(m, u"Area Radius");
  CChar* const radius_names[7] = {u"1", u"2", u"4", u"8", u"16", u"24", u"32"};
  // areaRadius limits the value to 0..32 and ticks exact matches only. A radius of 5 is kept but
  // leaves all seven entries without a tick.
  for (Int i = 0; i < 7; i++) CmdU(radius, radius_names[i], C::AreaRadius, &Radii[i]);
  Sep(radius);
  Cmd(radius, u"Increase", C::AreaRadiusIncrease).kbsc(Ch(u']'));
  Cmd(radius, u"Decrease", C::AreaRadiusDecrease).kbsc(Ch(u'['));
  Sep(radius);
  // Must stay inside "Area Radius", because extraRadius ticks its entries under "WE View/Area
  // Radius/Extra/".
  MenuNode& extra = Sub(radius, u"Extra");
  extra.desc(u"This is the additional range to load Embedded Objects used when Building only Visible Areas in the "
             u"World.");
  CChar* const extra_names[4] = {u"1", u"4", u"8", u"16"};
  for (Int i = 0; i < 4; i++) CmdU(extra, extra_names[i], C::ExtraRadius, &Extras[i]);
  Sep(m);
  Toggle(Cmd(m, u"Heightmaps with no Material", C::SetShader), true)
      .desc(u"Show Heightmaps with no Material\nHeightmaps which don't have any material set will not be visible in "
            u"the game - they will be created as holes.\nThis means that by painting with NULL material you can "
            u"create holes in your terrain.");
  Toggle(Cmd(m, u"Heightmaps number of Materials", C::SetShader), false)
      .kbsc(Ch(u'N'))
      .desc(u"Show Heightmaps number of materials (White=0, Green=1, Yellow=2, Red=3)");
}

// --- Heightmap -----------------------------------------------------------------------------------
void HeightmapMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"Heightmap");
  // The Insert key is bound in all five edit-mode menus, each time to that mode's own command, so
  // the shortcut alone does not tell the modes apart.
  Cmd(m, u"Insert", C::HeightmapInsert)
      .kbsc(Fn(KBF_INS))
      .desc(u"Press Insert on the viewport to create a heightmap");
  Cmd(m, u"Delete", C::HeightmapDelete)
      .kbsc(Fn(KBF_DEL))
      .desc(u"Press Delete on the viewport to remove a heightmap");
  Sep(m);
  // LayoutKey turns the physical key into the character it types on the current layout, so the
  // shortcut is stored as a plain character without modifiers. PathMenu binds the same two keys.
  Cmd(m, u"Increase Selection Size", C::HeightmapSelInc).kbsc(LayoutKey(KB_EQUAL));
  Cmd(m, u"Decrease Selection Size", C::HeightmapSelDec).kbsc(LayoutKey(KB_SUB));
  Sep(m);
  Toggle(Cmd(m, u"Affect Objects"), true);
  Toggle(Cmd(m, u"Affect Waypoints"), true);
  Sep(m);
  Cmd(m, u"Import Height", C::ImportHeight).desc(u"Import heightmap from source image");
  Cmd(m, u"Import Color", C::ImportColor).desc(u"Import colormap from source image");
  Cmd(m, u"Import Material", C::ImportMaterial).desc(u"Import material intensities from source image");
  Cmd(m, u"Resize", C::HeightmapResizeOpen).desc(u"Resize Heightmap resolution");
  Sep(m);
  // The starting tick may differ from the editor's stored value. The ambientOcclusion setter
  // therefore ticks even when the value is unchanged, and drops the heightmap meshes of the active
  // areas only when it does change.
  Toggle(Cmd(m, u"Ambient Occlusion", C::AmbientOcclusion), true)
      .desc(u"Automatically precalculate terrain ambient occlusion.\n\nThis greatly increases terrain quality.\n"
            u"However it also reduces terrain loading and processing performance while editing (this does not "
            u"affect game performance at all).");
  // The only submenu here with a command of its own, run by Ctrl+Shift+Q.
  MenuNode& q = Sub(m, u"Mesh Quality", C::MeshQualityNext);
  q.kbsc(Ch(u'Q', CTRL)).desc(u"Sets terrain mesh quality basing on the heightmap");
  CChar* const qualities[3] = {u"Full", u"Half", u"Quarter"};
  // meshQuality limits the value to 0..2 before ticking, so a stored 5 ends up as "Quarter".
  for (Int i = 0; i < 3; i++) CmdU(q, qualities[i], C::MeshQuality, &Qualities[i]);
  MenuNode& phys = Sub(m, u"PhysBody Storage");
  phys.desc(u"Specifies Storage Type for the Physical Body of Heightmaps.\nEach storage requires additional memory "
            u"usage and increased file size.\nFor PhysX only games it is recommended to select only \"PhysX\" "
            u"option.\nFor Bullet only games it is recommended to select only \"Bullet\" option.");
  // The three storages are independent and any combination is possible. physStorage takes all
  // three at once, so changing one means passing the current values of the other two.
  Toggle(Cmd(phys, u"Universal", C::PhysUniversal), false).desc(u"Can be used for both PhysX and Bullet.");
  // The path is spelled "Physx", exactly as physStorage ticks it, while the settings parameter is
  // spelled "PhysX". The two must not be swapped.
  Toggle(Cmd(phys, u"Physx", C::PhysPhysX), false)
      .desc(u"Can be used for PhysX, and when used there it is faster than \"Universal\"");
  Toggle(Cmd(phys, u"Bullet", C::PhysBullet), false)
      .desc(u"Can be used for Bullet, and when used there it is faster than \"Universal\"");
}

// --- Object --------------------------------------------------------------------------------------
void ObjectMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"Object");
  Cmd(m, u"Insert", C::ObjectInsert).kbsc(Fn(KBF_INS)).desc(u"Press Insert on the viewport to place an Object");
  Cmd(m, u"Delete", C::ObjectDelete).kbsc(Fn(KBF_DEL)).desc(u"Delete Object");
  Sep(m);
  // The letters H, N, G and R come in pairs in this menu: with Ctrl+Shift they act on the objects
  // now, and with Ctrl alone they switch the lasting option further down.
  Cmd(m, u"Align to Heightmap", C::ObjectAlignHeightmap).kbsc(Ch(u'H', CTRL)).desc(u"Align Objects position to Heightmap");
  Cmd(m, u"Align to Heightmap Normal", C::ObjectAlignNormal).kbsc(Ch(u'N', CTRL)).desc(u"Align Objects orientation to Heightmap normal");
  Cmd(m, u"Align to Grid", C::ObjectAlignGrid).kbsc(Ch(u'G', CTRL)).desc(u"Align Objects position to Grid");
  Cmd(m, u"Randomize Object's Angle", C::ObjectRandomAngle)
      .kbsc(Ch(u'R', CTRL))
      .desc(MLT(Str(), LANG_POLISH, u"Ustaw losowy kąt obiektów"));
  Sep(m);
  Toggle(Cmd(m, u"Heightmap Aligning"), true)
      .kbsc(Ch(u'h', CTRL))
      .desc(u"Create and move object according to Heightmap");
  Toggle(Cmd(m, u"Heightmap Normal Aligning"), false)
      .kbsc(Ch(u'n', CTRL))
      .desc(u"Create and move object according to Heightmap normal");
  Toggle(Cmd(m, u"Grid Aligning"), false).kbsc(Ch(u'g', CTRL)).desc(u"Create and move object according to Grid");
  Toggle(Cmd(m, u"Random Object Angle on Insert"), false)
      .kbsc(Ch(u'r', CTRL))
      .desc(u"When inserting an object set its angle to random value");
  Sep(m);
  Cmd(m, u"Change Grid Size", C::ObjectGridSize).kbsc(Ch(u'G'));
  Sep(m);
  // Plain z, x and c choose the mode, while Ctrl with x, y or z in "Transform" rotates about that
  // axis.
  Cmd(m, u"Position Mode", C::PositionMode).kbsc(Ch(u'z'));
  Cmd(m, u"Scale Mode", C::ScaleMode).kbsc(Ch(u'x'));
  Cmd(m, u"Rotate Mode", C::RotateMode).kbsc(Ch(u'c'));
  MenuNode& t = Sub(m, u"Transform");
  Cmd(t, u"Reset Rotation", C::ObjectResetRotation);
  Sep(t);
  Cmd(t, u"Rotate X", C::ObjectRotateX).kbsc(Ch(u'x', CTRL));
  Cmd(t, u"Rotate Y", C::ObjectRotateY).kbsc(Ch(u'y', CTRL));
  // Ctrl+Z is taken by this rotation; undo is on Ctrl+U.
  Cmd(t, u"Rotate Z", C::ObjectRotateZ).kbsc(Ch(u'z', CTRL));
  Sep(m);
  Cmd(m, u"Object List", C::ObjectList).kbsc(Ch(u'l', CTRL)).desc(u"Open list of objects in currently loaded areas.");
  Cmd(m, u"Object Brush", C::ObjectBrush)
      .kbsc(Ch(u'b', CTRL))
      .desc(u"Open Object Brush used for easy \"object painting\".\nPainting objects is achieved by adding some "
            u"objects to the list, and then pressing RMB on the world.\nObjects can be removed by pressing LMB.");
}

// --- Path ----------------------------------------------------------------------------------------
void PathMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"Path");
  Cmd(m, u"Insert", C::PathInsert).kbsc(Fn(KBF_INS)).desc(u"Press Insert on the viewport to create 2d path");
  Cmd(m, u"Delete", C::PathDelete).kbsc(Fn(KBF_DEL)).desc(u"Press Delete on the viewport to remove 2d path");
  Sep(m);
  Cmd(m, u"Increase Selection Size", C::PathSelInc).kbsc(LayoutKey(KB_EQUAL));
  Cmd(m, u"Decrease Selection Size", C::PathSelDec).kbsc(LayoutKey(KB_SUB));
  Sep(m);
  // pathMode ticks by comparing with 0 and 1 and does not limit its argument, so any other number
  // leaves both entries without a tick.
  CmdU(m, u"Manual", C::PathMode, &PathModes[0])
      .desc(u"Set Walkable areas manually.\nLMB makes areas walkable and RMB makes areas unwalkable.");
  CmdU(m, u"Slope Based", C::PathMode, &PathModes[1])
      .desc(u"Set Walkable areas according to heightmap angle.\nLMB makes areas walkable and RMB makes areas "
            u"unwalkable.");
  Sep(m);
  Cmd(m, u"Resize", C::PathResizeOpen);
}

// --- Waypoint ------------------------------------------------------------------------------------
void WaypointMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"Waypoint");
  Cmd(m, u"Create New Point", C::WaypointCreatePoint).kbsc(Fn(KBF_INS));
  Cmd(m, u"Delete Point", C::WaypointDeletePoint).kbsc(Fn(KBF_DEL));
  // Ctrl separates deleting the whole waypoint from deleting one point. The Water menu follows the
  // same pattern.
  Cmd(m, u"Delete Waypoint", C::WaypointDeleteWaypoint).kbsc(Fn(KBF_DEL, CTRL));
  Sep(m);
  // The Object menu has an entry of the same name and shortcut. Only the full path,
  // "Waypoint/Heightmap Aligning", tells the two ticks apart.
  Toggle(Cmd(m, u"Heightmap Aligning"), true)
      .kbsc(Ch(u'h', CTRL))
      .desc(u"Create and move waypoints according to Heightmap");
  Sep(m);
  Cmd(m, u"Rotate Left", C::WaypointRotateLeft).kbsc(Ch(u';')).desc(u"Rotate left order of points");
  Cmd(m, u"Rotate Right", C::WaypointRotateRight).kbsc(Ch(u'\'')).desc(u"Rotate right order of points");
  Cmd(m, u"Reverse", C::WaypointReverse).kbsc(Ch(u'r', CTRL)).desc(u"Reverse order of points");
}

// --- Water ---------------------------------------------------------------------------------------
void WaterMenu(MenuNode& root) {
  MenuNode& m = Sub(root, u"Water");
  Cmd(m, u"Create New Point", C::WaterCreatePoint).kbsc(Fn(KBF_INS));
  // Ctrl+Insert makes the standalone point; Insert alone makes the ordinary one.
  Cmd(m, u"Create Standalone Point", C::WaterCreateStandalonePoint).kbsc(Fn(KBF_INS, CTRL));
  Cmd(m, u"Delete Point", C::WaterDeletePoint).kbsc(Fn(KBF_DEL));
  Cmd(m, u"Delete Water", C::WaterDeleteWater).kbsc(Fn(KBF_DEL, CTRL));
}
} // namespace

// --- the whole tree ------------------------------------------------------------------------------
void WorldEditor::createMenus(MenuNode& root) {
  // 1. The edit modes register before the menus are built; their World
  // entries follow the registrations.
  setEditMode(0, ModeHeightmap, u"Heightmap", u"Set Heightmap mode to create and edit terrain");
  // The first argument is the slot, which also sets the digit key and the place in the World menu:
  // slot 1 gives key 2.
  setEditMode(1, ModeObject, u"Object", u"Set Object mode to add and edit objects");
  // Only the description is translated. The name becomes part of the path "World/Waypoint", which
  // WorldEditor::mode ticks.
  setEditMode(2, ModeWaypoint, u"Waypoint",
              MLT(u"Set Waypoint mode to create and edit waypoints", LANG_GERMAN,
                  u"Wegpunkt-Modus zum Erstellen und Bearbeiten von Wegpunkten", LANG_RUSSIAN,
                  u"Режим путевых точек: создание и правка путевых точек", LANG_PORTUGUESE,
                  u"Modo Waypoint para criar e editar waypoints"));
  setEditMode(3, ModeWater, u"Water",
              MLT(u"Set Water mode to create and edit lakes and rivers", LANG_GERMAN,
                  u"Wasser-Modus zum Erstellen und Bearbeiten von Seen und Flüssen", LANG_RUSSIAN,
                  u"Режим воды: создание и правка озёр и рек", LANG_PORTUGUESE,
                  u"Modo Água para criar e editar lagos e rios"));
  // Slot 4 gives key 5. Path comes last among the modes, although its own menu is built before
  // those of Waypoint and Water.
  setEditMode(4, ModePath, u"Path",
              MLT(u"Set Path mode to set walkable regions", LANG_GERMAN, u"Pfad-Modus zum Festlegen begehbarer Bereiche",
                  LANG_RUSSIAN, u"Режим путей: задание проходимых областей", LANG_PORTUGUESE,
                  u"Modo Caminho para definir regiões transitáveis"));
  // 2.
  WorldMenu(root, *this);
  // The calls from here on do not depend on the registrations; their order is the order in which
  // the menus are added to the root.
  EditMenu(root);
  // Object types get their entries only if their list is loaded by this point.
  ViewMenu(root);
  HeightmapMenu(root);
  ObjectMenu(root);
  PathMenu(root);
  WaypointMenu(root);
  WaterMenu(root);
}
} // namespace MV::Edit
