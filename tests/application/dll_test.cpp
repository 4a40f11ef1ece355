/*
 * Loads 32-bit PE images from memory through DLL::createMem and checks what the loader made of
 * them: the mapped bytes, the bound imports, the page protections, the entry point calls and the
 * exports that getFunc finds. The images are built from recipes, often damaged afterwards, and
 * loaded against a simulated Win32 layer that counts memory regions and library references. Those
 * counters show that a failed load leaves nothing behind. The last tests load libraries by file
 * name and switch one DLL object between the two kinds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "application/dll.h"
#include "application/mem_module.h"
#include "platform/win32/api_log.h"
#include "platform/win32/modules.h"
#include "platform/win32/virtual_memory.h"
#include "pe_image_builder.h"

using namespace MV;
namespace PW = Platform::Win32;
using MVTest::PeImageBuilder;
using MVTest::PeImageLayout;
using MVTest::PeRecipe;

namespace {
// The permissions /proc/self/maps shows for the page at an address ("r-xp"), "" when unmapped.
std::string PagePermissions(uintptr_t address) {
  // A line of the map starts with a range such as 20000000-20001000, in hex without a prefix,
  // followed by the permissions. The end is exclusive: an address equal to it belongs to the next
  // mapping, if there is one.
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream in(line);
    std::string range, perms;
    in >> range >> perms;
    size_t dash = range.find('-');
    uintptr_t from = std::stoull(range.substr(0, dash), nullptr, 16), to = std::stoull(range.substr(dash + 1), nullptr, 16);
    if (address >= from && address < to) return perms;
  }
  return "";
}

// memcpy reads the word at any alignment. The rva is not checked, so the DLL has to be loaded from
// memory and the four bytes have to lie on a page that is still readable.
uint32_t Word(const DLL& dll, uint32_t rva) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(MemModuleBase(dll.memModule())) + rva, 4);
  return v;
}

// A library with code, relocated data, imports by name and by ordinal,
// exports (one name twice), a discardable relocation section and an entry point.
PeRecipe FullLibraryRecipe() {
  PeRecipe s;
  s.entry = PeImageLayout::TEXT;
  s.data = {0x20001000, 0x12345678, 0x20002004, 0x20003000};
  // Word 1 is not listed, so after a move it must still be 0x12345678 while the other three have
  // shifted.
  s.relocatedWords = {0, 2, 3};
  s.imports = {{"Fake.dll", {"Alpha", "Beta"}, {7}}};
  s.exports = {{"Run", PeImageLayout::TEXT}, {"Twice", PeImageLayout::TEXT + 1}, {"Twice", PeImageLayout::TEXT + 2}};
  return s;
}

struct EntryCall {
  uintptr_t base;
  uint32_t  rva, reason;
};

class DllTest : public testing::Test {
 protected:
  std::vector<EntryCall> dllEntryCalls;
  // What the hook answers for the entry point; false stands for a library that refuses to be
  // attached.
  bool                   dllEntryAnswer = true;

  void SetUp() override {
    PW::Reset();
    PW::Harness::AddFakeModule("Fake.dll", {{"Alpha", 1, nullptr}, {"Beta", 2, nullptr}, {"", 7, nullptr}});
    // The hook takes the place of running the image's code. It captures this fixture, so it must
    // not be called once the test object is gone.
    PW::Harness::SetDllEntryHook([this](void* base, uint32_t rva, PW::DWORD reason) {
      dllEntryCalls.push_back({uintptr_t(base), rva, reason});
      return dllEntryAnswer;
    });
  }
  void TearDown() override { PW::Reset(); }

  // Nothing of a failed load stays behind.
  void ExpectNothingKept() {
    // The region count is not tied to one DLL, so a blocker reserved by a test has to be freed
    // before this is called.
    EXPECT_EQ(PW::Harness::VirtualRegions(), 0u);
    EXPECT_EQ(PW::Harness::LoadedCount("Fake.dll"), 0);
  }
};

TEST_F(DllTest, LoadsAtThePreferredBaseWithoutRelocating) {
  PeRecipe recipe = FullLibraryRecipe();
  std::vector<uint8_t> image = PeImageBuilder::Build(recipe);
  DLL dll;
  ASSERT_TRUE(dll.createMem(image.data(), image.size()));
  ASSERT_EQ(MemModuleBase(dll.memModule()), reinterpret_cast<Ptr>(uintptr_t(recipe.imageBase)));
  for (size_t i = 0; i < recipe.data.size(); i++) EXPECT_EQ(Word(dll, PeImageLayout::DATA + uint32_t(i) * 4), recipe.data[i]);
  // The copied headers name the actual base.
  EXPECT_EQ(Word(dll, PeImageLayout::OPT + 28), recipe.imageBase);
}

TEST_F(DllTest, LoadsElsewhereAndRelocatesOnlyHighLowEntries) {
  PeRecipe recipe = FullLibraryRecipe();
  // The preferred base is taken: the image must go anywhere else.
  void* blocker = PW::VirtualAlloc(reinterpret_cast<void*>(uintptr_t(recipe.imageBase)), 0x10000, PW::MEM_RESERVE, PW::PAGE_READWRITE);
  ASSERT_NE(blocker, nullptr);
  std::vector<uint8_t> image = PeImageBuilder::Build(recipe);
  DLL dll;
  ASSERT_TRUE(dll.createMem(image.data(), image.size()));
  uintptr_t base = uintptr_t(MemModuleBase(dll.memModule()));
  ASSERT_NE(base, uintptr_t(recipe.imageBase));
  // Addresses inside the image are 32 bits wide, so a base at or above 4 GiB could not be written
  // into them.
  ASSERT_LT(base, uintptr_t(1) << 32);
  // The subtraction may wrap and still be right: from 0x20000000 down to 0x10000000 the delta is
  // 0xF0000000, and 0x20001000 + 0xF0000000 is 0x10001000 in 32 bits.
  uint32_t delta = uint32_t(base) - recipe.imageBase;
  EXPECT_EQ(Word(dll, PeImageLayout::DATA + 0), recipe.data[0] + delta);
  EXPECT_EQ(Word(dll, PeImageLayout::DATA + 4), recipe.data[1]); // not listed: untouched
  EXPECT_EQ(Word(dll, PeImageLayout::DATA + 8), recipe.data[2] + delta);
  EXPECT_EQ(Word(dll, PeImageLayout::DATA + 12), recipe.data[3] + delta);
  EXPECT_EQ(Word(dll, PeImageLayout::OPT + 28), uint32_t(base));
  // The section headers carry the sections' addresses.
  EXPECT_EQ(Word(dll, PeImageLayout::Section(1) + 8), uint32_t(base + PeImageLayout::DATA));
  dll.del();
  PW::VirtualFree(blocker, 0, PW::MEM_RELEASE);
}

TEST_F(DllTest, BindsImportsByNameAndByOrdinal) {
  std::vector<uint8_t> image = PeImageBuilder::Build(FullLibraryRecipe());
  DLL dll;
  ASSERT_TRUE(dll.createMem(image.data(), image.size()));
  EXPECT_EQ(PW::Harness::LoadedCount("Fake.dll"), 1);
  // The address table follows the descriptors and the lookup table (3 entries + 0).
  uint32_t table = PeImageLayout::IDATA + 2 * 20 + 4 * 4;
  EXPECT_EQ(Word(dll, table + 0), uint32_t(PW::Harness::FakeExportAddress("Fake.dll", "Alpha")));
  EXPECT_EQ(Word(dll, table + 4), uint32_t(PW::Harness::FakeExportAddress("Fake.dll", "Beta")));
  EXPECT_EQ(Word(dll, table + 8), uint32_t(PW::Harness::FakeExportAddress("Fake.dll", uint16_t(7))));
  EXPECT_EQ(Word(dll, table + 12), 0u);
  dll.del();
  EXPECT_EQ(PW::Harness::LoadedCount("Fake.dll"), 0);
}

TEST_F(DllTest, ExportsAreFoundByExactNameAndTheFirstOfTwinsWins) {
  std::vector<uint8_t> image = PeImageBuilder::Build(FullLibraryRecipe());
  DLL dll;
  ASSERT_TRUE(dll.createMem(image.data(), image.size()));
  uint8_t* base = static_cast<uint8_t*>(MemModuleBase(dll.memModule()));
  EXPECT_EQ(dll.getFunc("Run"), base + PeImageLayout::TEXT);
  EXPECT_EQ(dll.getFunc("Twice"), base + PeImageLayout::TEXT + 1);
  EXPECT_EQ(dll.getFunc("run"), nullptr); // names compare with case
  EXPECT_EQ(dll.getFunc("Missing"), nullptr);
  EXPECT_EQ(dll.getFunc(""), nullptr);
}

// The name and ordinal tables belong to the export data: a directory too
// small to hold them finds nothing, whatever size the image announces (the
// fuzzer's 3 KB image announcing 256 MiB walked 64 million names).
TEST_F(DllTest, ExportTablesOutsideTheirDirectoryFindNothing) {
  std::vector<uint8_t> image = PeImageBuilder::Build(FullLibraryRecipe());
  PeImageBuilder::Put32(image, PeImageBuilder::Dir(0) + 4, 40); // the export directory: its table alone
  DLL dll;
  // The short directory does not fail the load; it shows only when a name is looked up.
  ASSERT_TRUE(dll.createMem(image.data(), image.size()));
  EXPECT_EQ(dll.getFunc("Run"), nullptr);
  EXPECT_EQ(dll.getFunc("Twice"), nullptr);
}

TEST_F(DllTest, SetsSectionProtectionsAndGivesBackDiscardableSections) {
  // The permissions alone cannot tell all rows apart: PAGE_READWRITE and PAGE_WRITECOPY both show
  // as rw-p, and the last row differs from the first only by PAGE_NOCACHE. The requested
  // protection is therefore looked up in the call log as well.
  struct Row { uint32_t flags; const char* perms; PW::DWORD protect; };
  const Row rows[] = {
      {0x60000020, "r-xp", PW::PAGE_EXECUTE_READ},
      {0xE0000020, "rwxp", PW::PAGE_EXECUTE_READWRITE},
      {0x40000040, "r--p", PW::PAGE_READONLY},
      {0xC0000040, "rw-p", PW::PAGE_READWRITE},
      {0x20000020, "--xp", PW::PAGE_EXECUTE},
      {0x00000040, "---p", PW::PAGE_NOACCESS},
      {0x80000040, "rw-p", PW::PAGE_WRITECOPY},
      {0xA0000020, "rwxp", PW::PAGE_EXECUTE_WRITECOPY},
      {0x64000020, "r-xp", PW::PAGE_EXECUTE_READ | PW::PAGE_NOCACHE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.perms);
    PeRecipe recipe = FullLibraryRecipe();
    recipe.codeFlags = r.flags;
    std::vector<uint8_t> image = PeImageBuilder::Build(recipe);
    // A record from an earlier row could otherwise match, as the image may land at the same base
    // again.
    PW::Log().clear();
    DLL dll;
    ASSERT_TRUE(dll.createMem(image.data(), image.size()));
    uintptr_t base = uintptr_t(MemModuleBase(dll.memModule()));
    EXPECT_EQ(PagePermissions(base + PeImageLayout::TEXT), r.perms);
    std::string expected = PW::Detail::Hex(base + PeImageLayout::TEXT) + "|" + PW::Detail::Hex(0x200) + "|" + PW::Detail::Hex(r.protect);
    bool logged = false;
    for (const auto& rec : PW::Log().records("VirtualProtect")) logged |= rec.args == expected;
    EXPECT_TRUE(logged) << expected;
    EXPECT_EQ(PagePermissions(base + PeImageLayout::DATA), "rw-p");
    EXPECT_EQ(PagePermissions(base + PeImageLayout::RELOC), "---p"); // discardable: decommitted
    // An uninitialised section without raw data takes the optional header's size.
    std::string bss = PW::Detail::Hex(base + PeImageLayout::BSS) + "|" + PW::Detail::Hex(recipe.bssSize) + "|" + PW::Detail::Hex(PW::PAGE_READWRITE);
    bool bss_logged = false;
    for (const auto& rec : PW::Log().records("VirtualProtect")) bss_logged |= rec.args == bss;
    EXPECT_TRUE(bss_logged) << bss;
    // The export table stays readable although the relocations' page is gone.
    EXPECT_NE(dll.getFunc("Run"), nullptr);
  }
}

TEST_F(DllTest, EntryPointIsAttachedAtLoadAndDetachedAtFree) {
  std::vector<uint8_t> image = PeImageBuilder::Build(FullLibraryRecipe());
  {
    // The inner block ends the DLL's life, and its destructor makes the second, detaching call.
    DLL dll;
    ASSERT_TRUE(dll.createMem(image.data(), image.size()));
    ASSERT_EQ(dllEntryCalls.size(), 1u);
    EXPECT_EQ(dllEntryCalls[0].base, uintptr_t(MemModuleBase(dll.memModule())));
    EXPECT_EQ(dllEntryCalls[0].rva, PeImageLayout::TEXT);
    EXPECT_EQ(dllEntryCalls[0].reason, PW::DLL_PROCESS_ATTACH);
  }
  ASSERT_EQ(dllEntryCalls.size(), 2u);
  EXPECT_EQ(dllEntryCalls[1].reason, PW::DLL_PROCESS_DETACH);
  ExpectNothingKept();
}

TEST_F(DllTest, RefusedAttachmentFailsTheLoadWithoutDetaching) {
  dllEntryAnswer = false;
  std::vector<uint8_t> image = PeImageBuilder::Build(FullLibraryRecipe());
  DLL dll;
  EXPECT_FALSE(dll.createMem(image.data(), image.size()));
  EXPECT_FALSE(dll.is());
  // One call only: a library that refused to attach is not told to detach.
  ASSERT_EQ(dllEntryCalls.size(), 1u);
  ExpectNothingKept();
}

TEST_F(DllTest, EntryPointWithoutAHookFailsAndImageWithoutOneLoads) {
  // With no hook there is nothing to run the entry point, and the load has to fail rather than
  // skip it.
  PW::Harness::SetDllEntryHook(nullptr);
  PeRecipe recipe = FullLibraryRecipe();
  std::vector<uint8_t> with_entry = PeImageBuilder::Build(recipe);
  DLL dll;
  EXPECT_FALSE(dll.createMem(with_entry.data(), with_entry.size()));
  ExpectNothingKept();
  // No entry point, no imports: those steps are skipped.
  recipe.entry = 0;
  recipe.imports.clear();
  std::vector<uint8_t> plain = PeImageBuilder::Build(recipe);
  EXPECT_TRUE(dll.createMem(plain.data(), plain.size()));
}

TEST_F(DllTest, ImportFailuresFailTheLoad) {
  struct Row { const char* why; PeRecipe recipe; };
  std::vector<Row> rows;
  rows.push_back({"missing library", FullLibraryRecipe()});
  rows.back().recipe.imports[0].dll = "Absent.dll";
  rows.push_back({"missing name", FullLibraryRecipe()});
  rows.back().recipe.imports[0].names.push_back("Gamma");
  rows.push_back({"missing ordinal", FullLibraryRecipe()});
  rows.back().recipe.imports[0].ordinals.push_back(99);
  // A system library's functions lie above 4 GiB: they do not fit the slot.
  rows.push_back({"address above 4 GiB", FullLibraryRecipe()});
  // Fake.dll comes first in the import list, so this row also checks that a library already loaded
  // is given back.
  rows.back().recipe.imports.push_back({"libc.so.6", {"getpid"}, {}});
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    dllEntryCalls.clear();
    std::vector<uint8_t> image = PeImageBuilder::Build(r.recipe);
    DLL dll;
    EXPECT_FALSE(dll.createMem(image.data(), image.size()));
    // A failed import has to end the load before the entry point is called, so that no code runs
    // with an unbound slot.
    EXPECT_TRUE(dllEntryCalls.empty());
    ExpectNothingKept();
  }
}

TEST_F(DllTest, EveryTruncationFailsAndKeepsNothing) {
  std::vector<uint8_t> image = PeImageBuilder::Build(FullLibraryRecipe());
  DLL dll;
  // Covers every length from 0 up to one byte less than the whole image. The whole image then
  // loads into the same object, so the failures leave it usable.
  for (size_t n = 0; n < image.size(); n++) {
    std::vector<uint8_t> cut(image.begin(), image.begin() + long(n)); // exactly n bytes for ASan to guard
    ASSERT_FALSE(dll.createMem(cut.data(), cut.size())) << n;
  }
  ExpectNothingKept();
  EXPECT_TRUE(dll.createMem(image.data(), image.size()));
}

TEST_F(DllTest, OffsetsOutsideTheBufferOrImageFailTheLoad) {
  using L = PeImageLayout;
  // The member "at" is an offset into the file, not an address in the loaded image, and "bytes" is
  // the width of the field.
  struct Row { const char* field; uint32_t at; uint32_t value; int bytes; };
  // Several values sit right at an edge. An entry point equal to the image size is the first
  // address outside; a section placed 0x10 before the end begins inside and runs out; 8 bytes are
  // left for an import descriptor of 20, and 4 for a relocation block header of 8.
  const Row rows[] = {
      {"DOS signature", 0, 0x4D5A, 2},
      {"PE header offset", 60, 0x7FFFFFF0, 4},
      {"PE signature", L::PE, 0x00004551, 4},
      {"machine", L::PE + 4, 0x8664, 2},
      {"optional header size", L::PE + 20, 0xFFFF, 2},
      {"optional header too short", L::PE + 20, 64, 2},
      {"section count", L::PE + 6, 0xFFFF, 2},
      {"image size 0", L::OPT + 56, 0, 4},
      {"image size huge", L::OPT + 56, 0xFFFFF000, 4},
      {"headers size", L::OPT + 60, 0x7FFFFFFF, 4},
      {"entry point", L::OPT + 16, L::IMAGE_SIZE, 4},
      {"section raw offset", L::Section(0) + 20, 0x7FFFFF00, 4},
      {"section raw size", L::Section(0) + 16, 0x7FFFFF00, 4},
      {"section address", L::Section(1) + 12, L::IMAGE_SIZE - 0x10, 4},
      {"empty section past the image", L::Section(5) + 12, L::IMAGE_SIZE - 0x10, 4},
      {"relocation directory", PeImageBuilder::Dir(5), L::IMAGE_SIZE - 4, 4},
      {"import directory", PeImageBuilder::Dir(1), L::IMAGE_SIZE - 8, 4},
  };
  std::vector<uint8_t> good = PeImageBuilder::Build(FullLibraryRecipe());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.field);
    // Each row starts from a clean copy, so that the one damaged field is the only cause of the
    // failure.
    std::vector<uint8_t> image = good;
    if (r.bytes == 2) PeImageBuilder::Put16(image, r.at, uint16_t(r.value));
    else PeImageBuilder::Put32(image, r.at, r.value);
    // Loaded elsewhere, so that the relocations are walked too.
    void* blocker = PW::VirtualAlloc(reinterpret_cast<void*>(uintptr_t(0x20000000)), 0x10000, PW::MEM_RESERVE, PW::PAGE_READWRITE);
    DLL dll;
    EXPECT_FALSE(dll.createMem(image.data(), image.size()));
    PW::VirtualFree(blocker, 0, PW::MEM_RELEASE);
    ExpectNothingKept();
  }
}

TEST_F(DllTest, DamagedRelocationsAndImportTablesFailInsteadOfRunningAway) {
  using L = PeImageLayout;
  std::vector<uint8_t> good = PeImageBuilder::Build(FullLibraryRecipe());
  // Offset 20 of a section header tells where its data starts in the file, and the tables have to
  // be damaged there, before loading.
  uint32_t reloc_raw = PeImageBuilder::Get32(good, L::Section(4) + 20);
  uint32_t idata_raw = PeImageBuilder::Get32(good, L::Section(2) + 20);
  struct Row { const char* why; uint32_t at; uint32_t value; };
  // A relocation block starts with its page and its size, so a size of 4 is less than its own
  // 8-byte header. An import descriptor holds the lookup table at 0, the library name at 12 and
  // the address table at 16. A lookup table 2 bytes before the end has no room for one 4-byte
  // entry.
  const Row rows[] = {
      {"block larger than the directory", reloc_raw + 4, 0x1000},
      {"block smaller than its header", reloc_raw + 4, 4},
      {"entry past the image", reloc_raw + 8, 0}, // page set below
      {"library name past the image", idata_raw + 12, L::IMAGE_SIZE + 16},
      {"lookup table past the image", idata_raw + 0, L::IMAGE_SIZE - 2},
      {"address table past the image", idata_raw + 16, L::IMAGE_SIZE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::vector<uint8_t> image = good;
    // This row's own offset and value are not used. With the page 2 bytes before the end of the
    // image, a 4-byte word crosses the end even at offset 0 in the page.
    if (std::string(r.why) == "entry past the image") PeImageBuilder::Put32(image, reloc_raw, L::IMAGE_SIZE - 2); // the page
    else PeImageBuilder::Put32(image, r.at, r.value);
    void* blocker = PW::VirtualAlloc(reinterpret_cast<void*>(uintptr_t(0x20000000)), 0x10000, PW::MEM_RESERVE, PW::PAGE_READWRITE);
    DLL dll;
    EXPECT_FALSE(dll.createMem(image.data(), image.size()));
    PW::VirtualFree(blocker, 0, PW::MEM_RELEASE);
    ExpectNothingKept();
  }
}

TEST_F(DllTest, DamagedExportTablesAnswerNull) {
  using L = PeImageLayout;
  std::vector<uint8_t> good = PeImageBuilder::Build(FullLibraryRecipe());
  uint32_t edata_raw = PeImageBuilder::Get32(good, L::Section(3) + 20);
  struct Row { const char* why; uint32_t at; uint32_t value; };
  // In the row with too many names, 0x40000000 entries of 4 bytes need 2^32 bytes, which is 0 in
  // 32-bit arithmetic, so a bounds check must not be fooled by the wrap.
  const Row rows[] = {
      {"directory past the image", PeImageBuilder::Dir(0), L::IMAGE_SIZE - 8},
      {"no names", edata_raw + 24, 0},
      {"no functions", edata_raw + 20, 0},
      {"name table past the image", edata_raw + 32, L::IMAGE_SIZE - 4},
      {"ordinal table past the image", edata_raw + 36, L::IMAGE_SIZE - 2},
      {"too many names", edata_raw + 24, 0x40000000},
      {"ordinal beyond the functions", edata_raw + 20, 0}, // set below: the first ordinal
  };
  // The export directory gives the ordinal table as an address in the image. Taking off the
  // section's address and adding its place in the file gives the offset to patch.
  uint32_t ordinals = PeImageBuilder::Get32(good, edata_raw + 36) - L::EDATA + edata_raw;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::vector<uint8_t> image = good;
    // The three exports have function indexes 0 to 2, so 3 is the first one outside.
    if (std::string(r.why) == "ordinal beyond the functions") PeImageBuilder::Put16(image, ordinals, 3);
    else PeImageBuilder::Put32(image, r.at, r.value);
    DLL dll;
    ASSERT_TRUE(dll.createMem(image.data(), image.size()));
    EXPECT_EQ(dll.getFunc("Run"), nullptr);
  }
}

TEST_F(DllTest, RandomDamageNeverCrashesAndFailuresKeepNothing) {
  PW::Harness::SetSystemModules(false); // a damaged library name must not reach the system
  std::vector<uint8_t> good = PeImageBuilder::Build(FullLibraryRecipe());
  // The fixed seed gives the same 400 images on every run, so a failure can be repeated.
  std::mt19937 rng(17);
  for (int round = 0; round < 400; round++) {
    std::vector<uint8_t> image = good;
    int changes = 1 + int(rng() % 4);
    for (int i = 0; i < changes; i++) image[rng() % 0x600] = uint8_t(rng()); // headers and the first sections
    DLL dll;
    // Damage may hit bytes that do not matter, so both outcomes are allowed. After a success the
    // lookups only have to return; what they find is not checked.
    if (dll.createMem(image.data(), image.size())) {
      dll.getFunc("Run");
      dll.getFunc("Twice");
    } else {
      ExpectNothingKept();
    }
  }
}

TEST_F(DllTest, FileLibrariesLoadAndLookUpThroughTheSystem) {
  DLL dll;
  EXPECT_EQ(dll.getFunc("Anything"), nullptr); // an empty DLL
  EXPECT_FALSE(dll.is());
  ASSERT_TRUE(dll.createFile(u"Fake.dll"));
  EXPECT_TRUE(dll.is());
  EXPECT_EQ(uintptr_t(dll.getFunc("Alpha")), PW::Harness::FakeExportAddress("Fake.dll", "Alpha"));
  EXPECT_EQ(dll.getFunc("Nope"), nullptr);
  EXPECT_FALSE(dll.createFile(u"Absent.dll"));
  EXPECT_FALSE(dll.is());
  EXPECT_EQ(PW::Harness::LoadedCount("Fake.dll"), 0); // the failed create freed the previous library
}

TEST_F(DllTest, CreatingAgainFreesThePreviousLibraryOfEitherKind) {
  std::vector<uint8_t> image = PeImageBuilder::Build(FullLibraryRecipe());
  DLL dll;
  // One object holds three libraries in turn: from a file, from memory, from a file. Each create
  // has to let go of the one before, so after the second step Fake.dll is counted once and not
  // twice.
  ASSERT_TRUE(dll.createFile(u"Fake.dll"));
  ASSERT_TRUE(dll.createMem(image.data(), image.size()));
  EXPECT_EQ(PW::Harness::LoadedCount("Fake.dll"), 1); // the image's import only
  ASSERT_TRUE(dll.createFile(u"Kernel32.dll"));
  EXPECT_EQ(PW::Harness::VirtualRegions(), 0u);
  EXPECT_EQ(PW::Harness::LoadedCount("Fake.dll"), 0);
  // Replacing the image frees it in the normal way, which includes the detaching call to its entry
  // point.
  EXPECT_EQ(dllEntryCalls.back().reason, PW::DLL_PROCESS_DETACH);
  dll.del();
  EXPECT_EQ(PW::Harness::LoadedCount("Kernel32.dll"), 0);
}
} // namespace
