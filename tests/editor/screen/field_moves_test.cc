#include "editor/screen/field_moves.h"

#include <gtest/gtest.h>

#include <vector>

namespace tlw::screen {
namespace {

struct MoveCase {
  int from;
  Move move;
  int to;
};

void checkMoves(const std::vector<FieldPlace>& fields, const std::vector<MoveCase>& cases, bool wrap = true) {
  for (const MoveCase& c : cases)
    EXPECT_EQ(moveFrom(fields, c.from, c.move, wrap), c.to)
        << "from " << c.from << " move " << static_cast<int>(c.move) << (wrap ? "" : " without wrap");
}

// The main settings screen: seven fields on rows 5 to 11.
const std::vector<FieldPlace> kSettings = {{5, 15}, {7, 15}, {7, 72}, {9, 15}, {9, 68}, {11, 24}, {11, 68}};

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
  const std::vector<FieldPlace> item = {{2, 24},        {3, 24},  {3, 61, false}, {4, 24},
                                        {4, 46, false}, {4, 69, false}, {6, 24},  {6, 46},
                                        {8, 24},        {8, 46},  {10, 20}};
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

TEST(FieldMovesTest, IrregularLayoutFollowsTheOrderOfAdding) {
  //   row 1:  0 at 10       1 at 40
  //   row 2:                                6 at 60
  //   row 3:  2 at 5 (P)  3 at 20 (P)   4 at 50
  //   row 5:          5 at 30                       7 at 70 (P)
  const std::vector<FieldPlace> fields = {{1, 10}, {1, 40}, {3, 5, false}, {3, 20, false},
                                          {3, 50}, {5, 30}, {2, 60},       {5, 70, false}};
  checkMoves(fields, {
                         // Nearest at or left is protected 3, nothing enterable left of it: the
                         // nearest enterable right of it.
                         {5, Move::above, 4},
                         // Walking back from 4 meets row 1 before row 2, which was added later.
                         {4, Move::above, 1},
                         {6, Move::above, 1},
                         // Above the top row: the row of the last field added, protected as it
                         // is, because that row holds field 5; all its fields lie right of 10.
                         {0, Move::above, 5},
                         {0, Move::below, 4},
                         {1, Move::below, 4},
                         {4, Move::below, 5},
                         // Protected 7 names row 5 for the walk from 6.
                         {6, Move::below, 5},
                         // Below the bottom of the walk: the row of the first field added.
                         {5, Move::below, 0},
                         {1, Move::next, 4},
                         {4, Move::previous, 1},
                         {6, Move::next, 0},
                         {0, Move::previous, 6},
                         {3, Move::first, 0},
                         {0, Move::last, 6},
                     });
  // Without wrap mode, moves that would wrap stay.
  checkMoves(fields,
             {{6, Move::next, 6}, {0, Move::previous, 0}, {0, Move::above, 0}, {5, Move::below, 5},
              {4, Move::above, 1}, {1, Move::next, 4}},
             false);
}

TEST(FieldMovesTest, OneEnterableFieldGoesNowhere) {
  const std::vector<FieldPlace> fields = {{1, 1, false}, {2, 1}, {3, 1, false}};
  for (Move m : {Move::next, Move::previous, Move::above, Move::below, Move::first, Move::last})
    EXPECT_EQ(moveFrom(fields, 1, m, true), 1);
  EXPECT_EQ(firstEnterable(std::vector<FieldPlace>{{1, 1, false}}), -1);
}

TEST(FieldMovesTest, CommandsMapToMoves) {
  const std::pair<Command, Move> cases[] = {
      {cmdEnter, Move::next},          {cmdNextField, Move::next},     {cmdCursorRight, Move::next},
      {cmdWordRight, Move::next},      {cmdPreviousField, Move::previous}, {cmdCursorLeft, Move::previous},
      {cmdWordLeft, Move::previous},   {cmdFieldAbove, Move::above},   {cmdFieldBelow, Move::below},
      {cmdFirstField, Move::first},    {cmdLastField, Move::last},     {cmdNone, Move::stay},
      {cmdRestore, Move::stay},
  };
  for (const auto& [command, move] : cases) EXPECT_EQ(moveFor(command), move) << command;
}

}  // namespace
}  // namespace tlw::screen
