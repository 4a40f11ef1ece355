// The editor's bindings: its globals as scripts find them by name, the
// shell's entry and state callbacks and its mode in the running editor, and
// the editor windows' operations, reached through the object's virtual
// operation wherever the class has one.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/secure.h"
#include "bind_machine.h"
#include "edit/gui/style_editors.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/material_list.h"
#include "edit/asset/material_editor_model.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/model_editor_install.h"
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
#include "file/fs.h"
#include "game/blend_object.h"
#include "game/game_area.h"
#include "game/game_particles.h"
#include "gui/button.h"
#include "gui/color_picker.h"
#include "gui/window_io.h"
#include "graphics/fog.h"
#include "graphics/display.h"
#include "mesh/astro.h"
#include "mesh/clouds.h"
#include "mesh/sky.h"
#include "mesh/water.h"
#include "script/script_table.h"
#include "script_run_report.h"
#include "testing/editor_frame.h"
#include "testing/engine_text.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_edit_test {
// Stack layout shared by the tests: the object's pointer at 16, a result at 64, arguments from 128
// up, usually eight bytes apart. BStack(n) names the value held at n itself, BStackRef(n) the
// thing whose address is held at n. A result written by value has the 64 bytes from OUT to ARGS; a
// larger one would run into the arguments.
constexpr Int OBJ = 16, OUT = 64, ARGS = 128;

// What the recording hooks and overrides were asked, in order.
std::vector<std::string>& Calls() {
  // One list for the whole process, so it outlives each test. Whoever compares it with an expected
  // list has to clear it first, or notes from an earlier row or from start-up are counted too.
  static std::vector<std::string> calls;
  return calls;
}
// A free function rather than a fixture member, because the hooks are lambdas without captures and
// the recording classes know nothing of the fixture.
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
  // An exact count of the whole table, not just of the rows above: adding or removing any script
  // global, in the editor or elsewhere, means changing this number as well.
  EXPECT_EQ(ScriptGlobalTableElms, 94);
}

// --- the shell, started through its binding ------------------------------------

// The editor started as a script starts it: "MV.Edit.Init" through its
// binding, then the editor's state; the world editor's hooks record what
// the shell asks of them.
class BindEditShellTest : public MVTest::EditorFrame {
 protected:
  // Serves as an address to hand to Init and compare with StateGame afterwards. Its four members
  // are null and the tests here never set it as the running state.
  State game{nullptr, nullptr, nullptr, nullptr};
  // Kept from SetUp, since the call has already been made by the time a test body runs; the first
  // test checks that it is 1.
  Byte  initResult = 0;

  // The start is left to SetUp below, which makes the Init call through the binding so that the
  // call itself is under test.
  bool startsEditor() const override { return false; }
  // Replaces five entries of the world editor's hook table with recorders, each noting a fixed
  // name; update drops its Bool. A derived fixture that needs more hooks calls this first and then
  // adds its own.
  void hooks() override {
    Calls().clear();
    Edit::WorldEditorHooks& w = Edit::Editors.world;
    w.stateInit = [] { Note("world.stateInit"); };
    w.stateShut = [] { Note("world.stateShut"); };
    w.drawStatus = [] { Note("world.drawStatus"); };
    w.update = [](Bool) { Note("world.update"); };
    w.del = [] { Note("world.del"); };
  }
  // The order matters: the base fixture first, then the cache modes, then Init, then the state and
  // one frame. The tests rely on finding an editor that is already started, with its state active
  // and an empty call list.
  void SetUp() override {
    EditorFrame::SetUp();
    // Taken before Init, so the list holds the modes the caches had before the editor was started.
    for (_Cache* c : EditorCaches()) cacheModes.push_back(c->mode());
    BindMachine m;
    m.put<Ptr>(ARGS, &editState);
    m.put<Ptr>(ARGS + 8, &game);
    // Null is accepted for the third state: the first test expects StateMiniMaps to be null after
    // this call.
    m.put<Ptr>(ARGS + 16, nullptr);
    // The first parameter is a reference, so its slot is read through with BStackRef. The other
    // two are pointers, which are values themselves, so BStack hands over the slot's own contents;
    // using BStackRef there would pass the State object in place of its address.
    m.perform("Bool MV.Edit.Init(MV.State&,MV.State*,MV.State*)",
              {BStack(OUT), BStackRef(ARGS), BStack(ARGS + 8), BStack(ARGS + 16)});
    initResult = m.get<Byte>(OUT);
    initialised = true;
    // Setting the state is followed by a frame so that the change has taken place before a test
    // begins; the first test expects StateActive to be this state.
    editState.set();
    frame();
    // Drops what start-up and the first frame noted, so that a test sees just the calls it causes.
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
  // The rows run in order on one editor, so they follow its life: state init, update, draw and
  // shut, then the entry's two functions, with Shut last because it reaches the world's del hook.
  // The whole call list is compared, so a callback that reached a second recording hook would fail
  // its row.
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
    // Cleared for each row, so a handler installed during start-up or by an earlier row cannot be
    // taken for this row's work. It also means that a row other than InitPre fails if it installs
    // the drop handler.
    App.onDrop = nullptr;
    BindMachine m;
    EXPECT_EQ(m.perform(r.text, {}), 8);
    // InitPre is recognised by a handler it installs and not by a recording hook, so that effect
    // is turned into a note here and the same list comparison serves the six rows.
    if (App.onDrop == Edit::DropFiles) Note("drop handler");
    EXPECT_EQ(Calls(), std::vector<std::string>{r.reached});
  }
}

