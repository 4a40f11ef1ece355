// The per-user data protection: sealed blocks open only with the same key
// and entropy; any other block, a key file open to others or owned by
// somebody else, and armed faults fail cleanly.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win32/api_log.h"
#include "platform/win32/crypt.h"
#include "testing/temp_dir.h"

namespace {
namespace PW = Platform::Win32;

// Gives each test its own key folder. The folder is only named here; the first successful Protect
// creates it together with its key file.
class ProtectTest : public testing::Test {
 protected:
  MVTest::TempDir tmp;
  std::string     folder;
  void SetUp() override {
    PW::Reset();
    folder = tmp.file("keys");
    PW::Harness::SetProtectKeyFolder(folder);
  }
  void TearDown() override { PW::Reset(); }

  // The blob borrows the string's bytes, so the string must outlive it. DATA_BLOB holds a
  // non-const pointer, hence the const_cast.
  static PW::DATA_BLOB Blob(const std::string& s) {
    return PW::DATA_BLOB{PW::DWORD(s.size()), reinterpret_cast<PW::BYTE*>(const_cast<char*>(s.data()))};
  }
  // The output block belongs to the caller and is released with LocalFree after copying, so a blob
  // can be taken only once.
  static std::string Take(PW::DATA_BLOB& b) {
    std::string s(reinterpret_cast<const char*>(b.pbData), b.cbData);
    PW::LocalFree(b.pbData);
    return s;
  }
  // Sealed bytes; empty when protecting failed.
  static std::string Protect(const std::string& plain, const std::string* entropy = nullptr) {
    // Without entropy the call gets a null pointer, not a pointer to an empty blob.
    PW::DATA_BLOB in = Blob(plain), e = entropy ? Blob(*entropy) : PW::DATA_BLOB{0, nullptr}, out;
    if (!PW::CryptProtectData(&in, u"password", entropy ? &e : nullptr, nullptr, nullptr,
                              PW::CRYPTPROTECT_UI_FORBIDDEN, &out))
      return std::string();
    return Take(out);
  }
  static bool Unprotect(const std::string& sealed, std::string& plain, const std::string* entropy = nullptr) {
    // The size starts at 7 so that the check for 0 after a failure shows the call really cleared
    // it.
    PW::DATA_BLOB in = Blob(sealed), e = entropy ? Blob(*entropy) : PW::DATA_BLOB{0, nullptr}, out{7, nullptr};
    // A pointer value that is not null, so the check below proves the call stored null itself,
    // whether it succeeded or failed.
    char16_t* desc = reinterpret_cast<char16_t*>(1);
    const bool ok = PW::CryptUnprotectData(&in, &desc, entropy ? &e : nullptr, nullptr, nullptr, 0, &out);
    EXPECT_EQ(desc, nullptr);
    if (!ok) {
      EXPECT_EQ(out.pbData, nullptr);
      EXPECT_EQ(out.cbData, 0u);
      return false;
    }
    // The caller's string changes only on success; after a failure it keeps its earlier content.
    plain = Take(out);
    return true;
  }
};

TEST_F(ProtectTest, RoundTripsWithAFreshNonceAndAPrivateKeyFile) {
  const std::string a = Protect("s3cret"), b = Protect("s3cret"), empty = Protect("");
  // 47 bytes for a secret of 6: sealing adds 41, and the first of them is the format byte checked
  // next.
  ASSERT_EQ(a.size(), 1u + 24 + 6 + 16);
  EXPECT_EQ(a[0], 1);
  EXPECT_NE(a, b) << "a fresh nonce each time";
  EXPECT_EQ(a.find("s3cret"), std::string::npos);
  std::string plain;
  ASSERT_TRUE(Unprotect(a, plain));
  EXPECT_EQ(plain, "s3cret");
  // An empty secret still seals to a block that opens, so an empty string from Protect can only
  // mean failure.
  ASSERT_TRUE(Unprotect(empty, plain));
  EXPECT_EQ(plain, "");

  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: owner only, for the folder and
  // for the key.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((folder + "/user.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 32);
  // The arguments recorded in the call log must not give the secret away either.
  for (const Platform::CallRecord& r : PW::Log().records()) EXPECT_EQ(r.args.find("s3cret"), std::string::npos);
}

TEST_F(ProtectTest, OtherBlocksEntropyAndKeysFail) {
  const std::string sealed = Protect("pw"), ent = "salt", other = "pepper";
  const std::string with_entropy = Protect("pw", &ent);
  std::string plain;
  std::string flipped = sealed;
  flipped[30] ^= 1;
  std::string format = sealed;
  format[0] = 2;
  // The sealed "pw" is 1 + 24 + 2 + 16 = 43 bytes long, so the 40-byte piece lacks its last three;
  // one byte too many is refused as well.
  const std::string cases[] = {"", "x", sealed.substr(0, 40), flipped, format, "pw", sealed + "z"};
  for (const std::string& c : cases) EXPECT_FALSE(Unprotect(c, plain)) << c.size();
  EXPECT_FALSE(Unprotect(with_entropy, plain)) << "entropy missing";
  EXPECT_FALSE(Unprotect(with_entropy, plain, &other)) << "other entropy";
  ASSERT_TRUE(Unprotect(with_entropy, plain, &ent));
  EXPECT_EQ(plain, "pw");

  // Another user's key: a block sealed under another folder's key.
  PW::Harness::SetProtectKeyFolder(tmp.file("other"));
  EXPECT_FALSE(Unprotect(sealed, plain));
}

TEST_F(ProtectTest, KeyFilesOpenToOthersOrLinkedAreRefused) {
  ASSERT_FALSE(Protect("a").empty());
  const std::string key = folder + "/user.key";
  ASSERT_EQ(chmod(key.c_str(), 0640), 0);
  EXPECT_TRUE(Protect("a").empty()) << "group-readable key";
  ASSERT_EQ(chmod(key.c_str(), 0600), 0);
  // The key is back at 0600, so the folder's mode is the only thing left to refuse.
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  EXPECT_TRUE(Protect("a").empty()) << "folder open to others";
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);

