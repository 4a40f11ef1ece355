// The editor's bindings: its globals as scripts find them by name, the
// shell's entry and state callbacks and its mode in the running editor, and
// the editor windows' operations, reached through the object's virtual
// operation wherever the class has one.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/secure.h"
#include "bind_machine.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/material_list.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/particles_editor.h"
#include "edit/asset/rename_window.h"
#include "edit/shell/editor.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/font_maker.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/save_changes.h"
#include "edit/shell/video_options.h"
#include "edit/world/brush.h"
#include "edit/world/edit_mode.h"
#include "edit/world/mini_map.h"
#include "edit/world/sync_restore.h"
#include "edit/world/world_editor.h"
#include "game/blend_object.h"
#include "game/game_particles.h"
#include "gui/button.h"
#include "gui/color_picker.h"
#include "gui/window_io.h"
#include "script/script_table.h"
#include "testing/editor_frame.h"
#include "testing/engine_text.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_edit_test {
constexpr Int OBJ = 16, OUT = 64, ARGS = 128;

// What the recording hooks and overrides were asked, in order.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
void Note(const std::string& what) { Calls().push_back(what); }

// Each editor global is the editor's own object (for the states: the
// pointer the editor selects them through), and with them the table holds
// every engine global scripts may name.
TEST(BindEditTest, TheEditorGlobalsAreTheEditorsObjects) {
  const struct Row {
    const char* name;
    const void* object;
  } rows[] = {
      {"MV.Edit.World", &Edit::World},         {"MV.Edit.ME", &Edit::ME},
      {"MV.Edit.PE", &Edit::PE},               {"MV.Edit.Brush", &Edit::Brush},
      {"MV.Edit.MainMenu", &Edit::MainMenu},   {"MV.Edit.RenameWin", &Edit::RenameWin},
      {"MV.Edit.StateEdit", &Edit::StateEdit}, {"MV.Edit.StateGame", &Edit::StateGame},
      {"MV.Edit.StateMiniMaps", &Edit::StateMiniMaps},
  };
  for (const Row& r : rows) EXPECT_EQ(FindScriptGlobal(MVTest::P(r.name)), r.object) << r.name;
  EXPECT_EQ(FindScriptGlobal(MVTest::P("MV.Edit.world")), nullptr); // letter case counts
  EXPECT_EQ(ScriptGlobalTableElms, 94);
}

// --- the shell, started through its binding ------------------------------------

// The editor started as a script starts it: "MV.Edit.Init" through its
// binding, then the editor's state; the world editor's hooks record what
// the shell asks of them.
class BindEditShellTest : public MVTest::EditorFrame {
 protected:
  State game{nullptr, nullptr, nullptr, nullptr};
  Byte  initResult = 0;

  bool startsEditor() const override { return false; }
  void hooks() override {
    Calls().clear();
    Edit::WorldEditorHooks& w = Edit::Editors.world;
    w.stateInit = [] { Note("world.stateInit"); };
    w.stateShut = [] { Note("world.stateShut"); };
    w.drawStatus = [] { Note("world.drawStatus"); };
    w.update = [](Bool) { Note("world.update"); };
    w.del = [] { Note("world.del"); };
  }
  void SetUp() override {
    EditorFrame::SetUp();
    for (_Cache* c : EditorCaches()) cacheModes.push_back(c->mode());
    BindMachine m;
    m.put<Ptr>(ARGS, &editState);
    m.put<Ptr>(ARGS + 8, &game);
    m.put<Ptr>(ARGS + 16, nullptr);
    m.perform("Bool MV.Edit.Init(MV.State&,MV.State*,MV.State*)",
              {BStack(OUT), BStackRef(ARGS), BStack(ARGS + 8), BStack(ARGS + 16)});
    initResult = m.get<Byte>(OUT);
    initialised = true;
    editState.set();
    frame();
    Calls().clear();
  }
};

