// The editor's destructor texts performed one instruction at a time: each
// window, panel and dialog leaves the window it was attached to (its own
// destructor chain ran down to the GUI object's), and every other record
// built on fresh storage gives back what it holds (the sanitizer's leak
// check sees anything its destructor did not free).
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "bind_machine.h"
#include "edit/asset/material_editor.h"
#include "edit/asset/material_list.h"
#include "edit/asset/model_editor.h"
#include "edit/asset/particles_editor.h"
#include "edit/asset/rename_window.h"
#include "edit/gui/style_editors.h"
#include "edit/shell/closable_window.h"
#include "edit/shell/environment_options.h"
#include "edit/shell/font_maker.h"
#include "edit/shell/image_controls.h"
#include "edit/shell/main_menu.h"
#include "edit/shell/prop_win.h"
#include "edit/shell/save_changes.h"
#include "edit/shell/video_options.h"
#include "edit/shell/viewport4.h"
#include "edit/world/area.h"
#include "edit/world/blocks.h"
#include "edit/world/brush.h"
#include "edit/world/edit_mode.h"
#include "edit/world/heightmap.h"
#include "edit/world/material_palette.h"
#include "edit/world/mini_map.h"
#include "edit/world/obj_decal.h"
#include "edit/world/obj_global.h"
#include "edit/world/obj_torchiere.h"
#include "edit/world/sync_restore.h"
#include "file/data_path.h"
#include "gui/window.h"
#include "testing/engine_text.h"

using namespace MV;
using namespace BindMachineTest;

