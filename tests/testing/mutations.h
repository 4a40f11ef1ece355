// Damaged copies of a small fixture for the readers' robustness loops: the
// file cut at every byte, seeded random byte changes, and the numbers of a
// text file set to extremes. Each copy goes to
// the callback with a label that names it.
#pragma once
#include <cctype>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>

namespace MVTest {
using MutationCase = std::function<void(const std::string& label, const std::string& bytes)>;

// Every prefix of the fixture, from empty to one byte short.
inline void ForEachTruncation(const std::string& fixture, const MutationCase& run) {
  for (size_t n = 0; n < fixture.size(); n++) run("cut at " + std::to_string(n), fixture.substr(0, n));
}

// `count` copies, each with one to four bytes set to random values.
inline void ForEachByteFlip(const std::string& fixture, unsigned seed, int count, const MutationCase& run) {
  if (fixture.empty()) return;
  std::mt19937 g(seed);
  for (int i = 0; i < count; i++) {
    std::string b = fixture;
    for (int k = 0, n = 1 + int(g() % 4); k < n; k++) b[g() % b.size()] = char(g());
    run("flip " + std::to_string(i) + " of seed " + std::to_string(seed), b);
  }
}

// For binary fixtures: at every byte offset, the field of T's size there
// set to each of `values` (labelled "<tag> <value> at <offset>").
template <class T>
void ForEachFieldSet(const std::string& fixture, std::initializer_list<T> values, const std::string& tag,
                     const MutationCase& run) {
  for (size_t at = 0; at + sizeof(T) <= fixture.size(); at++)
    for (const T v : values) {
      std::string b = fixture;
      std::memcpy(&b[at], &v, sizeof(T));
      run(tag + " " + std::to_string(v) + " at " + std::to_string(at), b);
    }
}

// For text fixtures: each number in turn (a run of digits and dots) set to
// 0, -1 and the largest Int.
inline void ForEachNumberSwap(const std::string& fixture, const MutationCase& run) {
  auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(fixture[i])) != 0; };
  for (size_t at = 0; at < fixture.size(); at++) {
    if (!digit(at) || (at && digit(at - 1))) continue;
    size_t end = at;
    while (end < fixture.size() && (digit(end) || fixture[end] == '.')) end++;
    for (const char* v : {"0", "-1", "2147483647"})
      run(std::string("number ") + v + " at " + std::to_string(at), fixture.substr(0, at) + v + fixture.substr(end));
  }
}
} // namespace MVTest
