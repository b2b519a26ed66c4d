// The decoder with a terminal's own key strings: the SCO console's, whose F1
// is CSI M (xterm's X10 mouse report begins so) and whose DEL is Delete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/key_decoder_cases.h"

namespace tlw::platform {
namespace {

using namespace decoder_cases;
using Kind = DecodedInput::Kind;

const std::string kDelByte = "\x7f";
const std::string kBsByte = "\x08";

// The keys the SCO console's entry gives where the decoder by itself reads
// something else (as keysUnlikeTheDefault finds them in "scoansi").
std::vector<TerminalKey> scoKeys() {
  std::vector<TerminalKey> keys;
  const std::string finals = "MNOPQRSTUV";
  for (int n = 1; n <= 10; ++n) keys.push_back({kCsi + finals[static_cast<std::size_t>(n - 1)], keys::function(n)});
  keys.push_back({kCsi + "L", keys::kIns});
  keys.push_back({kDelByte, keys::kDel});
  keys.push_back({kCsi + "I", keys::kPgUp});
  keys.push_back({kCsi + "G", keys::kPgDn});
  keys.push_back({kBsByte, keys::kBackspace});
  return keys;
}

std::vector<KeyCode> keysOf(const std::vector<DecodedInput>& inputs) {
  std::vector<KeyCode> out;
  for (const DecodedInput& in : inputs) {
    EXPECT_EQ(in.kind, Kind::key);
    out.push_back(in.key);
  }
  return out;
}

class ScoConsoleKeys : public ::testing::TestWithParam<Case> {};

TEST_P(ScoConsoleKeys, DecodeAtOnce) {
  KeyDecoder d;
  d.setTerminalKeys(scoKeys());
  EXPECT_EQ(keysOf(inputsNow(d, GetParam().bytes)), GetParam().keys);
  EXPECT_FALSE(d.hasPendingBytes());
}

const Case kScoCases[] = {
    {"f1_is_csi_m_not_a_mouse_report", kCsi + "Mab", {keys::function(1), 'a', 'b'}},
    {"f2_f3_f4", kCsi + "N" + kCsi + "O" + kCsi + "P", {keys::function(2), keys::function(3), keys::function(4)}},
    {"f10", kCsi + "V", {keys::function(10)}},
    {"del_byte_is_delete", kDelByte, {keys::kDel}},
    {"bs_byte_is_backspace", kBsByte, {keys::kBackspace}},
    {"ins_pgup_pgdn", kCsi + "L" + kCsi + "I" + kCsi + "G", {keys::kIns, keys::kPgUp, keys::kPgDn}},
    // What the SCO console shares with xterm reads as before.
    {"home_end_arrows_shift_tab", kCsi + "H" + kCsi + "F" + kCsi + "A" + kCsi + "Z",
     {keys::kHome, keys::kEnd, keys::kUp, keys::kShiftTab}},
    {"xterm_forms_still_known", kSs3 + "P" + kCsi + "3~" + kCsi + "1;5H",
     {keys::function(1), keys::kDel, keys::kCtrlHome}},
    // With a parameter CSI M is no key of the SCO console's.
    {"csi_m_with_parameters_is_not_f1", kCsi + "1;2M", {}},
};
INSTANTIATE_TEST_SUITE_P(Table, ScoConsoleKeys, ::testing::ValuesIn(kScoCases), caseName);

TEST(TerminalKeys, WithoutThemCsiMIsStillXtermsMouseReport) {
  KeyDecoder d;
  const std::vector<DecodedInput> in = inputsNow(d, kCsi + "M" + " !!");  // a press at 1,1
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].kind, Kind::mouse);
  EXPECT_EQ(in[0].mouse.column, 1u);
  EXPECT_EQ(keysOf(inputsNow(d, kDelByte)), std::vector<KeyCode>{keys::kBackspace});
}

TEST(TerminalKeys, SgrMouseReportsStillComeThrough) {
  KeyDecoder d;
  d.setTerminalKeys(scoKeys());
  const std::vector<DecodedInput> in = inputsNow(d, kCsi + "<0;10;5M" + kCsi + "<0;10;5m");
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0].kind, Kind::mouse);
  EXPECT_EQ(in[0].mouse.column, 10u);
  EXPECT_EQ(in[1].mouse.action, MouseReport::Action::release);
}

TEST(TerminalKeys, InsideAPasteTheyAreDroppedAsEveryKeyIs) {
  KeyDecoder d;
  d.setTerminalKeys(scoKeys());
  const std::vector<DecodedInput> in = inputsNow(d, kCsi + "200~a" + kCsi + "M" + kDelByte + "b" + kCsi + "201~");
  std::string pasted;
  for (const DecodedInput& i : in)
    if (i.kind == Kind::pasted) pasted += static_cast<char>(i.key);
  EXPECT_EQ(pasted, "ab");
  EXPECT_EQ(in.back().kind, Kind::pasteEnd);
}

// Forms the decoder can tell apart as it goes are taken; others are not.
TEST(TerminalKeys, OnlyFormsTheDecoderTellsApartAreTaken) {
  KeyDecoder d;
  d.setTerminalKeys({
      {kCsi + "224z", keys::function(1)},  // a number and a final
      {kSs3 + "w", keys::kHome},           // SS3 and a final, in place of keypad 7
      {kCsi + "1;2M", keys::function(2)},  // two numbers: ignored
      {kCsi + "[A", keys::function(3)},    // the Linux console's form: ignored, still its F1
      {"q", keys::function(4)},            // a printable character: ignored
      {kEsc, keys::function(5)},           // ESC itself: ignored
      {kEsc + "x" + "y", keys::function(6)},
  });
  EXPECT_EQ(keysOf(inputsNow(d, kCsi + "224z" + kSs3 + "w" + kCsi + "[A" + "q")),
            (std::vector<KeyCode>{keys::function(1), keys::kHome, keys::function(1), 'q'}));
}

TEST(TerminalKeys, TheLastStringForTheSameBytesWinsAndANewSetReplacesTheOld) {
  KeyDecoder d;
  d.setTerminalKeys({{kCsi + "M", keys::function(1)}, {kCsi + "M", keys::function(2)}});
  EXPECT_EQ(keysOf(inputsNow(d, kCsi + "M")), std::vector<KeyCode>{keys::function(2)});
  d.setTerminalKeys({});
  const std::vector<DecodedInput> in = inputsNow(d, kCsi + "M" + " !!");
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].kind, Kind::mouse);
}

}  // namespace
}  // namespace tlw::platform
