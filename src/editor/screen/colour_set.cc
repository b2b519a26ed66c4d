/*
 * Defines the three colour sets of the editor's windows and looks up one attribute in them. Each
 * set is written as a short table of roles, which makeSet spreads over the 31 numbered pairs at
 * compile time; attribute then picks the colour or the monochrome half of a pair.
 */
#include "editor/screen/colour_set.h"

#include <stdexcept>

namespace tlw::screen {
namespace {

// The pairs with a role, in the order 0-4 and 6-11; pair 5 and pairs 12-30
// get the window text pair.
struct RoleColours {
  // The tables below name these members in this order, as designated initialisers must. A member
  // left out would still compile and take ColourPair's default, 0x07 for both displays.
  ColourPair text, control, frame, header, shadow;
  ColourPair prompt, promptCurrent, promptProtected;
  ColourPair input, inputCurrent, inputProtected;
};

constexpr ColourSet makeSet(const RoleColours& r) {
  ColourSet set;
  // This has to come before the roles: it gives the pairs without a role their value and would
  // overwrite the others if it ran last.
  for (auto& pair : set.pairs) pair = r.text;
  set.pairs[kPairWindowText] = r.text;
  set.pairs[kPairControlChars] = r.control;
  set.pairs[kPairFrame] = r.frame;
  set.pairs[kPairHeader] = r.header;
  set.pairs[kPairShadow] = r.shadow;
  set.pairs[kPairPrompt] = r.prompt;
  set.pairs[kPairPromptCurrent] = r.promptCurrent;
  set.pairs[kPairPromptProtected] = r.promptProtected;
  set.pairs[kPairInput] = r.input;
  set.pairs[kPairInputCurrent] = r.inputCurrent;
  set.pairs[kPairInputProtected] = r.inputProtected;
  return set;
}

}  // namespace

std::uint8_t ColourSet::attribute(int pair, bool monochrome) const {
  // Tested before the cast below, which would turn a negative pair into a huge index.
  if (pair < 0 || pair >= kColourPairs) throw std::out_of_range("colour pair out of range");
  const ColourPair& p = pairs[static_cast<std::size_t>(pair)];
  return monochrome ? p.monochrome : p.colour;
}

// The first number of a pair is for colour, the second for monochrome: window text is 0x70 or
// 0x0F.
constexpr ColourSet kMainScreenColours = makeSet({
    .text = {0x70, 0x0F},
    .control = {0x7E, 0x0F},
    .frame = {0x78, 0x07},
    .header = {0x4E, 0x70},
    .shadow = {0x07, 0x0F},
    .prompt = {0x70, 0x07},
    .promptCurrent = {0x74, 0x07},
    .promptProtected = {0x78, 0x07},
    .input = {0x71, 0x07},
    .inputCurrent = {0x0F, 0x70},
    .inputProtected = {0x78, 0x07},
});

constexpr ColourSet kFramedScreenColours = makeSet({
    .text = {0x31, 0x0F},
    .control = {0x3E, 0x0F},
    .frame = {0x38, 0x07},
    .header = {0x4E, 0x70},
    .shadow = {0x07, 0x0F},
    .prompt = {0x31, 0x07},
    .promptCurrent = {0x34, 0x07},
    .promptProtected = {0x38, 0x07},
    .input = {0x30, 0x07},
    .inputCurrent = {0x70, 0x70},
    .inputProtected = {0x37, 0x07},
});

// The three prompt pairs are alike here, so a current or protected prompt does not stand out.
constexpr ColourSet kMessageColours = makeSet({
    .text = {0x4E, 0x0F},
    .control = {0x4E, 0x0F},
    .frame = {0x48, 0x07},
    .header = {0x4A, 0x70},
    .shadow = {0x07, 0x0F},
    .prompt = {0x47, 0x07},
    .promptCurrent = {0x47, 0x07},
    .promptProtected = {0x47, 0x07},
    .input = {0x4E, 0x07},
    .inputCurrent = {0x70, 0x70},
    .inputProtected = {0x47, 0x07},
});

}  // namespace tlw::screen