TEST_F(BindEditShellTest, InitStartsTheEditorWithTheStatesItIsGiven) {
  EXPECT_EQ(initResult, 1);
  EXPECT_EQ(Edit::StateEdit, &editState);
  EXPECT_EQ(Edit::StateGame, &game);
  EXPECT_EQ(Edit::StateMiniMaps, nullptr);
  EXPECT_NE(Edit::VideoOptionsWindow, nullptr) << "the shell's windows are made";
  EXPECT_EQ(StateActive, &editState);
}

// Each parameterless callback advances by the instruction's eight bytes and
// runs the shell's own function: the hooks the shell calls from it (the
// entry's start-up shows in the window handlers it installs).
TEST_F(BindEditShellTest, ParameterlessEditorCallbacksAdvanceEightAndReachTheShell) {
  const struct Row {
    const char* text;
    const char* reached;
  } rows[] = {
      {"void MV.Edit.StateInit()", "world.stateInit"},  {"void MV.Edit.StateUpdate()", "world.update"},
      {"void MV.Edit.StateDraw()", "world.drawStatus"}, {"void MV.Edit.StateShut()", "world.stateShut"},
      {"void MV.Edit.InitPre()", "drop handler"},       {"void MV.Edit.Shut()", "world.del"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Calls().clear();
    App.onDrop = nullptr;
    BindMachine m;
    EXPECT_EQ(m.perform(r.text, {}), 8);
    if (App.onDrop == Edit::DropFiles) Note("drop handler");
    EXPECT_EQ(Calls(), std::vector<std::string>{r.reached});
  }
}

TEST_F(BindEditShellTest, ModeReadsBackTheModeItWasSetTo) {
  const Edit::MODE modes[] = {Edit::MODE_MODEL, Edit::MODE_DATA_BROWSER, Edit::MODE_WORLD, Edit::MODE_WORLD};
  for (Edit::MODE mode : modes) {
    SCOPED_TRACE(mode);
    BindMachine m;
    m.put<Int>(ARGS, mode);
    m.perform("void MV.Edit.Mode(MV.Edit.MODE)", {BStack(ARGS)});
    m.put<Int>(OUT, -7);
    m.perform("MV.Edit.MODE MV.Edit.Mode()", {BStack(OUT)});
    EXPECT_EQ(m.get<Int>(OUT), mode);
    EXPECT_EQ(Edit::Mode(), mode);
    EXPECT_EQ(Edit::MainMenu.hidden(), mode == Edit::MODE_DATA_BROWSER) << "the mode was applied";
  }
}

// --- hiding, showing and the windows' own operations ----------------------------

// A window or widget that records its virtual operations; each returns the
// object itself, as the engine's do.
template <typename T> struct Rec : T {
  GuiObj& hide() override {
    Note("hide");
    T::_hidden = true;
    return *this;
  }
  GuiObj& show() override {
    Note("show");
    T::_hidden = false;
    return *this;
  }
  GuiObj& del() override {
    Note("del");
    return *this;
  }
  void update(const GuiPC& gpc) override { Note(gpc.disabled ? "update disabled" : "update"); }
};
struct RecSaveChanges : Rec<Edit::SaveChanges> {
  GuiObj& setRect(const Rect& r) override {
    Note("setRect");
    rect = r;
    return *this;
  }
  Rect sizeLimit() const override { return Rect(0.1f, 0.2f, 0.3f, 0.4f); }
};
struct RecEnvironmentOptions : Rec<Edit::EnvironmentOptions> {
  MV::Window& level(Int l) override {
    Note("level " + std::to_string(l));
    return *this;
  }
};

// One of each class the hiding, showing, emptying and update texts name.
struct Windows {
  Rec<GuiObj>                              guiObj;
  Rec<MV::Button>                              button;
  Rec<MV::Window>                              window;
  Rec<MV::WindowIO>                            windowIO;
  Rec<ColorPicker>                         colorPicker;
  Rec<Edit::BrushClass>                    brush;
  RecEnvironmentOptions                    environment;
  Rec<Edit::EnvironmentOptions::Ambient>   ambient;
  Rec<Edit::FontMaker>                     fontMaker;
  Rec<Edit::MaterialEditor>                materialEditor;
  Rec<Edit::VideoOptions>                  videoOptions;
  Rec<Edit::MaterialList>                  materialList;
  Rec<Edit::MiniMap>                       miniMap;
  Rec<Edit::ClosableWindow>                closable;
  Rec<Edit::RenameWindow>                  rename;
  Rec<Edit::SyncRestore>                   syncRestore;
  RecSaveChanges                           saveChanges;
};

TEST_F(BindEditShellTest, WindowOperationsRunTheObjectsOwnVirtualOperation) {
  auto w = std::make_unique<Windows>();
  enum Kind { REF, VOID_GPC, RECT_OUT, REF_RECT, REF_INT };
  const struct Row {
    const char* text;
    Ptr         object; // as the class the text names
    Ptr         result; // as the class the text returns; null for none
    Kind        kind;
    const char* call;
  } rows[] = {
      {"MV.GuiObj& MV.GuiObj.hide()", &w->guiObj, static_cast<GuiObj*>(&w->guiObj), REF, "hide"},
      {"MV.GuiObj& MV.GuiObj.show()", &w->guiObj, static_cast<GuiObj*>(&w->guiObj), REF, "show"},
      {"MV.Button& MV.Button.hide()", static_cast<MV::Button*>(&w->button), static_cast<MV::Button*>(&w->button), REF, "hide"},
      {"MV.Button& MV.Button.show()", static_cast<MV::Button*>(&w->button), static_cast<MV::Button*>(&w->button), REF, "show"},
      {"MV.Window& MV.Window.hide()", static_cast<MV::Window*>(&w->window), static_cast<MV::Window*>(&w->window), REF, "hide"},
      {"MV.WindowIO& MV.WindowIO.hide()", static_cast<MV::WindowIO*>(&w->windowIO), static_cast<MV::WindowIO*>(&w->windowIO),
       REF, "hide"},
      {"MV.ColorPicker& MV.ColorPicker.show()", static_cast<ColorPicker*>(&w->colorPicker),
       static_cast<ColorPicker*>(&w->colorPicker), REF, "show"},
      {"MV.Window& MV.Edit.BrushClass.hide()", static_cast<Edit::BrushClass*>(&w->brush),
       static_cast<MV::Window*>(&w->brush), REF, "hide"},
      {"MV.Window& MV.Edit.BrushClass.show()", static_cast<Edit::BrushClass*>(&w->brush),
       static_cast<MV::Window*>(&w->brush), REF, "show"},
      {"MV.Window& MV.Edit.EnvironmentOptions.hide()", static_cast<Edit::EnvironmentOptions*>(&w->environment),
       static_cast<MV::Window*>(&w->environment), REF, "hide"},
      {"MV.Window& MV.Edit.EnvironmentOptions.Ambient.show()",
       static_cast<Edit::EnvironmentOptions::Ambient*>(&w->ambient), static_cast<MV::Window*>(&w->ambient), REF, "show"},
      {"MV.Window& MV.Edit.EnvironmentOptions.PropWin.show()",
       static_cast<Edit::EnvironmentOptions::PropWin*>(&w->ambient), static_cast<MV::Window*>(&w->ambient), REF, "show"},
      {"MV.Window& MV.Edit.FontMaker.hide()", static_cast<Edit::FontMaker*>(&w->fontMaker),
       static_cast<MV::Window*>(&w->fontMaker), REF, "hide"},
      {"MV.Window& MV.Edit.FontMaker.show()", static_cast<Edit::FontMaker*>(&w->fontMaker),
       static_cast<MV::Window*>(&w->fontMaker), REF, "show"},
      {"MV.Edit.FontMaker& MV.Edit.FontMaker.del()", static_cast<Edit::FontMaker*>(&w->fontMaker),
       static_cast<Edit::FontMaker*>(&w->fontMaker), REF, "del"},
      {"MV.Window& MV.Edit.MaterialEditor.hide()", static_cast<Edit::MaterialEditor*>(&w->materialEditor),
       static_cast<MV::Window*>(&w->materialEditor), REF, "hide"},
      {"MV.Window& MV.Edit.VideoOptions.show()", static_cast<Edit::VideoOptions*>(&w->videoOptions),
       static_cast<MV::Window*>(&w->videoOptions), REF, "show"},
      {"MV.GuiObj& MV.Edit.MaterialList.show()", static_cast<Edit::MaterialList*>(&w->materialList),
       static_cast<GuiObj*>(&w->materialList), REF, "show"},
      {"MV.GuiObj& MV.Edit.MiniMap.show()", static_cast<Edit::MiniMap*>(&w->miniMap),
       static_cast<GuiObj*>(&w->miniMap), REF, "show"},
      {"void MV.Edit.ClosableWindow.update(const MV.GuiPC&)", static_cast<Edit::ClosableWindow*>(&w->closable),
       nullptr, VOID_GPC, "update disabled"},
      {"void MV.Edit.EnvironmentOptions.update(const MV.GuiPC&)",
       static_cast<Edit::EnvironmentOptions*>(&w->environment), nullptr, VOID_GPC, "update disabled"},
      {"void MV.Edit.MaterialEditor.update(const MV.GuiPC&)", static_cast<Edit::MaterialEditor*>(&w->materialEditor),
       nullptr, VOID_GPC, "update disabled"},
      {"void MV.Edit.MaterialList.update(const MV.GuiPC&)", static_cast<Edit::MaterialList*>(&w->materialList),
       nullptr, VOID_GPC, "update disabled"},
      {"void MV.Edit.RenameWindow.update(const MV.GuiPC&)", static_cast<Edit::RenameWindow*>(&w->rename), nullptr,
       VOID_GPC, "update disabled"},
      {"void MV.Edit.SyncRestore.update(const MV.GuiPC&)", static_cast<Edit::SyncRestore*>(&w->syncRestore), nullptr,
       VOID_GPC, "update disabled"},
      {"void MV.Edit.VideoOptions.update(const MV.GuiPC&)", static_cast<Edit::VideoOptions*>(&w->videoOptions),
       nullptr, VOID_GPC, "update disabled"},
      {"MV.Window& MV.Edit.SaveChanges.setRect(const MV.Rect&)", static_cast<Edit::SaveChanges*>(&w->saveChanges),
       static_cast<MV::Window*>(&w->saveChanges), REF_RECT, "setRect"},
      {"MV.Rect MV.Edit.SaveChanges.sizeLimit()", static_cast<Edit::SaveChanges*>(&w->saveChanges), nullptr, RECT_OUT,
       ""},
      {"MV.Window& MV.Edit.EnvironmentOptions.level(Int)", static_cast<Edit::EnvironmentOptions*>(&w->environment),
       static_cast<MV::Window*>(&w->environment), REF_INT, "level 3"},
  };
  GuiPC gpc;
  gpc.disabled = true; // the context reaches the operation
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Calls().clear();
    BindMachine m;
    m.put<Ptr>(OBJ, r.object);
    m.put<Ptr>(OUT, nullptr);
    switch (r.kind) {
      case REF: m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ)}); break;
      case VOID_GPC:
        m.put<Ptr>(ARGS, &gpc);
        m.perform(r.text, {BStackRef(OBJ), BStackRef(ARGS)});
        break;
      case RECT_OUT:
        m.perform(r.text, {BStack(OUT), BStackRef(OBJ)});
        EXPECT_EQ(m.get<Rect>(OUT), Rect(0.1f, 0.2f, 0.3f, 0.4f));
        break;
      case REF_RECT:
        m.put<Rect>(ARGS + 16, Rect(0.5f, 0.25f, 0.75f, 0.5f));
        m.put<Ptr>(ARGS, m.at(ARGS + 16));
        m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ), BStackRef(ARGS)});
        EXPECT_EQ(w->saveChanges.rect, Rect(0.5f, 0.25f, 0.75f, 0.5f));
        break;
      case REF_INT:
        m.put<Int>(ARGS, 3);
        m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)});
        break;
    }
    EXPECT_EQ(Calls(), *r.call ? std::vector<std::string>{r.call} : std::vector<std::string>{});
    if (r.result) {
      EXPECT_EQ(m.get<Ptr>(OUT), r.result);
    }
  }
}

