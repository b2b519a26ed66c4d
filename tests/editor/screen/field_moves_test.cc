#include "editor/screen/field_moves.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/screen/move_cases.h"

namespace tlw::screen {
namespace {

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
