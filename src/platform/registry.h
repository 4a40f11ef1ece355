// The system registry, kept in a text file under the user's configuration
// folder ($XDG_CONFIG_HOME/malvoret/registry.txt). Keys and value names
// compare without regard to case, with "/" and "\" alike. Every change is
// saved through a temporary file and a rename. Failures return false.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
enum RegRoot : int { REG_ROOT_CLASSES, REG_ROOT_CURRENT_USER, REG_ROOT_LOCAL_MACHINE, REG_ROOT_USERS };
enum RegType : int { REG_TYPE_STRING, REG_TYPE_UINT, REG_TYPE_U64, REG_TYPE_BINARY };

struct RegValue {
  RegType              type = REG_TYPE_STRING;
  std::u16string       text;       // REG_TYPE_STRING
  uint64_t             number = 0; // REG_TYPE_UINT (32 bits) and REG_TYPE_U64
  std::vector<uint8_t> data;       // REG_TYPE_BINARY
};

bool RegistryGet        (RegRoot root, std::u16string_view key, std::u16string_view name, RegValue& value);
bool RegistrySet        (RegRoot root, std::u16string_view key, std::u16string_view name, const RegValue& value);
bool RegistryDeleteValue(RegRoot root, std::u16string_view key, std::u16string_view name);
bool RegistryDeleteKey  (RegRoot root, std::u16string_view key); // with its sub-keys
bool RegistryKeyExists  (RegRoot root, std::u16string_view key);

void        SetRegistryFile(const std::string& path); // tests point it at a temporary file
std::string RegistryFile();
} // namespace Platform