// The plain widget's own hiding: the button hides, is the result, and shows
// again.
TEST_F(BindEditShellTest, HidingAButtonThroughItsBindingHidesItAndShowingBringsItBack) {
  MV::Button b;
  b.create(Rect(0.1f, 0.1f, 0.3f, 0.2f), u"Go");
  BindMachine m;
  m.put<Ptr>(OBJ, &b);
  m.perform("MV.Button& MV.Button.hide()", {BStackRef(OUT), BStackRef(OBJ)});
  EXPECT_TRUE(b.hidden());
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&b));
  m.put<Ptr>(OUT, nullptr);
  m.perform("MV.GuiObj& MV.GuiObj.show()", {BStackRef(OUT), BStackRef(OBJ)});
  EXPECT_TRUE(b.visible());
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(static_cast<GuiObj*>(&b)));
}

// The material editor's path detection and change notice: nothing in the
// plain editor (not a byte of it changes), the derived editor's own
// otherwise.
struct RecMaterialEditor : Edit::MaterialEditor {
  void detectPath() override { Note("detectPath"); }
  void changed() override { Note("changed"); }
};

TEST_F(BindEditShellTest, MaterialEditorHooksAreEmptyInThePlainEditorAndTheDerivedOnesRun) {
  auto plain = std::make_unique<Edit::MaterialEditor>();
  auto derived = std::make_unique<RecMaterialEditor>();
  std::vector<unsigned char> before(sizeof(Edit::MaterialEditor));
  for (const char* text : {"void MV.Edit.MaterialEditor.detectPath()", "void MV.Edit.MaterialEditor.changed()"}) {
    SCOPED_TRACE(text);
    Calls().clear();
    BindMachine m;
    std::memcpy(before.data(), static_cast<void*>(plain.get()), before.size());
    m.put<Ptr>(OBJ, plain.get());
    m.perform(text, {BStackRef(OBJ)});
    EXPECT_EQ(std::memcmp(before.data(), static_cast<void*>(plain.get()), before.size()), 0);
    EXPECT_TRUE(Calls().empty());
    m.put<Ptr>(OBJ, static_cast<Edit::MaterialEditor*>(derived.get()));
    m.perform(text, {BStackRef(OBJ)});
    const std::string t(text);
    EXPECT_EQ(Calls(), std::vector<std::string>{t.substr(t.rfind('.') + 1, t.size() - t.rfind('.') - 3)});
  }
}

