// The registry file: the input as the stand-in's text store, read through
// every lookup for the keys and names its lines give; then one value is set,
// which rewrites the whole store, and setting it again must write the very
// same file (what the store writes, it reads back unchanged).
#include <sstream>

#include "base/memc.h"
#include "base/os_registry.h"
#include "fuzz_util.h"
#include "platform/registry.h"

using namespace MV;

namespace {
void Lookups(const std::string& line) {
  std::vector<std::string> p;
  std::stringstream        ss(line);
  for (std::string part; std::getline(ss, part, '\t') && p.size() < 3;) p.push_back(part);
  if (p.size() < 3) return;
  Platform::RegRoot root = Platform::RegRoot(std::atoi(p[0].c_str()) & 3);
  std::u16string    key = Platform::ToUtf16(p[1]), name = Platform::ToUtf16(p[2]);
  Platform::RegValue value;
  Platform::RegistryGet(root, key, name, value);
  Platform::RegistryKeyExists(root, key);
  Str        path = MVFuzz::ToStr(key + u"\\" + name);
  Memc<Byte> data;
  REG_KEY_GROUP group = REG_KEY_GROUP(root);
  GetReg(group, path, &data);
  GetRegStr(group, path);
  GetRegUInt(group, path);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MVFuzz::Setup();
  std::string file = MVFuzz::Scratch() + "/registry.txt";
  Platform::SetRegistryFile(file);
  MVFuzz::WriteScratch("registry.txt", data, size);
  std::stringstream lines(MVFuzz::Text8(data, size));
  Int               n = 0;
  for (std::string line; std::getline(lines, line) && n < 16; n++) Lookups(line);

  Platform::RegValue v;
  v.type = Platform::REG_TYPE_STRING;
  v.text = u"fuzz";
  FUZZ_CHECK(Platform::RegistrySet(Platform::REG_ROOT_CURRENT_USER, u"Software\\Fuzz", u"value", v));
  std::string once = MVFuzz::ReadFile(file);
  FUZZ_CHECK(Platform::RegistrySet(Platform::REG_ROOT_CURRENT_USER, u"Software\\Fuzz", u"value", v));
  FUZZ_CHECK(MVFuzz::ReadFile(file) == once);
  Platform::RegValue back;
  FUZZ_CHECK(Platform::RegistryGet(Platform::REG_ROOT_CURRENT_USER, u"software/fuzz", u"VALUE", back));
  FUZZ_CHECK(back.type == Platform::REG_TYPE_STRING && back.text == u"fuzz");
  return 0;
}
