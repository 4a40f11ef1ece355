// Text and XML read out of one pak (not the mounted set).
#include <gtest/gtest.h>

#include <string>

#include "base/crc32.h"
#include "file/file_text.h"
#include "file/pak.h"
#include "file/pak_create.h"
#include "file/xml.h"
#include "file/xml_data.h"
#include "testing/temp_dir.h"

using namespace MV;

namespace {
// Writes a pak with a text and an XML entry to a temporary directory and loads it back before each
// test, so the readers, given the pak as an argument, work on a real file.
class TextInPakTest : public testing::Test {
 protected:
  void SetUp() override {
    InitCRC32();
    Memb<PakFileData> changes;
    add(changes, u"cfg/a.txt", "\xEF\xBB\xBFzażółć 12\r\n");
    // The leading EF BB BF marks the text as UTF-8; without it the encoding check below would
    // fail.
    add(changes, u"b.xml", "<root x=\"1\"><item>v</item></root>");
    name = Str(dir.file("t.pak").c_str());
    ASSERT_TRUE(PakCreate(changes, name, 0, null, COMPRESS_ZLIB, 5));
    ASSERT_TRUE(pak.load(name));
  }
  static void add(Memb<PakFileData>& changes, CChar* path, const std::string& bytes) {
    PakFileData& d = changes.New();
    d.name = path;
    d.data.writeMem().put(bytes.data(), Int(bytes.size()));
  }
  // Members are destroyed in reverse order, so pak goes before the directory its file lies in.
  MVTest::TempDir dir;
  Str name;
  Pak pak;
};

TEST_F(TextInPakTest, FileTextReadsAnEntryWithItsEncoding) {
  FileText t;
  // Stored as cfg/a.txt: the lookup must ignore case and the kind of slash.
  ASSERT_TRUE(t.read(u"cfg\\A.TXT", pak));
  EXPECT_EQ(t.encoding, UTF_8);
  // Moves past the first word, so getInt continues at 12.
  t.getWord();
  EXPECT_TRUE(t.text == u"zażółć");
  EXPECT_EQ(t.getInt(), 12);
  EXPECT_FALSE(t.read(u"cfg/missing.txt", pak));
}

TEST_F(TextInPakTest, XmlReadersOpenEntries) {
  XmlData data;
  ASSERT_TRUE(data.load(u"b.xml", pak));
  XmlNode* root = data.findNode(u"root");
  ASSERT_NE(root, nullptr);
  XmlParam* x = root->findParam(u"x");
  ASSERT_NE(x, nullptr);
  EXPECT_TRUE(x->value == u"1");
  EXPECT_FALSE(data.load(u"nope.xml", pak));
  FileXml xml;
  EXPECT_TRUE(xml.read(u"b.xml", pak));
  EXPECT_FALSE(xml.read(u"a.txt", pak)); // only under its folder
}
} // namespace
