// PathFind: the wave search's edge cases as one table, the grid's flags and
// border, and searches that allocate nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/mem_count.h"
#include "base/memc.h"
#include "game/path_find.h"

using namespace MV;

namespace path_find_test {
// Row y is rows[y]: '#' blocked, 'T' a walkable target, 't' a blocked
// target, anything else walkable.
void Paint(PathFind& f, const std::vector<std::string>& rows) {
  // The width comes from the first row, so there must be at least one row and the others must be
  // no shorter, or the indexing below runs past a string's end.
  f.create(Int(rows[0].size()), Int(rows.size()));
  for (Int y = 0; y < f.y(); y++)
    for (Int x = 0; x < f.x(); x++) {
      const char c = rows[size_t(y)][size_t(x)];
      f.pixelFlag(x, y, Byte((c != '#' && c != 't' ? PATH_WALKABLE : 0) | (c == 'T' || c == 't' ? PATH_TARGET : 0)));
    }
}

// Copies the path into a standard vector, which compares as a whole with the expected cells; an
// empty path gives an empty vector.
std::vector<VecI2> Cells(const Memc<VecI2>& p) { return std::vector<VecI2>(p.data(), p.data() + p.elms()); }

TEST(PathFindTest, SearchEdgeCases) {
  struct Row {
    const char*              what;
    std::vector<std::string> grid;
    VecI2                    start, end; // end (-1, -1): to the targets
    // The number of steps the search may spread: 0 does not even reach a neighbour, 1 does. Rows
    // that set no limit pass -1.
    Int                      maxWaves;
    bool                     found;
    // The start is left out, so a search that begins on its goal gives an empty path, as a failed
    // one does; found tells them apart. A blocked goal is left out too: for "...t" the path begins
    // at (2, 0). In the row where fewer waves win, three diagonal steps to (3, 3) beat four
    // straight ones to (4, 0).
    std::vector<VecI2>       path; // from the goal back to the first step
  } rows[] = {
      {"start is the end, even blocked", {"#.."}, {0, 0}, {0, 0}, -1, true, {}},
      {"start on a target", {"T.."}, {0, 0}, {-1, -1}, -1, true, {}},
      {"straight along a row", {"...."}, {0, 0}, {3, 0}, -1, true, {{3, 0}, {2, 0}, {1, 0}}},
      {"an end outside the grid is never reached", {"...", "..."}, {0, 0}, {5, 0}, -1, false, {}},
      {"start outside", {"..."}, {-1, 0}, {2, 0}, -1, false, {}},
      {"maxWaves 0", {"..."}, {0, 0}, {1, 0}, 0, false, {}},
      {"maxWaves 1 reaches a neighbour", {"..."}, {0, 0}, {1, 0}, 1, true, {{1, 0}}},
      {"maxWaves 1 does not reach two steps", {"..."}, {0, 0}, {2, 0}, 1, false, {}},
      {"a diagonal between two blocked cells is not taken", {".#", "#."}, {0, 0}, {1, 1}, -1, false, {}},
      {"a diagonal past one blocked cell neither", {"..", "#."}, {0, 0}, {1, 1}, -1, true, {{1, 1}, {1, 0}}},
      {"from a blocked start any diagonal", {"##", "#."}, {0, 0}, {1, 1}, -1, true, {{1, 1}}},
      {"a blocked goal is reached, not entered", {"...t"}, {0, 0}, {-1, -1}, -1, true, {{2, 0}, {1, 0}}},
      {"a blocked end cell likewise", {"..#"}, {0, 0}, {2, 0}, -1, true, {{1, 0}}},
      {"the cheaper of two goals of one wave", {"....", "T...", "..T."}, {1, 1}, {-1, -1}, -1, true, {{0, 1}}},
      {"fewer waves win over a lower cost", {"....T", ".....", ".....", "...T."}, {0, 0}, {-1, -1}, -1, true,
       {{3, 3}, {2, 2}, {1, 1}}},
      {"walled off", {".#.", ".#.", ".#."}, {0, 1}, {2, 1}, -1, false, {}},
  };
  for (const Row& r : rows) {
    // A new grid for each row, so no flags or search state carry over from the row before.
    PathFind f;
    Paint(f, r.grid);
    Memc<VecI2> path;
    path.New() = VecI2(9, 9); // cleared first
    // A negative end picks the overload without an end cell, which looks for the painted targets
    // instead.
    const bool found = r.end.x < 0 ? f.find(r.start, path, r.maxWaves) : f.find(r.start, r.end, path, r.maxWaves);
    EXPECT_EQ(found, r.found) << r.what;
    EXPECT_EQ(Cells(path), r.path) << r.what;
  }
}

TEST(PathFindTest, AroundAWall) {
  PathFind f;
  Paint(f, {".#..", ".#..", "...."});
  Memc<VecI2> path;
  // The wall fills x = 1 for y = 0 and 1, so the way is (0, 1), (0, 2), (1, 2), (2, 2), (2, 1),
  // (2, 0). A diagonal from (0, 1) to (1, 2) would save a step but passes the blocked (1, 1).
  ASSERT_TRUE(f.find(VecI2(0, 0), VecI2(2, 0), path));
  // Six steps: no corner is cut past the wall's end.
  ASSERT_EQ(path.elms(), 6);
  EXPECT_EQ(path.first(), VecI2(2, 0));
  EXPECT_EQ(path.last(), VecI2(0, 1));
  // For y below 2 the forbidden column is 1, the wall. On the open bottom row the expression gives
  // 6, a column the grid does not have, so nothing is forbidden there.
  for (Int i = 0; i < path.elms(); i++) EXPECT_NE(path[i].x, 1 + (path[i].y < 2 ? 0 : 5)) << i;
}

TEST(PathFindTest, CreateBorderAndFlags) {
  PathFind f;
  f.create(4, 3);
  EXPECT_EQ(f.x(), 4);
  EXPECT_EQ(f.y(), 3);
  EXPECT_EQ(f.pixelFlag(1, 1), 0u) << "a new grid is blocked";
  f.pixelWalkable(1, 1, true).pixelTarget(1, 1, true).pixelTarget(2, 2, true);
  EXPECT_EQ(f.pixelFlag(1, 1), UInt(PATH_WALKABLE | PATH_TARGET));
  f.create(-1, -1);
  EXPECT_EQ(f.pixelFlag(1, 1), UInt(PATH_WALKABLE | PATH_TARGET)) << "the same size keeps the cells";
  // Takes the target flag from the other cells and leaves their walkable flag: (1, 1) stays
  // walkable, while (2, 2), which was a target and nothing else, becomes 0.
  f.setOneTarget(3, 0);
  EXPECT_EQ(f.pixelFlag(1, 1), UInt(PATH_WALKABLE));
  EXPECT_EQ(f.pixelFlag(2, 2), 0u);
  EXPECT_EQ(f.pixelFlag(3, 0), UInt(PATH_TARGET));

  // The limits are cut to the 4 x 3 grid, leaving x from 0 to 2 and y from 1 to 2.
  f.border(-5, 1, 3, 9);
  EXPECT_FALSE(f.validPos(0, 0));
  EXPECT_TRUE(f.validPos(0, 1));
  EXPECT_TRUE(f.validPos(2, 2));
  EXPECT_FALSE(f.validPos(3, 2)) << "the maximum is exclusive";
  EXPECT_EQ(f.pixelFlag(3, 0), 0u) << "outside the border reads 0";
  f.pixelWalkable(3, 0, true);
  // Opening the border again shows the cell's stored flags: the target set earlier is still there,
  // and the walkable flag written while it lay outside is not.
  f.border(0, 0, 4, 3);
  EXPECT_EQ(f.pixelFlag(3, 0), UInt(PATH_TARGET)) << "writes outside the border do nothing";

  f.create(5, 3);
  EXPECT_EQ(f.pixelFlag(1, 1), 0u) << "another size blocks everything";
  f.del();
  EXPECT_EQ(f.x(), 0);
  EXPECT_FALSE(f.validPos(0, 0));
}

TEST(PathFindTest, SearchesAllocateNothing) {
  PathFind f;
  f.create(24, 24);
  // Blocks one cell in any eleven neighbours along a row. Some searches therefore start or end on
  // a blocked cell: (6, 1) gives 42 + 13 = 55 and (22, 22) gives 154 + 286 = 440, both multiples
  // of 11.
  for (Int y = 0; y < 24; y++)
    for (Int x = 0; x < 24; x++) f.pixelWalkable(x, y, (x * 7 + y * 13) % 11 != 0);
  Memc<VecI2> path;
  f.find(VecI2(1, 1), VecI2(22, 22), path); // the lists reach their size
  // Counting starts after the warm-up search, so the growth of the search's lists and of the path
  // is not counted.
  MemCountBytes(true);
  Int found = 0;
  // Seven starts and five ends give 35 different searches, repeated, all with the same grid and
  // path so that their memory is reused.
  for (Int i = 0; i < 10000; i++) found += f.find(VecI2(1 + i % 7, 1), VecI2(22, 22 - i % 5), path);
  const Long allocs = MemAllocs();
  MemCountBytes(false);
  EXPECT_EQ(allocs, 0);
  // Guards the zero above: searches that all gave up at once would allocate nothing either.
  EXPECT_GT(found, 0);
}
} // namespace path_find_test
