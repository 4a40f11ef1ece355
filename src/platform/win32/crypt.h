// The system's per-user data protection: CryptProtectData seals a block so
// that only the same user can open it again with CryptUnprotectData.
//
// Here the seal is XChaCha20-Poly1305 under a 32-byte key per user, made
// from the kernel's random source on first use and kept in a key file that
// only the user can read ("<config>/mv-data-protection/user.key", where
// <config> is $XDG_CONFIG_HOME or ~/.config; the folder 0700, the file 0600,
// created exclusively and opened without following links). A key file that
// another user owns or that group or others can read is refused.
//
// What it protects against: a sealed block copied away from this machine or
// read by another user. What it does not: any program the same user runs can
// read the key file, exactly as it could call the system's function.
//
// A sealed block: the format byte 1, the 24-byte nonce, then the sealed data
// with its 16-byte tag. The optional entropy is bound as associated data, so
// that the block opens only with the same entropy. The description is not
// kept (the output description pointer is set to null).
#pragma once
#include <string>

#include "platform/win32/win_types.h"

namespace Platform::Win32 {
typedef uint8_t BYTE;

struct DATA_BLOB {
  DWORD cbData;
  BYTE* pbData;
};

constexpr DWORD CRYPTPROTECT_UI_FORBIDDEN = 0x1;

// Both fill `out` with a block that LocalFree releases; FALSE (and `out`
// left empty) when the key cannot be had or, for unprotect, when the block is
// not one this user sealed with this entropy.
BOOL CryptProtectData(const DATA_BLOB* in, const char16_t* description, const DATA_BLOB* entropy, void* reserved,
                      void* prompt, DWORD flags, DATA_BLOB* out);
BOOL CryptUnprotectData(const DATA_BLOB* in, char16_t** description, const DATA_BLOB* entropy, void* reserved,
                        void* prompt, DWORD flags, DATA_BLOB* out);
// Frees a block the two functions returned; null for success, as the system's.
HANDLE LocalFree(HANDLE block);

namespace Harness {
// The folder that holds the key file (tests point it into their temp
// folder); empty: the default under the user's configuration folder.
void SetProtectKeyFolder(const std::string& folder);
} // namespace Harness
} // namespace Platform::Win32
