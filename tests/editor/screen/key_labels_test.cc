/*
 * Checks how findKeyLabels takes a key line apart: which stretches of text count as a label, where
 * each one starts and ends, and which key it stands for. Both tests go through labels(), one
 * comparing with lists written out by hand, the other expecting an empty list.
 */
#include "editor/screen/key_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tlw::screen {
namespace {

namespace keys = platform::keys;

std::vector<KeyLabel> labels(const std::string& text) { return findKeyLabels(text); }

// Each label: its start, its length (name, "=" and action) and its key.
TEST(KeyLabelsTest, TheEditorsKeyLinesAndWhereEachLabelEnds) {
  EXPECT_EQ(labels(" ESC=Exit "), (std::vector<KeyLabel>{{1, 8, keys::kEsc}}));
  EXPECT_EQ(labels(" F1=Help"), (std::vector<KeyLabel>{{1, 7, keys::kF1}}));
  // A single blank inside an action does not end it: "PgUp=Previous TRX" runs from offset 1 for 17
  // characters, and after three blanks the next label starts at 21.
  EXPECT_EQ(labels(" PgUp=Previous TRX   PgDn=Next TRX    Ctrl-Home=Top TRX    Ctrl-End=Last TRX  "),
            (std::vector<KeyLabel>{{1, 17, keys::kPgUp},
                                   {21, 13, keys::kPgDn},
                                   {38, 17, keys::kCtrlHome},
                                   {59, 17, keys::kCtrlEnd}}));
  EXPECT_EQ(labels(" Alt-A=Add New TRX   Alt-D=Delete TRX    Alt-S=Sort TRXs   ESC=Return         "),
            (std::vector<KeyLabel>{{1, 17, keys::alt('a')},
                                   {21, 16, keys::alt('d')},
                                   {41, 15, keys::alt('s')},
                                   {59, 10, keys::kEsc}}));
  // One blank before the next label still ends the action.
  EXPECT_EQ(labels("F2=Save F10=Quit now"),
            (std::vector<KeyLabel>{{0, 7, keys::function(2)}, {8, 12, keys::function(10)}}));
}

TEST(KeyLabelsTest, WhatIsNoLabel) {
  // Near misses: a blank or nothing after the "=", no name before it, or a letter directly in
  // front of the name.
  for (const char* text : {" Tillwright Configuration v1.2 ", "changes are saved when you leave (ESC)", "x=1",
                           "F11=More", "F0=None", "Alt-1=One", "ESC= Exit", "=Help", "ESC=", "aESC=Exit"}) {
    EXPECT_TRUE(labels(text).empty()) << text;
  }
}

}  // namespace
}  // namespace tlw::screen
