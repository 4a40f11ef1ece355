/*
 * Turns a StatsRecord into the text of the statistics file and back. WriteStatsText walks the
 * sorted maps, so entries come out in name order within each kind. It checks nothing: names must
 * already pass ValidStatName and floats must be finite, or ReadStatsText refuses the whole file
 * later. ReadStatsText takes each line through Split, ValidStatName and the parser for its kind,
 * filling a local record that reaches the caller only after the last line has passed.
 */
#include "platform/steam/steam_stats_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Platform::Steam {
namespace {
constexpr const char* HEADER = "MVSTEAMSTATS 1";
// Leaves room for the terminator in the 128-byte m_rgchAchievementName.
constexpr size_t      MAX_NAME = 127;

std::string FloatText(float v) {
  char buf[32];
  std::snprintf(buf, sizeof(buf), "%.9g", double(v)); // 9 digits read back to the same float
  return buf;
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Splits "kind name value" at single spaces; false unless exactly three parts.
bool Split(const std::string& line, std::string& kind, std::string& name, std::string& value) {
  // For "int kills 12", a is 3 and b is 9. A third space is refused here, while two spaces in a
  // row after the kind give an empty name, which ValidStatName refuses.
  size_t a = line.find(' ');
  if (a == std::string::npos) return false;
  size_t b = line.find(' ', a + 1);
  if (b == std::string::npos || line.find(' ', b + 1) != std::string::npos) return false;
  kind = line.substr(0, a);
  name = line.substr(a + 1, b - a - 1);
  value = line.substr(b + 1);
  return !value.empty();
}

bool ParseInt(const std::string& s, int32_t& out) {
  size_t i = s[0] == '-' ? 1 : 0;
  // Ten digits are enough for -2147483648 and keep strtoll far from overflow; 9999999999 gets
  // through here and is refused by the range check below.
  if (i >= s.size() || s.size() - i > 10) return false;
  for (size_t k = i; k < s.size(); k++)
    if (s[k] < '0' || s[k] > '9') return false;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = int32_t(v);
  return true;
}

bool ParseFloat(const std::string& s, float& out) {
  // strtof alone would also take leading spaces, hexadecimal, "inf" and "nan".
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) return false;
  char* end = nullptr;
  // Tiny values come back as subnormals or 0 (with ERANGE); too large ones as infinity.
  float v = std::strtof(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}
} // namespace

bool ValidStatName(const std::string& name) {
  if (name.empty() || name.size() > MAX_NAME) return false;
  // Bytes from 0x80 up are refused whether char is signed (negative, so below ' ') or unsigned
  // (above '~').
  for (char c : name)
    if (c <= ' ' || c > '~') return false;
  return true;
}

std::string WriteStatsText(const StatsRecord& r) {
  std::string out = std::string(HEADER) + "\n";
  for (const auto& [name, v] : r.ints) out += "int " + name + " " + std::to_string(v) + "\n";
  for (const auto& [name, v] : r.floats) out += "float " + name + " " + FloatText(v) + "\n";
  for (const auto& [name, v] : r.achievements) out += "ach " + name + (v ? " 1\n" : " 0\n");
  return out;
}

bool ReadStatsText(const std::string& text, StatsRecord& record, std::string* error) {
  record = {};
  StatsRecord r;
  size_t      pos = 0, line_no = 0;
  bool        header = false;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A cut line could still parse, "int kills 12" being left of "int kills 123", so a missing
    // final newline condemns the file.
    if (end == std::string::npos) {
      record = {};
      return Fail(error, "the last line is cut short");
    }
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    line_no++;
    if (!header) {
      if (line != HEADER) return Fail(error, "not a statistics file");
      header = true;
      continue;
    }
    std::string kind, name, value;
    if (!Split(line, kind, name, value) || !ValidStatName(name))
      return Fail(error, "line " + std::to_string(line_no) + " is malformed");
    bool ok = false;
    if (kind == "int") {
      int32_t v = 0;
      // emplace reports false for a repeated name, which makes a duplicate an error instead of
      // letting one entry win.
      ok = ParseInt(value, v) && !r.floats.count(name) && r.ints.emplace(name, v).second;
    } else if (kind == "float") {
      float v = 0;
      ok = ParseFloat(value, v) && !r.ints.count(name) && r.floats.emplace(name, v).second;
    } else if (kind == "ach") {
      ok = (value == "0" || value == "1") && r.achievements.emplace(name, value == "1").second;
    }
    if (!ok) return Fail(error, "line " + std::to_string(line_no) + " is malformed");
  }
  if (!header) return Fail(error, "the file is empty");
  record = std::move(r);
  return true;
}
} // namespace Platform::Steam