namespace bind_edit_lifetimes_test {
constexpr Int OBJ = 0;

// Fresh storage the test frees itself, so that only the text destroys.
template <typename T> struct Storage {
  void* mem = ::operator new(sizeof(T), std::align_val_t(alignof(T)));
  T*    obj = new (mem) T;
  ~Storage() { ::operator delete(mem, std::align_val_t(alignof(T))); }
};

// A panel of no object of its own: the base's text destroys all it holds.
struct BarePanel : Edit::EnvironmentOptions::PropWin {
  Ptr object() override { return null; }
};

template <typename T> void DestroyWindow(const std::string& scope) {
  Storage<T> s;
  Window host;
  host.create();
  s.obj->Window::create(Str(u"w"));
  host += *s.obj;
  const Int before = host.childNum();
  ASSERT_EQ(s.obj->parent(), &host) << scope;
  BindMachine m;
  m.put<const void*>(OBJ, s.obj);
  const std::string name = scope.substr(scope.rfind('.') + 1);
  m.perform("void MV.Edit." + scope + ".~" + name + "()", {BStackRef(OBJ)});
  EXPECT_EQ(host.childNum(), before - 1) << scope;
}

TEST(BindEditLifetimesTest, EachWindowsDestructorDetachesItFromItsParent) {
  DestroyWindow<Edit::BrushClass>("BrushClass");
  DestroyWindow<Edit::ClosableWindow>("ClosableWindow");
  DestroyWindow<Edit::EnvironmentOptions>("EnvironmentOptions");
  DestroyWindow<Edit::EnvironmentOptions::Ambient>("EnvironmentOptions.Ambient");
  DestroyWindow<Edit::EnvironmentOptions::Bloom>("EnvironmentOptions.Bloom");
  DestroyWindow<Edit::EnvironmentOptions::Cloud>("EnvironmentOptions.Cloud");
  DestroyWindow<Edit::EnvironmentOptions::Fog>("EnvironmentOptions.Fog");
  DestroyWindow<Edit::EnvironmentOptions::Hdr>("EnvironmentOptions.Hdr");
  DestroyWindow<Edit::EnvironmentOptions::Ocean>("EnvironmentOptions.Ocean");
  DestroyWindow<BarePanel>("EnvironmentOptions.PropWin");
  DestroyWindow<Edit::EnvironmentOptions::Sky>("EnvironmentOptions.Sky");
  DestroyWindow<Edit::EnvironmentOptions::Sun>("EnvironmentOptions.Sun");
  DestroyWindow<Edit::FontMaker>("FontMaker");
  DestroyWindow<Edit::GuiStyleEditor>("GuiStyleEditor");
  DestroyWindow<Edit::MaterialEditor>("MaterialEditor");
  DestroyWindow<Edit::MaterialList>("MaterialList");
  DestroyWindow<Edit::MiniMap>("MiniMap");
  DestroyWindow<Edit::ParticlesEditor>("ParticlesEditor");
  DestroyWindow<Edit::PropWin>("PropWin");
  DestroyWindow<Edit::RenameWindow>("RenameWindow");
  DestroyWindow<Edit::SaveChanges>("SaveChanges");
  DestroyWindow<Edit::SyncRestore>("SyncRestore");
  DestroyWindow<Edit::TextDSEditor>("TextDSEditor");
  DestroyWindow<Edit::VideoOptions>("VideoOptions");
}

struct NoMode : Edit::EditMode {
  void create() override {}
  void visible(Bool) override {}
  void update() override {}
};

template <typename T> void Destroy(const std::string& text, void (*fill)(T&) = nullptr) {
  Storage<T> s;
  if (fill) fill(*s.obj);
  BindMachine m;
  m.put<const void*>(OBJ, s.obj);
  m.perform(text, {BStackRef(OBJ)});
}

// What these hold is freed by the text alone: the leak check fails the
// run otherwise.
TEST(BindEditLifetimesTest, EveryOtherRecordGivesBackWhatItHolds) {
  Destroy<Edit::Heightmap>("void MV.Edit.Heightmap.~Heightmap()", [](Edit::Heightmap& h) {
    h.create(9, 0, MaterialPtr(), false, null, null, null, null, null, null, null, null);
  });
  Destroy<Edit::Area::Heightmap>("void MV.Edit.Area.Heightmap.~Heightmap()", [](Edit::Area::Heightmap& h) {
    h.create(5, 0, MaterialPtr(), false, null, null, null, null, null, null, null, null);
  });
  Destroy<Edit::Blocks>("void MV.Edit.Blocks.~Blocks()");
  Destroy<Edit::ButtonImage>("void MV.Edit.ButtonImage.~ButtonImage()", [](Edit::ButtonImage& b) { b.create(Str(u"b")); });
  Destroy<Edit::TabsImage>("void MV.Edit.TabsImage.~TabsImage()", [](Edit::TabsImage& t) {
    t.New(u"a tab of a text too long to be kept inline"), t.New(u"another");
  });
  Destroy<Edit::FontMaker::Params>("void MV.Edit.FontMaker.Params.~Params()");
  Destroy<Edit::MainMenuClass>("void MV.Edit.MainMenuClass.~MainMenuClass()");
  Destroy<Edit::MaterialList::Material>("void MV.Edit.MaterialList.Material.~Material()");
  Destroy<Edit::MaterialPalette>("void MV.Edit.MaterialPalette.~MaterialPalette()");
  Destroy<Edit::ModelEditor>("void MV.Edit.ModelEditor.~ModelEditor()");
  Destroy<Edit::ObjDecal>("void MV.Edit.ObjDecal.~ObjDecal()");
  Destroy<Edit::ObjGlobalGroup>("void MV.Edit.ObjGlobalGroup.~ObjGlobalGroup()");
  Destroy<Edit::ObjTorchiere>("void MV.Edit.ObjTorchiere.~ObjTorchiere()");
  Destroy<Edit::Viewport4>("void MV.Edit.Viewport4.~Viewport4()");
  Destroy<Edit::Viewport4::View>("void MV.Edit.Viewport4.View.~View()");
  // The base's text on a mode: the base's part only, which holds nothing.
  Destroy<NoMode>("void MV.Edit.EditMode.~EditMode()");
}
} // namespace bind_edit_lifetimes_test

