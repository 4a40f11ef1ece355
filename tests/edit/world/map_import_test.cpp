// The map imports on the world editor record: the area rectangle and its
// limits, the picture mapped over a rectangle of areas (corners, a shared
// edge, against the engine's own bicubic sampler), heights set, added and
// subtracted, colours set and blended, materials set and blended (one
// vertex's rules, then whole areas with a full palette), undo, and the
// refusals (no picture, unreadable and too large pictures, too many areas).
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text_number.h"
#include "edit/world/area.h"
#include "edit/world/map_import.h"
#include "gui/msg_box.h"
#include "import_data.h"
#include "terrain_mesh_fixture.h"
#include "world_editor_fixture.h"

using namespace MV;

namespace map_import_test {
// --- the rectangle -------------------------------------------------------------------------------
struct RectCase {
  const char* what;
  Int         mode, px, pz, ex, ez;
  I64         x0, z0, x1, z1;
};
const RectCase RectCases[] = {
    {"radius", Edit::IMPORT_RADIUS, 2, -1, 1, 3, 1, -4, 3, 2},
    {"negative radius counts as 0", Edit::IMPORT_RADIUS, 2, -1, -4, -1, 2, -1, 2, -1},
    {"size +3 goes up from the position", Edit::IMPORT_SIZE, 2, 5, 3, 3, 2, 5, 4, 7},
    {"size -3 ends at the position", Edit::IMPORT_SIZE, 2, 5, -3, -3, 0, 3, 2, 5},
    {"size 0 is the one area", Edit::IMPORT_SIZE, 2, 5, 0, 0, 2, 5, 2, 5},
    {"target", Edit::IMPORT_TARGET, 1, 1, 4, 6, 1, 1, 4, 6},
    {"target left of and below the position", Edit::IMPORT_TARGET, 4, 6, 1, 1, 1, 1, 4, 6},
    {"radius past the Int range", Edit::IMPORT_RADIUS, INT_MAX, 0, 1, 0, I64(INT_MAX) - 1, 0, I64(INT_MAX) + 1, 0},
};

TEST(MapImportRect, EachModeGivesItsRectangle) {
  for (const RectCase& c : RectCases) {
    const Edit::ImportRect r = Edit::ImportAreaRect(c.mode, c.px, c.pz, c.ex, c.ez);
    EXPECT_EQ(r.x0, c.x0) << c.what;
    EXPECT_EQ(r.z0, c.z0) << c.what;
    EXPECT_EQ(r.x1, c.x1) << c.what;
    EXPECT_EQ(r.z1, c.z1) << c.what;
  }
  EXPECT_FALSE(Edit::ImportAreaRect(Edit::IMPORT_RADIUS, INT_MAX, 0, 1, 0).fitsInt());
  EXPECT_TRUE(Edit::ImportAreaRect(Edit::IMPORT_RADIUS, INT_MAX - 1, 0, 1, 0).fitsInt());
}

TEST(MapImportRect, UndoIsAllowedUpToItsVertexLimitIn64Bits) {
  const auto size = [](Int x, Int z) { return Edit::ImportAreaRect(Edit::IMPORT_SIZE, 0, 0, x, z); };
  EXPECT_TRUE(Edit::ImportUndoAllowed(size(64, 64), 65));  // 17,305,600 vertices exactly
  EXPECT_FALSE(Edit::ImportUndoAllowed(size(64, 65), 65)); // one row of areas more
  EXPECT_TRUE(Edit::ImportUndoAllowed(size(1039, 1), 129)); // 17,289,999 vertices
  EXPECT_FALSE(Edit::ImportUndoAllowed(size(1040, 1), 129));
  // Far beyond 32 bits of vertices, and of areas.
  EXPECT_FALSE(Edit::ImportUndoAllowed(size(INT_MAX, 2), 3));
  EXPECT_FALSE(Edit::ImportUndoAllowed(Edit::ImportAreaRect(Edit::IMPORT_RADIUS, 0, 0, INT_MAX, INT_MAX), 129));
}

// --- one vertex's materials ----------------------------------------------------------------------
struct VertexCase {
  const char* what;
  bool        blend;
  Flt         value[4];
  Byte        index[4];
  Flt         n;
  Byte        vtxIndex[3];
  Flt         vtxWeight[3];
  Byte        outIndex[3];
  Flt         outWeight[3];
};
const VertexCase VertexCases[] = {
    {"Set, every slot empty", false, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, {1, 2, 3}, {.5f, .3f, .2f}, {0, 0, 0}, {0, 0, 0}},
    {"Set, two channels at different strengths", false, {1, .5f, 0, 0}, {1, 2, 0, 0}, 1, {3, 0, 0}, {1, 0, 0},
     {1, 2, 0}, {2.f / 3, 1.f / 3, 0}},
    {"Set, one material in two channels stays twice", false, {.5f, .5f, 0, 0}, {1, 1, 0, 0}, 1, {0, 0, 0}, {0, 0, 0},
     {1, 1, 0}, {.5f, .5f, 0}},
    {"Set, equal values in red, green, blue, alpha order", false, {.5f, .5f, .5f, .5f}, {4, 3, 2, 1}, 1, {0, 0, 0},
     {0, 0, 0}, {4, 3, 2}, {1.f / 3, 1.f / 3, 1.f / 3}},
    {"Set, the strongest three of four", false, {.1f, .4f, .2f, .3f}, {1, 2, 3, 4}, 1, {0, 0, 0}, {0, 0, 0},
     {2, 4, 3}, {.4f / .9f, .3f / .9f, .2f / .9f}},
    {"Blend, one material in two channels merges", true, {.5f, .5f, 0, 0}, {1, 1, 0, 0}, 1, {0, 0, 0}, {0, 0, 0},
     {1, 0, 0}, {1, 0, 0}},
    {"Blend, intensity 0 only sorts and normalises", true, {1, 1, 1, 1}, {5, 6, 7, 8}, 0, {1, 2, 3}, {.2f, .5f, .3f},
     {2, 3, 1}, {.5f, .3f, .2f}},
    {"Blend, intensity 0 gives unused entries slot materials at 0", true, {1, 1, 0, 0}, {5, 6, 0, 0}, 0, {1, 0, 0},
     {.5f, 0, 0}, {1, 6, 5}, {1, 0, 0}},
    {"Blend, a full channel at intensity 1 drops the old materials", true, {1, 0, 0, 0}, {5, 0, 0, 0}, 1, {1, 2, 0},
     {.6f, .4f, 0}, {5, 1, 2}, {1, 0, 0}},
    {"Blend, half an intensity over a material of the slot", true, {1, 0, 0, 0}, {1, 0, 0, 0}, .5f, {1, 2, 0},
     {.5f, .5f, 0}, {1, 2, 0}, {.75f, .25f, 0}},
};

TEST(MapImportVertex, SetAndBlendFollowTheirRules) {
  for (const VertexCase& c : VertexCases) {
    Byte idx[3] = {c.vtxIndex[0], c.vtxIndex[1], c.vtxIndex[2]};
    Flt  wt[3] = {c.vtxWeight[0], c.vtxWeight[1], c.vtxWeight[2]};
    if (c.blend) Edit::ImportMaterialsBlend(c.value, c.index, c.n, idx, wt);
    else Edit::ImportMaterialsSet(c.value, c.index, idx, wt);
    for (Int k = 0; k < 3; k++) {
      EXPECT_EQ(idx[k], c.outIndex[k]) << c.what << ", entry " << k;
      EXPECT_NEAR(wt[k], c.outWeight[k], 1e-6f) << c.what << ", entry " << k;
    }
  }
}

// --- whole areas ---------------------------------------------------------------------------------
class MapImportTest : public world_editor_test::WorldEditorTest {
 protected:
  world_test::MeshDisplay* display = nullptr; // the previews are textures
  std::string              pictures;

