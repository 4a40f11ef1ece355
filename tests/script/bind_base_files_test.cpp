// Bindings of files, text files, XML, chunks and paks: the stream's
// position tests in 64 bits, by-value results skipped for a null result
// address, members returned by reference, the computed set forms and the
// one-operand postfix operators of text files.
#include <gtest/gtest.h>

#include <cstring>

#include "application/touch.h"
#include "base/cpu.h"
#include "base/date_time.h"
#include "bind_machine.h"
#include "file/chunk.h"
#include "file/file.h"
#include "file/file_find.h"
#include "file/file_text.h"
#include "file/fs.h"
#include "file/pak_create.h"
#include "file/xml.h"
#include "file/xml_data.h"
#include "game/param.h"
#include "platform/fs.h"
#include "testing/temp_dir.h"

using namespace MV;
using namespace BindMachineTest;

namespace BindBaseFilesTest {
// Stores the object's address in the slot for a BStackRef(slot) operand, which denotes the object
// behind the address. A BStack(slot) operand denotes the slot's own bytes. The object has to
// outlive the calls that use it.
template <typename T> void Place(BindMachine& m, Int slot, T& object) { m.put<Ptr>(slot, Ptr(&object)); }
} // namespace BindBaseFilesTest

using namespace BindBaseFilesTest;

TEST(BindBaseFilesTest, PositionSizeLeftEndAndSkipOfAMemoryFile) {
  static const Byte data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  BindMachine m;
  m.put<CPtr>(200, data);
  m.put<UInt>(208, 10);
  m.put<Ptr>(216, null);
  // The file is built inside the machine's frame at 16, so the frame will not destroy it; the
  // explicit destructor call at the end does.
  m.perform("MV.File MV.File.File(CPtr,UInt,MV.Secure*)", {BStack(16), BStack(200), BStack(208), BStack(216)});
  File& f = m.obj<File>(16);
  auto i64 = [&](const char* text) {
    // The filler makes a result written in fewer than 8 bytes visible, because the upper bytes
    // would keep 0xCD.
    m.fill(240, 8, 0xCD);
    m.perform(text, {BStack(240), BStack(16)});
    return m.get<I64>(240);
  };
  auto yes = [&](const char* text) {
    m.fill(248, 8, 0xCD);
    m.perform(text, {BStack(248), BStack(16)});
    return m.get<Byte>(248);
  };
  auto skip = [&](I64 n) {
    m.put<I64>(224, n);
    m.perform("Bool MV.File.skip(I64)", {BStack(232), BStack(16), BStack(224)});
    return m.get<Byte>(232);
  };
  EXPECT_EQ(i64("I64 MV.File.size()const"), 10);
  // Skipping 10 of 10 bytes is allowed and lands exactly on the end: position 10, nothing left.
  // Going back 4 then gives position 6 with 4 left.
  EXPECT_EQ(skip(10), 1);
  EXPECT_EQ(i64("I64 MV.File.pos()const"), 10);
  EXPECT_EQ(i64("I64 MV.File.left()const"), 0);
  EXPECT_EQ(yes("Bool MV.File.end()const"), 1);
  EXPECT_EQ(skip(-4), 1);
  EXPECT_EQ(i64("I64 MV.File.pos()const"), 6);
  EXPECT_EQ(i64("I64 MV.File.left()const"), 4);
  EXPECT_EQ(yes("Bool MV.File.end()const"), 0);
  // The engine's pos decides: before the start is refused and nothing moves.
  EXPECT_EQ(skip(-7), 0);
  EXPECT_EQ(f.pos(), 6);
  // A get through the binding reads from there.
  Byte got[2] = {};
  // Slots 200 and 208 held constructor arguments and are free for reuse now that the file exists.
  m.put<Ptr>(200, got);
  m.put<Int>(208, 2);
  m.perform("Bool MV.File.get(Ptr,Int)", {BStack(232), BStack(16), BStack(200), BStack(208)});
  EXPECT_EQ(got[0], 6);
  EXPECT_EQ(got[1], 7);
  f.~File();
}

TEST(BindBaseFilesTest, ByValueResultsWithoutStorageCallNothing) {
  MVTest::TempDir dir;
  BindMachine m;
  Str name = Str(dir.file("missing.bin").c_str());
  Place(m, 8, name);
  m.put<Ptr>(16, null);
  Str saved = CurDir();
  // Nothing is opened, read or made: the instruction only advances.
  EXPECT_EQ(m.perform("MV.File MV.File.File(const MV.Str&,MV.Secure*)", {BResult(), BStackRef(8), BStack(16)}), 44);
  // The returned advance is 8 bytes plus 12 for each operand, the result included: 20 for one, 32
  // for two, 44 for three.
  EXPECT_EQ(m.perform("MV.Str MV.CurDir()", {BResult()}), 20);
  EXPECT_EQ(m.perform("MV.FileInfo MV.FileInfo.FileInfo(const MV.Str&)", {BResult(), BStackRef(8)}), 32);
  EXPECT_EQ(MVTest::Utf16(CurDir()), MVTest::Utf16(saved));
  // With storage the directory comes back.
  m.perform("MV.Str MV.CurDir()", {BStack(64)});
  EXPECT_EQ(MVTest::Utf16(m.obj<Str>(64)), MVTest::Utf16(saved));
  // The binding constructed this string in the frame, so the test has to destroy it.
  m.obj<Str>(64).~Str();
}

