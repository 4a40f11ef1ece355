/*
 * Checks three stages of turning COLLADA animation into engine key frames. The DaeSample tests
 * build channels in memory, sample a node at chosen times and look at the resulting matrix and
 * colour. The DaeChannels tests parse one animation element from text and check which field of the
 * channel record its target fills. The DaeAnimationTest fixture goes the whole way: it writes a
 * document to a temporary folder, imports it into a skeleton and an animation, and inspects the
 * finished tracks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "animation/animation.h"
#include "animation/skeleton.h"
#include "dae_skin_docs.h"
#include "file/xml.h"
#include "import/dae_animation.h"
#include "import/dae_read.h"
#include "import/import_dae.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace dae_animation_test {
// Appends to whatever the source already holds and hands the same object back, so a freshly added
// element can be filled and have its address taken in one expression.
DaeSource& Source(DaeSource& s, std::initializer_list<Flt> floats, Int stride = 1) {
  for (Flt f : floats) s.floats.New() = f;
  s.stride = stride;
  return s;
}

Bool Near(const Vec& a, const Vec& b, Flt eps = 1e-4f) { return Dist(a, b) <= eps; }

// A node with channels built in place.
struct SampledNode {
  DaeNode          node;
  // Channels keep plain pointers to these sources, and node.channels points into the list below.
  // Both lists therefore have to leave existing elements in place while later calls add more.
  Memb<DaeSource>  sources;
  Memb<DaeChannel> channels;

  // Returns a channel with only its times set. The caller then assigns one or more value sources,
  // and that choice decides what the channel animates.
  DaeChannel& channel(std::initializer_list<Flt> times) {
    DaeChannel& c = channels.New();
    c.times = &Source(sources.New(), times);
    node.channels.New() = &c;
    return c;
  }
  DaeSource* values(std::initializer_list<Flt> v, Int stride = 1) { return &Source(sources.New(), v, stride); }
};

// Outside its key range a channel holds its first or last value, and between keys it blends
// linearly. The two channels have different times, so they must be searched independently; z has
// no channel and keeps the node's static 9.
TEST(DaeSample, KeysHoldOutsideAndInterpolateInside) {
  SampledNode n;
  n.node.local.setPos(Vec(7, 8, 9));
  n.channel({1, 2, 4}).x = n.values({10, 20, 40});
  // Two keys at time 3: the later one holds from that time on.
  n.channel({0, 3, 3, 5}).y = n.values({0, 30, 99, 50});
  struct Case {
    Flt t, x, y;
  };
  // At 1.5 x is halfway from 10 to 20, giving 15. At 4 y is halfway between the later key at 3
  // (99) and the key at 5 (50), giving 74.5; starting from the earlier duplicate would give 40.
  for (const Case& c : {Case{0, 10, 0}, Case{1, 10, 10}, Case{1.5f, 15, 15}, Case{3, 30, 99}, Case{4, 40, 74.5f},
                        Case{9, 40, 50}, Case{-3, 10, 0}}) {
    SampleDaeNode(n.node, c.t);
    EXPECT_NEAR(n.node.animated.pos.x, c.x, 1e-4f) << c.t;
    EXPECT_NEAR(n.node.animated.pos.y, c.y, 1e-4f) << c.t;
    EXPECT_EQ(n.node.animated.pos.z, 9) << c.t;
  }
}

// Halfway through, rot_x has reached 90 degrees while rot_z stays at 90. The expected matrix turns
// about Z first because channels are applied from last to first, and the static Y rotation is gone
// while the static position survives.
TEST(DaeSample, AnglesAndScalesReplaceTheOrientationInChannelOrderFromTheLast) {
  SampledNode n;
  n.node.local.setRotateY(1.0f).pos.set(1, 2, 3);
  n.channel({0, 1}).rot_x = n.values({0, 180}); // applied second
  n.channel({0, 1}).rot_z = n.values({90, 90}); // applied first
  SampleDaeNode(n.node, 0.5f);
  Matrix3 expect(1.0f);
  expect.rotateZ(Flt(PI_2)).rotateX(Flt(PI_2));
  // Steps from the x axis to y and z by index, which relies on the three axis vectors lying next
  // to each other in that order.
  for (Int a = 0; a < 3; a++) EXPECT_TRUE(Near((&n.node.animated.x)[a], (&expect.x)[a])) << a;
  EXPECT_TRUE(Near(n.node.animated.pos, Vec(1, 2, 3)));

  // A scale channel alone drops the node's static rotation.
  SampledNode s;
  s.node.local.setRotateY(1.0f);
  // One number per key acts as a uniform scale: halfway from 1 to 3 is 2, so the axes come out at
  // length 2.
  s.channel({0, 1}).scale = s.values({1, 3});
  SampleDaeNode(s.node, 0.5f);
  EXPECT_TRUE(Near(s.node.animated.x, Vec(2, 0, 0)));
  EXPECT_TRUE(Near(s.node.animated.z, Vec(0, 0, 2)));
}

// Blending is done on the raw matrix numbers, without splitting off rotation or scale. At time 1
// of 0 to 2 the X axis is midway between 1 and 2, and the position is midway between (4,0,0) and
// (0,8,0). Past the last key the second matrix holds unchanged.
TEST(DaeSample, MatricesInterpolateNumberByNumberAndTransparencyIsAlpha) {
  SampledNode n;
  DaeChannel& c = n.channel({0, 2});
  // Rows of two 4x4 matrices: a move to (4,0,0), then X doubled at (0,8,0).
  c.matrix = n.values({1, 0, 0, 4, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 1, 0, 8, 0, 0, 1, 0, 0, 0, 0, 1}, 16);
  c.transparency = n.values({1, 0});
  SampleDaeNode(n.node, 1);
  EXPECT_TRUE(Near(n.node.animated.x, Vec(1.5f, 0, 0)));
  EXPECT_TRUE(Near(n.node.animated.pos, Vec(2, 4, 0)));
  EXPECT_EQ(n.node.color, Vec4(1, 1, 1, 0.5f));
  SampleDaeNode(n.node, 5);
  EXPECT_TRUE(Near(n.node.animated.x, Vec(2, 0, 0)));
  EXPECT_TRUE(Near(n.node.animated.pos, Vec(0, 8, 0)));
}

TEST(DaeSample, UnsortedAndShortSourcesStayInside) {
  SampledNode n;
  n.channel({5, 1, 9, 0, 3}).x = n.values({1, 2}); // values shorter than the times
  // With unsorted times there is no single correct result, so the check only accepts 0, as a
  // missing value reads, or something not below the smallest supplied value. Anything else would
  // suggest a read outside the source.
  for (Flt t : {-1.0f, 0.5f, 2.0f, 3.0f, 4.5f, 100.0f}) {
    SampleDaeNode(n.node, t);
    EXPECT_TRUE(n.node.animated.pos.x == 0 || n.node.animated.pos.x >= 1) << t;
  }
  // A key time that is not a number: factor 0, the earlier key's value.
  SampledNode q;
  q.channel({0, 1, std::nanf("")}).x = q.values({0, 10, 20});
  SampleDaeNode(q.node, 2);
  EXPECT_EQ(q.node.animated.pos.x, 10);
  // The second vector is missing: it reads as zeros.
  SampledNode v;
  // The stride stays at 1 here, yet a translation takes three numbers per key, so the second key
  // starts at index 3, past the end. Halfway between (1,2,3) and zeros is (0.5,1,1.5).
  v.channel({2, 4}).translation = v.values({1, 2, 3});
  SampleDaeNode(v.node, 3);
  EXPECT_TRUE(Near(v.node.animated.pos, Vec(0.5f, 1, 1.5f)));
}

// The channel records one "animation" element reads into.
struct ReadAnimation {
  DaeDocument   doc;
  // Points into doc.animations, and stays null when the text holds no element, which is why the
  // tests check it before use.
  DaeAnimation* anim = null;

  // Reads only the first element found and then stops. The document record is kept beside it
  // because reading also updates document-wide values such as the end time.
  explicit ReadAnimation(const std::string& text) {
    FileXml x;
    x.readMem(text.data(), UInt(text.size()));
    while (x.level())
      if (x.type() == XML_NODE) {
        anim = &doc.animations.New();
        ReadDaeAnimation(x, doc, *anim, 0);
        break;
      }
  }
};

// Matching ignores letter case, and the index forms such as transform(3)(0) name the translation
// part of a matrix. The node name contains a dot on purpose: the target has to be split at the
// slash, or "Arm.L" would be cut short.
TEST(DaeChannels, TargetEndingsChooseTheKind) {
  struct Case {
    const char*              ending;
    DaeSource* DaeChannel::* kind; // null: none
  };
  const Case cases[] = {
      {"transform", &DaeChannel::matrix},       {"MATRIX", &DaeChannel::matrix},
      {"translation", &DaeChannel::translation}, {"translation.X", &DaeChannel::x},
      {"translate.x", &DaeChannel::x},           {"transform(3)(0)", &DaeChannel::x},
      {"translation.Y", &DaeChannel::y},         {"Translate.Y", &DaeChannel::y},
      {"transform(3)(1)", &DaeChannel::y},       {"translation.Z", &DaeChannel::z},
      {"translate.Z", &DaeChannel::z},           {"transform(3)(2)", &DaeChannel::z},
      {"RotZ.ANGLE", &DaeChannel::rot_z},        {"RotateZ.ANGLE", &DaeChannel::rot_z},
      {"rotatez.angle", &DaeChannel::rot_z},     {"ROTATEZ.ANGLE", &DaeChannel::rot_z},
      {"rotationZ.ANGLE", &DaeChannel::rot_z},   {"RotY.ANGLE", &DaeChannel::rot_y},
      {"RotateY.ANGLE", &DaeChannel::rot_y},     {"rotationY.ANGLE", &DaeChannel::rot_y},
      {"RotX.ANGLE", &DaeChannel::rot_x},        {"RotateX.ANGLE", &DaeChannel::rot_x},
      {"rotationX.ANGLE", &DaeChannel::rot_x},   {"scale", &DaeChannel::scale},
      {"Transparency", &DaeChannel::transparency}, {"rotateW.ANGLE", null},
      {"scale.X", null},
  };
  DaeSource* DaeChannel::* const all[] = {&DaeChannel::matrix, &DaeChannel::translation, &DaeChannel::x,
                                          &DaeChannel::y,      &DaeChannel::z,           &DaeChannel::rot_z,
                                          &DaeChannel::rot_y,  &DaeChannel::rot_x,       &DaeChannel::scale,
                                          &DaeChannel::transparency};
  for (const Case& c : cases) {
    ReadAnimation r(std::string("<animation>") + MVTest::DaeFloats("t", "0 2.5", 2, 1) + MVTest::DaeFloats("o", "1 2", 2, 1) +
                    "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#o\"/>"
                    "</sampler><channel source=\"#s\" target=\"Arm.L/" + c.ending + "\"/></animation>");
    // An ending of no known kind still yields a channel record, and its times still move the
    // document's end time to 2.5.
    ASSERT_TRUE(r.anim && r.anim->channels.elms() == 1) << c.ending;
    const DaeChannel& ch = r.anim->channels[0];
    EXPECT_STREQ(Str8(ch.target)(), "Arm.L") << c.ending;
    EXPECT_EQ(ch.times, &r.anim->sources[0]) << c.ending;
    // Checks the whole set of value fields, so a target that filled a second field by mistake
    // would fail too. For a null kind no field matches, and all of them must be null.
    for (auto field : all) EXPECT_EQ(ch.*field, field == c.kind ? &r.anim->sources[1] : null) << c.ending;
    EXPECT_EQ(r.doc.anim_end, 2.5f) << c.ending;
  }
}

// "After" refers to attribute order: with target written before source, the values are not
// attached although the ending is a known one. The second channel names a sampler that doesn't
// exist, so it gets neither times nor values but is still recorded.
TEST(DaeChannels, ASourceNamedAfterTheTargetIsNotTaken) {
  ReadAnimation r(std::string("<animation>") + MVTest::DaeFloats("t", "0 1", 2, 1) + MVTest::DaeFloats("o", "1 2", 2, 1) +
                  "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#o\"/>"
                  "</sampler><channel target=\"n/translate.X\" source=\"#s\"/>"
                  "<channel source=\"#missing\" target=\"n/translate.Y\"/></animation>");
  ASSERT_TRUE(r.anim && r.anim->channels.elms() == 2);
  EXPECT_FALSE(r.anim->channels[0].x);
  EXPECT_TRUE(r.anim->channels[0].times); // the times still count
  EXPECT_FALSE(r.anim->channels[1].times || r.anim->channels[1].y);
}

class DaeAnimationTest : public testing::Test {
 protected:
  MVTest::TempDir dir;
  Skeleton        skel;
  Animation       anim;

  // Some tests import several times through the same fixture, and their later checks expect the
  // new result to replace the old one in skel and anim.
  Bool import(const MVTest::DaeDocText& doc, Bool want_skel = true) {
    MVTest::WriteFile(dir.file("a.dae"), doc.text());
    return ImportDAE(Str(dir.file("a.dae").c_str()), null, want_skel ? &skel : null, &anim, null, null);
  }
  // Returns null when no track has that name. The pointer leads into anim.bones, so it has to be
  // fetched again after another import.
  const AnimBone* track(CChar8* name) const {
    Int i = anim.findBoneI(name);
    return i >= 0 ? &anim.bones[i] : null;
  }
};

std::vector<Flt> Times(const Mems<AnimKeys::Pos>& keys) {
  std::vector<Flt> v;
  for (Int i = 0; i < keys.elms(); i++) v.push_back(keys[i].time);
  return v;
}

// Times 0 and 1 from one channel and 0, 0.5 and 1 from the other merge into three keys without
// duplicates. Position, orientation, scale and colour are all written at each of them, even where
// no channel drives that property. Targets match the node id regardless of case ("b" finds "B"),
// while the track carries the node's name.
TEST_F(DaeAnimationTest, KeysAtTheUnionOfTheChannelTimes) {
  MVTest::DaeDocText d;
  d.nodes = "<node id=\"B\" name=\"Bone\" type=\"JOINT\"><translate sid=\"translate\">1 0 0</translate>"
            "<rotate sid=\"rotateZ\">0 0 1 0</rotate></node><node id=\"Still\" name=\"Still\" type=\"JOINT\"/>";
  d.animations = MVTest::DaeChannel("x", "B/translate.X", "0 1", 2, "1 3", 1) +
                 MVTest::DaeChannel("r", "b/RotateZ.ANGLE", "0 0.5 1", 3, "0 90 180", 1);
  ASSERT_TRUE(import(d));
  ASSERT_EQ(anim.bones.elms(), 1); // the node without channels has no track
  const AnimBone* t = track("Bone");
  ASSERT_TRUE(t);
  EXPECT_EQ(Times(t->poss), (std::vector<Flt>{0, 0.5f, 1}));
  ASSERT_EQ(t->orns.elms(), 3);
  ASSERT_EQ(t->scales.elms(), 3);
  ASSERT_EQ(t->vec4s.elms(), 3);
  // Halfway along X at 0.5 (a move relative to the rest place), turned 90 degrees about Z.
  EXPECT_TRUE(Near(t->poss[1].pos, Vec(1, 0, 0)));
  EXPECT_TRUE(Near(t->poss[2].pos, Vec(2, 0, 0)));
  EXPECT_TRUE(Near(t->orns[1].orn.dir, Vec(0, 1, 0)));
  EXPECT_TRUE(Near(t->orns[1].orn.perp, Vec(-1, 0, 0)));
  EXPECT_TRUE(Near(t->scales[1].scale, Vec(0, 0, 0)));
  EXPECT_EQ(t->vec4s[1].value, Vec4(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(anim.length(), 1);
}

// X goes from 1 to 3, so the last key is a move of 2 from the rest place. Being expressed in the
// parent's space, it comes out along Z whatever the parent's own turn, and the child's orientation
// shows no rotation of its own.
TEST_F(DaeAnimationTest, KeysAreInTheParentBonesSpace) {
  // The parent turned 90 degrees about Z; the child moves along its X.
  MVTest::DaeDocText d;
  d.nodes = "<node id=\"P\" name=\"P\" type=\"JOINT\"><rotate>0 0 1 90</rotate>"
            "<node id=\"C\" name=\"C\" type=\"JOINT\"><translate>1 0 0</translate></node></node>";
  d.animations = MVTest::DaeChannel("x", "C/translate.X", "0 1", 2, "1 3", 1) +
                 MVTest::DaeChannel("a", "C/transparency", "0 1", 2, "1 0.5", 1);
  ASSERT_TRUE(import(d));
  const AnimBone* t = track("C");
  ASSERT_TRUE(t && t->poss.elms() == 2);
  // Along the parent bone's direction, which is the bone space's Z.
  EXPECT_TRUE(Near(t->poss[1].pos, Vec(0, 0, 2)));
  EXPECT_TRUE(Near(t->orns[1].orn.dir, Vec(0, 0, 1)));
  EXPECT_TRUE(Near(t->orns[1].orn.perp, Vec(0, 1, 0)));
  EXPECT_EQ(t->vec4s[1].value, Vec4(1, 1, 1, 0.5f));
}

TEST_F(DaeAnimationTest, ScaleKeysPerBoneAxis) {
  struct Case {
    const char* matrix_at_1;
    Vec         scale;
  };
  // Scale keys are signed offsets with 0 for no change: a factor f of 1 or more gives f - 1, a
  // smaller one gives 1 - 1/f. So 3 becomes 2, 0.5 becomes -1 and 0.25 becomes -3. The axes swap
  // as well: matrix X lands in the key's z, and matrix Z in its x.
  const Case cases[] = {
      {"2 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", Vec(0, 0, 1)},   // X doubles
      {"0.5 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", Vec(0, 0, -1)}, // X halves
      {"1 0 0 0 0 3 0 0 0 0 0.25 0 0 0 0 1", Vec(-3, 2, 0)},
  };
  for (const Case& c : cases) {
    MVTest::DaeDocText d;
    d.nodes = "<node id=\"B\" name=\"B\" type=\"JOINT\"/>";
    d.animations = MVTest::DaeChannel("m", "B/transform", "0 1", 2, std::string(MVTest::DAE_IDENTITY) + " " + c.matrix_at_1, 16);
    ASSERT_TRUE(import(d));
    const AnimBone* t = track("B");
    ASSERT_TRUE(t && t->scales.elms() == 2);
    EXPECT_TRUE(Near(t->scales[0].scale, Vec(0, 0, 0)));
    EXPECT_TRUE(Near(t->scales[1].scale, c.scale)) << c.matrix_at_1;
  }
}

TEST_F(DaeAnimationTest, LengthIsTheSceneEndTimeOrTheLastChannelTime) {
  MVTest::DaeDocText d;
  d.nodes = "<node id=\"B\" name=\"B\" type=\"JOINT\"/>";
  // The longest channel animates no node at all: it still sets the length.
  d.animations = MVTest::DaeChannel("x", "B/translate.X", "0 1", 2, "0 1", 1) +
                 MVTest::DaeChannel("y", "Nowhere/translate.Y", "0 4.5", 2, "0 1", 1);
  ASSERT_TRUE(import(d));
  EXPECT_FLOAT_EQ(anim.length(), 4.5f);
  // An end time given by the scene wins even when it is shorter than the channels, here 2.25
  // against 4.5.
  d.scene_extra = "<extra><technique profile=\"FCOLLADA\"><start_time>0</start_time><end_time>2.25</end_time>"
                  "</technique></extra>";
  ASSERT_TRUE(import(d));
  EXPECT_FLOAT_EQ(anim.length(), 2.25f);
  EXPECT_EQ(anim.bones.elms(), 1);
}

TEST_F(DaeAnimationTest, ChannelsSharingOneLongTimesSourceStayBounded) {
  // 255 nodes all driven by one sampler of 20,000 keys: unbounded, the
  // tracks would hold 5 million keys from a document of a few hundred KB.
  MVTest::DaeDocText d;
  std::string times, values;
  for (Int k = 0; k < 20000; k++) times += std::to_string(k) + " ", values += "1 ";
  d.animations = "<animation id=\"all\">" + MVTest::DaeFloats("t", times, 20000, 1) +
                 MVTest::DaeFloats("o", values, 20000, 1) +
                 "<sampler id=\"s\"><input semantic=\"INPUT\" source=\"#t\"/><input semantic=\"OUTPUT\" source=\"#o\"/>"
                 "</sampler>";
  for (Int i = 0; i < 255; i++) {
    d.nodes += "<node id=\"n" + std::to_string(i) + "\" name=\"n" + std::to_string(i) + "\"/>";
    d.animations += "<channel source=\"#s\" target=\"n" + std::to_string(i) + "/translate.X\"/>";
  }
  d.animations += "</animation>";
  ASSERT_TRUE(import(d));
  EXPECT_EQ(skel.bones.elms(), 255);
  Long keys = 0;
  for (Int i = 0; i < anim.bones.elms(); i++) keys += anim.bones[i].poss.elms();
  EXPECT_GE(anim.bones.elms(), 1);
  // The limit comes to 705,536 keys, room for about 35 full tracks instead of 255. The skeleton
  // still has to contain all the bones; only the tracks are cut back.
  EXPECT_LE(keys, 16 * 40000 + 65536);
  // The first track must keep all its keys, so the limit may not be met by thinning out tracks
  // evenly.
  EXPECT_EQ(anim.bones[0].poss.elms(), 20000);
}

// Had the deep channel been read, its key at 9 would give the track a third key and stretch the
// length to 9. Two keys and a length of 1 show that it was left out while the import as a whole
// still succeeded.
TEST_F(DaeAnimationTest, DeeplyNestedAnimationsEndWithoutExhaustingTheStack) {
  MVTest::DaeDocText d;
  d.nodes = "<node id=\"B\" name=\"B\" type=\"JOINT\"/>";
  // A channel near the top is read; one 100,000 levels down is beyond the nesting limit.
  std::string inner;
  for (Int i = 0; i < 100000; i++) inner += "<animation>";
  inner += MVTest::DaeChannel("deep", "B/translate.Y", "0 9", 2, "0 1", 1);
  for (Int i = 0; i < 100000; i++) inner += "</animation>";
  d.animations = "<animation>" + MVTest::DaeChannel("top", "B/translate.X", "0 1", 2, "0 1", 1) + inner + "</animation>";
  ASSERT_TRUE(import(d));
  const AnimBone* t = track("B");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->poss.elms(), 2);
  EXPECT_FLOAT_EQ(anim.length(), 1);
}
} // namespace dae_animation_test