  void SetUp() override {
    WorldEditorTest::SetUp();
    display = new world_test::MeshDisplay();
    MsgBoxesDel();
    pictures = dir.file("Pictures");
    std::filesystem::create_directories(pictures);
    ASSERT_TRUE(MVEditData::WriteImportPictures(pictures));
    Edit::HmImport.create();
    Edit::ColorImport.create();
    Edit::MtrlImport.create();
  }
  void TearDown() override {
    for (Edit::MapImport* w : windows()) {
      w->imageSample.del();
      w->del();
    }
    Edit::HmImport.imagePreview.del();
    Edit::ColorImport.imagePreview.del();
    for (Image& p : Edit::MtrlImport.previews) p.del();
    for (Int k = 0; k < Edit::MaterialImport::SLOTS; k++) Edit::MtrlImport.setMaterial(k, MaterialPtr());
    MsgBoxesDel();
    Edit::World.delAreas();
    delete display;
    WorldEditorTest::TearDown();
  }
  static std::vector<Edit::MapImport*> windows() { return {&Edit::HmImport, &Edit::ColorImport, &Edit::MtrlImport}; }
  Str pic(const char* name) const { return Str((pictures + "/" + name).c_str()); }

  // The rectangle's fields.
  static void rect(Edit::MapImport& w, Int mode, Int px, Int pz, Int ex, Int ez) {
    w.areaMode.set(mode, true);
    w.posX.set(TextInt(px), true);
    w.posZ.set(TextInt(pz), true);
    w.extX.set(TextInt(ex), true);
    w.extZ.set(TextInt(ez), true);
  }
  static void heightRange(const char* lo, const char* hi, Int mode) {
    Edit::HmImport.minY.set(Str(lo), true);
    Edit::HmImport.maxY.set(Str(hi), true);
    Edit::HmImport.applyMode.set(mode, true);
  }
  // An area's heights (area units), loading it from the session for the read.
  static std::vector<Flt> heights(const VecI2& xz) {
    std::vector<Flt> out;
    Edit::Area*      a = Edit::World.area(xz);
    if (!a) return out;
    const Bool was = a->loaded;
    a->load();
    if (const Edit::Heightmap* hm = a->heightmap())
      for (Int j = 0; j < hm->resolution(); j++)
        for (Int i = 0; i < hm->resolution(); i++) out.push_back(hm->height(i, j));
    if (!was) a->unload(false);
    return out;
  }
  static Flt heightAt(const VecI2& xz, Int i, Int j) {
    const std::vector<Flt> h = heights(xz);
    const Int              r = Edit::World.hmRes();
    return h.size() == size_t(r * r) ? h[size_t(j * r + i)] : -1000;
  }
  static std::string areaBytes(const VecI2& xz) {
    Edit::Area* a = Edit::World.area(xz);
    if (!a) return "";
    const Bool was = a->loaded;
    a->load();
    File f;
    f.writeMem();
    a->save(f, true);
    std::string s(size_t(f.size()), '\0');
    f.pos(0);
    f.get(s.data(), Int(s.size()));
    if (!was) a->unload(false);
    return s;
  }
  static Int areasInGrid() {
    Int n = 0;
    Edit::World.grid.func([](_Cell&, Ptr user) { ++*static_cast<Int*>(user); }, &n);
    return n;
  }
  static bool told(const char* part) {
    Str t, x;
    for (Int i = 0; MsgRequestAt(i, t, x); i++)
      if (std::string(Str8(x)()).find(part) != std::string::npos) return true;
    return false;
  }
};

// A 2 x 2 rectangle and a 2 x 2 picture, Set from 0 to the area size: the
// heights are the picture's values. The rectangle's corners take the
// picture's corner pixels (its top row on the high-z edge), the centre the
// bottom-right pixel (pixel centres at whole numbers), a quarter of the way
// along the low-z edge the mean of the bottom two.
TEST_F(MapImportTest, HeightsComeFromTheBicubicMappingOverTheRectangle) {
  Edit::HeightmapImport& w = Edit::HmImport;
  w.setImage(pic("grey2.gfx"));
  ASSERT_TRUE(w.imageSample.is());
  EXPECT_TRUE(w.imagePreview.is());
  rect(w, Edit::IMPORT_SIZE, 0, 0, 2, 2);
  heightRange("0", "32", Edit::IMPORT_HEIGHT_SET); // the area size: area units = the picture's values
  w.apply();
  const Int r = Edit::World.hmRes(), e = r - 1;
  const auto g = [](Int row, Int col) { return Flt(MVEditData::ImportGrey2[row][col]) / 255; };
  EXPECT_NEAR(heightAt(VecI2(0, 1), 0, e), g(0, 0), 1e-5f); // low x, high z: top left
  EXPECT_NEAR(heightAt(VecI2(1, 1), e, e), g(0, 1), 1e-5f);
  EXPECT_NEAR(heightAt(VecI2(0, 0), 0, 0), g(1, 0), 1e-5f);
  EXPECT_NEAR(heightAt(VecI2(1, 0), e, 0), g(1, 1), 1e-5f);
  EXPECT_NEAR(heightAt(VecI2(0, 0), e, e), g(1, 1), 1e-5f); // the centre
  EXPECT_NEAR(heightAt(VecI2(0, 0), e / 2, 0), (g(1, 0) + g(1, 1)) / 2, 1e-5f);
  // Every vertex as the engine's bicubic sampler gives it at the mapped pixel.
  for (Int az = 0; az < 2; az++)
    for (Int ax = 0; ax < 2; ax++)
      for (Int j = 0; j < r; j++)
        for (Int i = 0; i < r; i++) {
          const Flt u = (Flt(i) / Flt(e) + Flt(ax)) / 2, v = (Flt(j) / Flt(e) + Flt(az)) / 2;
          EXPECT_FLOAT_EQ(heightAt(VecI2(ax, az), i, j), w.imageSample.pixelFIC(u * 2, (1 - v) * 2))
              << ax << "," << az << " vertex " << i << "," << j;
        }
}

// On a bigger picture the edges two areas share get identical heights from both.
TEST_F(MapImportTest, AreasMeetWithoutSeams) {
  Edit::HeightmapImport& w = Edit::HmImport;
  Edit::World.settings.hmRes(17);
  w.setImage(pic("grey64.gfx"));
  rect(w, Edit::IMPORT_RADIUS, 0, 0, 1, 1);
  heightRange("-3", "29", Edit::IMPORT_HEIGHT_SET);
  w.apply();
  const Int e = 16;
  for (Int k = 0; k <= e; k++) {
    EXPECT_EQ(heightAt(VecI2(-1, 0), e, k), heightAt(VecI2(0, 0), 0, k)) << k;  // x edge
    EXPECT_EQ(heightAt(VecI2(0, 0), k, e), heightAt(VecI2(0, 1), k, 0)) << k;   // z edge
    EXPECT_EQ(heightAt(VecI2(1, -1), k, e), heightAt(VecI2(1, 0), k, 0)) << k;
  }
  EXPECT_EQ(heightAt(VecI2(-1, -1), e, e), heightAt(VecI2(0, 0), 0, 0)); // a corner four areas share
}

TEST_F(MapImportTest, SetInvertsWithSwappedBoundsAndAddSubIgnoreTheMinimum) {
  ASSERT_TRUE(MVEditData::FillImportWorld());
  Edit::HeightmapImport& w = Edit::HmImport;
  const Int              e = Edit::World.hmRes() - 1;
  const Flt              base = MVEditData::ImportWorldHeight;
  rect(w, Edit::IMPORT_SIZE, 0, 0, 1, 1); // the area (0, 0) alone: its corners are the four pixels
  w.setImage(pic("grey2.gfx"));
  heightRange("10", "0", Edit::IMPORT_HEIGHT_SET);
  w.apply();
  EXPECT_NEAR(heightAt(VecI2(0, 0), 0, e) * 32, 0, 1e-4f);          // white: 0 m
  EXPECT_NEAR(heightAt(VecI2(0, 0), 0, 0) * 32, 10 - 4.f, 1e-4f);   // 102/255 = 0.4 of the way to 0 m
  w.setImage(pic("black2.gfx"));
  heightRange("-500", "16", Edit::IMPORT_HEIGHT_ADD);
  const std::vector<Flt> before = heights(VecI2(1, 0));
  rect(w, Edit::IMPORT_SIZE, 1, 0, 1, 1);
  w.apply();
  EXPECT_EQ(heights(VecI2(1, 0)), before); // black adds nothing
  w.setImage(pic("grey2.gfx"));
  heightRange("999", "8", Edit::IMPORT_HEIGHT_SUB);
  w.apply();
  EXPECT_NEAR(heightAt(VecI2(1, 0), 0, e), base - 8.f / 32, 1e-5f);      // white: the whole maximum
  EXPECT_NEAR(heightAt(VecI2(1, 0), e, e), base - 0.2f * 8 / 32, 1e-5f); // 51/255
  heightRange("999", "8", Edit::IMPORT_HEIGHT_ADD);
  w.apply();
  EXPECT_NEAR(heightAt(VecI2(1, 0), e, e), base, 1e-5f); // added back
}

TEST_F(MapImportTest, MissingAreasAreCreatedWithHeightmapsAndTheWorldIsChanged) {
  Edit::HeightmapImport& w = Edit::HmImport;
  w.setImage(pic("grey2.bmp")); // another reader than the engine's own files
  ASSERT_TRUE(w.imageSample.is());
  rect(w, Edit::IMPORT_TARGET, -1, 2, 1, 1);
  w.apply();
  EXPECT_TRUE(Edit::World.changed);
  for (Int z = 1; z <= 2; z++)
    for (Int x = -1; x <= 1; x++) {
      EXPECT_TRUE(std::filesystem::exists(areaPath(session, VecI2(x, z)))) << x << "," << z;
      EXPECT_EQ(heights(VecI2(x, z)).size(), size_t(25)) << x << "," << z;
      EXPECT_FALSE(Edit::World.area(VecI2(x, z))->loaded); // saved and unloaded
    }
  EXPECT_EQ(areasInGrid(), 6);
}

// One undo step brings back every processed area; with the box off (or
// hidden) nothing is recorded and the earlier step is gone too.
TEST_F(MapImportTest, UndoRestoresEveryAreaOnlyWhenTheBoxIsOnAndShown) {
  ASSERT_TRUE(MVEditData::FillImportWorld());
  Edit::HeightmapImport& w = Edit::HmImport;
  std::vector<std::string> before;
  const VecI2              areas[4] = {VecI2(0, 0), VecI2(1, 0), VecI2(0, 1), VecI2(1, 1)};
  for (const VecI2& xz : areas) before.push_back(areaBytes(xz));
  w.setImage(pic("grey64.gfx"));
  rect(w, Edit::IMPORT_SIZE, 0, 0, 2, 2);
  heightRange("-16", "16", Edit::IMPORT_HEIGHT_SET);
  w.refreshUndo();
  ASSERT_TRUE(w.undoOn());
  w.apply();
  EXPECT_EQ(Edit::World.undos.elms(), 4);
  EXPECT_NE(areaBytes(VecI2(1, 1)), before[3]);
  Edit::World.undo();
  for (Int k = 0; k < 4; k++) EXPECT_EQ(areaBytes(areas[k]), before[k]) << k;
  EXPECT_FALSE(Edit::World.changed);

  // An earlier edit, then an import with the box hidden: nothing to undo.
  Edit::World.delUndo();
  Edit::World.area(VecI2(0, 0))->load();
  Edit::World.area(VecI2(0, 0))->setChanged(true, null);
  ASSERT_EQ(Edit::World.undos.elms(), 1);
  w.allowUndo.hide();
  w.apply();
  EXPECT_EQ(Edit::World.undos.elms(), 0);
  w.allowUndo.show();
  w.allowUndo.set(false);
  w.apply();
  EXPECT_EQ(Edit::World.undos.elms(), 0);
}

// While its fields reach past the limit, the box hides.
TEST_F(MapImportTest, TheUndoBoxShowsWithinTheVertexLimit) {
  Edit::ColormapImport& w = Edit::ColorImport;
  Edit::World.settings.hmRes(65);
  rect(w, Edit::IMPORT_SIZE, 7, -3, 64, 64);
  w.refreshUndo();
  EXPECT_TRUE(w.allowUndo.visible());
  rect(w, Edit::IMPORT_SIZE, 7, -3, 64, 65);
  w.refreshUndo();
  EXPECT_FALSE(w.allowUndo.visible());
  EXPECT_FALSE(w.undoOn());
}

TEST_F(MapImportTest, WithoutAPictureApplyDoesNothingNotEvenDiscardingTheUndo) {
  Edit::Area& a = *Edit::World.areaGet(VecI2(5, 5));
  a.load();
  a.setChanged(true, null);
  for (Edit::MapImport* w : windows()) {
    w->setImage(pic("missing.png"));
    EXPECT_FALSE(w->imageSample.is());
    rect(*w, Edit::IMPORT_RADIUS, 0, 0, 1, 1);
    w->apply();
  }
  EXPECT_FALSE(Edit::HmImport.imagePreview.is());
  EXPECT_EQ(Edit::World.undos.elms(), 1);
  EXPECT_EQ(areasInGrid(), 1);
}

// A picture wider than the imports take is refused with a message before its
// copy for sampling (the readers refuse a file announcing one, silently); a
// rectangle of more than 65,536 areas is refused before anything is created
// or discarded.
TEST_F(MapImportTest, TooLargePicturesAndRectanglesAreRefusedWithAMessage) {
  Edit::HmImport.setImage(pic("grey2.gfx"));
  Edit::HmImport.setImage(pic("wide.bmp"));
  EXPECT_FALSE(Edit::HmImport.imageSample.is());
  EXPECT_FALSE(Edit::HmImport.imagePreview.is());
  Image wide;
  ASSERT_TRUE(wide.createSoftTry(16385, 1, 1, IMAGE_L8));
  EXPECT_FALSE(Edit::MapImport::PictureFits(wide, u"wide.psd"));
  EXPECT_TRUE(told("\"wide.psd\" is 16385 x 1 pixels"));
  ASSERT_TRUE(wide.createSoftTry(16384, 1, 1, IMAGE_L8));
  EXPECT_TRUE(Edit::MapImport::PictureFits(wide, u"wide.psd"));
  MsgBoxesDel();
  Edit::Area& a = *Edit::World.areaGet(VecI2(5, 5));
  a.load();
  a.setChanged(true, null);
  Edit::MaterialImport& m = Edit::MtrlImport;
  m.setImage(pic("channels2.gfx"));
  ASSERT_TRUE(m.imageSample.is());
  for (const Int ex : {100000, 65537}) {
    rect(m, Edit::IMPORT_SIZE, 0, 0, ex, 1);
    m.apply();
    EXPECT_TRUE(told(Str8(Str(u"would reach ") + TextInt(ex) + u" areas")())) << ex;
    EXPECT_EQ(areasInGrid(), 1) << ex;
    EXPECT_EQ(Edit::World.undos.elms(), 1) << ex;
  }
  rect(m, Edit::IMPORT_RADIUS, INT_MAX, 0, 2, 0); // few areas, but past the coordinates an area has
  m.apply();
  EXPECT_TRUE(told("beyond the coordinates"));
  EXPECT_EQ(areasInGrid(), 1);
}

// --- colours -------------------------------------------------------------------------------------
// Over one area the picture's four pixels land on the area's corners.
struct ColorCase {
  const char* what;
  Int         mode;
  const char* alpha;
  bool        imageAlpha;
  VecI2       area;
  Int         corner; // 0 top left (red), 1 top right (transparent green), 2 bottom left (black, half alpha), 3 bottom right (white)
  Int         rgb;    // expected, each channel (-1: the three given below)
  Color       exact;
};
const ColorCase ColorCases[] = {
    {"Set ignores the multiplier and alpha", Edit::IMPORT_COLOR_SET, "0", true, VecI2(1, 0), 1, -1, Color(0, 255, 0, 255)},
    {"Set writes red", Edit::IMPORT_COLOR_SET, "0", false, VecI2(1, 0), 0, -1, Color(255, 0, 0, 255)},
    {"Blend by alpha: transparent keeps", Edit::IMPORT_COLOR_BLEND, "1.0", true, VecI2(1, 0), 1, 255, {}},
    {"Blend by alpha: half black over white", Edit::IMPORT_COLOR_BLEND, "1.0", true, VecI2(1, 0), 2, 127, {}},
    {"Blend multiplier 0 keeps", Edit::IMPORT_COLOR_BLEND, "0", false, VecI2(0, 0), 0, 128, {}},
    {"Blend multiplier 2 counts as 1", Edit::IMPORT_COLOR_BLEND, "2", false, VecI2(0, 0), 1, -1, Color(0, 255, 0, 255)},
    {"Blend text that is no number counts as 0", Edit::IMPORT_COLOR_BLEND, "abc", false, VecI2(0, 0), 3, 128, {}},
    {"Blend black at half over no colour map", Edit::IMPORT_COLOR_BLEND, "0.5", false, VecI2(1, 1), 2, 128, {}},
};

TEST_F(MapImportTest, ColoursAreSetOrBlended) {
  Edit::ColormapImport& w = Edit::ColorImport;
  w.setImage(pic("color2.gfx"));
  ASSERT_TRUE(w.imageSample.is());
  const Int e = Edit::World.hmRes() - 1;
  const VecI2 corners[4] = {VecI2(0, e), VecI2(e, e), VecI2(0, 0), VecI2(e, 0)};
  for (const ColorCase& c : ColorCases) {
    Edit::World.delAreas();
    ASSERT_TRUE(MVEditData::FillImportWorld());
    w.applyMode.set(c.mode, true);
    w.alpha.set(Str(c.alpha), true);
    w.imageAlpha.set(c.imageAlpha);
    rect(w, Edit::IMPORT_SIZE, c.area.x, c.area.y, 1, 1);
    w.apply();
    Edit::Area& a = *Edit::World.area(c.area);
    EXPECT_EQ(Edit::World.undos.elms(), 1) << c.what; // changed and recorded even when nothing changes
    a.load();
    const Edit::Heightmap& hm = *a.heightmap();
    ASSERT_TRUE(hm.colors.is()) << c.what;
    const Color got = hm.color(corners[c.corner].x, corners[c.corner].y);
    const Color want = c.rgb >= 0 ? Color(Byte(c.rgb), Byte(c.rgb), Byte(c.rgb), 255) : c.exact;
    EXPECT_NEAR(got.r, want.r, 1) << c.what;
    EXPECT_NEAR(got.g, want.g, 1) << c.what;
    EXPECT_NEAR(got.b, want.b, 1) << c.what;
  }
}

// --- materials -----------------------------------------------------------------------------------
TEST_F(MapImportTest, MaterialsFollowTheChannelsAndAFullPaletteTakesNoNewOne) {
  ASSERT_TRUE(MVEditData::FillImportWorld());
  Edit::MaterialImport& w = Edit::MtrlImport;
  const MaterialPtr     m1 = world_test::Mtrl(1), m2 = world_test::Mtrl(2), m300 = world_test::Mtrl(300);
  w.setImage(pic("channels2.gfx"));
  ASSERT_TRUE(w.imageSample.is());
  w.setMaterial(0, m300); // red: missing from the full palette
  w.setMaterial(1, m1);   // green
  w.setMaterial(2, m2);   // blue
  w.applyMode.set(Edit::IMPORT_MATERIAL_SET, true);
  rect(w, Edit::IMPORT_SIZE, 0, 0, 2, 2);
  w.apply();
  const Int e = Edit::World.hmRes() - 1;
  const auto first = [](const VecI2& xz, Int i, Int j, MaterialPtr& m, Flt& wt, Int& count) {
    Edit::Area& a = *Edit::World.area(xz);
    a.load();
    MaterialPtr m0, mb, mc;
    Flt         w0, wb, wc;
    a.heightmap()->getMaterial(i, j, m0, w0, mb, wb, mc, wc);
    m = m0, wt = w0, count = a.heightmap()->materials();
    a.unload(false);
  };
  MaterialPtr m;
  Flt         wt = 0;
  Int         count = 0;
  // The rectangle's corners: top left red, top right green, bottom left blue.
  first(VecI2(0, 1), 0, e, m, wt, count);
  EXPECT_EQ(m, m300);
  EXPECT_NEAR(wt, 1, 1e-5f);
  first(VecI2(1, 1), e, e, m, wt, count);
  EXPECT_EQ(m, m1);
  first(VecI2(0, 0), 0, 0, m, wt, count);
  EXPECT_EQ(m, m2);
  // The full palette's area alone: its red corner has no material left.
  rect(w, Edit::IMPORT_SIZE, 1, 1, 1, 1);
  w.apply();
  first(VecI2(1, 1), 0, e, m, wt, count);
  EXPECT_FALSE(m);
  EXPECT_EQ(wt, 0);
  EXPECT_EQ(count, Edit::MaterialPalette::MAX);
  first(VecI2(1, 1), e, e, m, wt, count);
  EXPECT_EQ(m, m1);

  // Blend at intensity 0: the vertices keep m1, the slots join the palette.
  w.applyMode.set(Edit::IMPORT_MATERIAL_BLEND, true);
  w.intensity.set(u"0", true);
  w.setMaterial(0, MaterialPtr());
  rect(w, Edit::IMPORT_SIZE, 1, 0, 1, 1);
  w.apply();
  first(VecI2(1, 0), e / 2, e / 2, m, wt, count);
  EXPECT_EQ(m, m1);
  EXPECT_NEAR(wt, 1, 1e-5f);
  EXPECT_EQ(count, 4); // none, m1, and m300 and m2 from the first import
}

TEST_F(MapImportTest, TheMaterialPreviewsAre128WithTheirChannels) {
  Edit::MaterialImport& w = Edit::MtrlImport;
  w.setImage(pic("channels64.gfx"));
  ASSERT_TRUE(w.imageSample.is());
  EXPECT_EQ(w.imageSample.x(), 64);
  for (Int k = 0; k < Edit::MaterialImport::PREVIEWS; k++) {
    Image& p = w.previews[k];
    ASSERT_TRUE(p.is()) << k;
    EXPECT_EQ(p.x(), 128) << k;
    EXPECT_EQ(p.y(), 128) << k;
    EXPECT_GT(p.mipMaps(), 1) << k;
  }
  // The far corner (pixel 63, 63 of the picture): (252, 252, 3, 3).
  const auto corner = [&](Int k) {
    Image& p = w.previews[k];
    EXPECT_TRUE(p.lock(LOCK_READ));
    const Color c = p.color(127, 127);
    p.unlock();
    return c;
  };
  EXPECT_EQ(corner(1), Color(252, 0, 0, 255));
  EXPECT_EQ(corner(2), Color(0, 252, 0, 255));
  EXPECT_EQ(corner(3), Color(0, 0, 3, 255));
  EXPECT_EQ(corner(4), Color(3, 3, 3, 255));
}
} // namespace map_import_test
