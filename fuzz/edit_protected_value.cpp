// Protected values as the editor settings keep the data-server password:
// any bytes given to the unprotect call either open (under the run's key)
// or fail with an empty result, never a crash; and the same bytes, sealed,
// open again unchanged, with the same bytes as entropy and not without it.
#include "fuzz_util.h"
#include "platform/win32/api_log.h"
#include "platform/win32/crypt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace PW = Platform::Win32;
  static const bool ready = [] {
    MVFuzz::Setup();
    PW::Harness::SetProtectKeyFolder(MVFuzz::Scratch() + "/keys");
    PW::SetLogging(false); // millions of calls: the stand-in's call log would fill the memory
    return true;
  }();
  (void)ready;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  PW::DATA_BLOB in{PW::DWORD(size), reinterpret_cast<PW::BYTE*>(bytes.data())}, out{1, nullptr};
  if (PW::CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out)) {
    FUZZ_CHECK(out.cbData + 1 + 24 + 16 == size);
    FUZZ_CHECK(out.pbData != nullptr);
    PW::LocalFree(out.pbData);
  } else {
    FUZZ_CHECK(out.cbData == 0 && out.pbData == nullptr);
  }

  PW::DATA_BLOB entropy{PW::DWORD(size < 8 ? size : 8), reinterpret_cast<PW::BYTE*>(bytes.data())};
  PW::DATA_BLOB sealed{0, nullptr}, opened{0, nullptr};
  FUZZ_CHECK(PW::CryptProtectData(&in, nullptr, &entropy, nullptr, nullptr, 0, &sealed));
  FUZZ_CHECK(sealed.cbData == size + 1 + 24 + 16);
  FUZZ_CHECK(PW::CryptUnprotectData(&sealed, nullptr, &entropy, nullptr, nullptr, 0, &opened));
  FUZZ_CHECK(opened.cbData == size && (size == 0 || std::memcmp(opened.pbData, data, size) == 0));
  PW::LocalFree(opened.pbData);
  if (entropy.cbData) {
    FUZZ_CHECK(!PW::CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, 0, &opened));
  }
  PW::LocalFree(sealed.pbData);
  return 0;
}
