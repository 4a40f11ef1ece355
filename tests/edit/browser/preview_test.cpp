// The data browser's preview: the kind each element file loads as, its
// information lines, the text fallback of damaged files (at most 8192
// bytes), and that the same path in another letter case loads nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/path.h"
#include "base/text_compare.h"
#include "file/fs.h"
#include "animation/animation.h"
#include "animation/skeleton.h"
#include "gui/gui_style.h"
#include "gui/text_ds.h"
#include "mesh/material.h"
#include "physics/phys_body.h"
#include "browser_frame.h"
#include "graphics/display.h"
#include "graphics/shader.h"
#include "shell_data.h"
#include "verify_data.h"

using namespace MV;

namespace browser_preview_test {
// Hands files to the data browser's preview and checks the kind, size, text and materials it then
// holds. Some tests call previewFile directly; others pick a row and draw a frame, which loads the
// file under the cursor. The fixture replaces the display's three shader choosers with functions
// that return null and puts the saved ones back afterwards. Files come from the shared data
// writers, from truncated copies of those, or from the engine's own save methods.
class Preview : public MVTest::BrowserFrame {
 protected:
  using K = Edit::DataBrowser::PREVIEW_KIND;
  // The tests have no shader files: the material ball chooses no
  // techniques instead of ending the program.
  UInt             shaderMode = Shaders.mode(CACHE_DUMMY);
  // This and the two members below are read while the fixture is constructed, before SetUp
  // replaces the choosers, so they hold the values that TearDown puts back.
  ShaderFunc       own = D.shaderFunc();
  ShaderForwardFunc ownForward = D.shaderForwardFunc();
  ShaderBlendLightFunc ownBlendLight = D.shaderBlendLightFunc();
  void SetUp() override {
    BrowserFrame::SetUp();
    D.setShaderFunc([](RENDER_MODE, Material*[4], UInt, Int, Bool) -> ShaderTech* { return nullptr; });
    D.setShaderForwardFunc([](Material*[4], UInt, Int, Bool) -> ForwardTechSet* { return nullptr; });
    D.setShaderBlendLightFunc([](Material*[4], UInt, Int, Bool) -> BlendLightTechSet* { return nullptr; });
  }
  void TearDown() override {
    // Undone in reverse order: the choosers were set after the base was set up and the shader mode
    // was changed before it, so the mode is restored last.
    D.setShaderFunc(own).setShaderForwardFunc(ownForward).setShaderBlendLightFunc(ownBlendLight);
    BrowserFrame::TearDown();
    Shaders.mode(shaderMode);
  }
  // A failed ASSERT in here returns from this helper alone. The calling test runs on with whatever
  // was written by then.
  void writeAll() {
    ASSERT_TRUE(MVEditData::WriteElements(data.path()));
    ASSERT_TRUE(MVEditData::WriteThumbSources(data.path()));
    ASSERT_TRUE(MVEditData::WriteVerifyTree(data.path()));
  }
  // A copy of the file's first half.
  std::string truncated(const std::string& name) {
    // The copy ends in the original extension, so it still looks like its kind: Elements/b.gfx
    // becomes Elements/b.gfx.cut.gfx. The name must have an extension, because substr(1) on an
    // empty string throws.
    const std::string bytes = file(name), cut = name + ".cut." + std::filesystem::path(name).extension().string().substr(1);
    std::ofstream(data.path() + "/" + cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    return cut;
  }
};

TEST_F(Preview, EachKindLoadsAsItselfAndDamagedFilesAsText) {
  writeAll();
  struct Case {
    std::string name;
    K           kind;
    std::string info;
  };
  // The info text is compared as a prefix of its own length. An image row therefore checks just
  // the size line, and an empty string checks nothing.
  const Case cases[] = {
      {"Elements/b.gfx", K::PREVIEW_IMAGE, "4x4\n"},
      {"Thumbs/wide.png", K::PREVIEW_IMAGE, "512x256\n"},
      {"Elements/d.mesh", K::PREVIEW_MESH, "1 lod(s)\n1 part(s)\n0 vtxs\n0 tris"},
      {"Verify/two.mesh", K::PREVIEW_MESH, "1 lod(s)\n3 part(s)\n0 vtxs\n0 tris"},
      {"Elements/g.mv", K::PREVIEW_TEXT, ""},
      {"Verify/broken.mesh", K::PREVIEW_TEXT, ""},
      {truncated("Elements/b.gfx"), K::PREVIEW_TEXT, ""},
      {truncated("Verify/good.mtrl"), K::PREVIEW_TEXT, ""},
  };
  for (const Case& c : cases) {
    B().previewFile(dataStr(c.name));
    EXPECT_EQ(B().previewKind(), c.kind) << c.name;
    EXPECT_EQ(B().previewSize, Long(std::filesystem::file_size(data.path() + "/" + c.name))) << c.name;
    EXPECT_EQ(Utf8(B().previewInfo()).substr(0, c.info.size()), c.info) << c.name;
    EXPECT_EQ(B().channels.visible(), c.kind == K::PREVIEW_IMAGE) << c.name;
  }
  B().previewFile(dataStr("Elements/g.mv"));
  EXPECT_EQ(Utf8(B().previewText), "void Main() {}\n");
  // A material preview offers its material, a mesh its parts' materials, each once.
  Memc<MaterialPtr> m;
  B().previewFile(dataStr("Verify/two.mesh"));
  B().previewMaterials(m);
  // two.mesh has three parts but yields two entries, so a material used by more than one part is
  // offered once.
  EXPECT_EQ(m.elms(), 2);
  B().previewFile(S);
  EXPECT_EQ(B().previewKind(), K::PREVIEW_NONE);
  // The size is -1 and not 0 here, because 0 would also be the size of an empty file.
  EXPECT_EQ(B().previewSize, -1);
}

TEST_F(Preview, TextIsCutAt8192BytesAndTheSamePathLoadsNothingAgain) {
  {
    std::ofstream out(data.path() + "/long.txt", std::ios::binary);
    for (int i = 0; i < 2000; i++) out << "line " << i << "\n"; // about 16 KB
  }
  B().previewFile(dataStr("long.txt"));
  const std::string text = Utf8(B().previewText);
  EXPECT_LE(text.size(), 8192u + 1);
  EXPECT_EQ(text.rfind("line 0\nline 1\n", 0), 0u);
  EXPECT_EQ(text.find("line 1999"), std::string::npos);
  // The same file in other letters: nothing is loaded again.
  B().previewText = u"kept";
  // Just the file name changes case. Any load would overwrite the marker text set above, so
  // finding "kept" afterwards proves that the file was not read.
  std::string upper = data.path() + "/LONG.TXT";
  B().previewFile(Str(upper.c_str()));
  EXPECT_EQ(Utf8(B().previewText), "kept");
  B().resetPreview();
  B().previewFile(dataStr("long.txt"));
  EXPECT_NE(Utf8(B().previewText), "kept") << "a reset preview loads again";
}

TEST_F(Preview, TheCursorElementIsPreviewedWhenDrawn) {
  // Pick moves the cursor; the preview follows in the frame drawn after it, not in Pick itself.
  ASSERT_TRUE(Pick("notes.txt"));
  frame();
  EXPECT_EQ(Utf8(B().previewPath), data.path() + "/notes.txt");
  EXPECT_EQ(B().previewKind(), K::PREVIEW_TEXT);
}
TEST_F(Preview, MaterialSlotsShowTheTexturesAndDoubleClickShowsTheFile) {
  writeAll();
  B().setPath(dataStr("Verify"));
  ASSERT_TRUE(Pick("good.mtrl"));
  frame();
  ASSERT_EQ(B().previewKind(), K::PREVIEW_MATERIAL);
  const Edit::DataBrowser::MaterialImage* slots = B().materialImages;
  EXPECT_EQ(Utf8(slots[0].name), "Base 0");
  EXPECT_TRUE(EqualPath(slots[0].file, dataStr("Verify/Tex/good.gfx"))) << Utf8(slots[0].file);
  EXPECT_FALSE(slots[0].hidden());
  std::string desc = Utf8(slots[0].desc());
  // Brings both kinds of path separator to one form, so that a single expected text fits.
  std::replace(desc.begin(), desc.end(), '\\', '/');
  EXPECT_EQ(desc.rfind("Base 0: \"Verify/Tex/good.gfx\"\n4x4\n", 0), 0u) << desc;
  EXPECT_NE(desc.find("\n\nPress 2xLMB to view the Image"), std::string::npos);
  // The other five slots keep their names but have neither a texture file nor a visible image.
  for (Int i = 1; i < 6; i++) {
    EXPECT_EQ(Utf8(slots[i].name), Utf8(Edit::DataBrowser::MaterialImage::SlotNames[i]));
    EXPECT_TRUE(slots[i].hidden()) << i;
    EXPECT_FALSE(slots[i].file.is()) << i;
  }
  Memc<MaterialPtr> offered;
  Edit::PreviewMaterials(offered);
  ASSERT_EQ(offered.elms(), 1) << "the previewed material, offered to the other editors";
  // The material may be registered under its path relative to the data folder or under its full
  // path; either form is accepted.
  EXPECT_TRUE(EqualPath(Str(_Materials.name(offered[0]())), u"Verify/good.mtrl") ||
              EqualPath(MakeFullDataPath(Str(_Materials.name(offered[0]()))), dataStr("Verify/good.mtrl")));
  // A double click on the slot lists the texture's folder with the texture chosen.
  const Vec2 at = slots[0].screenPos() + Vec2(slots[0].rect.w() / 2, -slots[0].rect.h() / 2);
  click(at);
  click(at);
  frame();
  EXPECT_TRUE(EqualPath(B().localPath, dataStr("Verify/Tex"))) << Utf8(B().localPath);
  EXPECT_EQ(Cur(), "good.gfx");
  // Another preview empties the slots.
  B().previewFile(dataStr("Verify/two.mesh"));
  for (Int i = 0; i < 6; i++) EXPECT_TRUE(slots[i].hidden() && !slots[i].file.is()) << i;
  EXPECT_EQ(Utf8(B().linkedSkeletonText()), "Linked Skeleton: ") << "a mesh without a skeleton names none";
}

TEST_F(Preview, EachKindIsDrawnInTheViewportAndTheCameraTurnsAndSettles) {
  writeAll();
  B().setPath(dataStr("Verify"));
  // Covers a mesh, a material, a damaged mesh shown as text and a plain text file. What is checked
  // is that drawing each one leaves the picked file previewed; the pixels are not compared.
  for (const char* name : {"two.mesh", "good.mtrl", "broken.mesh", "notes.txt"}) {
    ASSERT_TRUE(Pick(name)) << name;
    frame();
    EXPECT_EQ(Utf8(GetBase(B().previewPath)), name);
  }
  ASSERT_TRUE(Pick("two.mesh"));
  frame();
  // Held on the viewport, the left button turns the camera and the wheel zooms.
  const Vec2 c = B().preview.screenPos() + Vec2(B().preview.rect.w() / 2, -B().preview.rect.h() / 2);
  mouseTo(c);
  frame();
  button(0, true);
  frame();
  wheel(1);
  // The motion has both a horizontal and a vertical part, so yaw and pitch must both leave 0 in
  // one frame.
  MVTest::PW::Harness::DiMouseMove(20, -10);
  frame();
  EXPECT_NE(B().previewYaw, 0.0f);
  EXPECT_NE(B().previewPitch, 0.0f);
  EXPECT_LT(B().previewZoom, 1.0f) << "the wheel forward brings it nearer";
  button(0, false);
  const Flt yaw = B().previewYaw;
  // The camera eases back over several frames instead of jumping. After 30 of them less than half
  // of the yaw may remain, whichever sign the drag gave it, and the zoom must be within 0.01 of 1.
  frames(30);
  EXPECT_LT(std::abs(B().previewYaw), std::abs(yaw) / 2) << "untouched, the camera settles back";
  EXPECT_GT(B().previewZoom, 0.99f);
}
TEST_F(Preview, SkeletonsAnimationsBodiesAndStylesLoadAsThemselves) {
  // Written with the engine's own writers.
  Skeleton skel;
  // Bone 0, named a, is the root at the origin; its parent 255 matches no bone here. Bone 1, named
  // b, hangs on bone 0 at a height of 1.
  for (Int i = 0; i < 2; i++) {
    SkelBone& b = skel.bones.New();
    b.pos = Vec(0, Flt(i), 0);
    b.parent = i ? 0 : 255;
    b.name[0] = Char8('a' + i);
  }
  ASSERT_TRUE(skel.save(dataStr("a.skel")));
  Animation anim;
  anim.events.New().set("step", 0.5f);
  anim.length(1, false);
  ASSERT_TRUE(anim.save(dataStr("a.anim")));
  PhysBody phys;
  phys.parts.New().create(Box(Vec(-1, 0, -1), Vec(1, 2, 1)));
  ASSERT_TRUE(phys.save(dataStr("a.phys")));
  ASSERT_TRUE(GuiStyle().save(dataStr("a.gstl")));
  ASSERT_TRUE(TextDS().save(dataStr("a.txds")));
  // Set after the files are saved, so that the listing this starts can contain them for Pick.
  B().setPath(dataStr());
  struct Case {
    const char* name;
    K           kind;
  };
  const Case cases[] = {{"a.skel", K::PREVIEW_SKELETON},     {"a.anim", K::PREVIEW_ANIMATION},
                        {"a.phys", K::PREVIEW_PHYS},         {"a.gstl", K::PREVIEW_GUI_STYLE},
                        {"a.txds", K::PREVIEW_TEXT_STYLE}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Pick(c.name)) << c.name;
    frame(); // drawn as its kind
    EXPECT_EQ(B().previewKind(), c.kind) << c.name;
    EXPECT_EQ(B().skeletonButton.visible(), c.kind == K::PREVIEW_ANIMATION) << c.name;
  }
  // With a skeleton chosen, the animation is played on it.
  ASSERT_TRUE(Pick("a.anim"));
  B().selectSkeleton(dataStr("a.skel"));
  // The pose must refer to the browser's own copy of the skeleton, since that is the object a
  // later choice replaces.
  ASSERT_EQ(B().animPose.skeleton(), &B().animSkeleton);
  frame();
  EXPECT_EQ(B().animPose.bones(), 2);
  // A skeleton that cannot be loaded empties the one chosen before instead of leaving it in use,
  // and the next frame has to cope with that.
  B().selectSkeleton(dataStr("missing.skel"));
  EXPECT_FALSE(B().animSkeleton.is());
  frame(); // without a skeleton nothing but the clear
}
} // namespace browser_preview_test