namespace bind_edit_lifetimes_test {
// Built over garbage by its text, a group holds no kind yet; a material
// list element's set keeps the found mark and the name below the data path.
TEST(BindEditLifetimesTest, TheGroupsConstructorAndTheMaterialElementsSet) {
  alignas(Edit::ObjGlobalGroup) Byte raw[sizeof(Edit::ObjGlobalGroup)];
  std::memset(raw, 0xA5, sizeof(raw));
  BindMachine m;
  m.put<const void*>(OBJ, raw);
  m.perform("MV.Edit.ObjGlobalGroup MV.Edit.ObjGlobalGroup.ObjGlobalGroup()", {BStackRef(OBJ)});
  Edit::ObjGlobalGroup& g = *reinterpret_cast<Edit::ObjGlobalGroup*>(raw);
  EXPECT_EQ(g.objs, nullptr);
  EXPECT_EQ(g.visible, nullptr);
  EXPECT_EQ(g.objsNum(), 0);
  EXPECT_EQ(g.undosNum(), 0);
  EXPECT_FALSE(g.name.is());
  g.~ObjGlobalGroup();

  const Str saved = DataPath();
  DataPath(Str(u"/data/"));
  const struct {
    UInt        found;
    const char16_t* file;
    const char* want;
  } cases[] = {{1, u"/data/stone/wall.mtrl", "stone/wall.mtrl"}, {0, u"/elsewhere/wood.mtrl", "/elsewhere/wood.mtrl"}};
  for (const auto& c : cases) {
    Edit::MaterialList::Material e;
    e.foundInData = 7;
    m.put<const void*>(OBJ, &e);
    m.put<UInt>(16, c.found);
    m.put<CChar*>(32, c.file);
    m.perform("void MV.Edit.MaterialList.Material.set(UInt,CChar*)", {BStackRef(OBJ), BStack(16), BStack(32)});
    EXPECT_EQ(e.foundInData, c.found);
    EXPECT_EQ(MVTest::Txt(e.name), c.want);
  }
  DataPath(saved);
}
} // namespace bind_edit_lifetimes_test

namespace bind_edit_lifetimes_test {
// Constructor texts of classes the engine builds implicitly: over garbage,
// each record comes out as its own default construction makes it.
TEST(BindEditLifetimesTest, ImplicitConstructorTextsBuildDefaultRecords) {
  BindMachine m;
  const auto build = [&](void* at, size_t size, const char* text) {
    std::memset(at, 0xA5, size);
    m.put<const void*>(OBJ, at);
    m.perform(text, {BStackRef(OBJ)});
  };
  {
    Storage<Edit::Blocks> s; // its own construction, for the leak check
    s.obj->~Blocks();
    build(s.mem, sizeof(Edit::Blocks), "MV.Edit.Blocks MV.Edit.Blocks.Blocks()");
    EXPECT_FALSE(s.obj->is());
    EXPECT_EQ(s.obj->resolution(), 0);
    EXPECT_EQ(s.obj->palette.elms(), 0);
    s.obj->~Blocks();
  }
  {
    Storage<Edit::BlocksOcclusion> s;
    s.obj->~BlocksOcclusion();
    build(s.mem, sizeof(Edit::BlocksOcclusion), "MV.Edit.BlocksOcclusion MV.Edit.BlocksOcclusion.BlocksOcclusion()");
    EXPECT_EQ(s.obj->steps(), 0);
    s.obj->create(4, 3); // a tree to free
    m.perform("void MV.Edit.BlocksOcclusion.~BlocksOcclusion()", {BStackRef(OBJ)});
  }
  {
    Storage<Edit::SaveChanges::Elm> s;
    s.obj->~SaveChangesElm();
    build(s.mem, sizeof(Edit::SaveChanges::Elm), "MV.Edit.SaveChanges.Elm MV.Edit.SaveChanges.Elm.Elm()");
    EXPECT_FALSE(s.obj->name.is());
    EXPECT_EQ(s.obj->user, nullptr);
    EXPECT_EQ(s.obj->save, nullptr);
    EXPECT_EQ(s.obj->close, nullptr);
    s.obj->name = u"a name long enough to need a buffer of its own";
    m.perform("void MV.Edit.SaveChanges.Elm.~Elm()", {BStackRef(OBJ)});
  }
  {
    Storage<Edit::SaveChanges> s;
    s.obj->~SaveChanges();
    build(s.mem, sizeof(Edit::SaveChanges), "MV.Edit.SaveChanges MV.Edit.SaveChanges.SaveChanges()");
    EXPECT_EQ(s.obj->elms.elms(), 0);
    s.obj->~SaveChanges();
  }
  {
    Storage<Edit::TabsImage> s;
    s.obj->~TabsImage();
    build(s.mem, sizeof(Edit::TabsImage), "MV.Edit.TabsImage MV.Edit.TabsImage.TabsImage()");
    EXPECT_EQ(s.obj->tabs(), 0);
    EXPECT_EQ((*s.obj)(), -1);
    // The constructed bar makes its own tab type.
    EXPECT_NE(dynamic_cast<Edit::TabsImage::Tab*>(&s.obj->New(u"t")), nullptr);
    s.obj->~TabsImage();
  }
}
} // namespace bind_edit_lifetimes_test
