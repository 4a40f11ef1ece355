// Edit::EditorHooks: what the shell calls of the editors that live in their
// own libraries (the model, world, GUI and code editors, the material
// editor and list, the particles, text-style and GUI-style editors, the
// object properties window) and of the shell's own windows that come later
// (the data browser, the mini data browser, the data-server connect
// window). Each editor's library fills its record when it starts; the shell
// skips every operation left null, so it runs before those editors exist.
// Includes stay downward: the shell never includes an editor.
//
// Index: shared · data browser · model · world · GUI · code · material
// editor · material list · particles · style editors · object properties ·
// connect window · the hooks.
#pragma once
#include "base/memc.h"
#include "base/str.h"

namespace MV {
struct XmlData;
struct CMenuElm;
template <typename T> struct Node;
struct SockAddr;
struct Window;
struct TextLine;
struct CheckBox;
namespace Game {
struct ObjParams;
}
} // namespace MV

namespace MV::Edit {
struct SaveChangesElm; // save_changes.h

// --- shared ------------------------------------------------------------------------
// What every editor that is shown as the current editor offers.
struct ModeEditorOps {
  void (*create)() = null;
  void (*visible)(Bool on) = null;
  void (*update)(Bool current) = null; // once a frame; whether it is the current editor
  void (*resize)() = null;             // the screen changed
  void (*setShader)() = null;          // the display re-chose its techniques
  void (*getChanges)(Memc<SaveChangesElm>& changes) = null;
  void (*saveSettings)(XmlData& xml) = null; // adds its own top-level node
  void (*loadSettings)(XmlData& xml) = null; // reads its node when present
  void (*createMenus)(Node<CMenuElm>& bar) = null;
  Bool (*drop)(const Str& name) = null; // true when taken
};

// --- data browser (mode 0) -------------------------------------------------------
struct DataBrowserHooks : ModeEditorOps {
  void (*locate)(const Str& file) = null; // shows the file's folder with the file selected
  void (*updateIcons)() = null;           // its thumbnail work, in the draw
  void (*releaseThumbnails)() = null;     // before the display device is reset
  void (*del)() = null;                   // its servers, finders and threads
};

struct MiniDataBrowserHooks {
  void (*create)() = null;
  Window* (*window)() = null; // for the toggle and for hiding; null while none
  Bool (*drop)(const Str& name) = null;
  void (*updateIcons)() = null;
  void (*releaseThumbnails)() = null; // before the display device is reset
  void (*del)() = null;
};

// --- model editor (mode 1) -------------------------------------------------------
struct ModelEditorHooks : ModeEditorOps {
  // The loaders switch to the model editor themselves.
  void (*loadMesh)(const Str& name, Bool ask) = null;
  void (*loadSkel)(const Str& name, Bool ask) = null;
  void (*loadAnim)(const Str& name, Bool ask) = null;
  void (*loadPhys)(const Str& name, Bool ask) = null;
  void (*loadParticles)(const Str& name, Bool ask) = null;
  void (*loadObj)(Game::ObjParams& params) = null;
  void (*import)(const Str& name, Bool ask) = null;
  Bool (*openFile)(const Str& name) = null; // a dropped file; true when taken
  // For the title: the current mesh, its linked skeleton, the animation.
  Str (*meshName)() = null;
  Str (*skelName)() = null;
  Str (*animName)() = null;
  // The element its current mode edits (one per mode); empty for none.
  Str (*elementPath)() = null;
  // The import options of the model editor used when materials are imported.
  Bool (*importOption)(Int i) = null;
  void (*mode)(Int mode) = null; // its edit mode (0 mesh, 3 physical body)
};

// --- world editor (mode 2) -------------------------------------------------------
struct WorldEditorHooks : ModeEditorOps {
  void (*load)(const Str& world, Bool ask) = null;
  void (*del)() = null;       // closes the world
  void (*stateInit)() = null; // in the editor state's init
  void (*stateShut)() = null; // in its shut
  void (*drawStatus)() = null; // the status text over the GUI
  Str (*worldName)() = null;  // for the title; empty for an unnamed world
  Bool (*hasEnvironment)() = null; // its environment options window exists
  Bool (*loadEnvironment)(const Str& file) = null;
  Bool (*saveEnvironment)(const Str& file) = null;
  // Connects to the world server at the address; the connect window's
  // user name and password are read when it logs in.
  void (*syncConnect)(const SockAddr& addr) = null;
};

// --- GUI editor (mode 3) ---------------------------------------------------------
struct GuiEditorHooks : ModeEditorOps {
  void (*input)() = null;  // before the GUI's update (acts in mode 3 only)
  void (*enable)() = null; // after it
  void (*draw)() = null;   // acts in mode 3 only
  void (*load)(const Str& name, Bool ask) = null;
  Str (*fileName)() = null;
};

// --- code editor (mode 4) --------------------------------------------------------
struct CodeEditorHooks : ModeEditorOps {
  void (*createCode)(Bool hidden) = null; // its create takes a Bool
  void (*draw)() = null;
  void (*open)(const Str& name) = null;
  void (*del)() = null; // saves the project and frees the sources
  // For the title.
  Str (*projectFile)() = null; // empty while no project is open
  Str (*sourceName)() = null;  // empty while no named source is open
  Bool (*sourceModified)() = null;
  Bool (*sourceReadOnly)() = null;
};

// --- material editor and list ----------------------------------------------------
struct MaterialEditorHooks {
  void (*create)() = null;
  Window* (*window)() = null;
  void (*setShader)() = null;
  void (*getChanges)(Memc<SaveChangesElm>& changes) = null;
  void (*load)(const Str& name, Bool ask) = null;
  Bool (*drop)(const Str& name) = null;
  void (*del)() = null;
  // Opens the material files (data-folder names) for editing together.
  void (*editList)(const Memc<Str>& materials) = null;
};
struct MaterialListHooks {
  void (*create)() = null;
  Window* (*window)() = null;
  void (*del)() = null;
};

// --- particles editor: the three panels that slide in ------------------------------
struct ParticlesEditorHooks {
  Window* (*panel)(Int i) = null; // 0 to 2; null: none
};

// --- text-style and GUI-style editors: heap windows the shell owns -----------------
struct StyleEditorHooks {
  Window* (*make)() = null; // allocates, creates and returns the window (the shell deletes it)
  void (*load)(Window& editor, const Str& name) = null;
  Bool (*drop)(Window& editor, const Str& name) = null;
};

// --- object properties window ------------------------------------------------------
struct ObjectPropertiesHooks {
  void (*getChanges)(Memc<SaveChangesElm>& changes) = null;
  void (*refreshObjs)() = null;      // its object list
  void (*refreshMeshes)() = null;    // its mesh list
  void (*refreshPhys)() = null;      // its physical-body list
  void (*refreshMaterials)() = null; // its material list
  void (*worldObjsRefresh)() = null; // every editor world object re-applies its bases and class
  void (*objListRefresh)() = null;   // marks the world editor's object list for refreshing
};

// --- data-server connect window ----------------------------------------------------
struct ConnectWindowHooks {
  void (*create)() = null;
  Window* (*window)() = null;
  // Its fields, which the settings fill and read; null while none.
  TextLine* (*address)() = null;
  TextLine* (*user)() = null;
  TextLine* (*password)() = null;
  CheckBox* (*savePassword)() = null;
};

// --- calling them ------------------------------------------------------------------
inline void Call(void (*f)()) {
  if (f) f();
}
inline Window* Of(Window* (*f)()) { return f ? f() : null; }

// --- the hooks ---------------------------------------------------------------------
struct EditorHooks {
  DataBrowserHooks      dataBrowser;
  MiniDataBrowserHooks  miniDataBrowser;
  ModelEditorHooks      model;
  WorldEditorHooks      world;
  GuiEditorHooks        gui;
  CodeEditorHooks       code;
  MaterialEditorHooks   material;
  MaterialListHooks     materialList;
  ParticlesEditorHooks  particles;
  StyleEditorHooks      textStyle, guiStyle;
  ObjectPropertiesHooks objProps;
  ConnectWindowHooks    connect;
  Window* (*makeFontMaker)() = null; // the font maker window, allocated and created
};
extern EditorHooks Editors;
} // namespace MV::Edit
