#include "platform/registry.h"
#include "platform/utf.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace Platform {
namespace {
std::mutex registry_lock;
std::string file_override;

struct Entry {
  std::u16string key, name; // as first written
  RegValue value;
};
using Store = std::map<std::tuple<int, std::u16string, std::u16string>, Entry>;

std::u16string NormalKey(std::u16string_view key) {
  std::u16string out;
  for (char16_t c : key) {
    if (c == u'/') c = u'\\';
    if (c == u'\\' && (out.empty() || out.back() == u'\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == u'\\') out.pop_back();
  return out;
}

std::u16string Fold(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = char16_t(std::towlower(c));
  return out;
}

std::string DefaultFile() {
  std::string base;
  if (const char* x = getenv("XDG_CONFIG_HOME"); x && *x) base = x;
  else if (const char* h = getenv("HOME"); h && *h) base = std::string(h) + "/.config";
  else base = "/tmp";
  return base + "/malvoret/registry.txt";
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else out += s[i];
  }
  return out;
}

std::string Hex(const std::vector<uint8_t>& d) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : d) { out += digits[b >> 4]; out += digits[b & 15]; }
  return out;
}

bool FromHex(const std::string& s, std::vector<uint8_t>& d) {
  if (s.size() % 2) return false;
  d.clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    auto v = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    int h = v(s[i]), l = v(s[i + 1]);
    if (h < 0 || l < 0) return false;
    d.push_back(uint8_t(h * 16 + l));
  }
  return true;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  size_t p = 0;
  for (;;) {
    size_t t = line.find('\t', p);
    parts.push_back(line.substr(p, t == std::string::npos ? std::string::npos : t - p));
    if (t == std::string::npos) break;
    p = t + 1;
  }
  return parts;
}

// A damaged line is skipped; the rest of the store stays usable.
Store Load(const std::string& path) {
  Store store;
  std::ifstream f(path);
  std::string line;
  while (std::getline(f, line)) {
    std::vector<std::string> p = SplitTabs(line);
    if (p.size() != 5) continue;
    int root = std::atoi(p[0].c_str());
    if (root < REG_ROOT_CLASSES || root > REG_ROOT_USERS) continue;
    Entry e;
    e.key = NormalKey(ToUtf16(Unescape(p[1])));
    e.name = ToUtf16(Unescape(p[2]));
    const std::string& type = p[3];
    const std::string data = Unescape(p[4]);
    char* end = nullptr;
    if (type == "string") { e.value.type = REG_TYPE_STRING; e.value.text = ToUtf16(data); }
    else if (type == "uint") { e.value.type = REG_TYPE_UINT; e.value.number = std::strtoull(data.c_str(), &end, 10) & 0xFFFFFFFFu; }
    else if (type == "u64") { e.value.type = REG_TYPE_U64; e.value.number = std::strtoull(data.c_str(), &end, 10); }
    else if (type == "binary") { e.value.type = REG_TYPE_BINARY; if (!FromHex(data, e.value.data)) continue; }
    else continue;
    store[{root, Fold(e.key), Fold(e.name)}] = std::move(e);
  }
  return store;
}

bool MakeDirs(const std::string& file) {
  for (size_t p = 1; (p = file.find('/', p)) != std::string::npos; p++) {
    std::string dir = file.substr(0, p);
    if (mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool Save(const std::string& path, const Store& store) {
  if (!MakeDirs(path)) return false;
  std::ostringstream out;
  for (const auto& [k, e] : store) {
    static const char* names[] = {"string", "uint", "u64", "binary"};
    std::string data = e.value.type == REG_TYPE_STRING ? ToUtf8(e.value.text)
                     : e.value.type == REG_TYPE_BINARY ? Hex(e.value.data)
                     : std::to_string(e.value.number);
    out << std::get<0>(k) << '\t' << Escape(ToUtf8(e.key)) << '\t' << Escape(ToUtf8(e.name)) << '\t'
        << names[e.value.type] << '\t' << Escape(data) << '\n';
  }
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << out.str();
    if (!f.flush()) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool ValidRoot(RegRoot r) { return r >= REG_ROOT_CLASSES && r <= REG_ROOT_USERS; }

bool KeyWithin(const std::u16string& folded_key, const std::u16string& folded_parent) {
  return folded_key == folded_parent ||
         (folded_key.size() > folded_parent.size() && folded_key.compare(0, folded_parent.size(), folded_parent) == 0 &&
          folded_key[folded_parent.size()] == u'\\');
}
} // namespace

void SetRegistryFile(const std::string& path) {
  std::lock_guard<std::mutex> g(registry_lock);
  file_override = path;
}

std::string RegistryFile() {
  std::lock_guard<std::mutex> g(registry_lock);
  return file_override.empty() ? DefaultFile() : file_override;
}

bool RegistryGet(RegRoot root, std::u16string_view key, std::u16string_view name, RegValue& value) {
  if (!ValidRoot(root)) return false;
  std::string path = RegistryFile();
  std::lock_guard<std::mutex> g(registry_lock);
  Store s = Load(path);
  auto it = s.find({root, Fold(NormalKey(key)), Fold(name)});
  if (it == s.end()) return false;
  value = it->second.value;
  return true;
}

bool RegistrySet(RegRoot root, std::u16string_view key, std::u16string_view name, const RegValue& value) {
  std::u16string k = NormalKey(key);
  if (!ValidRoot(root) || k.empty() || value.type < REG_TYPE_STRING || value.type > REG_TYPE_BINARY) return false;
  std::string path = RegistryFile();
  std::lock_guard<std::mutex> g(registry_lock);
  Store s = Load(path);
  Entry e{k, std::u16string(name), value};
  if (e.value.type == REG_TYPE_UINT) e.value.number &= 0xFFFFFFFFu;
  s[{root, Fold(k), Fold(name)}] = std::move(e);
  return Save(path, s);
}

bool RegistryDeleteValue(RegRoot root, std::u16string_view key, std::u16string_view name) {
  if (!ValidRoot(root)) return false;
  std::string path = RegistryFile();
  std::lock_guard<std::mutex> g(registry_lock);
  Store s = Load(path);
  if (!s.erase({root, Fold(NormalKey(key)), Fold(name)})) return false;
  return Save(path, s);
}

bool RegistryDeleteKey(RegRoot root, std::u16string_view key) {
  std::u16string k = Fold(NormalKey(key));
  if (!ValidRoot(root) || k.empty()) return false;
  std::string path = RegistryFile();
  std::lock_guard<std::mutex> g(registry_lock);
  Store s = Load(path);
  size_t before = s.size();
  for (auto it = s.begin(); it != s.end();)
    if (std::get<0>(it->first) == root && KeyWithin(std::get<1>(it->first), k)) it = s.erase(it);
    else ++it;
  if (s.size() == before) return false;
  return Save(path, s);
}

bool RegistryKeyExists(RegRoot root, std::u16string_view key) {
  std::u16string k = Fold(NormalKey(key));
  if (!ValidRoot(root) || k.empty()) return false;
  std::string path = RegistryFile();
  std::lock_guard<std::mutex> g(registry_lock);
  for (const auto& [id, e] : Load(path))
    if (std::get<0>(id) == root && KeyWithin(std::get<1>(id), k)) return true;
  return false;
}
} // namespace Platform