  if (chown(key.c_str(), 12345, 12345) == 0) { // only where the test may give files away
    EXPECT_TRUE(Protect("a").empty()) << "a key file another user owns";
    ASSERT_EQ(chown(key.c_str(), geteuid(), getegid()), 0);
    // The same key file works again once its owner is restored, so the refusal came from ownership
    // alone.
    EXPECT_FALSE(Protect("a").empty());
  }

  const std::string linked = tmp.file("linked");
  // The new folder is private and the link leads to a key that is accepted in its own place, which
  // leaves the link as the only reason to refuse.
  ASSERT_EQ(mkdir(linked.c_str(), 0700), 0);
  ASSERT_EQ(symlink(key.c_str(), (linked + "/user.key").c_str()), 0);
  PW::Harness::SetProtectKeyFolder(linked);
  EXPECT_TRUE(Protect("a").empty()) << "a link is not followed";
}

TEST_F(ProtectTest, ArmedFaultsFailTheNextCalls) {
  // Sealed before any fault is armed, so the block is good and the failures below come from the
  // faults.
  const std::string sealed = Protect("pw");
  PW::FailNext("CryptProtectData");
  EXPECT_TRUE(Protect("pw").empty());
  EXPECT_FALSE(Protect("pw").empty());
  // Exactly two calls fail; the third opens the same block, so a fault does not outlast its count.
  PW::FailNext("CryptUnprotectData", 2);
  std::string plain;
  EXPECT_FALSE(Unprotect(sealed, plain));
  EXPECT_FALSE(Unprotect(sealed, plain));
  EXPECT_TRUE(Unprotect(sealed, plain));
}
} // namespace