TEST(BindBaseFilesTest, MembersAreReturnedByReference) {
  MVTest::TempDir dir;
  MVTest::WriteFile(dir.file("a.txt"), "a");
  BindMachine m;
  FileFind find;
  Place(m, 8, find);
  m.perform("const MV.Str& MV.FileFind.path()const", {BStackRef(16), BStackRef(8)});
  // Comparing addresses and not contents is what tells a reference from a copy.
  EXPECT_EQ(m.get<const Str*>(16), &find.path());
  // A later step of the same enumerator shows through the reference.
  find.find(Str(dir.path().c_str()));
  EXPECT_TRUE(m.get<const Str*>(16)->is());

  Touch touch;
  touch._d = Vec2(1, 2);
  Place(m, 24, touch);
  m.perform("const MV.Vec2& MV.Touch.d()const", {BStackRef(32), BStackRef(24)});
  EXPECT_EQ(m.get<const Vec2*>(32), &touch.d());

  Place(m, 40, Cpu);
  m.perform("const MV.Str8& MV.CPU.name()const", {BStackRef(48), BStackRef(40)});
  EXPECT_EQ(m.get<const Str8*>(48), &Cpu.name());

  FileXml xml;
  Place(m, 56, xml);
  m.perform("const MV.Str& MV.FileXml.param()const", {BStackRef(64), BStackRef(56)});
  EXPECT_EQ(m.get<const Str*>(64), &xml.param());

  // A chunk list written and read back: the reader's name member is the
  // current chunk's.
  File f;
  f.writeMem();
  {
    // The inner scope ends the writer before the file is rewound and read.
    ChunkWriter w(f);
    w.beginChunk("First", 1)->putInt(1);
    w.beginChunk("Second", 2)->putInt(2);
    w.endChunkList();
  }
  f.pos(0);
  ChunkReader reader;
  Place(m, 72, reader);
  Place(m, 80, f);
  m.perform("Bool MV.ChunkReader.read(MV.File&)", {BStack(88), BStackRef(72), BStackRef(80)});
  ASSERT_EQ(m.get<Byte>(88), 1);
  m.perform("const MV.Str& MV.ChunkReader.name()const", {BStackRef(96), BStackRef(72)});
  // Taken before the first chunk is opened. The same pointer must then read First after one step
  // and Second after the next, although the second step is made without the binding.
  const Str* chunkName = m.get<const Str*>(96);
  m.perform("MV.File* MV.ChunkReader.operator()()", {BStack(104), BStackRef(72)});
  ASSERT_NE(m.get<File*>(104), nullptr);
  EXPECT_EQ(MVTest::Utf16(*chunkName), u"First");
  reader();
  EXPECT_EQ(MVTest::Utf16(*chunkName), u"Second");
}

TEST(BindBaseFilesTest, SetFormsWriteTheirMembers) {
  BindMachine m;
  XmlParam param;
  Str same("both");
  Place(m, 8, param);
  Place(m, 16, same);
  // One string serves as both arguments, so both operands name slot 16.
  m.perform("MV.XmlParam& MV.XmlParam.set(const MV.Str&,const MV.Str&)", {BStackRef(24), BStackRef(8), BStackRef(16), BStackRef(16)});
  EXPECT_EQ(m.get<XmlParam*>(24), &param);
  EXPECT_EQ(MVTest::Utf16(param.name), u"both");
  EXPECT_EQ(MVTest::Utf16(param.value), u"both");
  XmlNode node;
  Place(m, 32, node);
  m.perform("MV.XmlNode& MV.XmlNode.set(const MV.Str&)", {BStackRef(40), BStackRef(32), BStackRef(16)});
  EXPECT_EQ(MVTest::Utf16(node.name), u"both");

  // A null date keeps the node's time; a date replaces it.
  PakNode pn;
  File data;
  DateTime when;
  when.zero();
  when.year = 2001;
  when.month = 2;
  when.day = 3;
  // The operands after the name are file, date, exists, checksum, folder and compressed, in slots
  // 56 to 96.
  const char* text = "MV.PakNode& MV.PakNode.set(const MV.Str&,MV.File*,MV.DateTime*,Bool,UInt,Bool,Bool)";
  Place(m, 48, pn);
  m.put<Ptr>(56, &data);
  m.put<Ptr>(64, &when);
  m.put<Bool>(72, false);
  m.put<UInt>(80, 0x1234);
  m.put<Bool>(88, true);
  m.put<Bool>(96, true);
  m.perform(text, {BStackRef(104), BStackRef(48), BStackRef(16), BStack(56), BStack(64), BStack(72), BStack(80), BStack(88), BStack(96)});
  EXPECT_EQ(pn.modifyTime.year, 2001);
  EXPECT_FALSE(pn.exists);
  EXPECT_EQ(pn.crc32, 0x1234u);
  EXPECT_TRUE(pn.folder);
  EXPECT_TRUE(pn.compressed);
  EXPECT_EQ(pn.file, &data);
  m.put<Ptr>(64, null);
  // Changed together with the date, so that exists turning true proves the second call took effect
  // while the year stayed 2001.
  m.put<Bool>(72, true);
  m.perform(text, {BStackRef(104), BStackRef(48), BStackRef(16), BStack(56), BStack(64), BStack(72), BStack(80), BStack(88), BStack(96)});
  EXPECT_EQ(pn.modifyTime.year, 2001);
  EXPECT_TRUE(pn.exists);
  PakNode fresh;
  Place(m, 48, fresh);
  // The overload with a File& reads the same slot 56 through BStackRef: the stored pointer now
  // denotes the object instead of being the argument. Slot 64 is still null, so no date is given.
  m.perform("MV.PakNode& MV.PakNode.set(const MV.Str&,MV.File&,MV.DateTime*,Bool,UInt,Bool,Bool)",
            {BStackRef(104), BStackRef(48), BStackRef(16), BStackRef(56), BStack(64), BStack(72), BStack(80), BStack(88), BStack(96)});
  EXPECT_EQ(fresh.file, &data);
  EXPECT_EQ(fresh.modifyTime.year, 0) << "the zero date of a new node";
}

