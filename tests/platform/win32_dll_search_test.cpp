#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/utf.h"
#include "platform/win32/api_log.h"
#include "platform/win32/modules.h"
#include "testing/temp_dir.h"

namespace {
namespace PW = Platform::Win32;

class DllSearchTest : public testing::Test {
 protected:
  void SetUp() override { PW::Reset(); }
  void TearDown() override { PW::Reset(); }
};

TEST_F(DllSearchTest, TheSearchFolderIsTriedFirstUntilItIsCleared) {
  MVTest::TempDir dir;
  // A library only that folder holds.
  std::filesystem::create_symlink("/lib/x86_64-linux-gnu/libm.so.6", dir.file("Maths.dll"));
  // Fails before the folder is set, which shows that the later success is due to the folder.
  EXPECT_EQ(PW::LoadLibraryW(u"Maths.dll"), nullptr);
  ASSERT_TRUE(PW::SetDllDirectoryW(Platform::ToUtf16(dir.path()).c_str()));
  EXPECT_EQ(PW::Harness::DllDirectory(), Platform::ToUtf16(dir.path()));
  PW::HMODULE m = PW::LoadLibraryW(u"Maths.dll");
  ASSERT_NE(m, nullptr);
  EXPECT_NE(PW::GetProcAddress(m, "cos"), nullptr);
  PW::FreeLibrary(m);
  ASSERT_TRUE(PW::SetDllDirectoryW(nullptr));
  EXPECT_EQ(PW::LoadLibraryW(u"Maths.dll"), nullptr);
  std::vector<Platform::CallRecord> calls = PW::Log().records("SetDllDirectoryW");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args, dir.path());
  EXPECT_EQ(calls[1].args, "null");
  PW::FailNext("SetDllDirectoryW");
  EXPECT_FALSE(PW::SetDllDirectoryW(u"elsewhere"));
  // The failed call must leave the folder cleared, not set to the new name.
  EXPECT_TRUE(PW::Harness::DllDirectory().empty());
}

TEST_F(DllSearchTest, BuiltInModulesOutliveResetAndFakeOnesAreFoundInAnyFolder) {
  // Static, so that the lambda can use it without a capture and still convert to a plain function
  // pointer.
  static int answer = 42;
  int (*f)() = [] { return answer; };
  PW::AddBuiltInModule("Stand.dll", {{"Answer", 1, reinterpret_cast<void*>(f)}});
  // "stand" matches "Stand.dll" without its extension or case. If it replaced the module, the
  // empty export list would lose Answer.
  PW::AddBuiltInModule("stand", {}); // already there: kept as it was
  PW::Reset();
  for (const char16_t* name : {u"Stand.dll", u"runtime/stand.DLL", u"C:\\Games\\runtime\\Stand.dll"}) {
    PW::HMODULE m = PW::LoadLibraryW(name);
    ASSERT_NE(m, nullptr) << Platform::ToUtf8(name);
    auto answer_of = reinterpret_cast<int (*)()>(PW::GetProcAddress(m, "Answer"));
    ASSERT_NE(answer_of, nullptr);
    EXPECT_EQ(answer_of(), 42);
    PW::FreeLibrary(m);
  }
  EXPECT_TRUE(PW::Harness::RemoveFakeExport("Stand.dll", "Answer"));
  EXPECT_FALSE(PW::Harness::RemoveFakeExport("Stand.dll", "Answer"));
  PW::HMODULE m = PW::LoadLibraryW(u"Stand.dll");
  EXPECT_EQ(PW::GetProcAddress(m, "Answer"), nullptr);
  // A small number in place of a name is taken as an ordinal, and the module's only export had
  // ordinal 1.
  EXPECT_EQ(PW::GetProcAddress(m, reinterpret_cast<const char*>(uintptr_t(0))), nullptr); // no ordinal 0
  PW::FreeLibrary(m);
  EXPECT_TRUE(PW::Harness::RemoveFakeModule("Stand.dll"));
  EXPECT_EQ(PW::LoadLibraryW(u"Stand.dll"), nullptr);
  PW::Reset();
  // A reset restores both the removed export and the removed module.
  EXPECT_NE(PW::Harness::FakeExportAddress("Stand.dll", "Answer"), 0u);
}
} // namespace
