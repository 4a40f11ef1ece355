// The path sets of the project agree with EqualPath: case ignored, either
// slash, a trailing separator ignored, nothing else folded.
#include <gtest/gtest.h>

#include "base/text_compare.h"
#include "edit/code/editor/path_key.h"
#include "testing/engine_text.h"

namespace path_key_test {
using namespace MV;
using namespace MV::Edit;

TEST(PathKey, SetsFindThePathsEqualPathFinds) {
  struct Case {
    const char16_t *a, *b;
    bool            equal;
  } cases[] = {
      {u"/x/Main.mv", u"/X/MAIN.MV", true},
      {u"/x/a.mv", u"\\x\\a.mv", true},
      {u"/x/dir/", u"/x/dir", true},
      {u"/x/dir\\", u"/X/DIR", true},
      {u"/x/a.mv", u"/x/a.mv ", false},
      {u"/x/a.mv", u"/x/b.mv", false},
      {u"/x/dir//", u"/x/dir", false}, // one trailing separator only
      {u"", u"/", false}, // a lone separator is no empty path
      {u"/", u"\\", true},
      {u"/x/a", u"/x/ab", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MVTest::Txt(Str(c.a)) + " | " + MVTest::Txt(Str(c.b)));
    const Str a(c.a), b(c.b);
    ASSERT_EQ(EqualPath(a, b), c.equal) << "the table follows EqualPath";
    PathSet keys{PathKey(a)};
    EXPECT_EQ(keys.count(PathKey(b)) == 1, c.equal);
    PathViewSet views{&a};
    EXPECT_EQ(views.count(&b) == 1, c.equal);
    if (c.equal) { EXPECT_EQ(PathViewHash()(&a), PathViewHash()(&b)); }
  }
}
} // namespace path_key_test
