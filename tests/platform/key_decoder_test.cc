/*
 * Feeds byte strings to a KeyDecoder on a clock the caller supplies and compares what next() gives
 * back with the expected keys, pastes, replies and mouse reports. Table rows each get a decoder of
 * their own and must decode in full from a single feed. The timing, paste and split tests keep one
 * decoder over several feeds, so their steps depend on the order and on the times passed in. The
 * small helpers do the feeding and draining, and turn the results into something easy to compare.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_decoder_cases.h"

namespace tlw::platform {
namespace {

using namespace decoder_cases;
using Kind = DecodedInput::Kind;

// BEL and ST (ESC and a backslash) are the two endings a terminal may give an OSC string; the
// swallowed rows try both.
const std::string kBel = "\x07";
const std::string kSt = kEsc + "\\";
// Bracketed paste: the terminal puts these two markers around pasted text, so the decoder can tell
// it from typed keys.
const std::string kPasteStart = kCsi + "200~";
const std::string kPasteEnd = kCsi + "201~";

// The step through unsigned char matters where char is signed: there the byte 0x82 is -126, and a
// direct cast would widen that negative number.
constexpr KeyCode ch(char c) { return static_cast<KeyCode>(static_cast<unsigned char>(c)); }

// Feeds `bytes` at `nowMs` and returns every key that is complete then.
std::vector<KeyCode> keysNow(KeyDecoder& d, const std::string& bytes, std::uint64_t nowMs) {
  d.feed(bytes, nowMs);
  std::vector<KeyCode> out;
  // next() gets the same time as the feed, so no time passes inside the loop and an ESC at the end
  // of `bytes` stays pending.
  while (auto in = d.next(nowMs)) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // return. An input of another kind fails the test, but its key still lands in the list.
    EXPECT_EQ(in->kind, Kind::key);
    out.push_back(in->key);
  }
  return out;
}

// The third value is the number a reply carries. A key has none, so it is 0 and whole inputs can
// be compared with ==.
DecodedInput key(KeyCode k) { return {Kind::key, k, 0}; }

// Each row is decoded in one feed and must be complete at once: nothing may
// be left waiting for the Esc timeout.
class SequenceTable : public ::testing::TestWithParam<Case> {};

// The key list alone would not show a tail still waiting in the decoder, so the checks on pending
// bytes and on the timeout are part of what each row promises.
TEST_P(SequenceTable, DecodesWithoutWaiting) {
  const Case& c = GetParam();
  KeyDecoder d;
  EXPECT_EQ(keysNow(d, c.bytes, 0), c.keys);
  EXPECT_FALSE(d.hasPendingBytes());
  // -1 means there is nothing to wait for; 0 would mean inputs are ready to be taken.
  EXPECT_EQ(d.msUntilTimeout(0), -1);
}

// UTF-8 goes through its code point to the code page 437 byte: C3 A9 is U+00E9, which is 0x82
// there. In the broken bytes row the lone lead byte C3 is dropped but the 'c' that cuts it short
// still counts. Literals are split, as in "a\x80" "b", because a hex escape would swallow a
// following 'b' or 'c' as another digit. The NUL row builds its string by count, since "\0" as a C
// string would be empty and test nothing.
const Case kTypedCases[] = {
    {"ascii", "aZ9 ~", {ch('a'), ch('Z'), ch('9'), ch(' '), ch('~')}},
    {"utf8_two_bytes_to_cp437", "\xc3\xa9", {0x82}},              // e acute
    {"utf8_three_bytes_to_cp437", "\xe2\x95\x94", {0xC9}},        // double box corner
    {"utf8_look_alike", "\xce\xb2", {0xE1}},                      // Greek beta
    {"utf8_without_cp437_ignored", "x\xe2\x82\xacy", {ch('x'), ch('y')}},  // euro sign
    {"utf8_four_bytes_ignored", "\xf0\x9f\x98\x80z", {ch('z')}},
    {"utf8_glyph_of_control_byte_not_a_command", "\xe2\x98\xba\xe2\x8c\x82", {}},
    {"utf8_c1_control_ignored", "\xc2\x9b", {}},
    {"utf8_broken_bytes_dropped", "\xff" "a\x80" "b\xc3" "c", {ch('a'), ch('b'), ch('c')}},
    {"utf8_overlong_and_surrogate_dropped", "\xc0\xaf\xe0\x80\xaf\xed\xa0\x80", {}},
    {"ctrl_letters_are_their_byte", "\x01\x19\x1a", {keys::ctrl('a'), keys::ctrl('y'), 0x1A}},
    {"enter_is_cr", "\r", {keys::kEnter}},
    {"ctrl_j_is_ctrl_enter", "\n", {keys::kCtrlEnter}},
    {"tab", "\t", {keys::kTab}},
    {"ctrl_c_is_ctrl_break", "\x03", {keys::kCtrlBreak}},
    {"nul_ignored", std::string(1, '\0'), {}},
    {"alt_letter_either_case", kEsc + "a" + kEsc + "S", {keys::alt('a'), keys::alt('s')}},
    {"alt_with_non_letter_dropped", kEsc + "1" + kEsc + "\r" + kEsc + "\xc3\xa9" + "x", {ch('x')}},
    {"esc_then_ctrl_c_is_ctrl_break", kEsc + "\x03", {keys::kCtrlBreak}},
};

// The modifier number is 1 plus bits: Shift 1, Alt 2, Ctrl 4, Meta 8, Caps Lock 64, Num Lock 128.
// So 133 is 1 + 4 + 128 and reads as Ctrl, 65 is 1 + 64 and reads as no modifier, and 6 is Shift
// with Ctrl, which counts as Ctrl. The "x" after dropped sequences shows that they take nothing of
// the next key with them.
const Case kXtermCases[] = {
    {"xterm_arrows", kCsi + "A" + kCsi + "B" + kCsi + "C" + kCsi + "D",
     {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
    {"xterm_application_arrows", kSs3 + "A" + kSs3 + "B" + kSs3 + "C" + kSs3 + "D",
     {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
    {"xterm_home_end", kCsi + "H" + kCsi + "F" + kSs3 + "H" + kSs3 + "F",
     {keys::kHome, keys::kEnd, keys::kHome, keys::kEnd}},
    {"xterm_ctrl_arrows", kCsi + "1;5A" + kCsi + "1;5B" + kCsi + "1;5C" + kCsi + "1;5D",
     {keys::kCtrlUp, keys::kCtrlDown, keys::kCtrlRight, keys::kCtrlLeft}},
    {"xterm_ctrl_home_end", kCsi + "1;5H" + kCsi + "1;5F", {keys::kCtrlHome, keys::kCtrlEnd}},
    {"xterm_ins_del_pages", kCsi + "2~" + kCsi + "3~" + kCsi + "5~" + kCsi + "6~",
     {keys::kIns, keys::kDel, keys::kPgUp, keys::kPgDn}},
    {"xterm_ctrl_pages", kCsi + "5;5~" + kCsi + "6;5~", {keys::kCtrlPgUp, keys::kCtrlPgDn}},
    {"xterm_f1_to_f4", kSs3 + "P" + kSs3 + "Q" + kSs3 + "R" + kSs3 + "S",
     {keys::kF1, keys::function(2), keys::function(3), keys::function(4)}},
    {"xterm_f5_to_f10",
     kCsi + "15~" + kCsi + "17~" + kCsi + "18~" + kCsi + "19~" + kCsi + "20~" + kCsi + "21~",
     {keys::function(5), keys::function(6), keys::function(7), keys::function(8),
      keys::function(9), keys::function(10)}},
    {"xterm_shift_tab", kCsi + "Z", {keys::kShiftTab}},
    {"xterm_shift_keeps_cursor_keys", kCsi + "1;2A" + kCsi + "2;2~" + kCsi + "1;2F",
     {keys::kUp, keys::kIns, keys::kEnd}},
    {"xterm_ctrl_shift_is_ctrl", kCsi + "1;6D" + kCsi + "6;6~", {keys::kCtrlLeft, keys::kCtrlPgDn}},
    {"xterm_lock_modifiers_ignored", kCsi + "1;133A" + kCsi + "1;65B", {keys::kCtrlUp, keys::kDown}},
    {"xterm_alt_and_meta_dropped", kCsi + "1;3A" + kCsi + "1;9C" + kCsi + "5;7~" + "x", {ch('x')}},
    {"xterm_modified_function_keys_dropped", kCsi + "1;2P" + kCsi + "1;5Q" + kCsi + "15;5~" + "x",
     {ch('x')}},
    {"xterm_ctrl_ins_del_dropped", kCsi + "2;5~" + kCsi + "3;5~" + "x", {ch('x')}},
    {"xterm_old_single_modifier", kCsi + "5A" + kSs3 + "5D", {keys::kCtrlUp, keys::kCtrlLeft}},
};

// Home and End come under two pairs of numbers, 1 and 4 or 7 and 8, and both must work. The
// function key numbers have a gap: 15 is F5, but F6 is 17, as the xterm and Linux rows show. F11
// and F12 are recognised as whole sequences and give no key.
const Case kVt220Cases[] = {
    {"vt220_editing_keys",
     kCsi + "1~" + kCsi + "2~" + kCsi + "3~" + kCsi + "4~" + kCsi + "5~" + kCsi + "6~",
     {keys::kHome, keys::kIns, keys::kDel, keys::kEnd, keys::kPgUp, keys::kPgDn}},
    {"vt220_home_end_7_8", kCsi + "7~" + kCsi + "8~", {keys::kHome, keys::kEnd}},
    {"vt220_f1_to_f5", kCsi + "11~" + kCsi + "12~" + kCsi + "13~" + kCsi + "14~" + kCsi + "15~",
     {keys::kF1, keys::function(2), keys::function(3), keys::function(4), keys::function(5)}},
    {"vt220_ctrl_home_end", kCsi + "1;5~" + kCsi + "4;5~", {keys::kCtrlHome, keys::kCtrlEnd}},
    {"vt220_f11_f12_dropped", kCsi + "23~" + kCsi + "24~" + "x", {ch('x')}},
};

// rxvt puts the modifier in the last byte: ^ is Ctrl, $ is Shift and @ is both, while lower-case
// arrow letters mean Ctrl after SS3 and Shift after CSI. The $ needs care: CSI 3$ must end there,
// or the "x" behind it would be eaten as the final byte, yet in the swallowed rows CSI 4;2$y must
// run on to its y.
const Case kRxvtCases[] = {
    {"rxvt_ctrl_arrows", kSs3 + "a" + kSs3 + "b" + kSs3 + "c" + kSs3 + "d",
     {keys::kCtrlUp, keys::kCtrlDown, keys::kCtrlRight, keys::kCtrlLeft}},
    {"rxvt_ctrl_numbered", kCsi + "5^" + kCsi + "6^" + kCsi + "7^" + kCsi + "8^",
     {keys::kCtrlPgUp, keys::kCtrlPgDn, keys::kCtrlHome, keys::kCtrlEnd}},
    {"rxvt_shift_arrows_are_arrows", kCsi + "a" + kCsi + "b" + kCsi + "c" + kCsi + "d",
     {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
    {"rxvt_shift_numbered", kCsi + "7$" + kCsi + "3$" + "x", {keys::kHome, keys::kDel, ch('x')}},
    {"rxvt_ctrl_shift_numbered", kCsi + "8@", {keys::kCtrlEnd}},
    {"rxvt_ctrl_without_pc_key_dropped", kCsi + "2^" + kCsi + "11^" + kCsi + "23$" + "x", {ch('x')}},
};

// The second "[" is in the range of CSI final bytes, but here one more byte belongs to the
// sequence. Ending at the bracket would let the letter through as typed text, which is why even
// the unknown CSI [Z must take its Z along.
const Case kLinuxCases[] = {
    {"linux_f1_to_f5", kCsi + "[A" + kCsi + "[B" + kCsi + "[C" + kCsi + "[D" + kCsi + "[E",
     {keys::kF1, keys::function(2), keys::function(3), keys::function(4), keys::function(5)}},
    {"linux_f6", kCsi + "17~", {keys::function(6)}},
    {"linux_unknown_bracket_form_swallowed", kCsi + "[Z" + "x", {ch('x')}},
    {"linux_keypad_centre_swallowed", kCsi + "G" + kCsi + "E" + "x", {ch('x')}},
};

// In these rows the byte after SS3 is the character plus 0x40: 'p' is 0x70 and gives '0' (0x30),
// 'k' is 0x6B and gives '+' (0x2B), and 'M' is 0x4D and gives CR (0x0D), which is Enter.
const Case kKeypadCases[] = {
    {"keypad_application_digits", kSs3 + "p" + kSs3 + "y" + kSs3 + "n",
     {ch('0'), ch('9'), ch('.')}},
    {"keypad_application_operators", kSs3 + "k" + kSs3 + "m" + kSs3 + "j" + kSs3 + "o",
     {ch('+'), ch('-'), ch('*'), ch('/')}},
    {"keypad_application_enter", kSs3 + "M", {keys::kEnter}},
};

// The form is CSI code:shifted;modifiers:event u, with the modifier number built as in xterm's.
// Event 3 is a release and gives no key, event 2 is a repeat and counts like a press. In 49:33;2u
// the Shift picks the alternate 33, '!', over 49, '1'. Ctrl with a letter must agree with the
// plain control byte: 106 is 'j', so Ctrl-J is Ctrl-Enter here too, and Ctrl with 91, '[', is Esc.
// The 129 in 57408;129u is only Num Lock.
const Case kKittyCases[] = {
    {"kitty_ctrl_enter", kCsi + "13;5u", {keys::kCtrlEnter}},
    {"kitty_enter_shift_enter", kCsi + "13u" + kCsi + "13;2u", {keys::kEnter, keys::kEnter}},
    {"kitty_esc", kCsi + "27u", {keys::kEsc}},
    {"kitty_tab_shift_tab", kCsi + "9u" + kCsi + "9;2u", {keys::kTab, keys::kShiftTab}},
    {"kitty_backspace", kCsi + "127u" + kCsi + "127;5u", {keys::kBackspace, keys::kCtrlBackspace}},
    {"kitty_plain_codepoints", kCsi + "97u" + kCsi + "233u", {ch('a'), 0x82}},
    {"kitty_ctrl_letters", kCsi + "97;5u" + kCsi + "121;6u", {keys::ctrl('a'), keys::ctrl('y')}},
    {"kitty_ctrl_c_is_break", kCsi + "99;5u", {keys::kCtrlBreak}},
    {"kitty_ctrl_j_is_ctrl_enter", kCsi + "106;5u", {keys::kCtrlEnter}},
    {"kitty_ctrl_bracket_is_esc", kCsi + "91;5u", {keys::kEsc}},
    {"kitty_alt_letters", kCsi + "97;3u" + kCsi + "115;4u", {keys::alt('a'), keys::alt('s')}},
    {"kitty_shift_letter_uppercase", kCsi + "97;2u", {ch('A')}},
    {"kitty_shifted_alternate", kCsi + "49:33;2u", {ch('!')}},
    {"kitty_release_dropped", kCsi + "97;1:3u" + kCsi + "1;1:3A" + "x", {ch('x')}},
    {"kitty_repeat_counts", kCsi + "97;1:2u", {ch('a')}},
    {"kitty_unmapped_combinations_dropped",
     kCsi + "97;7u" + kCsi + "97;9u" + kCsi + "49;3u" + kCsi + "49;5u" + kCsi + "57358u" + "x",
     {ch('x')}},
    {"kitty_keypad_keys", kCsi + "57399u" + kCsi + "57408;129u" + kCsi + "57413u" + kCsi + "57409u",
     {ch('0'), ch('9'), ch('+'), ch('.')}},
    {"kitty_keypad_enter_and_cursor", kCsi + "57414;5u" + kCsi + "57419u" + kCsi + "57423;5u",
     {keys::kCtrlEnter, keys::kUp, keys::kCtrlHome}},
    {"kitty_f1_f3", kCsi + "P" + kCsi + "13~", {keys::kF1, keys::function(3)}},
    {"kitty_control_codepoint_dropped", kCsi + "1u" + kCsi + "155u" + "x", {ch('x')}},
};

// Here 27 marks the form, the modifier comes second and the character code last, so CSI 27;5;97~
// must give the same key as kitty's CSI 97;5u.
const Case kModifyOtherKeysCases[] = {
    {"modify_other_keys_ctrl_enter", kCsi + "27;5;13~", {keys::kCtrlEnter}},
    {"modify_other_keys_ctrl_letter", kCsi + "27;5;97~", {keys::ctrl('a')}},
    {"modify_other_keys_alt_letter", kCsi + "27;3;120~", {keys::alt('x')}},
    {"modify_other_keys_shifted_char", kCsi + "27;2;33~", {ch('!')}},
    {"modify_other_keys_shift_tab", kCsi + "27;2;9~", {keys::kShiftTab}},
    {"modify_other_keys_ctrl_backspace", kCsi + "27;5;127~", {keys::kCtrlBackspace}},
};

// What the keyboard must never see: every one of these is swallowed whole
// between the two letters around it.
const Case kSwallowedCases[] = {
    {"unknown_csi_number", "x" + kCsi + "99~" + "y", {ch('x'), ch('y')}},
    {"unknown_csi_final", "x" + kCsi + "2;3z" + "y", {ch('x'), ch('y')}},
    {"focus_in_out", "x" + kCsi + "I" + kCsi + "O" + "y", {ch('x'), ch('y')}},
    {"secondary_device_attributes", "x" + kCsi + ">41;330;0c" + "y", {ch('x'), ch('y')}},
    {"mode_report_with_intermediate", "x" + kCsi + "?2004;1$y" + kCsi + "4;2$y" + "y",
     {ch('x'), ch('y')}},
    {"mouse_report_of_another_form", "x" + kCsi + "0;10;5M" + kCsi + "<0;10;5;1M" + "y", {ch('x'), ch('y')}},
    {"unknown_ss3", "x" + kSs3 + "z" + kSs3 + "1;2e" + "y", {ch('x'), ch('y')}},
    {"osc_to_bel", "x" + kEsc + "]11;rgb:0000/0000/0000" + kBel + "y", {ch('x'), ch('y')}},
    {"osc_to_st", "x" + kEsc + "]10;rgb:ffff/ffff/ffff" + kSt + "y", {ch('x'), ch('y')}},
    {"dcs_reply", "x" + kEsc + "P1$r0m" + kSt + "y", {ch('x'), ch('y')}},
    {"apc_reply", "x" + kEsc + "_Gi=1;OK" + kSt + "y", {ch('x'), ch('y')}},
    {"stray_paste_end", "x" + kPasteEnd + "y", {ch('x'), ch('y')}},
    {"csi_with_many_parameters",
     "x" + kCsi + std::string(300, '1') + ";" + std::string(200, ';') + "5A" + "y",
     {ch('x'), ch('y')}},
    // A sequence cut short by another byte is dropped; the byte counts.
    {"csi_cut_by_control_byte", kCsi + "1;" + "\x03", {keys::kCtrlBreak}},
    {"csi_cut_by_new_sequence", kCsi + "1;5" + kCsi + "A", {keys::kUp}},
    {"csi_cut_by_character", kCsi + "1" + "\xc3\xa9", {0x82}},
    {"string_cut_by_new_sequence", kEsc + "]11;rgb" + kCsi + "B", {keys::kDown}},
};

// A row's name becomes part of its test's name, so it must be unique in its table and keep to
// letters, digits and underscores. A new table needs a line like this, or its rows never run.
INSTANTIATE_TEST_SUITE_P(Typed, SequenceTable, ::testing::ValuesIn(kTypedCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Xterm, SequenceTable, ::testing::ValuesIn(kXtermCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Vt220, SequenceTable, ::testing::ValuesIn(kVt220Cases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Rxvt, SequenceTable, ::testing::ValuesIn(kRxvtCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(LinuxConsole, SequenceTable, ::testing::ValuesIn(kLinuxCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Keypad, SequenceTable, ::testing::ValuesIn(kKeypadCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Kitty, SequenceTable, ::testing::ValuesIn(kKittyCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(ModifyOtherKeys, SequenceTable,
                         ::testing::ValuesIn(kModifyOtherKeysCases),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Swallowed, SequenceTable, ::testing::ValuesIn(kSwallowedCases),
                         caseName);

// Terminals differ in which of DEL and BS the Backspace key sends. Whichever is set as the erase
// byte, the other one must move to Ctrl-Backspace.
TEST(KeyDecoderBackspace, EraseByteIsBackspaceAndTheOtherIsCtrlBackspace) {
  for (std::uint8_t erase : {std::uint8_t{0x7F}, std::uint8_t{0x08}}) {
    SCOPED_TRACE(erase);
    KeyDecoder d;
    d.setEraseByte(erase);
    const std::uint8_t other = erase == 0x7F ? 0x08 : 0x7F;
    // The braces make a string of exactly these two bytes; parentheses would read them as a count
    // and a fill character.
    EXPECT_EQ(keysNow(d, std::string{static_cast<char>(erase), static_cast<char>(other)}, 0),
              (std::vector<KeyCode>{keys::kBackspace, keys::kCtrlBackspace}));
  }
}

TEST(KeyDecoderBackspace, OtherEraseBytesAreIgnored) {
  KeyDecoder d;
  d.setEraseByte(0x08);
  // DEL is Backspace by default, so 0x08 still reading as Backspace shows that 'A' neither took
  // effect nor put the default back.
  d.setEraseByte('A');
  EXPECT_EQ(keysNow(d, "\x08", 0), std::vector<KeyCode>{keys::kBackspace});
}

// Bytes above 127 in each input character set: UTF-8, code page 437 bytes,
// or a single-byte set read through its table (here ISO 8859-1's).
TEST(KeyDecoderCharsets, HighBytesFollowTheTerminalsCharacterSet) {
  InputCharset utf8;
  InputCharset cp437{InputCharset::Kind::cp437, {}};
  InputCharset latin1{InputCharset::Kind::singleByte, {}};
  // The table starts at byte 0x80, hence the subtraction: 0xE9 is entry 0x69. In ISO 8859-1 a byte
  // equals its code point, so the value is the byte itself. The entries for 0x80 to 0x9F stay
  // zero, and the row with \x80 expects such a byte to give no key.
  for (int b = 0xA0; b <= 0xFF; ++b) latin1.high[static_cast<std::size_t>(b - 0x80)] = static_cast<char32_t>(b);
  struct CharsetCase {
    const InputCharset* charset;
    std::string bytes;
    std::vector<KeyCode> keys;
  };
  // The same bytes C3 A9 give one key, two keys or none, depending on the set. Code page 437 bytes
  // come through unchanged, while Latin-1 goes by way of the code point: 0xFC is U+00FC, which is
  // 0x81 on the PC.
  const CharsetCase cases[] = {
      {&utf8, "\xc3\xa9", {0x82}},
      {&utf8, "\x82", {}},
      {&cp437, "\x82\xe1\xc4", {0x82, 0xE1, 0xC4}},
      {&cp437, "\xc3\xa9", {0xC3, 0xA9}},  // not UTF-8 here
      {&cp437, kEsc + "\x82" + "a", {ch('a')}},  // Alt with a non-ASCII character: no key
      {&latin1, "\xe9\xfc\xd1", {0x82, 0x81, 0xA5}},
      {&latin1, "\xa4\x80", {}},  // the currency sign has no PC glyph; 0x80 no character
      {&latin1, "\xc3\xa9", {}},  // UTF-8 for a Latin-1 terminal: A tilde and (c), no PC glyphs
  };
  for (const CharsetCase& c : cases) {
    KeyDecoder d;
    d.setInputCharset(*c.charset);
    EXPECT_EQ(keysNow(d, c.bytes, 0), c.keys) << c.bytes;
  }
  // Pasted from a code page 437 terminal: the bytes are pasted characters.
  KeyDecoder d;
  d.setInputCharset(cp437);
  const std::vector<DecodedInput> pasted = inputsNow(d, kPasteStart + "\x82x" + kPasteEnd);
  // Two characters and the end of the paste. ASSERT stops the test here if there are fewer, before
  // the indexing below.
  ASSERT_EQ(pasted.size(), 3u);
  EXPECT_EQ(pasted[0], (DecodedInput{Kind::pasted, 0x82, 0}));
  EXPECT_EQ(pasted[1], (DecodedInput{Kind::pasted, ch('x'), 0}));
}

// The Esc timeout and split feeds, on a clock the test sets.
class KeyDecoderTiming : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so neither pending bytes nor a changed timeout
  // carries over to the next one.
  KeyDecoder d;
};

TEST_F(KeyDecoderTiming, LoneEscWaitsUntilTheTimeout) {
  EXPECT_TRUE(keysNow(d, kEsc, 1000).empty());
  EXPECT_EQ(d.msUntilTimeout(1000), KeyDecoder::kEscTimeoutMs);
  EXPECT_FALSE(d.next(1049));
  // One millisecond is left of the default 50. The limit itself counts as timed out: Esc comes out
  // at exactly 1050.
  EXPECT_EQ(d.msUntilTimeout(1049), 1);
  EXPECT_EQ(d.next(1050), key(keys::kEsc));
  EXPECT_EQ(d.msUntilTimeout(1050), -1);
}

TEST_F(KeyDecoderTiming, EscAndALetterWithinTheTimeoutIsAlt) {
  EXPECT_TRUE(keysNow(d, kEsc, 0).empty());
  // 49 ms is the last moment at which the letter still joins the ESC.
  EXPECT_EQ(keysNow(d, "a", 49), std::vector<KeyCode>{keys::alt('a')});
}

// ESCDELAY can make the wait longer (a slow line splits sequences) or shorter.
TEST_F(KeyDecoderTiming, EscTimeoutCanBeSet) {
  d.setEscTimeoutMs(300);
  EXPECT_TRUE(keysNow(d, kSs3, 0).empty());
  EXPECT_EQ(d.msUntilTimeout(100), 200);
  // At 100 ms the default wait would be over and SS3 would have come out as Alt-O; with 300 ms
  // set, the P still completes F1.
  EXPECT_EQ(keysNow(d, "P", 100), std::vector<KeyCode>{keys::function(1)});
  EXPECT_TRUE(keysNow(d, kEsc, 1000).empty());
  EXPECT_FALSE(d.next(1299));
  EXPECT_EQ(d.next(1300), key(keys::kEsc));
  d.setEscTimeoutMs(10);
  EXPECT_TRUE(keysNow(d, kEsc, 2000).empty());
  // The bytes arrive just as the 10 ms run out, so the ESC is a key by itself and "[A" is two
  // typed characters, not the rest of Up.
  EXPECT_EQ(keysNow(d, "[A", 2010), (std::vector<KeyCode>{keys::kEsc, ch('['), ch('A')}));
}

TEST_F(KeyDecoderTiming, EscAndALetterAfterTheTimeoutAreTwoKeys) {
  EXPECT_TRUE(keysNow(d, kEsc, 0).empty());
  // Nobody asked for the Esc in time; the late letter must not join it.
  EXPECT_EQ(keysNow(d, "a", 50), (std::vector<KeyCode>{keys::kEsc, ch('a')}));
}

TEST_F(KeyDecoderTiming, SequenceSplitAcrossFeeds) {
  EXPECT_TRUE(keysNow(d, kCsi, 0).empty());
  EXPECT_EQ(keysNow(d, "A", 10), std::vector<KeyCode>{keys::kUp});
}

TEST_F(KeyDecoderTiming, EveryByteInItsOwnFeed) {
  const std::string bytes = kCsi + "1;5A" + kCsi + "27;5;13~" + "\xc3\xa9" + kSs3 + "c";
  std::vector<KeyCode> got;
  std::uint64_t now = 0;
  for (char c : bytes) {
    // The steps of 30 ms show that the wait starts again with each byte: CSI 1;5A is six bytes and
    // takes 150 ms from first to last, far over the timeout, but no gap reaches 50. The range
    // expression is evaluated once per byte, so the clock moves on once per byte too.
    for (KeyCode k : keysNow(d, std::string(1, c), now += 30)) got.push_back(k);
  }
  EXPECT_EQ(got, (std::vector<KeyCode>{keys::kCtrlUp, keys::kCtrlEnter, 0x82, keys::kCtrlRight}));
}

TEST_F(KeyDecoderTiming, IncompleteSequenceIsDroppedWholeAtTheTimeout) {
  EXPECT_TRUE(keysNow(d, kCsi + "1;5", 0).empty());
  EXPECT_EQ(d.msUntilTimeout(20), 30);
  // This call returns nothing but still changes the decoder: it throws the stale bytes away, which
  // the next lines rely on.
  EXPECT_FALSE(d.next(50));
  EXPECT_FALSE(d.hasPendingBytes());
  // Had "1;5" been kept, this would be Ctrl-Up.
  EXPECT_EQ(keysNow(d, "A", 60), std::vector<KeyCode>{ch('A')});
}

TEST_F(KeyDecoderTiming, UnterminatedStringIsDroppedAtTheTimeout) {
  EXPECT_TRUE(keysNow(d, kEsc + "]11;rgb:00", 0).empty());
  // At 80 ms the string has been given up, so the letters are typed keys and not more of its text.
  EXPECT_EQ(keysNow(d, "ab", 80), (std::vector<KeyCode>{ch('a'), ch('b')}));
}

TEST_F(KeyDecoderTiming, IntroducerLettersAloneAreAlt) {
  EXPECT_TRUE(keysNow(d, kSs3, 0).empty());
  // ESC O is both the start of an SS3 key and what Alt with O sends, and ESC P also begins a DCS
  // string. Only silence, or a byte that cannot continue them, settles it as Alt.
  EXPECT_EQ(d.next(50), key(keys::alt('o')));
  EXPECT_TRUE(keysNow(d, kEsc + "P", 100).empty());
  EXPECT_EQ(d.next(150), key(keys::alt('p')));
  // Followed at once by a key that cannot continue them, they are Alt too.
  EXPECT_EQ(keysNow(d, kSs3 + "\r" + kEsc + "P" + "\x05", 200),
            (std::vector<KeyCode>{keys::alt('o'), keys::kEnter, keys::alt('p'), keys::ctrl('e')}));
}

TEST_F(KeyDecoderTiming, EscTwiceIsEscThenAPendingEsc) {
  // The second ESC proves that the first was a key, but may itself begin a sequence, so it has to
  // wait.
  EXPECT_EQ(keysNow(d, kEsc + kEsc, 0), std::vector<KeyCode>{keys::kEsc});
  EXPECT_TRUE(d.hasPendingBytes());
  EXPECT_EQ(d.next(50), key(keys::kEsc));
}

TEST_F(KeyDecoderTiming, SplitCharacterWaitsAndBrokenOneIsDropped) {
  EXPECT_TRUE(keysNow(d, "\xe2\x95", 0).empty());
  EXPECT_EQ(keysNow(d, "\x94", 40), std::vector<KeyCode>{0xC9});
  EXPECT_TRUE(keysNow(d, "\xe2\x95", 100).empty());
  // Two of the three bytes are here and time runs out: they go without giving a key.
  EXPECT_FALSE(d.next(150));
  // The late third byte is now a stray and is dropped as well, while the letter after it counts.
  EXPECT_EQ(keysNow(d, "\x94" "b", 160), std::vector<KeyCode>{ch('b')});
}

TEST_F(KeyDecoderTiming, WaitingInputMeansNoTimeoutToWaitFor) {
  d.feed("ab" + kEsc, 0);
  // With keys ready to be taken the caller must not sleep, so the answer is 0 although the ESC
  // behind them is still waiting.
  EXPECT_EQ(d.msUntilTimeout(0), 0);
  EXPECT_EQ(d.next(0), key(ch('a')));
  EXPECT_EQ(d.next(0), key(ch('b')));
  // The ESC's time runs from its feed at 0, not from when the keys before it were taken: 50 - 10
  // leaves 40.
  EXPECT_EQ(d.msUntilTimeout(10), 40);
}

TEST_F(KeyDecoderTiming, ClockGoingBackCountsAsNoTime) {
  EXPECT_TRUE(keysNow(d, kEsc, 1000).empty());
  // The time is now before that of the feed. The clock values are unsigned, so a plain 10 - 1000
  // would wrap to a huge wait and let the Esc out at once; instead the full timeout remains.
  EXPECT_FALSE(d.next(10));
  EXPECT_EQ(d.msUntilTimeout(10), KeyDecoder::kEscTimeoutMs);
  EXPECT_EQ(keysNow(d, "x", 20), std::vector<KeyCode>{keys::alt('x')});
}

TEST(KeyDecoderReplies, QueryRepliesAreNotKeys) {
  // The number kept from each reply is the flags for CSI ?5u, with 0 when they are missing, the
  // first parameter for device attributes, and the column for a cursor position: 12;40R gives 40.
  // The two reports of row 1 leave nothing in the list.
  KeyDecoder d;
  // xterm's Shift-F3 and Ctrl-F3 have the form of a report of row 1, where
  // the console never asks: they are the keys (which the PC editor drops),
  // not answers.
  EXPECT_EQ(inputsNow(d, "a" + kCsi + "?5u" + kCsi + "?u" + kCsi + "?62;1;22c" + kCsi + "12;40R" + kCsi + "1;2R" +
                             kCsi + "2;5R" + kCsi + "1;5R" + "b"),
            (std::vector<DecodedInput>{key(ch('a')),
                                       {Kind::kittyFlagsReply, 0, 5},
                                       {Kind::kittyFlagsReply, 0, 0},
                                       {Kind::deviceAttributesReply, 0, 62},
                                       {Kind::cursorPositionReply, 0, 40},
                                       {Kind::cursorPositionReply, 0, 5},
                                       key(ch('b'))}));
}

TEST(KeyDecoderReplies, LongAttributesReplyIsStillRecognised) {
  KeyDecoder d;
  // The reply grows to 41 numbers, 65 and then 0 to 39. Only the first is reported, but the rest
  // must be read through to the final c without spoiling it or leaking out as keys.
  std::string reply = kCsi + "?65";
  for (int i = 0; i < 40; ++i) {
    reply += ';';
    reply += std::to_string(i);
  }
  EXPECT_EQ(inputsNow(d, reply + "c"),
            (std::vector<DecodedInput>{{Kind::deviceAttributesReply, 0, 65}}));
}

TEST(KeyDecoderReplies, ReplySplitAcrossFeeds) {
  KeyDecoder d;
  d.feed(kCsi + "?1", 0);
  EXPECT_FALSE(d.next(5));
  // The number itself is split: 1 from the first feed and 5 from this one must make 15.
  d.feed("5u", 5);
  EXPECT_EQ(d.next(5), (DecodedInput{Kind::kittyFlagsReply, 0, 15}));
}

// What came out of a paste, written plainly: the pasted characters as they
// are, "|" for the end of a paste, "<k>" for a key and "<r>" for a reply.
std::string pasteView(const std::vector<DecodedInput>& inputs) {
  std::string out;
  for (const DecodedInput& in : inputs) {
    switch (in.kind) {
      // A pasted character is held as its code page 437 byte, so a pasted C3 A9 shows up here as
      // \x82.
      case Kind::pasted: out += static_cast<char>(in.key); break;
      case Kind::pasteEnd: out += '|'; break;
      case Kind::key: out += "<k>"; break;
      // Mouse reports land here as well as replies, so one that slipped out of a paste would show
      // as an extra "<r>".
      default: out += "<r>"; break;
    }
  }
  return out;
}

class KeyDecoderPaste : public ::testing::Test {
 protected:
  // Unlike keysNow this takes every kind of input, and a paste left open by one call goes on in
  // the next.
  std::string pasteNow(const std::string& bytes, std::uint64_t nowMs) {
    d.feed(bytes, nowMs);
    std::vector<DecodedInput> out;
    while (auto in = d.next(nowMs)) out.push_back(*in);
    return pasteView(out);
  }
  KeyDecoder d;
};

TEST_F(KeyDecoderPaste, PastedTextIsCharactersWithoutLineEnds) {
  // Line ends inside the paste vanish, so the four lines run together, and the "e" after the end
  // marker is a key again.
  EXPECT_EQ(pasteNow(kPasteStart + "a\r\nb\nc\r\rd" + kPasteEnd + "e", 0), "abcd|<k>");
  EXPECT_FALSE(d.inPaste());
}

TEST_F(KeyDecoderPaste, DropsControlBytesSequencesAndMouseReportsInside) {
  // Control bytes, keys, Alt letters and the mouse report give nothing inside the paste. The
  // device attributes reply still comes through, as the "<r>", and CSI A after the end marker is a
  // key again.
  EXPECT_EQ(pasteNow(kPasteStart + "\t\x03\x7f" + kCsi + "A" + kEsc + "a" + kCsi + "13;5u" +
                         kCsi + "<0;1;1M" + "\xc3\xa9" + kCsi + "?62c" + kPasteEnd + kCsi + "A",
                     0),
            "\x82<r>|<k>");
}

TEST_F(KeyDecoderPaste, EndMarkerSplitAcrossFeeds) {
  // The start of the end marker must be held back, neither pasted as "[20" nor dropped, until the
  // next feed completes it.
  EXPECT_EQ(pasteNow(kPasteStart + "x" + kEsc + "[20", 0), "x");
  EXPECT_TRUE(d.inPaste());
  EXPECT_EQ(pasteNow("1~", 10), "|");
  EXPECT_FALSE(d.inPaste());
  EXPECT_EQ(keysNow(d, "\n", 20), std::vector<KeyCode>{keys::kCtrlEnter});
}

TEST_F(KeyDecoderPaste, LoneEscInsideIsDropped) {
  EXPECT_EQ(pasteNow(kPasteStart + kEsc, 0), "");
  // The ESC times out as it would outside a paste, but gives no Esc key and does not end the
  // paste: the "z" below is still pasted.
  EXPECT_FALSE(d.next(100));
  EXPECT_EQ(pasteNow("z" + kPasteEnd, 200), "z|");
}

TEST_F(KeyDecoderPaste, AStrayEndAndASecondStartChangeNothing) {
  // A single "|" comes out: the end marker before the paste and the second one after it give
  // nothing, and the inner start marker neither shows nor restarts the paste.
  EXPECT_EQ(pasteNow(kPasteEnd + kPasteStart + "a" + kPasteStart + "b" + kPasteEnd + kPasteEnd, 0), "ab|");
}

TEST_F(KeyDecoderPaste, LostEndMarkerEndsThePasteAfterSilence) {
  EXPECT_EQ(pasteNow(kPasteStart + "x", 0), "x");
  // The poll loop is told to wake when the silence would end the paste.
  EXPECT_EQ(d.msUntilTimeout(0), KeyDecoder::kPasteIdleMs);
  // New bytes start the silence over, one millisecond before it would have ended the paste. The
  // line end is dropped and only "y" is pasted.
  EXPECT_EQ(pasteNow("\ny", KeyDecoder::kPasteIdleMs - 1), "y");
  // Counted from the last feed, at kPasteIdleMs - 1, one millisecond has passed, so the paste now
  // ends at 2 * kPasteIdleMs - 1.
  EXPECT_EQ(d.msUntilTimeout(KeyDecoder::kPasteIdleMs), KeyDecoder::kPasteIdleMs - 1);
  EXPECT_FALSE(d.next(2 * KeyDecoder::kPasteIdleMs - 2));
  EXPECT_EQ(pasteView({*d.next(2 * KeyDecoder::kPasteIdleMs - 1)}), "|");
  EXPECT_EQ(d.msUntilTimeout(2 * KeyDecoder::kPasteIdleMs), -1);
  EXPECT_EQ(keysNow(d, kEsc + "a", 2 * KeyDecoder::kPasteIdleMs), std::vector<KeyCode>{keys::alt('a')});
}

// --- mouse reports -----------------------------------------------------------

using Action = MouseReport::Action;

// Buttons are 0 left, 1 middle and 2 right, with -1 where the report names none; wheel reports
// carry 0. Columns and rows count from 1.
MouseReport mouse(Action action, int button, std::uint32_t column, std::uint32_t row) {
  MouseReport m;
  m.action = action;
  m.button = button;
  m.column = column;
  m.row = row;
  return m;
}
// `m` is a copy, so a row can build on mouse() and set the modifiers in the same expression.
MouseReport withMods(MouseReport m, bool shift, bool alt, bool ctrl) {
  m.shift = shift;
  m.alt = alt;
  m.ctrl = ctrl;
  return m;
}

std::vector<MouseReport> mouseNow(KeyDecoder& d, const std::string& bytes, std::uint64_t nowMs) {
  d.feed(bytes, nowMs);
  std::vector<MouseReport> out;
  while (auto in = d.next(nowMs)) {
    EXPECT_EQ(in->kind, Kind::mouse);
    out.push_back(in->mouse);
  }
  return out;
}

struct MouseCase {
  const char* name;
  std::string bytes;
  std::vector<MouseReport> reports;
};

// GoogleTest finds this through the type's namespace and prints the row's name, not a dump of the
// struct.
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class MouseTable : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseTable, DecodesWithoutWaiting) {
  const MouseCase& c = GetParam();
  KeyDecoder d;
  EXPECT_EQ(mouseNow(d, c.bytes, 0), c.reports);
  // An X10 report has no final byte, so this also shows that the decoder stops after exactly three
  // bytes behind CSI M.
  EXPECT_FALSE(d.hasPendingBytes());
}

// X10 reports carry each value plus 32 in one byte.
std::string x10(int code, int column, int row) {
  // A left press at column 1, row 2 is the bytes 32, 33 and 34, or ' ', '!' and '"'. One byte
  // holds at most 255, so 223 is the largest coordinate, and such bytes must be taken raw, not as
  // UTF-8.
  return kCsi + "M" + static_cast<char>(code + 32) + static_cast<char>(column + 32) + static_cast<char>(row + 32);
}

// The code is a sum: the low two bits are the button, 4 is Shift, 8 Alt, 16 Ctrl, 32 motion and 64
// the wheel. So 18 is right with Ctrl, 80 is wheel up with Ctrl, and 35 is motion with 3, no
// button. SGR marks a release with a final m and keeps the button; X10 sends 3 instead, so the
// button is lost and reads -1. A byte of 31 in an X10 report would be coordinate -1, and the whole
// report is dropped.
const MouseCase kMouseCases[] = {
    {"sgr_press_and_release", kCsi + "<0;10;5M" + kCsi + "<0;10;5m",
     {mouse(Action::press, 0, 10, 5), mouse(Action::release, 0, 10, 5)}},
    {"sgr_middle_and_right", kCsi + "<1;2;3M" + kCsi + "<2;4;5m",
     {mouse(Action::press, 1, 2, 3), mouse(Action::release, 2, 4, 5)}},
    {"sgr_modifiers", kCsi + "<4;1;1M" + kCsi + "<8;1;1M" + kCsi + "<18;1;1M",
     {withMods(mouse(Action::press, 0, 1, 1), true, false, false),
      withMods(mouse(Action::press, 0, 1, 1), false, true, false),
      withMods(mouse(Action::press, 2, 1, 1), false, false, true)}},
    {"sgr_wheel", kCsi + "<64;3;4M" + kCsi + "<65;80;25M" + kCsi + "<80;3;4M",
     {mouse(Action::wheelUp, 0, 3, 4), mouse(Action::wheelDown, 0, 80, 25),
      withMods(mouse(Action::wheelUp, 0, 3, 4), false, false, true)}},
    {"sgr_drag", kCsi + "<32;7;8M" + kCsi + "<35;9;8M",
     {mouse(Action::drag, 0, 7, 8), mouse(Action::drag, -1, 9, 8)}},
    {"sgr_coordinates_past_223", kCsi + "<0;224;300M" + kCsi + "<0;1000;5000m",
     {mouse(Action::press, 0, 224, 300), mouse(Action::release, 0, 1000, 5000)}},
    {"sgr_huge_coordinate_saturates", kCsi + "<0;123456789012;1M", {mouse(Action::press, 0, 99'999'999, 1)}},
    {"sgr_horizontal_wheel_and_extra_buttons_dropped",
     kCsi + "<66;1;1M" + kCsi + "<67;1;1M" + kCsi + "<128;1;1M" + kCsi + "<129;1;1m", {}},
    {"sgr_zero_or_missing_coordinate_dropped",
     kCsi + "<0;0;5M" + kCsi + "<0;5;0M" + kCsi + "<0;5M" + kCsi + "<0;;5M" + kCsi + "<;5;5M", {}},
    {"sgr_button_code_too_large_dropped", kCsi + "<256;1;1M" + kCsi + "<99999;1;1M", {}},
    {"x10_press_and_release", x10(0, 1, 2) + x10(3, 1, 2),
     {mouse(Action::press, 0, 1, 2), mouse(Action::release, -1, 1, 2)}},
    {"x10_wheel_and_modifiers", x10(64, 5, 5) + x10(65 + 16, 5, 5),
     {mouse(Action::wheelUp, 0, 5, 5), withMods(mouse(Action::wheelDown, 0, 5, 5), false, false, true)}},
    {"x10_largest_coordinate_is_223", x10(0, 223, 223), {mouse(Action::press, 0, 223, 223)}},
    {"x10_byte_below_32_dropped", kCsi + "M" + " \x1f!", {}},
};

// caseName takes rows of type Case, so this table brings its own function for the names.
INSTANTIATE_TEST_SUITE_P(Mouse, MouseTable, ::testing::ValuesIn(kMouseCases),
                         [](const ::testing::TestParamInfo<MouseCase>& p) { return std::string(p.param.name); });

TEST(KeyDecoderMouse, AReportSplitAcrossFeedsIsOneReport) {
  KeyDecoder d;
  EXPECT_TRUE(mouseNow(d, kCsi + "<0;1", 0).empty());
  EXPECT_TRUE(d.hasPendingBytes());
  // The column is split between the feeds: 1 and 2 make 12.
  EXPECT_EQ(mouseNow(d, "2;3M", 10), std::vector<MouseReport>{mouse(Action::press, 0, 12, 3)});
  EXPECT_TRUE(mouseNow(d, kCsi + "M ", 20).empty());
  // The code byte, a space for 0, came in the feed before; each '!' is 33, which is coordinate 1.
  EXPECT_EQ(mouseNow(d, "!!", 30), std::vector<MouseReport>{mouse(Action::press, 0, 1, 1)});
}

TEST(KeyDecoderMouse, ACutOffReportIsDroppedWhole) {
  KeyDecoder d;
  // Cut off by silence: nothing of it comes out, and the next key is itself.
  EXPECT_TRUE(mouseNow(d, kCsi + "<0;10;5", 0).empty());
  // Nothing is returned, but this call is what discards the half report, so the "5M" fed later is
  // two typed characters.
  EXPECT_FALSE(d.next(KeyDecoder::kEscTimeoutMs));
  EXPECT_FALSE(d.hasPendingBytes());
  EXPECT_EQ(keysNow(d, "5M", 100), (std::vector<KeyCode>{ch('5'), ch('M')}));
  EXPECT_TRUE(mouseNow(d, kCsi + "M ", 200).empty());
  EXPECT_FALSE(d.next(200 + KeyDecoder::kEscTimeoutMs));
  // Had the X10 report still been open, this '!' would have been taken as its column.
  EXPECT_EQ(keysNow(d, "!", 300), std::vector<KeyCode>{ch('!')});
  // Cut off by a control byte or a new sequence, which count on their own.
  EXPECT_EQ(keysNow(d, kCsi + "<0;10" + "\x03", 400), std::vector<KeyCode>{keys::kCtrlBreak});
  EXPECT_EQ(keysNow(d, kCsi + "<0;10" + kCsi + "B", 500), std::vector<KeyCode>{keys::kDown});
}

TEST(KeyDecoderLimits, WaitingInputsAreCapped) {
  KeyDecoder d;
  // The 100 inputs over the limit are lost during the feed itself, without an error.
  d.feed(std::string(KeyDecoder::kMaxQueuedInputs + 100, 'q'), 0);
  EXPECT_EQ(d.queuedInputs(), KeyDecoder::kMaxQueuedInputs);
  std::size_t n = 0;
  while (d.next(0)) ++n;
  EXPECT_EQ(n, KeyDecoder::kMaxQueuedInputs);
  // Once the queue is drained the decoder takes keys again, so reaching the cap has no lasting
  // effect.
  EXPECT_EQ(keysNow(d, "r", 0), std::vector<KeyCode>{ch('r')});
}

}  // namespace
}  // namespace tlw::platform
