/*
 * Parses X file bytes in memory with ReadXFile, without a device or an allocator, and checks the
 * resulting frames, meshes, skin weights and animation sets. One list of expectations is applied
 * to the cube in text, binary and compressed form, so the forms can't drift apart. Further tests
 * break the fixtures, by hand one rule at a time or in bulk, and expect D3DXERR_INVALIDDATA or,
 * for bulk damage, either that or success. The last test drives XTokenizer directly and uses
 * strtod as the reference for numbers.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/d3d9/d3dx_image.h"
#include "platform/d3d9/d3dx_xfile_data.h"
#include "platform/d3d9/d3dx_xfile_tokens.h"
#include "testing/mutations.h"
#include "testing/x_files.h"

namespace d3dx_xfile_read_test {
namespace In = Platform::D3D9::Internal;
using Platform::D3D9::D3D_OK;
using Platform::D3D9::D3DXERR_INVALIDDATA;

// Passes the length along with the pointer, so the zero bytes in the binary and compressed forms
// don't cut the input short.
Platform::D3D9::HRESULT Read(const std::string& bytes, In::XFileData& out) {
  return In::ReadXFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

// The cube fixture in every form it is written in.
struct Form {
  // Shown by SCOPED_TRACE, so a failed expectation tells which form it came from.
  const char* name;
  std::string bytes;
};
// The header is 16 bytes: "xof ", the version, the form and the float size, four characters each.
// Replacing 4 characters at 12 therefore turns only 0032 into 0064; the numbers of a text file
// stay as they are and must read the same.
std::vector<Form> CubeForms() {
  return {{"text", MVTest::X_CUBE},
          {"binary 32", MVTest::XToBinary(MVTest::X_CUBE)},
          {"binary 64", MVTest::XToBinary(MVTest::X_CUBE, true)},
          {"text 64", std::string(MVTest::X_CUBE).replace(12, 4, "0064")},
          {"compressed text", MVTest::XCompress(MVTest::X_CUBE)},
          {"compressed binary", MVTest::XCompress(MVTest::XToBinary(MVTest::X_CUBE), 100)}};
}

TEST(D3dxXFileRead, CubeReadsAlikeInEveryForm) {
  for (const Form& f : CubeForms()) {
    SCOPED_TRACE(f.name);
    In::XFileData x;
    ASSERT_EQ(Read(f.bytes, x), D3D_OK);
    ASSERT_EQ(x.frames.size(), 1u);
    const In::XFrameData& root = x.frames[0];
    EXPECT_EQ(root.name, "Root");
    // The matrix is 16 floats row by row, so element 12 starts the fourth row and is the move
    // along x.
    EXPECT_EQ(root.transform[12], 10.0f);
    EXPECT_EQ(root.transform[0], 1.0f);
    ASSERT_EQ(root.children.size(), 1u);
    const In::XFrameData& box = root.children[0];
    EXPECT_EQ(box.name, "Box");
    EXPECT_EQ(box.transform, In::X_IDENTITY);
    ASSERT_EQ(box.meshes.size(), 1u);
    const In::XMeshData& m = box.meshes[0];
    EXPECT_EQ(m.name, "BoxMesh");
    EXPECT_EQ(m.vertexCount(), 8u);
    // Positions are flat triples: vertex 6 starts at element 18, and its z is element 20.
    EXPECT_EQ(m.positions[3 * 6 + 0], 1.0f);
    EXPECT_EQ(m.positions[3 * 6 + 2], 1.0f);
    ASSERT_EQ(m.faceCount(), 6u);
    // One entry more than there are faces: the corners of face i run from face_start[i] up to but
    // not including face_start[i + 1], and the last entry is the total of 24.
    EXPECT_EQ(m.face_start, (std::vector<uint32_t>{0, 4, 8, 12, 16, 20, 24}));
    EXPECT_EQ(std::vector<uint32_t>(m.corners.begin(), m.corners.begin() + 4), (std::vector<uint32_t>{0, 3, 2, 1}));
    ASSERT_TRUE(m.has_normals);
    // Six normals of three floats, one for each side. Element 15 below is thus the x of normal 5.
    EXPECT_EQ(m.normals.size(), 18u);
    EXPECT_EQ(m.normals[15], -1.0f);
    // Runs parallel to corners: entry 23 is the last corner of the last face, which uses normal 5.
    EXPECT_EQ(m.normal_corners[23], 5u);
    ASSERT_TRUE(m.has_uvs);
    // Eight pairs, one for each vertex, so element 5 is the second coordinate of vertex 2.
    EXPECT_EQ(m.uvs.size(), 16u);
    EXPECT_EQ(m.uvs[5], 1.0f);
    EXPECT_EQ(m.face_material, (std::vector<uint32_t>{0, 0, 0, 1, 1, 1}));
    ASSERT_EQ(m.materials.size(), 2u);
    EXPECT_EQ(m.materials[0].face[2], 1.0f);
    EXPECT_EQ(m.materials[0].face[3], 0.5f);
    EXPECT_EQ(m.materials[0].power, 2.0f);
    // 0.3 has no exact binary value, so this comparison allows a few units in the last place,
    // while values such as 0.5 and 2.0 are compared exactly.
    EXPECT_FLOAT_EQ(m.materials[0].specular[2], 0.3f);
    EXPECT_FLOAT_EQ(m.materials[0].emissive[0], 0.4f);
    EXPECT_EQ(m.materials[0].texture, "");
    EXPECT_EQ(m.materials[1].face[0], 1.0f); // the referenced top-level material
    EXPECT_EQ(m.materials[1].power, 8.0f);
    EXPECT_EQ(m.materials[1].texture, "red.png");
    EXPECT_FALSE(m.has_skin_header);
    EXPECT_TRUE(x.sets.empty());
    // The cube sets no tick rate, so the default must be filled in.
    EXPECT_EQ(x.ticks_per_second, In::X_DEFAULT_TICKS);
  }
}

TEST(D3dxXFileRead, SkinWeightsAndAnimationKeys) {
  // The binary form must give the same skin and animation data as the text, so both run through
  // one set of expectations.
  for (const std::string& bytes : {std::string(MVTest::X_SKINNED_STRIP), MVTest::XToBinary(MVTest::X_SKINNED_STRIP)}) {
    In::XFileData x;
    ASSERT_EQ(Read(bytes, x), D3D_OK);
    EXPECT_EQ(x.ticks_per_second, 100u);
    ASSERT_EQ(x.frames.size(), 2u); // Bone0, then the frame of the loose mesh
    EXPECT_EQ(x.frames[0].children[0].name, "Bone1");
    EXPECT_EQ(x.frames[1].name, "");
    ASSERT_EQ(x.frames[1].meshes.size(), 1u);
    const In::XMeshData& m = x.frames[1].meshes[0];
    EXPECT_TRUE(m.has_skin_header);
    EXPECT_EQ(m.skin_bones, 2u);
    // Each face has an entry even though the mesh has no materials: two triangles, both with id 0.
    EXPECT_EQ(m.face_material, (std::vector<uint32_t>{0, 0}));
    EXPECT_TRUE(m.materials.empty());
    ASSERT_EQ(m.skin.size(), 2u);
    EXPECT_EQ(m.skin[1].frame, "Bone1");
    // Vertices and weights are parallel lists: vertex 2 follows Bone1 with 0.75 and vertex 3 with
    // 1.0.
    EXPECT_EQ(m.skin[1].vertices, (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(m.skin[1].weights, (std::vector<float>{0.75f, 1.0f}));
    EXPECT_EQ(m.skin[1].offset[12], -1.0f);
    ASSERT_EQ(x.sets.size(), 1u);
    EXPECT_EQ(x.sets[0].name, "Wave");
    ASSERT_EQ(x.sets[0].animations.size(), 1u);
    const In::XAnimationData& a = x.sets[0].animations[0];
    EXPECT_EQ(a.frame, "Bone1");
    EXPECT_FALSE(a.open);
    ASSERT_EQ(a.rotation.size(), 2u);
    // Key times are in ticks; at 100 ticks per second this key lies at one second.
    EXPECT_EQ(a.rotation[1].time, 100u);
    EXPECT_FLOAT_EQ(a.rotation[1].v[3], 0.7071068f);
    ASSERT_EQ(a.position.size(), 2u);
    EXPECT_EQ(a.position[1].v[0], 2.0f);
    // Key kinds that the file doesn't give stay as empty lists.
    EXPECT_TRUE(a.scale.empty());
    EXPECT_TRUE(a.matrix.empty());
  }
}

// Replaces the first `from` of the fixture by `to`.
std::string Edited(std::string s, const std::string& from, const std::string& to) {
  // Only the first match is replaced, so the pattern has to be long enough to hit the intended
  // place: "8;\n   0.0" ties the vertex count to the position that follows it. A pattern that
  // isn't found is reported, since the test would otherwise run on an unchanged fixture.
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? s : s.replace(at, from.size(), to);
}

TEST(D3dxXFileRead, BadFilesAreRefusedWhole) {
  const std::string cube = MVTest::X_CUBE, strip = MVTest::X_SKINNED_STRIP;
  // The 300 frames are all closed again, so nothing but the nesting limit can be the ground for
  // refusal.
  std::string deep = "xof 0303txt 0032\n";
  for (int i = 0; i < 300; i++) deep += "Frame {\n";
  for (int i = 0; i < 300; i++) deep += "}\n";
  // Most cases change a single value to just past its limit. The cube has vertices 0 to 7, so
  // corner 8 is out of range, and with two materials so is id 2; 4294967296 is one more than 32
  // bits hold, and 1e39 exceeds the largest float.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"short header", "xof 0303txt"},
      {"magic", Edited(cube, "xof ", "xog ")},
      {"version", Edited(cube, "0303", "0304")},
      {"form", Edited(cube, "txt ", "text")},
      {"float size", Edited(cube, "0032", "0016")},
      {"vertex count beyond the values", Edited(cube, "8;\n   0.0", "800000;\n   0.0")},
      {"negative count", Edited(cube, "8;\n   0.0", "-8;\n   0.0")},
      {"face index out of range", Edited(cube, "4;0,3,2,1;", "4;0,3,2,8;")},
      {"face of two corners", Edited(cube, "4;0,3,2,1;", "2;0,3;")},
      {"normal face shape differs", Edited(cube, "4;0,0,0,0;", "3;0,0,0;")},
      {"normal index out of range", Edited(cube, "4;5,5,5,5;", "4;5,5,5,6;")},
      {"uv count differs", Edited(cube, "MeshTextureCoords {\n    8;", "MeshTextureCoords {\n    7;")},
      {"material id out of range", Edited(cube, "0,0,0,1,1,1", "0,0,0,1,1,2")},
      {"material count differs", Edited(cube, "MeshMaterialList {\n    2;", "MeshMaterialList {\n    3;")},
      {"unknown material reference", Edited(cube, "{ Red }", "{ Blue }")},
      {"skin weight index out of range", Edited(strip, "2,3;", "2,4;")},
      {"fewer weights than indexes", Edited(strip, "0.75,1.0;", "0.75;")},
      {"skin header bone count", Edited(strip, "XSkinMeshHeader { 2; 2; 2; }", "XSkinMeshHeader { 2; 2; 3; }")},
      {"key value count", Edited(strip, "0;3;1.0,0.0,0.0", "0;4;1.0,0.0,0.0")},
      {"key type", Edited(strip, "AnimationKey { 2;", "AnimationKey { 3;")},
      {"animation without frame", Edited(strip, "{ Bone1 }", "")},
      {"zero ticks", Edited(strip, "{ 100; }", "{ 0; }")},
      {"unterminated string", Edited(cube, "\"red.png\"; }\n}", "\"red.png; }\n}")},
      {"unterminated braces", cube.substr(0, cube.size() - 3)},
      {"extra close", cube + "}\n"},
      {"nesting deeper than 256", deep},
      {"number out of range", Edited(cube, "8.0;", "1e39;")},
      {"integer out of range", Edited(cube, "8;\n   0.0", "4294967296;\n   0.0")},
      {"stray character", Edited(cube, "Frame Root", "Frame @Root")},
  };
  for (const auto& c : cases) {
    In::XFileData x;
    EXPECT_EQ(Read(c.bytes, x), D3DXERR_INVALIDDATA) << c.what;
    // Nothing of a refused file may remain, not even parts read before the error. With the extra
    // closing brace, a whole valid cube comes before the fault and the output must still be empty.
    EXPECT_TRUE(x.frames.empty() && x.sets.empty()) << c.what;
  }
}

TEST(D3dxXFileRead, DamagedCompressedBlocksAreRefused) {
  const std::string zip = MVTest::XCompress(MVTest::X_CUBE);
  std::string       bad_tag = zip, short_total = zip, long_block = zip;
  bad_tag[24] = 'X';                                     // the first block's "CK"
  short_total[16] = char(short_total[16] - 1);           // the whole size one byte short
  // Goes through uint8_t so that the addition works on the byte's unsigned value whether or not
  // char is signed.
  long_block[21] = char(uint8_t(long_block[21]) + 1);    // the first block's plain size beyond its data
  // The last two are cut short: one lacks its final byte, the other ends after 19 bytes, within
  // the size field that starts at 16.
  for (const std::string& bytes : {bad_tag, short_total, long_block, zip.substr(0, zip.size() - 1), zip.substr(0, 19)}) {
    In::XFileData x;
    EXPECT_EQ(Read(bytes, x), D3DXERR_INVALIDDATA);
  }
}

// The binary forms refuse lists that claim more values than the bytes hold.
TEST(D3dxXFileRead, BinaryListsBeyondTheBytesAreRefused) {
  std::string bin = MVTest::XToBinary(MVTest::X_CUBE);
  // The float list of the material named Red, after its name and brace.
  const size_t list = bin.find("Red") + 3 + 2;
  // Makes sure the computed offset is right before anything is overwritten: the brace token's two
  // bytes, then the list token's two. The count follows at list + 2, lowest byte first. The
  // explicit length of 4 is needed because the literal contains zero bytes.
  ASSERT_EQ(bin.substr(list - 2, 4), std::string("\x0a\x00\x07\x00", 4));
  // With 0x7f on top the count is at least 2130706432, far more values than the remaining bytes
  // could hold.
  bin[list + 5] = '\x7f'; // the count's top byte
  In::XFileData x;
  EXPECT_EQ(Read(bin, x), D3DXERR_INVALIDDATA);
}

TEST(D3dxXFileRead, DamagedCopiesGiveAResultNeverACrash) {
  // One output object serves all runs, so each read also has to cope with whatever the previous
  // one left in it.
  In::XFileData x;
  const std::string fixtures[] = {MVTest::X_CUBE, MVTest::X_SKINNED_STRIP, MVTest::XToBinary(MVTest::X_CUBE),
                                  MVTest::XCompress(MVTest::X_SKINNED_STRIP, 200)};
  for (const std::string& f : fixtures) {
    // Some damage leaves a valid file, such as one digit changed into another, so success is
    // allowed; any other result code is not.
    auto run = [&](const std::string& label, const std::string& bytes) {
      const auto r = Read(bytes, x);
      EXPECT_TRUE(r == D3D_OK || r == D3DXERR_INVALIDDATA) << label;
    };
    MVTest::ForEachTruncation(f, run);
    MVTest::ForEachByteFlip(f, 52, 400, run);
    MVTest::ForEachNumberSwap(f, run);
  }
}
} // namespace d3dx_xfile_read_test

namespace d3dx_xfile_read_test {
// Text numbers give the token strtod gives, to the bit: short decimals,
// the forms beside them (long, exponent, two points, a lone sign, leading
// "+", "-0") and random ones near the short form's limit of 15 digits.
TEST(D3dxXFileRead, TextNumbersAsStrtodReadsThem) {
  // The list includes both sides of two limits: 15 and 16 digits, and 4294967295 and 4294967296,
  // the largest 32-bit integer and the first beyond it.
  std::vector<std::string> cases = {"0", "7", "-0", "-0.0", "+5", "1.", ".5", "-.25", "0.1", "123456789012345",
                                    "1234567890123456", "0.000000000000001", "9007199254740993", "4294967295",
                                    "4294967296", "1e3", "2.5E-2", "1.2.3", "-", ".", "+.", "3.4028235e38", "1e-400",
                                    "0.30000000000000004", "-12.3456", "99999999999999.9"};
  // The fixed seed gives the same numbers on every run, so a failure can be repeated.
  std::mt19937 rng(9);
  for (int i = 0; i < 20000; i++) {
    std::string s = rng() % 3 ? "" : "-";
    // Gives 1 to 17 digits and a point position from -1 to n. The loop below runs k from 0 to n -
    // 1, so -1 and n place no point and yield a whole number. For n = 3, position 0 gives a form
    // like .123 and position 2 one like 12.3.
    const int   n = 1 + int(rng() % 17), point = int(rng() % (n + 2)) - 1;
    for (int k = 0; k < n; k++) s += (k == point ? "." : "") + std::string(1, char('0' + rng() % 10));
    cases.push_back(s);
  }
  for (const std::string& s : cases) {
    SCOPED_TRACE(s);
    const std::string text = s + " ";
    In::XTokenizer    tokens(reinterpret_cast<const uint8_t*>(text.data()), text.size(), false, false);
    const In::XToken  t = tokens.next();
    char*             stop = nullptr;
    // strtod sets errno on a range error but doesn't reset it on success, so an earlier value
    // would spoil the check below.
    errno = 0;
    const double want = std::strtod(s.c_str(), &stop);
    // The spelling decides the kind of token, not the value: "+5" and "-0" are whole numbers but
    // count as floats because of their sign.
    const bool real = s.find_first_of(".eE-+") != std::string::npos;
    // Three grounds for an error token: strtod doesn't use the whole text ("1.2.3" stops after
    // "1.2", a lone "-" reads nothing), the value is out of a double's range ("1e-400"), or an
    // unsigned whole number doesn't fit in 32 bits.
    if (stop != s.c_str() + s.size() || errno == ERANGE || (!real && want > 4294967295.0)) {
      EXPECT_EQ(int(t.kind), int(In::XTok::Error));
      continue;
    }
    ASSERT_EQ(int(t.kind), int(real ? In::XTok::Float : In::XTok::Integer));
    // Compared as bytes because == treats -0.0 and 0.0 as equal and would miss a lost sign in
    // "-0".
    EXPECT_EQ(std::memcmp(&t.number, &want, sizeof want), 0) << t.number << " " << want;
    if (!real) {
      // The conversion is well defined, as larger whole numbers have already left the loop as
      // errors.
      EXPECT_EQ(t.integer, uint32_t(want));
    }
  }
}
} // namespace d3dx_xfile_read_test
