// The cached declaration records: written by the writers, read back
// byte-exact; damaged records fail cleanly.
#include "base/str_library.h"
#include "decl_fixture.h"
#include "edit/code/symbol_record.h"
#include "file/file.h"

using namespace MV;
using namespace MVTest;

namespace {
using SymbolRecordTest = DeclTest;

// A string library built from literals. Records refer to names through it, so a test has to list
// the names its records use.
struct Library {
  StrLibrary lib;
  Library(std::initializer_list<const char16_t*> names) {
    Memc<Str> n;
    for (const char16_t* s : names) n.New() = s;
    lib.create(n, true);
  }
};

TEST_F(SymbolRecordTest, QualifiedTypeDimensionsAndNames) {
  Library       l({u"int", u"T"});
  QualifiedType t;
  t.base.require(u"int");
  t.constBits = 3;
  t.ptrs = 1;
  t.flags = QTF_REFERENCE;
  t.dims.setNum(3);
  // The -2 wraps when 2 is taken off: -4 as an unsigned 32-bit number is 4294967292. Reading has
  // to wrap the same way to get -2 back.
  t.dims[0] = 7, t.dims[1] = 2, t.dims[2] = -2;
  File f;
  f.writeMem();
  ASSERT_TRUE(WriteQualifiedType(f, l.lib, t));
  // dims stored as value - 2: 5, 0 and 4294967292
  f.pos(0);
  QualifiedType back;
  ASSERT_TRUE(ReadQualifiedType(f, l.lib, back));
  EXPECT_EQ(back.base(), t.base());
  EXPECT_EQ(back.constBits, 3);
  EXPECT_EQ(back.ptrs, 1);
  EXPECT_EQ(back.flags, QTF_REFERENCE);
  ASSERT_EQ(back.dims.elms(), 3);
  EXPECT_EQ(back.dims[0], 7);
  EXPECT_EQ(back.dims[1], 2);
  EXPECT_EQ(back.dims[2], -2);
  EXPECT_FALSE(back.boundParam); // an empty Name: none
  // The reader must use up exactly what was written, or whatever follows in a longer record would
  // be read from the wrong place.
  EXPECT_EQ(f.left(), 0);
}

TEST_F(SymbolRecordTest, FiveOrSevenTokenIndexesAndEveryPrefixFails) {
  Library       l({u"f", u"int", u"f\\x"});
  Edit::Source& src = source({"int f(int x = 1);"}, true);
  // Without SYMF_HAS_INIT a record holds five token indexes; with it, initStart and initEnd follow
  // as well.
  for (UInt init : {0u, UInt(SYMF_HAS_INIT)}) {
    SymbolPtr s;
    s.find(u"f\\x");
    if (!s) {
      // the parameter lives under the overload's random key
      for (Int i = 0; i < src.decls.elms(); i++)
        if (src.decls[i]->type == SYMBOL_VAR) s = src.decls[i]();
    }
    ASSERT_TRUE(s);
    Symbol probe;
    probe.type = SYMBOL_VAR;
    probe.flags = init;
    probe.declToken = 4, probe.typeStart = 3, probe.typeEnd = 3, probe.nameStart = 4, probe.nameEnd = 6;
    probe.initStart = 6, probe.initEnd = 6;
    probe.value.base.require(u"int");
    File f;
    f.writeMem();
    ASSERT_TRUE(WriteSymbolRecord(f, l.lib, probe));
    // 5 bytes + flags + n IntV (one byte each here) + type + 5 empty lists + parent
    Int type_bytes = 1 + 1 + 1 + 4 + 1 + 1 + 1;
    EXPECT_EQ(f.size(), 5 + 4 + (init ? 7 : 5) + type_bytes + 5 + 1);
    Symbol target;
    target.declCount = 1;
    // The cut stops one byte short of the full size, so each part lacks something. The same target
    // goes through all these failures and must still take the whole record afterwards.
    for (I64 cut = 0; cut < f.size(); cut++) {
      File part;
      part.writeMem();
      Memc<Byte> bytes;
      bytes.setNum(Int(f.size()));
      f.pos(0);
      f.get(bytes.data(), bytes.elms());
      part.put(bytes.data(), Int(cut));
      part.pos(0);
      EXPECT_FALSE(ReadSymbolRecord(part, l.lib, target, &src)) << cut;
    }
    f.pos(0);
    ASSERT_TRUE(ReadSymbolRecord(f, l.lib, target, &src));
    EXPECT_EQ(target.flags, init);
    EXPECT_EQ(target.nameEnd, 6);
    // The probe has 6 in both cases, but without the flag it is not stored and the target keeps
    // its 0.
    EXPECT_EQ(target.initStart, init ? 6 : 0);
    EXPECT_EQ(target.value.base(), probe.value.base());
    EXPECT_EQ(target.source, &src);
  }
}

TEST_F(SymbolRecordTest, NamesOutsideTheLibraryAndHugeCountsFail) {
  Library l({u"int"});
  Symbol  probe;
  probe.value.base.require(u"nowhere");
  File f;
  f.writeMem();
  EXPECT_FALSE(WriteSymbolRecord(f, l.lib, probe)); // the writer refuses
  // A reference past the library, and a count of 2^32 - 1.
  Byte    outside[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
  Byte    huge[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F};
  Symbol  target;
  // The cast gives both arrays one pointer type and shows only the first 15 of the 25 bytes in
  // huge, so in this loop that record just ends too early. The count itself is reached by the full
  // read below.
  for (auto* bytes : {&outside, reinterpret_cast<Byte(*)[15]>(&huge)}) {
    File r(*bytes, sizeof(*bytes));
    EXPECT_FALSE(ReadSymbolRecord(r, l.lib, target, null));
  }
  File r(huge, sizeof(huge));
  EXPECT_FALSE(ReadSymbolRecord(r, l.lib, target, null));
  EXPECT_EQ(target.type, SYMBOL_NONE); // nothing taken from a failed read
}

TEST_F(SymbolRecordTest, SourceRecordRoundTripKeepsDeclarations) {
  Edit::Source& src = source({"struct P { int x; int* y[2]; };", "P p;"}, true);
  Memc<Str>     names;
  for (Int i = 0; i < src.decls.elms(); i++) names.New() = src.decls[i]->key;
  // The declarations' keys do not cover names that are only referred to, such as int, and the
  // writer refuses a record whose name is not in the library.
  for (CChar* k : {u"int", u"P", u""}) names.New() = k;
  StrLibrary lib(names, true);
  File       f;
  f.writeMem();
  ASSERT_TRUE(src.save(f, lib));
  // The dump has to be taken before sources is cleared. After that, load has only the file and the
  // library to rebuild the declarations from.
  std::vector<std::string> before = DumpDecls(src);
  sources.clear();
  f.pos(0);
  Edit::Source back;
  ASSERT_TRUE(back.load(f, lib));
  EXPECT_EQ(DumpDecls(back), before);
}
} // namespace
