// Element types of the container tests that log their lives, and a fixture
// that empties the logs and checks the memory blocks around each test.
#pragma once
#include <string>
#include <vector>

#include "testing/live_blocks.h"

namespace MVTest {
// Logs its value when destroyed.
struct ValueItem {
  MV::Int v = 0;
  ~ValueItem() { destroyed.push_back(v); }
  static inline std::vector<MV::Int> destroyed;
};

// The values of a container of ValueItem, in index order.
template <typename M> std::vector<MV::Int> Values(const M& m) {
  std::vector<MV::Int> r;
  for (MV::Int i = 0; i < m.elms(); i++) r.push_back(m[i].v);
  return r;
}

// Numbered 1, 2, ... as constructed; logs "new id", "del id" and assignments
// "set id=other". Bitwise movable like every element type of the containers.
struct Tracked {
  MV::Int id;
  Tracked() : id(++next_id) { log.push_back("new " + std::to_string(id)); }
  ~Tracked() { log.push_back("del " + std::to_string(id)); }
  Tracked& operator=(const Tracked& t) {
    log.push_back("set " + std::to_string(id) + "=" + std::to_string(t.id));
    id = t.id;
    return *this;
  }
  static inline std::vector<std::string> log;
  static inline MV::Int next_id = 0;
};

class TrackedTest : public LiveBlocksTest {
 protected:
  void SetUp() override {
    LiveBlocksTest::SetUp();
    ValueItem::destroyed.clear();
    Tracked::log.clear();
    Tracked::next_id = 0;
  }
};
} // namespace MVTest
