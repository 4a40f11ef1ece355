// A pak header without its data, as it travels over a network: it loads
// only when asked to stand alone, and then no entry can be opened.
#include <gtest/gtest.h>

#include "file/file.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "testing/file_bytes.h"

namespace {
using namespace MV;

TEST(PakHeaderOnly, LoadsAloneWithItsEntriesButNoData) {
  Memb<PakFileData> changes;
  for (CChar* name : {u"a.txt", u"dir/b.txt"}) {
    PakFileData& d = changes.New();
    d.name = name;
    d.data.writeMem();
    d.data.put("some bytes", 10);
  }
  Pak pak;
  ASSERT_TRUE(pak.create(changes, u"unused", PAK_NO_FILE));
  File header;
  header.writeMem();
  ASSERT_TRUE(pak.saveHeader(header));

  Pak back;
  header.pos(0);
  EXPECT_FALSE(back.loadHeader(header)); // the data it names are not there
  EXPECT_EQ(back.files(), 0);
  header.pos(0);
  ASSERT_TRUE(back.loadHeader(header, false));
  ASSERT_EQ(back.files(), pak.files());
  const PakFile* b = back.find(u"dir/b.txt");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->dataSize, 10u);
  EXPECT_EQ(back.sourceType(), FILE_NONE);
  File f;
  EXPECT_FALSE(f.readTry(back, *b));

  // The tables are still checked: a header cut short is refused.
  std::vector<Byte> bytes = MVTest::Written(header);
  File cut(bytes.data(), UInt(bytes.size() - 1));
  EXPECT_FALSE(back.loadHeader(cut, false));
}
} // namespace
