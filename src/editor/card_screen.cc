/*
 * Builds the card screen from one table and runs it until it is left. A card's place in the table
 * gives its row, the order in which its field is added and the prompt line that goes with it. The
 * fields are bound to the flags inside the caller's settings record, so that record must outlive
 * the screen. Callers test the returned status before they use the screen.
 */
#include "editor/card_screen.h"

#include "editor/editor_screen.h"

#include <array>

namespace tlw::editor {
namespace {

namespace settings = data::settings;

struct Card {
  const char* prompt;
  data::FieldAt flag;
  const char* promptLine;
};

// showPromptLines picks a line by field id, so prompts and fields match only because both loops
// walk this table in the same order. Index 0, Discover, goes to row 1, and index 6, MasterCard, to
// row 7.
const std::array<Card, 7> kCards = {{
    {"Discover", settings::acceptDiscover, "Accept Discover?"},
    {"Carte Blanche", settings::acceptCarteBlanche, "Accept Carte Blanche?"},
    {"Diner's Club", settings::acceptDinersClub, "Accept Diner's Club?"},
    {"Optima", settings::acceptOptima, "Accept Optima?"},
    {"American Express", settings::acceptAmericanExpress, "Accept American Express?"},
    {"Visa", settings::acceptVisa, "Accept Visa?"},
    {"MasterCard", settings::acceptMasterCard, "Accept MasterCard?"},
}};

}  // namespace

screen::CreatedEntryScreen buildCardScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                           MessageWindows& messages, data::SettingsRecord& record) {
  screen::CreatedEntryScreen created =
      createEditorScreen(desktop, keys, messages, {30, 8, 50, 14}, screen::kFramedScreenColours,
                         {.framed = true, .cleared = true, .alternateFrame = true});
  if (created.status != 0) return created;
  screen::EntryScreen& s = *created.screen;
  std::vector<std::string_view> promptLines;
  for (const Card& card : kCards) promptLines.push_back(card.promptLine);
  showPromptLines(s, messages, std::move(promptLines));
  for (std::size_t i = 0; i < kCards.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    s.addYesNoField(kCards[i].prompt, row, 2, row, 20, static_cast<std::uint16_t>(30 + i), record.field(kCards[i].flag));
  }
  created.status = s.buildStatus();
  return created;
}

void runCardScreen(screen::EntryScreen& cards) {
  // Any command but these three starts processing again on the same screen.
  for (bool end = false; !end;) {
    cards.process();
    screen::Command c = cards.lastCommand();
    end = c == screen::cmdQuit || c == screen::cmdDone || c == screen::cmdError;
  }
  cards.eraseScreen();
}

}  // namespace tlw::editor