TEST_F(BindEditShellTest, ModeReadsBackTheModeItWasSetTo) {
  // The data browser stands between two modes that keep the main menu, so the menu has to go from
  // shown to hidden and back to shown. The world mode comes twice to cover setting the mode
  // already in force.
  const Edit::MODE modes[] = {Edit::MODE_MODEL, Edit::MODE_DATA_BROWSER, Edit::MODE_WORLD, Edit::MODE_WORLD};
  for (Edit::MODE mode : modes) {
    SCOPED_TRACE(mode);
    BindMachine m;
    m.put<Int>(ARGS, mode);
    m.perform("void MV.Edit.Mode(MV.Edit.MODE)", {BStack(ARGS)});
    // A value that is none of the modes set here, so a getter that writes nothing into the slot
    // fails and cannot pass on old contents.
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
  // Sets the flag and leaves out the class's own hide, so the recorders work on windows that were
  // never created. The T:: prefix is needed because the base depends on the template parameter and
  // its members are not found by plain name.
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
  // Nothing is released, so the recorder can still be used and destroyed normally after the call.
  GuiObj& del() override {
    Note("del");
    return *this;
  }
  // The disabled flag goes into the note, which lets a test tell that the context it passed is the
  // one that arrived, and not just that update ran.
  void update(const GuiPC& gpc) override { Note(gpc.disabled ? "update disabled" : "update"); }
};
struct RecSaveChanges : Rec<Edit::SaveChanges> {
  // Stores the rectangle without any layout work, so the test can read back exactly what came
  // through the binding.
  GuiObj& setRect(const Rect& r) override {
    Note("setRect");
    rect = r;
    return *this;
  }
  // Four different numbers, so a result with swapped or missing parts is noticed. It makes no
  // note, which is why its row in the table below expects an empty call list; the returned value
  // is the evidence there.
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
  // Held on the heap, which keeps this many whole windows off the test's stack. They are
  // constructed but not created; the rows below run just the recording overrides.
  auto w = std::make_unique<Windows>();
  // The kind picks the operands: REF takes a result and the object, VOID_GPC the object and a
  // context, RECT_OUT a result by value and the object, and the last two add a rectangle or an
  // integer after the object. A text with another signature needs a kind and a case of its own.
  enum Kind { REF, VOID_GPC, RECT_OUT, REF_RECT, REF_INT };
  const struct Row {
    const char* text;
    // Ptr carries no type, so the cast to the named class has to happen before the conversion.
    // Where a class has several bases their addresses can differ, and an address of the wrong base
    // would make the binding call through the wrong part of the object.
    Ptr         object; // as the class the text names
    // The same rule for the returned class: BrushClass.hide() is declared to return MV.Window&, so
    // the expected address is that of the brush's Window base. With null the result slot is not
    // checked.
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
  // With the flag set, update notes "update disabled"; if the context were lost on the way, the
  // note would most likely be the plain "update" and the row would fail.
  gpc.disabled = true; // the context reaches the operation
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Calls().clear();
    BindMachine m;
    m.put<Ptr>(OBJ, r.object);
    // Emptied so that a binding which forgets to store its result leaves null, which matches no
    // row that expects one.
    m.put<Ptr>(OUT, nullptr);
    switch (r.kind) {
      // A reference result is delivered as an address in the slot, hence BStackRef for OUT and the
      // Ptr read from it after the switch.
      case REF: m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ)}); break;
      case VOID_GPC:
        m.put<Ptr>(ARGS, &gpc);
        m.perform(r.text, {BStackRef(OBJ), BStackRef(ARGS)});
        break;
      case RECT_OUT:
        // The rectangle is returned by value and written into the slot itself, so the operand is
        // BStack here and not BStackRef.
        m.perform(r.text, {BStack(OUT), BStackRef(OBJ)});
        EXPECT_EQ(m.get<Rect>(OUT), Rect(0.1f, 0.2f, 0.3f, 0.4f));
        break;
      case REF_RECT:
        m.put<Rect>(ARGS + 16, Rect(0.5f, 0.25f, 0.75f, 0.5f));
        // The rectangle lies in the machine's own stack at 144, and the slot at 128 holds its
        // address. The 16 bytes between them keep the eight-byte pointer from overwriting the
        // value it refers to.
        m.put<Ptr>(ARGS, m.at(ARGS + 16));
        m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ), BStackRef(ARGS)});
        EXPECT_EQ(w->saveChanges.rect, Rect(0.5f, 0.25f, 0.75f, 0.5f));
        break;
      case REF_INT:
        m.put<Int>(ARGS, 3);
        m.perform(r.text, {BStackRef(OUT), BStackRef(OBJ), BStack(ARGS)});
        break;
    }
    // An empty call text stands for no note at all, so the expected list is then empty and not a
    // list with one empty string.
    EXPECT_EQ(Calls(), *r.call ? std::vector<std::string>{r.call} : std::vector<std::string>{});
    if (r.result) {
      EXPECT_EQ(m.get<Ptr>(OUT), r.result);
    }
  }
}

// The plain widget's own hiding: the button hides, is the result, and shows
// again.
TEST_F(BindEditShellTest, HidingAButtonThroughItsBindingHidesItAndShowingBringsItBack) {
  // A real button and no recorder, so this runs the engine's own hide and show where the test
  // above checked just the dispatch.
  MV::Button b;
  b.create(Rect(0.1f, 0.1f, 0.3f, 0.2f), u"Go");
  BindMachine m;
  m.put<Ptr>(OBJ, &b);
  m.perform("MV.Button& MV.Button.hide()", {BStackRef(OUT), BStackRef(OBJ)});
  EXPECT_TRUE(b.hidden());
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&b));
  // Both calls return the same button, so without this reset the address left by hide could pass
  // for the result of show.
  m.put<Ptr>(OUT, nullptr);
  // The slot still holds the address stored for the Button, now read as a GuiObj. That works as
  // long as the GuiObj base lies at the start of the button; otherwise the pointer would need its
  // own cast.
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
    // A fresh snapshot for each text, taken right before the call, so the comparison covers that
    // call alone. Raw bytes are compared, which catches a change in any member without listing
    // them.
    std::memcpy(before.data(), static_cast<void*>(plain.get()), before.size());
    m.put<Ptr>(OBJ, plain.get());
    m.perform(text, {BStackRef(OBJ)});
    EXPECT_EQ(std::memcmp(before.data(), static_cast<void*>(plain.get()), before.size()), 0);
    EXPECT_TRUE(Calls().empty());
    m.put<Ptr>(OBJ, static_cast<Edit::MaterialEditor*>(derived.get()));
    m.perform(text, {BStackRef(OBJ)});
    const std::string t(text);
    // Cuts the method's name out of the text, from after the last dot to before the brackets. For
    // changed() the text has 37 characters with its last dot at 27, so 7 characters are taken from
    // 28: "changed". The 3 accounts for the dot and the two brackets.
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
struct RecAreaData : Game::Area::Data {
  using Data::Data;
  void customSetShader() override { Note("customSetShader"); }
};

