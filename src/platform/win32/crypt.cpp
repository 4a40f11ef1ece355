/*
 * Seals and opens blocks with libsodium under a per-user key file. Both entry points empty their
 * outputs, check the arguments, build a Key, which reads or creates the file through UserKey, and
 * then encrypt or decrypt into a malloc block that the caller gives to LocalFree. The key is
 * loaded anew for each call and wiped when the Key leaves scope. The one shared state is the
 * folder override, guarded by folder_lock.
 */
#include "platform/win32/crypt.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/win32/api_log.h"

namespace Platform::Win32 {
namespace {
constexpr BYTE   BlobFormat = 1;
constexpr size_t KeySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr size_t NonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t TagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

std::mutex  folder_lock;
std::string key_folder; // empty: the default

// A relative XDG_CONFIG_HOME is ignored in favour of HOME, and a relative or unset HOME gives an
// empty string, which makes UserKey fail. HOME=/home/u gives /home/u/.config/mv-data-protection.
std::string KeyFolder() {
  std::lock_guard<std::mutex> hold(folder_lock);
  if (!key_folder.empty()) return key_folder;
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') base = config;
  else {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return std::string();
    base = std::string(home) + "/.config";
  }
  return base + "/mv-data-protection";
}

// Our own folder, not a link, not open to group or others.
bool FolderSafe(const std::string& folder) {
  struct stat st;
  // lstat looks at the name itself, so a link to a folder fails the S_ISDIR test below.
  if (lstat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    // The parent may be missing too (a fresh configuration folder).
    const size_t slash = folder.find_last_of('/');
    // Its result is ignored because a parent that is still missing makes the next mkdir fail.
    if (slash != std::string::npos && slash > 0) mkdir(folder.substr(0, slash).c_str(), 0700);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (lstat(folder.c_str(), &st) != 0) return false;
  }
  // Mode 0755 leaves 055 after the mask and is refused; 0700 leaves 0.
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool ReadKey(int fd, BYTE* key) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0 ||
      st.st_size != off_t(KeySize))
    return false;
  size_t got = 0;
  // read may return fewer bytes than asked; end of file or an error before KeySize bytes refuses
  // the key.
  while (got < KeySize) {
    const ssize_t n = read(fd, key + got, KeySize - got);
    if (n <= 0) return false;
    got += size_t(n);
  }
  return true;
}

// The user's key: read, or made once (exclusively, so that two processes
// starting together end up with the same key).
bool UserKey(BYTE* key) {
  if (sodium_init() < 0) return false;
  const std::string folder = KeyFolder();
  if (folder.empty() || !FolderSafe(folder)) return false;
  const std::string path = folder + "/user.key";
  // The second round reads the file that another process created between the two opens.
  for (int attempt = 0; attempt < 2; attempt++) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      const bool ok = ReadKey(fd, key);
      close(fd);
      if (!ok) sodium_memzero(key, KeySize);
      return ok;
    }
    if (errno != ENOENT) return false;
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue; // made by another process meanwhile
      return false;
    }
    randombytes_buf(key, KeySize);
    bool ok = write(fd, key, KeySize) == ssize_t(KeySize) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok) {
      // A half-written key must not stay, or later calls would find a file that ReadKey refuses by
      // its size.
      unlink(path.c_str());
      sodium_memzero(key, KeySize);
    }
    return ok;
  }
  return false;
}

struct Key {
  BYTE bytes[KeySize];
  bool ok;
  Key() { ok = UserKey(bytes); }
  ~Key() { sodium_memzero(bytes, KeySize); }
};

// Data and Size agree that a blob with a null pointer or zero length is no entropy, so absent and
// empty entropy open the same block.
const BYTE* Data(const DATA_BLOB* blob) { return blob && blob->cbData ? blob->pbData : nullptr; }
size_t      Size(const DATA_BLOB* blob) { return blob && blob->pbData ? blob->cbData : 0; }

BOOL Fail(const char* function) {
  Detail::Note(function, "", FALSE);
  return FALSE;
}
} // namespace

BOOL CryptProtectData(const DATA_BLOB* in, const char16_t*, const DATA_BLOB* entropy, void*, void*, DWORD,
                      DATA_BLOB* out) {
  if (out) *out = DATA_BLOB{0, nullptr};
  if (!out || !in || (in->cbData && !in->pbData) || Detail::Faulted("CryptProtectData")) return Fail("CryptProtectData");
  const size_t n = in->cbData;
  // Keeps total below 2^31, so that it fits the DWORD length of the output.
  if (n > 0x7FFFFFFFu - 1 - NonceSize - TagSize) return Fail("CryptProtectData");
  Key key;
  if (!key.ok) return Fail("CryptProtectData");
  // 100 bytes of data make a block of 1 + 24 + 100 + 16 = 141.
  const size_t total = 1 + NonceSize + n + TagSize;
  BYTE* block = static_cast<BYTE*>(std::malloc(total));
  if (!block) return Fail("CryptProtectData");
  block[0] = BlobFormat;
  randombytes_buf(block + 1, NonceSize);
  unsigned long long sealed = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(block + 1 + NonceSize, &sealed, in->pbData, n, Data(entropy),
                                             Size(entropy), nullptr, block + 1, key.bytes);
  *out = DATA_BLOB{DWORD(total), block};
  Detail::Note("CryptProtectData", std::to_string(n), TRUE); // sizes only: never the data
  return TRUE;
}

BOOL CryptUnprotectData(const DATA_BLOB* in, char16_t** description, const DATA_BLOB* entropy, void*, void*, DWORD,
                        DATA_BLOB* out) {
  if (out) *out = DATA_BLOB{0, nullptr};
  if (description) *description = nullptr;
  if (!out || !in || (in->cbData && !in->pbData) || Detail::Faulted("CryptUnprotectData"))
    return Fail("CryptUnprotectData");
  const size_t n = in->cbData;
  // 41 bytes is the shortest block, the seal of empty data.
  if (n < 1 + NonceSize + TagSize || in->pbData[0] != BlobFormat) return Fail("CryptUnprotectData");
  Key key;
  if (!key.ok) return Fail("CryptUnprotectData");
  const size_t plain = n - 1 - NonceSize - TagSize;
  // malloc(0) may return null, which would look like a failure when the sealed data was empty.
  BYTE* block = static_cast<BYTE*>(std::malloc(plain ? plain : 1));
  if (!block) return Fail("CryptUnprotectData");
  unsigned long long opened = 0;
  // A changed nonce, ciphertext, tag or entropy, or another key, makes the tag check fail, and
  // nothing is handed out.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(block, &opened, nullptr, in->pbData + 1 + NonceSize,
                                                 n - 1 - NonceSize, Data(entropy), Size(entropy), in->pbData + 1,
                                                 key.bytes) != 0) {
    std::free(block);
    return Fail("CryptUnprotectData");
  }
  *out = DATA_BLOB{DWORD(opened), block};
  Detail::Note("CryptUnprotectData", std::to_string(n), TRUE);
  return TRUE;
}

HANDLE LocalFree(HANDLE block) {
  std::free(block);
  return nullptr;
}

namespace Harness {
void SetProtectKeyFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(folder_lock);
  key_folder = folder;
}
} // namespace Harness

namespace Detail {
void ResetCrypt() { Harness::SetProtectKeyFolder(std::string()); }
} // namespace Detail
} // namespace Platform::Win32
