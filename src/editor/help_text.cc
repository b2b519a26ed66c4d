/*
 * Looks up the help for a field by its help index and gives back five lines ready to draw. The
 * wording sits in a constant table whose lines carry a stored length beside their text; helpFor
 * finds the entry, copies its lines into strings and pads them with blanks to that length.
 * helpKeysFor does not consult the table: it picks a line of key hints by the range the index
 * falls in. The two can therefore differ: index 8 has key hints but no help lines. Neither
 * function changes shared state, so they can be called in any order.
 */
#include "editor/help_text.h"

#include <string_view>

namespace tlw::editor {
namespace {

// Refers to its text without owning it, so the text must outlive the table; string literals do.
struct StoredLine {
  int length;  // the stored length: the text padded with blanks to it
  std::string_view text;
};

struct Entry {
  // The key of the lookup. Indexes need not be consecutive: 1, 8 and 9 have no entry.
  int helpIndex;
  // A line keeps its slot in the result, so empty slots are written out to place short texts: the
  // single line of index 0 is the third of five.
  std::array<StoredLine, 5> lines;  // {0, ""}: an empty slot
};

constexpr StoredLine kNone{0, ""};
// 49 characters long, which is the length stored with it in each entry that uses it, so it gets no
// padding. If the wording changes, those lengths need to change with it.
constexpr std::string_view kNotYet = "**NOTE: This item is not yet implemented for use.";

// Each index should appear once: the search stops at the first match, so a second entry for it
// would never be reached. The order of the entries does not matter otherwise.
const Entry kTable[] = {
    {0, {kNone, kNone, StoredLine{32, "Place the name of the Sysop here"}, kNone, kNone}},
    {2,
     {kNone, StoredLine{73, "Enter the code that Varnek BBS Services supplied to you to enable you to"},
      StoredLine{74, "use their credit card processing service."}, kNone, kNone}},
    {3,
     {kNone, StoredLine{73, "Enter the number that Varnek BBS Services supplied to you to enable you"},
      StoredLine{74, "to use the check and savings account portion of their service."}, kNone, kNone}},
    {4,
     {StoredLine{73, "If you intend to charge state sales tax to your customers, you must place"},
      StoredLine{73, "your 2-letter state abbreviation here. If your customer's state matches"},
      StoredLine{74, "this field, the state tax will automatically be calculated and added to"},
      StoredLine{74, "the transaction total. Leave this blank if you do not intend to charge"},
      StoredLine{74, "sales tax."}}},
    {5,
     {StoredLine{73, "If you intend to charge state sales tax to your customers, enter the tax"},
      StoredLine{74, "rate here. For example, if the tax rate in your state is 7.25%, you would"},
      StoredLine{74, "enter 7.25 in this field. Leave this field blank (0) if you do not intend"},
      StoredLine{74, "to charge sales tax."}, kNone}},
    {6, {kNone, kNone, StoredLine{62, "Press the ENTER key to view/add/modify your transaction items."}, kNone, kNone}},
    {7,
     {kNone, kNone, StoredLine{71, "Press the ENTER key to view/modify the list of acceptable credit cards."},
      kNone, kNone}},
    {10,
     {kNone, StoredLine{73, "Enter the description of the item here. You may also use PCBoard's @X"},
      StoredLine{74, "color codes if you wish."}, kNone, kNone}},
    {11, {kNone, kNone, StoredLine{49, "Enter the price you wish to charge for this item."}, kNone, kNone}},
    {12,
     {kNone, StoredLine{73, "If you wish to allow a user to purchase multiples of this item, enter a Y"},
      StoredLine{74, "in this field. Otherwise, enter an N."}, kNone, StoredLine{49, kNotYet}}},
    {13,
     {StoredLine{73, "Enter the markup percentage that you wish to be calculated and added to"},
      StoredLine{74, "purchases of this item. This could be used for a shipping/handling charge"},
      StoredLine{74, "or other percentage charge. Leave at 0 if you do not wish to use this."}, kNone,
      kNone}},
    {14,
     {StoredLine{73, "Enter the markup amount that you wish to be calculated and added to"},
      StoredLine{74, "purchases of this item. This could be used for a shipping/handling charge"},
      StoredLine{74, "or other flat charge. Leave at 0 if you do not wish to use this."}, kNone,
      StoredLine{49, kNotYet}}},
    {15,
     {StoredLine{73, "Enter the markup amount that you wish to be calculated and added to"},
      StoredLine{74, "to the entire order when a customer purchases this item. This could be"},
      StoredLine{74, "used for a shipping/handling charge or other flat charge. Leave at 0 if"},
      StoredLine{74, "you do not wish to use this."}, StoredLine{49, kNotYet}}},
    {16,
     {StoredLine{73, "Enter a security level you wish to raise the user to when he purchases"},
      StoredLine{74, "this item. The user's security level will only be affected if his current"},
      StoredLine{74, "security level is lower than the level you specify here. Leave this field"},
      StoredLine{74, "at 0 if you do not wish to use this function."}, kNone}},
    {17,
     {StoredLine{73, "Enter the number of days from the date of the transaction that you wish"},
      StoredLine{74, "to set the user's expiration date to in their user record. Leave this"},
      StoredLine{74, "field at 0 if you do not wish to use this function."}, kNone, kNone}},
    {18,
     {StoredLine{73, "Enter a security level you wish to change the user's Expired Security"},
      StoredLine{74, "to in their user record when they purchase this item. Leave this field at"},
      StoredLine{74, "0 if you do not wish to use this function."}, kNone, kNone}},
    {19,
     {StoredLine{73, "Enter the conference number to which you wish to grant access for the"},
      StoredLine{74, "user when they purchase this item. Leave this field at 0 if you do not"},
      StoredLine{74, "wish to use this function."}, kNone, kNone}},
    {20,
     {StoredLine{73, "Enter the complete path, filename and filename extension of the external"},
      StoredLine{74, "program to run when a user purchases this item. You may only execute"},
      StoredLine{74, "programs that have EXE or COM extensions. The program will run upon"},
      StoredLine{74, "successful completion of the transaction. Leave this field blank if you"},
      StoredLine{74, "do not wish to use this function."}}},
};

}  // namespace

// The view returned points at a string literal, so it stays valid after the call.
std::string_view helpKeysFor(int helpIndex) {
  // Said so that it cannot be read as what Esc does in the help window,
  // which only closes it.
  if (helpIndex >= 0 && helpIndex < 10) return " Main screen: ESC saves and exits, Ctrl-C exits without saving ";
  // The item list and find, and the item commands without Alt, which some
  // terminals never send.
  if (helpIndex >= 10 && helpIndex <= 20)
    return " F3=List  F7=Find  F5=Add copy (Alt-A)  F8=Delete (Alt-D)  F6=Sort (Alt-S) ";
  // Reached by negative indexes and those above 20.
  return "";
}

// Builds fresh strings on each call, so a caller may alter its lines without touching the table.
std::optional<HelpLines> helpFor(int helpIndex) {
  for (const Entry& entry : kTable) {
    if (entry.helpIndex != helpIndex) continue;
    HelpLines lines;
    for (std::size_t i = 0; i < 5; ++i) {
      const StoredLine& stored = entry.lines[i];
      lines[i] = std::string(stored.text);
      // Only ever lengthens: a text longer than its stored length is kept whole, and an empty
      // slot, with length 0, stays empty. The last line of index 4, "sales tax.", has 10
      // characters and a stored length of 74, so it gains 64 blanks and centres to the same column
      // as the 74-wide lines above it.
      if (static_cast<int>(lines[i].size()) < stored.length) lines[i].resize(static_cast<std::size_t>(stored.length), ' ');
    }
    return lines;
  }
  // Distinct from an entry with empty lines, so the caller can tell that the index has no help.
  return std::nullopt;
}

}  // namespace tlw::editor
