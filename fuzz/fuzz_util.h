// Shared by the fuzz targets: the engine's one-time set-up (which turns the
// program's fatal-error exit into a crash), a scratch folder for readers that
// take file names, a cursor over the input's bytes, and
// the check that stops a run when a property of a reader does not hold.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "base/app.h"
#include "base/char.h"
#include "base/crc32.h"
#include "base/str.h"
#include "platform/harness.h"
#include "platform/utf.h"

// A property of the reader failed: the run stops here, as a crash would.
#define FUZZ_CHECK(cond)                                                                \
  do {                                                                                  \
    if (!(cond)) {                                                                      \
      std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                     \
    }                                                                                   \
  } while (0)

namespace MVFuzz {
// A folder of its own for the whole run, removed when the process ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mv-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("mv fuzz: mkdtemp");
      std::abort();
    }
    path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

inline const std::string& Scratch() {
  static ScratchFolder folder;
  return folder.path;
}

// A fatal error inside a run ends the program through Exit, which the fuzzer
// does not count as a crash: the input that caused it would be lost. The
// message is printed and the run aborts instead, so the input is kept.
inline void AbortOnExit(MV::CChar* message) {
  std::fprintf(stderr, "mv fuzz: the program's exit: %s\n",
               message ? Platform::ToUtf8(std::u16string_view(message)).c_str() : "");
  std::fflush(stderr);
  std::abort();
}

// The engine's tables and the platform stand-ins in their quiet test state
// (registry in the scratch folder, no shell launching), and the exit made a
// crash; once per process.
inline void Setup() {
  static const bool done = [] {
    MV::App.onExit = AbortOnExit;
    MV::InitChars();
    MV::InitCRC32();
    Platform::Harness::Reset(Scratch());
    return true;
  }();
  (void)done;
}

// The bytes as a file of the scratch folder; returns its path.
inline std::string WriteScratch(const std::string& name, const void* data, size_t size) {
  std::string path = Scratch() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), std::streamsize(size));
  out.close();
  FUZZ_CHECK(out.good());
  return path;
}

// A file's bytes, whole; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline MV::Str EngineName(const std::string& path) { return MV::Str(Platform::ToUtf16(path).c_str()); }

// Bytes taken from the front of the input; past the end every value is 0.
struct Cursor {
  const uint8_t* p;
  size_t         n;

  bool     empty() const { return n == 0; }
  uint8_t  byte() { return n ? (--n, *p++) : 0; }
  uint32_t u32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v |= uint32_t(byte()) << (8 * i);
    return v;
  }
  // The next k bytes (fewer at the end).
  std::string take(size_t k) {
    if (k > n) k = n;
    std::string s(reinterpret_cast<const char*>(p), k);
    p += k;
    n -= k;
    return s;
  }
  std::string rest() { return take(n); }
};

// Texts of the input: 8-bit (zero-terminated, so a 0 byte ends it early for
// the reader) and UTF-16 from pairs of bytes.
inline std::string Text8(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
inline std::u16string Text16(const uint8_t* data, size_t size) {
  std::u16string s(size / 2, u'\0');
  for (size_t i = 0; i < s.size(); i++) s[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
  return s;
}
// The string class never stores the character 0: it is left out.
inline MV::Str ToStr(const std::u16string& s) {
  std::u16string kept;
  for (char16_t c : s)
    if (c) kept += c;
  return MV::Str(kept.c_str());
}
} // namespace MVFuzz
