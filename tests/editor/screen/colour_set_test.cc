/*
 * Pins down the attributes, the limits and the frame characters of the colour sets the screens
 * draw with. One table row holds a pair's expected values in the three sets, and each is looked up
 * once for colour and once for monochrome.
 */
#include "editor/screen/colour_set.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tlw::screen {
namespace {

struct PairRow {
  int pair;
  ColourPair main, framed, message;
};

// The pairs the editor uses, colour / monochrome, as the screens are meant to
// look.
constexpr PairRow kPairs[] = {
    {0, {0x70, 0x0F}, {0x31, 0x0F}, {0x4E, 0x0F}},  {1, {0x7E, 0x0F}, {0x3E, 0x0F}, {0x4E, 0x0F}},
    {2, {0x78, 0x07}, {0x38, 0x07}, {0x48, 0x07}},  {3, {0x4E, 0x70}, {0x4E, 0x70}, {0x4A, 0x70}},
    {4, {0x07, 0x0F}, {0x07, 0x0F}, {0x07, 0x0F}},  {6, {0x70, 0x07}, {0x31, 0x07}, {0x47, 0x07}},
    {7, {0x74, 0x07}, {0x34, 0x07}, {0x47, 0x07}},  {8, {0x78, 0x07}, {0x38, 0x07}, {0x47, 0x07}},
    {9, {0x71, 0x07}, {0x30, 0x07}, {0x4E, 0x07}},  {10, {0x0F, 0x70}, {0x70, 0x70}, {0x70, 0x70}},
    {11, {0x78, 0x07}, {0x37, 0x07}, {0x47, 0x07}},
};

TEST(ColourSetTest, UsedPairsHaveTheirColourAndMonochromeAttributes) {
  for (const PairRow& row : kPairs) {
    SCOPED_TRACE("pair " + std::to_string(row.pair));
    const struct {
      const ColourSet& set;
      ColourPair expected;
    } sets[] = {{kMainScreenColours, row.main}, {kFramedScreenColours, row.framed}, {kMessageColours, row.message}};
    for (const auto& s : sets) {
      // Pair 3 of the message set, for example, gives 0x4A in colour and 0x70 in monochrome.
      EXPECT_EQ(s.set.attribute(row.pair, false), s.expected.colour);
      EXPECT_EQ(s.set.attribute(row.pair, true), s.expected.monochrome);
    }
  }
}

TEST(ColourSetTest, PairOutsideTheSetIsAProgrammingError) {
  // A set has pairs 0 to 30, so 31 and -1 are the nearest numbers outside it; they throw instead
  // of yielding some attribute.
  EXPECT_THROW(kMessageColours.attribute(31, false), std::out_of_range);
  EXPECT_THROW(kMessageColours.attribute(-1, true), std::out_of_range);
  EXPECT_NO_THROW(kMessageColours.attribute(30, true));
}

TEST(ColourSetTest, FrameSetsInCornerThenLineOrder) {
  // The order is top left, bottom left, top right, bottom right, then the horizontal and the
  // vertical lines.
  EXPECT_EQ(kStandardFrame, (FrameChars{0xD5, 0xD4, 0xB8, 0xBE, 0xCD, 0xCD, 0xB3, 0xB3}));
  EXPECT_EQ(kSingleLineFrame, (FrameChars{0xDA, 0xC0, 0xBF, 0xD9, 0xC4, 0xC4, 0xB3, 0xB3}));
}

}  // namespace
}  // namespace tlw::screen
