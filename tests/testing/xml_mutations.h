// Damaged copies of a small XML fixture for the document readers'
// robustness loops: every attribute value set in turn to hostile numbers,
// and every element dropped or doubled in turn. Each copy goes to the
// callback with a label.
#pragma once
#include <string>
#include <vector>

#include "testing/mutations.h"

namespace MVTest {
// Each attribute value (the text between the quotes after "=") replaced,
// one at a time, by 0, -1, 1e30, NaN and a huge integer.
inline void ForEachAttributeValue(const std::string& xml, const MutationCase& run) {
  for (size_t at = xml.find("=\""); at != std::string::npos; at = xml.find("=\"", at + 2)) {
    const size_t first = at + 2, end = xml.find('"', first);
    if (end == std::string::npos) break;
    for (const char* v : {"0", "-1", "1e30", "nan", "99999999999"})
      run(std::string("value ") + v + " at " + std::to_string(first), xml.substr(0, first) + v + xml.substr(end));
  }
}

// The [start, end) range of every element "<name ...>...</name>" or
// "<name .../>", by a simple scan that does not handle comments.
inline std::vector<std::pair<size_t, size_t>> XmlElementRanges(const std::string& xml) {
  std::vector<std::pair<size_t, size_t>> out;
  std::vector<size_t>                    open;
  for (size_t i = 0; i < xml.size(); i++) {
    if (xml[i] != '<' || i + 1 >= xml.size() || xml[i + 1] == '?' || xml[i + 1] == '!') continue;
    const size_t gt = xml.find('>', i);
    if (gt == std::string::npos) break;
    if (xml[i + 1] == '/') {
      if (!open.empty()) {
        out.push_back({open.back(), gt + 1});
        open.pop_back();
      }
    } else if (xml[gt - 1] == '/') {
      out.push_back({i, gt + 1});
    } else {
      open.push_back(i);
    }
    i = gt;
  }
  return out;
}

// Every element dropped, then every element written twice, one at a time.
inline void ForEachElementDropAndDouble(const std::string& xml, const MutationCase& run) {
  for (const auto& [a, b] : XmlElementRanges(xml)) {
    run("drop " + std::to_string(a), xml.substr(0, a) + xml.substr(b));
    run("double " + std::to_string(a), xml.substr(0, b) + xml.substr(a, b - a) + xml.substr(b));
  }
}
} // namespace MVTest
