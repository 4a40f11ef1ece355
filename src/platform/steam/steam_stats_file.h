// The stand-in's record of one user's statistics and achievements, and the
// small text file it lives in between runs:
//   MVSTEAMSTATS 1
//   int <name> <decimal>
//   float <name> <number>
//   ach <name> 0|1
// one entry a line, "\n" ends every line. Names are 1..127 printable ASCII
// characters without spaces; a statistic is either int or float, and every
// name appears once per kind.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace Platform::Steam {
struct StatsRecord {
  std::map<std::string, int32_t> ints;
  std::map<std::string, float>   floats;
  std::map<std::string, bool>    achievements;

  bool empty() const { return ints.empty() && floats.empty() && achievements.empty(); }
  bool operator==(const StatsRecord&) const = default;
};

// A name the record and its file can hold.
bool ValidStatName(const std::string& name);

std::string WriteStatsText(const StatsRecord& record);
// False (and an empty record) for anything but a whole, well-formed file:
// the stand-in then starts from nothing rather than from half a record.
bool ReadStatsText(const std::string& text, StatsRecord& record, std::string* error = nullptr);
} // namespace Platform::Steam
