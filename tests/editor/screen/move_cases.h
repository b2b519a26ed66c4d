// Moves between fields written as a table: from a field, a move, where it
// lands.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "editor/screen/field_moves.h"

namespace tlw::screen {

struct MoveCase {
  int from;
  Move move;
  int to;
};

inline void checkMoves(const std::vector<FieldPlace>& fields, const std::vector<MoveCase>& cases, bool wrap = true) {
  for (const MoveCase& c : cases)
    EXPECT_EQ(moveFrom(fields, c.from, c.move, wrap), c.to)
        << "from " << c.from << " move " << static_cast<int>(c.move) << (wrap ? "" : " without wrap");
}

}  // namespace tlw::screen