TEST_F(BindEditShellTest, VirtualOperationsReachTheDynamicClass) {
  RecEditMode  mode;
  RecParticles particles;
  RecBlend     blend;
  RecSecure    secure;
  // Declared before the data that is built on it, so that at the end of the test the data is
  // destroyed first.
  Game::Area   area(VecI2(0, 0), nullptr);
  RecAreaData  data(area);
  // Two rows use the same particles object, once as Game::Obj and once as ObjParticles, and expect
  // the same note: the text names the class the call goes through, while the object decides which
  // override runs.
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
      {"void MV.Game.Area.Data.customSetShader()", static_cast<Game::Area::Data*>(&data), -1, "customSetShader"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Calls().clear();
    BindMachine m;
    m.put<Ptr>(OBJ, r.object);
    // Written for each row, though for -1 the byte becomes 255 and no operand refers to it. For
    // visible(Bool) it is 1 or 0, the size in which these tests pass a Bool.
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
  // Set directly on an editor that was never created. Mode and operation get different values, so
  // a getter that read the other member, or left the first result in the slot, would fail.
  me->curMode = 4;
  me->curOp = 2;
  BindMachine m;
  m.put<Ptr>(OBJ, me.get());
  m.perform("Int MV.Edit.ModelEditor.mode()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Int>(OUT), 4);
  m.perform("Int MV.Edit.ModelEditor.op()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Int>(OUT), 2);

  // The world editor is a global that outlives this test, so its radii are remembered here and put
  // back after the checks.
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
    // Refilled for each row with a number that none of them is expected to return, so the result
    // of the row before cannot pass.
    m.put<Int>(OUT, -99);
    m.perform(r.text, {BStack(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Int>(OUT), r.want) << r.text;
  }
  Edit::World.areaRadius(area_radius);
  Edit::World.extraRadius(extra_radius);

  // Two neighbouring areas, at x 0 and x 1. The left neighbour of (1,0) is therefore the first
  // one, while (0,0) has none, as nothing was made at (-1,0).
  Edit::Area& a = *Edit::World.areaGet(VecI2(0, 0));
  Edit::Area& right = *Edit::World.areaGet(VecI2(1, 0));
  m.put<Ptr>(OBJ, &right);
  m.perform("MV.Edit.Area* MV.Edit.Area.l()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(&a));
  m.put<Ptr>(OBJ, &a);
  // The slot still holds the address of the first area from the previous call, so a null read here
  // must have been written by this one.
  m.perform("MV.Edit.Area* MV.Edit.Area.l()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), nullptr);
  // Both areas belong to the global world editor and are removed here so that they do not stay
  // behind in it.
  Edit::World.delAreas();
}

// --- the windows' own work -------------------------------------------------------------

// The row of that label; fails the test when there is none.
Property& Row(Memx<Property>& rows, const char* label) {
  for (Int i = 0; i < rows.elms(); i++)
    if (Str8(rows[i].name()) == Str8(label)) return rows[i];
  ADD_FAILURE() << "no row " << label;
  // ADD_FAILURE records the failure but does not leave the function, and a reference has to be
  // returned, so the first row stands in. Callers pass tables that have at least one row.
  return rows[0];
}

using Env = Edit::EnvironmentOptions;
// Panels of their own, for their creation.
struct Panels {
  Env::Hdr     hdr;
  Env::Bloom   bloom;
  Env::Ambient ambient;
  Env::Sun     sun;
  Env::Sky     sky;
  Env::Cloud   cloud;
  Env::Fog     fog;
  Env::Ocean   ocean;
};

TEST_F(BindEditShellTest, EnvironmentOptionsAndTheirPanelsCarryValuesBothWaysAndThroughTheirFile) {
  auto o = std::make_unique<Env>();
  BindMachine m;
  m.put<Ptr>(OBJ, o.get());
  m.perform("MV.Edit.EnvironmentOptions& MV.Edit.EnvironmentOptions.create()", {BStackRef(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(o.get()));
  // Stops the test here if the rows are not there, since the rest looks rows up by name and writes
  // to them.
  ASSERT_EQ(o->fog.props.elms(), 3) << "the panels are built";

  // Each panel's creation builds its window and rows for the owner.
  auto fresh = std::make_unique<Panels>();
  // The row counts are exact, so adding or removing a property in a panel means changing its
  // number here. These panels are declared after the window they name as owner and so are
  // destroyed before it.
  const struct Made {
    const char*    text;
    Env::PropWin*  panel;
    const char*    title;
    Int            rows;
  } made[] = {
      {"void MV.Edit.EnvironmentOptions.Hdr.create(MV.Edit.EnvironmentOptions&)", &fresh->hdr, "Hdr", 6},
      {"void MV.Edit.EnvironmentOptions.Bloom.create(MV.Edit.EnvironmentOptions&)", &fresh->bloom, "Bloom", 7},
      {"void MV.Edit.EnvironmentOptions.Ambient.create(MV.Edit.EnvironmentOptions&)", &fresh->ambient, "Ambient", 10},
      {"void MV.Edit.EnvironmentOptions.Sun.create(MV.Edit.EnvironmentOptions&)", &fresh->sun, "Sun", 15},
      {"void MV.Edit.EnvironmentOptions.Sky.create(MV.Edit.EnvironmentOptions&)", &fresh->sky, "Sky", 1},
      {"void MV.Edit.EnvironmentOptions.Cloud.create(MV.Edit.EnvironmentOptions&)", &fresh->cloud, "Clouds", 20},
      {"void MV.Edit.EnvironmentOptions.Fog.create(MV.Edit.EnvironmentOptions&)", &fresh->fog, "Fog", 3},
      {"void MV.Edit.EnvironmentOptions.Ocean.create(MV.Edit.EnvironmentOptions&)", &fresh->ocean, "Ocean", 28},
  };
  for (const Made& r : made) {
    SCOPED_TRACE(r.text);
    // The pointer is kept as the PropWin base, while the text names the panel's own class. That
    // holds as long as PropWin lies at the start of each panel.
    m.put<Ptr>(ARGS, r.panel);
    m.put<Ptr>(ARGS + 8, o.get());
    m.perform(r.text, {BStackRef(ARGS), BStackRef(ARGS + 8)});
    EXPECT_EQ(Utf8(r.panel->title), r.title);
    EXPECT_EQ(r.panel->props.elms(), r.rows);
    EXPECT_EQ(r.panel->owner, o.get());
  }

  // A panel's toGui shows the engine's value in its row, its fromGui puts
  // the row's value into the engine.
  const struct Value {
    // The two values differ within each row, so both directions have to change something. They are
    // sums of powers of two, such as 0.375, and survive the trip through the row's text unchanged.
    const char*      panel;
    Env::PropWin*    win;
    const char*      row;
    void (*set)(Flt);
    Flt (*get)();
    Flt              shown, applied;
  } values[] = {
      {"Hdr", &o->hdr, "Exposure", [](Flt v) { D.hdrExposure(v); }, [] { return D.hdrExposure(); }, 1.25f, 0.75f},
      {"Bloom", &o->bloom, "Scale", [](Flt v) { D.bloomScale(v); }, [] { return D.bloomScale(); }, 0.5f, 1.5f},
      {"Ambient", &o->ambient, "Contrast", [](Flt v) { D.ambientContrast(v); }, [] { return D.ambientContrast(); },
       1.5f, 2.5f},
      {"Sun", &o->sun, "Size", [](Flt v) { MV::Sun.size = v; }, [] { return MV::Sun.size; }, 0.25f, 0.5f},
      {"Sky", &o->sky, "Fraction", [](Flt v) { MV::Sky.frac(v); }, [] { return MV::Sky.frac(); }, 0.5f, 0.25f},
      {"Cloud", &o->cloud, "ScaleY", [](Flt v) { Clouds.layered.scaleY(v); }, [] { return Clouds.layered.scaleY(); },
       1.25f, 1.5f},
      {"Fog", &o->fog, "Density", [](Flt v) { MV::Fog.density = v; }, [] { return MV::Fog.density; }, 0.125f, 0.375f},
      {"Ocean", &o->ocean, "Density", [](Flt v) { Water.density = v; }, [] { return Water.density; }, 0.25f, 0.5f},
  };
  for (const Value& v : values) {
    const std::string panel = std::string("void MV.Edit.EnvironmentOptions.") + v.panel;
    SCOPED_TRACE(panel);
    m.put<Ptr>(OBJ, v.win);
    v.set(v.shown);
    m.perform(panel + ".toGui()", {BStackRef(OBJ)});
    EXPECT_FLOAT_EQ(Row(v.win->props, v.row).asFlt(), v.shown);
    // std::to_string writes six decimals. For the fog row the engine is first set to 0.125 and
    // toGui shows it; the row then gets "0.375000", and fromGui has to bring 0.375 into the
    // engine.
    Row(v.win->props, v.row).set(Str(std::to_string(v.applied).c_str()), true);
    m.perform(panel + ".fromGui()", {BStackRef(OBJ)});
    EXPECT_FLOAT_EQ(v.get(), v.applied);
  }

  // The whole window, and its file.
  m.put<Ptr>(OBJ, o.get());
  // Switches fog on in the window; the check after fromGui expects Fog.draw to be on, besides the
  // density taken from the row.
  o->use[Env::FOG].set(true, true);
  MV::Fog.density = 0.0625f;
  m.perform("void MV.Edit.EnvironmentOptions.toGui()", {BStackRef(OBJ)});
  EXPECT_FLOAT_EQ(Row(o->fog.props, "Density").asFlt(), 0.0625f);
  Row(o->fog.props, "Density").set(Str(u"0.5"), true);
  m.perform("void MV.Edit.EnvironmentOptions.fromGui()", {BStackRef(OBJ)});
  EXPECT_FLOAT_EQ(MV::Fog.density, 0.5f);
  EXPECT_TRUE(MV::Fog.draw);
  Str path = exeName("bind.environment.txt"), missing = exeName("none.environment.txt");
  m.put<Ptr>(ARGS, &path);
  m.perform("Bool MV.Edit.EnvironmentOptions.saveTxt(const MV.Str&)", {BStack(OUT), BStackRef(OBJ), BStackRef(ARGS)});
  EXPECT_EQ(m.get<Byte>(OUT), 1);
  // Changes the row after saving 0.5, so the load that follows has to bring the value back from
  // the file; without this step a load that did nothing would pass.
  Row(o->fog.props, "Density").set(Str(u"0.25"), true);
  m.perform("Bool MV.Edit.EnvironmentOptions.loadTxt(const MV.Str&)", {BStack(OUT), BStackRef(OBJ), BStackRef(ARGS)});
  EXPECT_EQ(m.get<Byte>(OUT), 1);
  EXPECT_FLOAT_EQ(Row(o->fog.props, "Density").asFlt(), 0.5f) << "the saved value is back";
  m.put<Ptr>(ARGS, &missing);
  // The path is one this test never writes, so loading it has to report failure. The slot still
  // holds the 1 of the successful load, so the 0 must come from this call.
  m.perform("Bool MV.Edit.EnvironmentOptions.loadTxt(const MV.Str&)", {BStack(OUT), BStackRef(OBJ), BStackRef(ARGS)});
  EXPECT_EQ(m.get<Byte>(OUT), 0);
}

TEST_F(BindEditShellTest, TheRenameWindowShowsTheTextAndTitleItIsGiven) {
  auto w = std::make_unique<Edit::RenameWindow>();
  BindMachine m;
  m.put<Ptr>(OBJ, w.get());
  m.perform("void MV.Edit.RenameWindow.create()", {BStackRef(OBJ)});
  EXPECT_EQ(w->textline.parent(), static_cast<GuiObj*>(w.get())) << "built";
  Str text(u"Bone 2"), title(u"Rename Bone");
  m.put<Ptr>(ARGS, &text);
  m.put<Ptr>(ARGS + 8, &title);
  m.perform("void MV.Edit.RenameWindow.set(const MV.Str&,const MV.Str&)",
            {BStackRef(OBJ), BStackRef(ARGS), BStackRef(ARGS + 8)});
  EXPECT_EQ(Utf8(w->textline()), "Bone 2");
  EXPECT_EQ(Utf8(w->title), "Rename Bone");
  // The test never calls show itself, so set has to make the window visible as well as fill it.
  EXPECT_TRUE(w->visible());
}

// The style editors write their style to a file and read it back; a drop
// away from an image row is not taken.
TEST_F(BindEditShellTest, StyleEditorsSaveAndLoadTheirStyleAndRefuseAStrayDrop) {
  auto text = std::make_unique<Edit::TextDSEditor>();
  auto gui = std::make_unique<Edit::GuiStyleEditor>();
  const struct Editor {
    const char* cls;
    // The two editors are handled through an untyped pointer, and the mark and read functions cast
    // it back to the class it was taken from. That gives one loop for two classes whose styles are
    // separate members.
    Ptr         editor;
    const char* file;
    void (*mark)(Ptr editor, Byte value);
    Byte (*read)(Ptr editor);
  } editors[] = {
      {"MV.Edit.TextDSEditor", text.get(), "bind.txds",
       [](Ptr e, Byte v) { static_cast<Edit::TextDSEditor*>(e)->tds.shadow = v; },
       [](Ptr e) { return static_cast<Edit::TextDSEditor*>(e)->tds.shadow; }},
      {"MV.Edit.GuiStyleEditor", gui.get(), "bind.gstl",
       [](Ptr e, Byte v) { static_cast<Edit::GuiStyleEditor*>(e)->gs.shadow = v; },
       [](Ptr e) { return static_cast<Edit::GuiStyleEditor*>(e)->gs.shadow; }},
  };
  for (const Editor& e : editors) {
    const std::string cls = e.cls;
    SCOPED_TRACE(cls);
    BindMachine m;
    m.put<Ptr>(OBJ, e.editor);
    m.perform(cls + "& " + cls + ".create()", {BStackRef(OUT), BStackRef(OBJ)});
    EXPECT_EQ(m.get<Ptr>(OUT), e.editor);
    Str path = exeName(e.file), image = exeName("stray.png");
    m.put<Ptr>(ARGS, &path);
    // The file is written with 33 in the style, the style is then changed to 99, and the load has
    // to restore 33. Leaving out the second mark would hide a load that does nothing.
    e.mark(e.editor, 33);
    m.perform("void " + cls + ".save(const MV.Str&)", {BStackRef(OBJ), BStackRef(ARGS)});
    EXPECT_TRUE(FExist(path));
    e.mark(e.editor, 99);
    m.perform("void " + cls + ".load(const MV.Str&)", {BStackRef(OBJ), BStackRef(ARGS)});
    EXPECT_EQ(e.read(e.editor), 33);
    m.put<Ptr>(ARGS, &image);
    // Neither 0 nor 1, so a drop that leaves the result unwritten fails the check for a refusal.
    m.put<Byte>(OUT, 7);
    m.perform("Bool " + cls + ".drop(const MV.Str&)", {BStack(OUT), BStackRef(OBJ), BStackRef(ARGS)});
    EXPECT_EQ(m.get<Byte>(OUT), 0);
  }
}

// The material editor saves what it edits, then edits the cache's material
// of that file when given it (alone or as the list's next); a drop outside
// it is not taken.
TEST_F(BindEditShellTest, TheMaterialEditorSavesAndSwitchesToTheGivenMaterial) {
  auto e = std::make_unique<Edit::MaterialEditor>();
  BindMachine m;
  m.put<Ptr>(OBJ, e.get());
  m.perform("void MV.Edit.MaterialEditor.create()", {BStackRef(OBJ)});
  EXPECT_EQ(e->edited, &e->ownMaterial);
  m.perform("void MV.Edit.MaterialEditor.setShader()", {BStackRef(OBJ)});
  e->ownMaterial.cull = false;
  Str path = exeName("bind.mtrl");
  m.put<Ptr>(ARGS, &path);
  m.perform("void MV.Edit.MaterialEditor.save(const MV.Str&)", {BStackRef(OBJ), BStackRef(ARGS)});
  ASSERT_TRUE(FExist(path));
  MaterialPtr saved;
  // Fetches the material by the path just written and keeps a reference to it. The later checks
  // compare the editor's material with this same object, not with an equal copy.
  ASSERT_TRUE(saved.find(path()));
  EXPECT_FALSE(saved->cull);
  Memc<MaterialPtr> list;
  list.New() = saved;
  m.put<Ptr>(ARGS, &list);
  m.perform("void MV.Edit.MaterialEditor.from(const MV.Memc<MV.MaterialPtr>&)", {BStackRef(OBJ), BStackRef(ARGS)});
  EXPECT_EQ(e->edited, saved()) << "the list's first, as the editor's is not in it";
  MaterialPtr none;
  m.put<Ptr>(ARGS, &none);
  // This byte is the Bool of the next three calls, the two from() and the load(). It is set once
  // because ARGS itself is what changes between them.
  m.put<Byte>(ARGS + 8, 0);
  // MaterialPtr is a by-value parameter in the text, yet its operand goes through an address like
  // a reference. The null pointer sends the editor back to its own material.
  m.perform("void MV.Edit.MaterialEditor.from(MV.MaterialPtr,Bool)", {BStackRef(OBJ), BStackRef(ARGS), BStack(ARGS + 8)});
  EXPECT_EQ(e->edited, &e->ownMaterial);
  m.put<Ptr>(ARGS, &saved);
  m.perform("void MV.Edit.MaterialEditor.from(MV.MaterialPtr,Bool)", {BStackRef(OBJ), BStackRef(ARGS), BStack(ARGS + 8)});
  EXPECT_EQ(e->edited, saved());
  EXPECT_TRUE(saved) << "the script's pointer keeps its material";
  m.put<Ptr>(ARGS, &path);
  m.perform("void MV.Edit.MaterialEditor.load(const MV.Str&,Bool)", {BStackRef(OBJ), BStackRef(ARGS), BStack(ARGS + 8)});
  EXPECT_EQ(e->edited, saved());
  Str image = exeName("stray.png");
  m.put<Ptr>(ARGS, &image);
  m.put<Byte>(OUT, 7);
  m.perform("Bool MV.Edit.MaterialEditor.drop(const MV.Str&)", {BStack(OUT), BStackRef(OBJ), BStackRef(ARGS)});
  EXPECT_EQ(m.get<Byte>(OUT), 0);
  e->hide();
}

// The particles editor made in place, then its windows, rows and shape
// carrying a particle system's values from one system to another.
TEST_F(BindEditShellTest, TheParticlesEditorCarriesASystemsValuesToAnother) {
  // Static, so the editor stays off the stack, and aligned to 16 bytes for the object built in it.
  // Nothing destroys what is made here, which is why the test ends with an explicit destructor
  // call.
  alignas(16) static unsigned char storage[sizeof(Edit::ParticlesEditor)];
  // A non-zero filling, so that a member the constructor leaves alone does not look like a
  // properly emptied one.
  std::memset(storage, 0xA5, sizeof(storage));
  BindMachine m;
  m.put<Ptr>(OBJ, storage);
  m.perform("MV.Edit.ParticlesEditor MV.Edit.ParticlesEditor.ParticlesEditor()", {BStackRef(OBJ)});
  Edit::ParticlesEditor& pe = *reinterpret_cast<Edit::ParticlesEditor*>(storage);
  EXPECT_EQ(pe.sources.elms(), 0);
  EXPECT_EQ(pe.frames_x, nullptr);
  m.perform("void MV.Edit.ParticlesEditor.create()", {BStackRef(OBJ)});
  EXPECT_GT(pe.sources.elms(), 0);
  m.put<Byte>(ARGS, 1);
  m.perform("void MV.Edit.ParticlesEditor.visible(Bool)", {BStackRef(OBJ), BStack(ARGS)});
  EXPECT_TRUE(pe.visible());
  EXPECT_TRUE(pe.life_window.visible());
  // The values to follow: glow 77 and life 9 go from p into the windows by toGui and out into the
  // fresh q by fromGui. The ball of radius 0.7 is checked on the way, in the shape the editor
  // returns.
  Particles p;
  p.glow = 77;
  p.life_total = 9;
  p.source(Shape(Ball(0.7f, Vec(1, 2, 3))));
  m.put<Ptr>(ARGS + 8, &p);
  m.perform("void MV.Edit.ParticlesEditor.toGui(MV.Particles&)", {BStackRef(OBJ), BStackRef(ARGS + 8)});
  m.perform("MV.Shape* MV.Edit.ParticlesEditor.curShape()", {BStack(OUT), BStackRef(OBJ)});
  Shape* shape = m.get<Shape*>(OUT);
  ASSERT_EQ(shape, pe.curShape());
  ASSERT_NE(shape, nullptr);
  EXPECT_FLOAT_EQ(shape->ball.r, 0.7f);
  m.perform("void MV.Edit.ParticlesEditor.update()", {BStackRef(OBJ)});
  Particles q;
  m.put<Ptr>(ARGS + 8, &q);
  m.perform("void MV.Edit.ParticlesEditor.fromGui(MV.Particles&)", {BStackRef(OBJ), BStackRef(ARGS + 8)});
  EXPECT_EQ(q.glow, 77);
  EXPECT_FLOAT_EQ(q.life_total, 9);
  m.put<Byte>(ARGS, 0);
  m.perform("void MV.Edit.ParticlesEditor.visible(Bool)", {BStackRef(OBJ), BStack(ARGS)});
  EXPECT_TRUE(pe.hidden());
  EXPECT_TRUE(pe.life_window.hidden());
  pe.~ParticlesEditor();
}

// Storage filled with a canary, for a constructor binding to build in.
struct Storage {
  // The same alignment has to be given to the allocation and the release, so both take it from
  // here. A type that needs more than 16 bytes would not fit this helper.
  static constexpr std::align_val_t ALIGN{16};
  void* bytes;
  explicit Storage(size_t size) : bytes(::operator new(size, ALIGN)) { std::memset(bytes, 0xA5, size); }
  // Releases the bytes and runs no destructor of the object in them, so a test has to destroy what
  // it built before the storage goes out of scope.
  ~Storage() { ::operator delete(bytes, ALIGN); }
  // A copy would hold the same address, and the bytes would be released twice.
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;
  // Valid after a constructor text has been performed on the bytes; before that there is no object
  // to refer to, only the filling.
  template <typename T> T& as() { return *static_cast<T*>(bytes); }
};

TEST_F(BindEditShellTest, ConstructorsBuildTheEditorsInTheScriptsStorage) {
  {
    Storage s(sizeof(Edit::MaterialEditor));
    BindMachine m;
    m.put<Ptr>(OBJ, s.bytes);
    m.perform("MV.Edit.MaterialEditor MV.Edit.MaterialEditor.MaterialEditor()", {BStackRef(OBJ)});
    Edit::MaterialEditor& e = s.as<Edit::MaterialEditor>();
    // The pointer has to lead to the member of this very object, which shows that the constructor
    // worked in the given storage and did not build elsewhere and copy.
    EXPECT_EQ(e.edited, &e.ownMaterial);
    EXPECT_FALSE(e.unsaved);
    e.~MaterialEditor();
  }
  {
    Storage s(sizeof(Edit::ModelEditor));
    BindMachine m;
    m.put<Ptr>(OBJ, s.bytes);
    m.perform("MV.Edit.ModelEditor MV.Edit.ModelEditor.ModelEditor()", {BStackRef(OBJ)});
    Edit::ModelEditor& e = s.as<Edit::ModelEditor>();
    EXPECT_EQ(e.curMode, -1);
    EXPECT_EQ(e.curOp, -1);
    e.~ModelEditor();
  }
  {
    Storage s(sizeof(Edit::FontMaker::Params));
    BindMachine m;
    m.put<Ptr>(OBJ, s.bytes);
    m.perform("MV.Edit.FontMaker.Params MV.Edit.FontMaker.Params.Params()", {BStackRef(OBJ)});
    Edit::FontMaker::Params& p = s.as<Edit::FontMaker::Params>();
    EXPECT_EQ(Utf8(p.systemFont), "Arial");
    EXPECT_EQ(p.size, 48);
    EXPECT_TRUE(p.ansi);
    // Its characters: the printable ASCII ones, the only set chosen.
    m.perform("MV.Str MV.Edit.FontMaker.Params.chars()", {BStack(OUT), BStackRef(OBJ)});
    // The characters from the space, 32, to the tilde, 126, are 126 - 32 + 1 = 95.
    EXPECT_EQ(m.obj<Str>(OUT).length(), 95);
    EXPECT_EQ(Utf8(m.obj<Str>(OUT)), Utf8(p.chars()));
    // The string was returned by value into the machine's stack, where the test has to destroy it
    // itself.
    m.obj<Str>(OUT).~Str();
    p.~Params();
  }
}

TEST_F(BindEditShellTest, TheFontMakerBuildsAFontAndTheVideoOptionsFollowTheDisplay) {
  auto fm = std::make_unique<Edit::FontMaker>();
  BindMachine m;
  m.put<Ptr>(OBJ, fm.get());
  m.perform("MV.Edit.FontMaker& MV.Edit.FontMaker.create()", {BStackRef(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(fm.get()));
  EXPECT_GT(fm->props.elms(), 0) << "its rows are built";
  fm->edit.size = 12;
  Font font, direct;
  Str  chars(u"AB");
  m.put<Ptr>(ARGS, &font);
  m.put<Ptr>(ARGS + 8, &chars);
  m.put<Byte>(ARGS + 16, 1);
  m.perform("Bool MV.Edit.FontMaker.create(MV.Font&,const MV.Str&,Bool)",
            {BStack(OUT), BStackRef(OBJ), BStackRef(ARGS), BStackRef(ARGS + 8), BStack(ARGS + 16)});
  EXPECT_EQ(m.get<Byte>(OUT), 1);
  // Builds the reference font from the same parameters and characters, so the comparison does not
  // depend on fixed glyph counts or heights.
  ASSERT_TRUE(Edit::FontMaker::Create(direct, fm->edit, chars, true));
  EXPECT_GT(font.glyphs.elms(), 0);
  EXPECT_EQ(font.glyphs.elms(), direct.glyphs.elms());
  EXPECT_EQ(font.height(), direct.height());

  auto v = std::make_unique<Edit::VideoOptions>();
  m.put<Ptr>(OBJ, v.get());
  m.perform("MV.Edit.VideoOptions& MV.Edit.VideoOptions.create()", {BStackRef(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Ptr>(OUT), Ptr(v.get()));
  // Each pass checks both directions. With sync on, toGui shows 1, the box is set to 0, and
  // fromGui has to switch the display's sync off; the second pass does the reverse and leaves it
  // on.
  for (Bool sync : {true, false}) {
    D.sync(sync);
    m.perform("void MV.Edit.VideoOptions.toGui()", {BStackRef(OBJ)});
    EXPECT_EQ(v->box(Edit::VideoOptions::SYNC)(), sync ? 1 : 0);
    v->box(Edit::VideoOptions::SYNC).set(sync ? 0 : 1, true);
    m.perform("void MV.Edit.VideoOptions.fromGui()", {BStackRef(OBJ)});
    EXPECT_EQ(D.sync(), !sync);
  }
}

// The editor with the model editor installed, for the model editor's own
// operations on the global one.
class BindEditModelTest : public BindEditShellTest {
 protected:
  void hooks() override {
    // The base's hooks stay in force, so the recording and the clearing of the list work here as
    // well.
    BindEditShellTest::hooks();
    Edit::InstallModelEditor();
  }
  void TearDown() override {
    // The base shuts down first, while the model editor's hooks are still in place. The two global
    // tables are then reset to their defaults, so that tests without the model editor do not run
    // with it.
    BindEditShellTest::TearDown();
    Edit::MEHooks = Edit::ModelEditor::Hooks();
    Edit::MaterialModel = Edit::MaterialModelSeam();
  }
};

TEST_F(BindEditModelTest, TheModelEditorsModeOperationAndViewsFollowTheirBindings) {
  Edit::Mode(Edit::MODE_MODEL);
  frame();
  BindMachine m;
  m.put<Ptr>(OBJ, &Edit::ME);
  // The rows build on each other and cannot be reordered. setView(2) selects view 2, toggling 2
  // again clears the selection to -1, and toggling 1 selects 1; likewise move mode 3 is switched
  // on and then back to 0. Mode and operation are read once from the member and once from the
  // tabs, so the two have to agree with the setter.
  const struct {
    const char* text;
    Int         arg;
    Int (*read)();
    Int         want;
  } rows[] = {
      {"void MV.Edit.ModelEditor.mode(Int)", 3, [] { return Edit::ME.curMode; }, 3},
      {"void MV.Edit.ModelEditor.mode(Int)", 0, [] { return Edit::ME.modeTabs(); }, 0},
      {"void MV.Edit.ModelEditor.op(Int)", 2, [] { return Edit::ME.curOp; }, 2},
      {"void MV.Edit.ModelEditor.op(Int)", 1, [] { return Edit::ME.opTabs(); }, 1},
      {"void MV.Edit.ModelEditor.setView(Int)", 2, [] { return Edit::ME.sel(); }, 2},
      {"void MV.Edit.ModelEditor.toggleView(Int)", 2, [] { return Edit::ME.sel(); }, -1},
      {"void MV.Edit.ModelEditor.toggleView(Int)", 1, [] { return Edit::ME.viewTabs(); }, 1},
      {"void MV.Edit.ModelEditor.toggleMoveMode(MV.Edit.Viewport4.MOVE_MODE)", 3, [] { return Edit::ME.moveMode(); }, 3},
      {"void MV.Edit.ModelEditor.toggleMoveMode(MV.Edit.Viewport4.MOVE_MODE)", 3, [] { return Edit::ME.moveMode(); }, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.text) + " " + std::to_string(r.arg));
    m.put<Int>(ARGS, r.arg);
    m.perform(r.text, {BStackRef(OBJ), BStack(ARGS)});
    EXPECT_EQ(r.read(), r.want);
  }
  m.perform("Int MV.Edit.ModelEditor.mode()", {BStack(OUT), BStackRef(OBJ)});
  // The last values set in the table above: mode 0 and operation 1.
  EXPECT_EQ(m.get<Int>(OUT), 0);
  m.perform("Int MV.Edit.ModelEditor.op()", {BStack(OUT), BStackRef(OBJ)});
  EXPECT_EQ(m.get<Int>(OUT), 1);
}

// A script drives the editor's mode, the model editor and the world editor
// through the editor's globals and namespace functions.
TEST_F(BindEditModelTest, AScriptDrivesTheModelAndWorldEditorsThroughTheirGlobals) {
  // Set from C++ before the script runs, so the 8 the script reads must come from the real world
  // editor.
  Edit::World.areaRadius(8);
  Memc<ScriptSourceText> texts;
  ScriptSourceText&      h = texts.New();
  h.path = u"edit.h";
  h.engineHeader = true;
  // Declares just what the script below uses, under the names the bindings carry, including the
  // const on areaRadius. A call added to the script needs its declaration here too.
  h.text = u"typedef bool Bool;\ntypedef int Int;\n"
           u"namespace MV\n{\n"
           u"   namespace Edit\n   {\n"
           u"      typedef Int MODE;\n"
           u"      MODE Mode();\n      void Mode(MODE m);\n"
           u"      struct ModelEditor\n      {\n"
           u"         void mode(Int m);\n         Int mode();\n         void op(Int o);\n         Int op();\n"
           u"      };\n"
           u"      extern ModelEditor ME;\n"
           u"      struct WorldEditor\n      {\n         Int areaRadius()const;\n      };\n"
           u"      extern WorldEditor World;\n"
           u"   }\n"
           u"}\n";
  // The first text is complete at this point and h is not used again; keep it so, as a container
  // that grows may move its elements.
  ScriptSourceText& s = texts.New();
  s.path = u"main.cpp";
  // The results go into script globals because Main returns nothing; their values are read by name
  // from the report after the run.
  s.text = u"int editorMode; int meMode; int meOp; int radius;\n"
           u"void Main()\n{\n"
           u"   MV.Edit.Mode(1);\n"
           u"   editorMode=MV.Edit.Mode();\n"
           u"   MV.Edit.ME.mode(3); meMode=MV.Edit.ME.mode();\n"
           u"   MV.Edit.ME.op(2); meOp=MV.Edit.ME.op();\n"
           u"   radius=MV.Edit.World.areaRadius();\n"
           u"}\n";
  ScriptRunReport report;
  RunScriptTexts(texts, true, report);
  const std::string out = ReportLines(report);
  // Stops here if the script did not build, as there would be no values to compare; the report's
  // lines are printed to show why.
  ASSERT_TRUE(report.built) << out;
  EXPECT_TRUE(report.completed) << out << MVTest::Txt(report.log);
  const std::vector<std::pair<std::string, std::string>> want = {
      {"editorMode", "1"}, {"meMode", "3"}, {"meOp", "2"}, {"radius", "8"}};
  for (const auto& w : want) EXPECT_EQ(AfterMain(report, w.first), w.second) << w.first << "\n" << out;
  // The same state read from C++: the script's own answers could agree with each other on a copy,
  // while these show that it changed the editor's globals.
  EXPECT_EQ(Edit::Mode(), Edit::MODE_MODEL);
  EXPECT_EQ(Edit::ME.curMode, 3);
  EXPECT_EQ(Edit::ME.curOp, 2);
  // The world editor is global, so the radius set at the start is not left for later tests.
  Edit::World.areaRadius(0);
}
} // namespace bind_edit_test