// The virtual operations of the edit modes, the game objects, area data,
// blend objects and ciphers reach the dynamic class's.
struct RecEditMode : Edit::EditMode {
  void create() override { Note("create"); }
  void visible(Bool on) override { Note(on ? "visible on" : "visible off"); }
  void update() override { Note("update"); }
};
struct RecParticles : Game::ObjParticles {
  void drawPalette() override { Note("drawPalette"); }
};
struct RecBlend : BlendObject {
  void drawBlend() override { Note("drawBlend"); }
};
struct RecSecure : Secure {
  void randomize() override { Note("randomize"); }
};

TEST_F(BindEditShellTest, VirtualOperationsReachTheDynamicClass) {
  RecEditMode  mode;
  RecParticles particles;
  RecBlend     blend;
  RecSecure    secure;
  const struct Row {
    const char* text;
    Ptr         object;
    Int         arg; // -1: none
    const char* call;
  } rows[] = {
      {"void MV.Edit.EditMode.create()", static_cast<Edit::EditMode*>(&mode), -1, "create"},
      {"void MV.Edit.EditMode.visible(Bool)", static_cast<Edit::EditMode*>(&mode), 1, "visible on"},
      {"void MV.Edit.EditMode.visible(Bool)", static_cast<Edit::EditMode*>(&mode), 0, "visible off"},
      {"void MV.Game.Obj.drawPalette()", static_cast<Game::Obj*>(&particles), -1, "drawPalette"},
      {"void MV.Game.ObjParticles.drawPalette()", static_cast<Game::ObjParticles*>(&particles), -1, "drawPalette"},
      {"void MV.BlendObject.drawBlend()", static_cast<BlendObject*>(&blend), -1, "drawBlend"},
      {"void MV.Secure.randomize()", static_cast<Secure*>(&secure), -1, "randomize"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Calls().clear();
    BindMachine m;
    m.put<Ptr>(OBJ, r.object);
    m.put<Byte>(ARGS, Byte(r.arg));
    if (r.arg < 0) m.perform(r.text, {BStackRef(OBJ)});
    else m.perform(r.text, {BStackRef(OBJ), BStack(ARGS)});
    EXPECT_EQ(Calls(), std::vector<std::string>{r.call});
  }
  // The plain cipher's own: a new key.
  Secure plain;
  BindMachine m;
  m.put<Ptr>(OBJ, &plain);
  m.perform("void MV.Secure.randomize()", {BStackRef(OBJ)});
  Byte zero[16] = {};
  EXPECT_TRUE(std::memcmp(plain.addKey, zero, 16) || std::memcmp(plain.xorKey, zero, 16));
}

// The model editor's mode and operation are its members; the world
// editor's radii and mode and an area's left neighbour are what the
// editor holds.
TEST_F(BindEditShellTest, EditorGettersReadTheEditorsMembers) {
  auto me = std::make_unique<Edit::ModelEditor>();
  me->curMode = 4;
  me->curOp = 2;
  BindMachine m;
  m.put<Ptr>(OBJ, me.get());
  m.perform("Int MV.Edit.ModelEditor.mode()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Int>(OUT), 4);
  m.perform("Int MV.Edit.ModelEditor.op()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Int>(OUT), 2);

  const Int area_radius = Edit::World.areaRadius(), extra_radius = Edit::World.extraRadius();
  Edit::World.areaRadius(5);
  Edit::World.extraRadius(3);
  const struct {
    const char* text;
    Int         want;
  } world[] = {{"Int MV.Edit.WorldEditor.areaRadius()const", 5},
               {"Int MV.Edit.WorldEditor.extraRadius()const", 3},
               {"Int MV.Edit.WorldEditor.mode()const", Edit::World.mode()}};
  m.put<Ptr>(OBJ, &Edit::World);
  for (const auto& r : world) {
    m.put<Int>(OUT, -99);
    m.perform(r.text, {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Int>(OUT), r.want) << r.text;
  }
  Edit::World.areaRadius(area_radius);
  Edit::World.extraRadius(extra_radius);

  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  Edit::Area& right = *Edit::World.areaGet(VecI2(1, 0));
  m.put<Ptr>(OBJ, &right);
  m.perform("MV.Edit.Area* MV.Edit.Area.l()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&a));
  m.put<Ptr>(OBJ, &a);
  m.perform("MV.Edit.Area* MV.Edit.Area.l()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), nullptr);
  Edit::World.delAreas();
}
} // namespace bind_edit_test
