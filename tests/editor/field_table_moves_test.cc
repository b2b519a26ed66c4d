// The moves between fields over the editor's own screens, at the places
// their table gives them.
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "editor/field_table.h"
#include "editor/screen/move_cases.h"

namespace tlw::screen {
namespace {

std::vector<FieldPlace> placesOf(std::span<const editor::FieldRow> rows) {
  std::vector<FieldPlace> places;
  for (const editor::FieldRow& r : rows) places.push_back({r.at.row, r.at.column, !r.isProtected});
  return places;
}

// The main settings screen: seven fields on rows 5 to 11.
const std::vector<FieldPlace> kSettings = placesOf(editor::kMainSettingsFields);

TEST(FieldMovesTest, SettingsScreen) {
  // From, next, previous, above, below for each field.
  const int table[7][5] = {{0, 1, 6, 5, 1}, {1, 2, 0, 0, 3}, {2, 3, 1, 0, 4}, {3, 4, 2, 1, 5},
                           {4, 5, 3, 1, 6}, {5, 6, 4, 3, 0}, {6, 0, 5, 4, 0}};
  for (const auto& row : table) {
    checkMoves(kSettings, {{row[0], Move::next, row[1]},
                           {row[0], Move::previous, row[2]},
                           {row[0], Move::above, row[3]},
                           {row[0], Move::below, row[4]},
                           {row[0], Move::first, 0},
                           {row[0], Move::last, 6},
                           {row[0], Move::stay, row[0]}});
  }
}

TEST(FieldMovesTest, ItemScreenSkipsItsProtectedFields) {
  // Its protected fields: 2, 4 and 5.
  const std::vector<FieldPlace> item = placesOf(editor::kItemFields);
  std::vector<int> visited;
  int at = 0;
  for (int k = 0; k < 9; ++k) visited.push_back(at = moveFrom(item, at, Move::next, true));
  EXPECT_EQ(visited, (std::vector<int>{1, 3, 6, 7, 8, 9, 10, 0, 1}));
  checkMoves(item, {
                       {7, Move::above, 3},  // lands on protected 4: the enterable field left of it
                       {6, Move::above, 3},
                       {3, Move::above, 1},  // protected 2 is passed by, row 3 still found
                       {1, Move::below, 3},
                       {3, Move::below, 6},
                       {9, Move::below, 10},
                       {0, Move::above, 10},
                       {10, Move::below, 0},
                       {6, Move::previous, 3},
                       {0, Move::last, 10},
                   });
}

}  // namespace
}  // namespace tlw::screen
