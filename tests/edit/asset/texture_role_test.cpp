// Texture roles and cube faces told by dropped file names.
#include <gtest/gtest.h>

#include "edit/asset/texture_role.h"

using namespace MV;

namespace {
TEST(TextureRole, ByTheSecondExtensionOrTheEndOfTheName) {
  struct Case {
    const char16_t*    name;
    Edit::TEXTURE_ROLE role;
  };
  const Case cases[] = {
      {u"Rock_Normal.PNG", Edit::TEXTURE_NORMAL},
      {u"wall.nrm.png", Edit::TEXTURE_NORMAL},
      {u"wall.NORM.tga", Edit::TEXTURE_NORMAL},
      {u"rock.h.tga", Edit::TEXTURE_BUMP},
      {u"rock_heightmap.jpg", Edit::TEXTURE_BUMP},
      {u"rock.emiss.png", Edit::TEXTURE_GLOW},
      {u"lamp_Emissive.png", Edit::TEXTURE_GLOW},
      {u"rock.SPEC.dds", Edit::TEXTURE_SPECULAR},
      {u"rock_spc.png", Edit::TEXTURE_SPECULAR},
      {u"leaf.a.png", Edit::TEXTURE_ALPHA},
      {u"leaf_alpha.png", Edit::TEXTURE_ALPHA},
      // The last extension is never looked at: "bmp" as a second one is a bump map.
      {u"rock.bmp", Edit::TEXTURE_COLOR},
      {u"rock.bmp.png", Edit::TEXTURE_BUMP},
      {u"rock.png", Edit::TEXTURE_COLOR},
      {u"rock", Edit::TEXTURE_COLOR},
      {u"", Edit::TEXTURE_COLOR},
      {u"rock.x.png", Edit::TEXTURE_COLOR},
      {u"rock_normals.png", Edit::TEXTURE_COLOR}, // not one of the endings
      {u"normal.png", Edit::TEXTURE_COLOR},       // an ending needs its underscore
      // The folder does not count.
      {u"tex.n/rock.png", Edit::TEXTURE_COLOR},
      {u"tex_n/rock.png", Edit::TEXTURE_COLOR},
      // The first row that matches decides: a normal sub before a glow ending.
      {u"lamp_glow.n.png", Edit::TEXTURE_NORMAL},
  };
  for (const Case& c : cases) EXPECT_EQ(Edit::TextureRole(Str(c.name)), c.role) << Str8(Str(c.name))();
}

TEST(TextureRole, CubeFacesByTheSecondExtension) {
  const std::pair<const char16_t*, Int> cases[] = {
      {u"sky.r.png", 0}, {u"sky.L.png", 1}, {u"sky.u.jpg", 2}, {u"sky.d.png", 3}, {u"sky.F.png", 4},
      {u"sky.b.png", 5}, {u"sky.png", -1},  {u"sky.x.png", -1}, {u"sky.right.png", -1}, {u"", -1},
  };
  for (const auto& [name, face] : cases) EXPECT_EQ(Edit::CubeFace(Str(name)), face) << Str8(Str(name))();
}
} // namespace