TEST(BindBaseFilesTest, TextFileLevelsTakeOneOperand) {
  BindMachine m;
  m.perform("MV.FileText MV.FileText.FileText()", {BStack(16)});
  FileText& t = m.obj<FileText>(16);
  m.put<Int>(8, UTF_8);
  m.perform("void MV.FileText.writeMem(MV.ENCODING)", {BStack(16), BStack(8)});
  // The Int that marks the postfix form in C++ is not passed by the script, which leaves the
  // object as the one operand and an advance of 8 + 12 = 20.
  EXPECT_EQ(ExpectedOperands(Bound("void MV.FileText.operator++(Int)")), 1);
  EXPECT_EQ(m.perform("void MV.FileText.operator++(Int)", {BStack(16)}), 20);
  Str line("x");
  Place(m, 8, line);
  m.perform("void MV.FileText.putLine(const MV.Str&)", {BStack(16), BStackRef(8)});
  EXPECT_EQ(m.perform("void MV.FileText.operator--(Int)", {BStack(16)}), 20);
  // Back to the start, to read what was written: the increment put down an opening brace line and
  // the decrement a closing one.
  t.rewind();
  m.perform("const MV.Str& MV.FileText.getLine()", {BStackRef(200), BStack(16)});
  EXPECT_EQ(MVTest::Utf16(*m.get<const Str*>(200)), u"{");
  m.perform("const MV.Str& MV.FileText.getLine()", {BStackRef(200), BStack(16)});
  EXPECT_EQ(MVTest::Utf16(*m.get<const Str*>(200)), u"x");
  m.perform("const MV.Str& MV.FileText.getLine()", {BStackRef(200), BStack(16)});
  EXPECT_EQ(MVTest::Utf16(*m.get<const Str*>(200)), u"}");
  m.perform("Bool MV.FileText.end()const", {BStack(208), BStack(16)});
  EXPECT_EQ(m.get<Byte>(208), 1);
  t.~FileText();
}

TEST(BindBaseFilesTest, ParametersAreBuiltAndReadInPlace) {
  BindMachine m;
  // The filler stands in for old frame contents, so the type checked below must come from the
  // constructor.
  m.fill(16, 64, 0xEE);
  m.perform("MV.Param MV.Param.Param()", {BStack(16)});
  Param& p = m.obj<Param>(16);
  EXPECT_EQ(p.type, PARAM_BOOL);
  m.put<Int>(8, PARAM_INT);
  m.put<Ptr>(96, null);
  m.perform("MV.Param& MV.Param.changeType(MV.PARAM_TYPE,MV.Enum*)", {BStackRef(104), BStack(16), BStack(8), BStack(96)});
  EXPECT_EQ(m.get<Param*>(104), &p);
  p.value.i = -42;
  m.perform("MV.Str MV.Param.asText()const", {BStack(112), BStack(16)});
  EXPECT_EQ(MVTest::Utf16(m.obj<Str>(112)), u"-42");
  m.obj<Str>(112).~Str();
  // Without a result address no string is built, hence nothing to destroy; the advance covers two
  // operands.
  EXPECT_EQ(m.perform("MV.Str MV.Param.asText()const", {BResult(), BStack(16)}), 32);
  m.perform("MV.Color MV.Param.asColor()const", {BStack(128), BStack(16)});
  // -42 is 0xFFFFFFD6 as 32 bits, since 256 - 42 = 214 = 0xD6.
  EXPECT_EQ(m.get<UInt>(128), 0xFFD6D6D6u) << "the low byte of -42 in r, g and b, opaque";
  p.~Param();
}
