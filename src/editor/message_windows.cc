#include "editor/message_windows.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/number_text.h"
#include "editor/screen/screen_text.h"

namespace tlw::editor {
namespace {

constexpr screen::Rect kPromptInterior{6, 17, 75, 17};
constexpr screen::Rect kHelpInterior{3, 10, 78, 14};
constexpr screen::Rect kErrorInterior{3, 10, 78, 11};  // for a text of one row
constexpr int kErrorTextWidth = 74;
// Written as they are on every display.
constexpr std::uint8_t kMessageText = 0x4F;
constexpr std::uint8_t kErrorLine = 0x70;

// "Press Any Key": a key, or a click anywhere. Ctrl-C closes the window
// too, and is then acted on where the sysop goes on: it never waits.
void waitForKeyOrClick(platform::Console& console) {
  for (;;) {
    const platform::Input input = console.readInput();
    if (input.kind == platform::Input::Kind::key && input.key == platform::keys::kCtrlBreak)
      console.putBack(input.key);
    if (input.kind == platform::Input::Kind::key || input.kind == platform::Input::Kind::click) return;
  }
}

}  // namespace

std::unique_ptr<screen::Window> MessageWindows::open(const screen::Rect& interior) {
  // These windows always fit on the screen: the creation status is not
  // looked at.
  screen::CreatedWindow created =
      screen::createWindow(desktop_, interior, screen::kMessageColours,
                           {.framed = true, .cleared = true, .alternateFrame = true});
  created.window->addShadow();
  created.window->setAlternateFrame(screen::kSingleLineFrame);
  return std::move(created.window);
}

void MessageWindows::showPrompt(std::string_view text) {
  closePrompt();
  // Made once: it opens and closes with every field edited, and with keys
  // typed ahead it need not be drawn each time.
  if (!prompt_) {
    prompt_ = open(kPromptInterior);
    prompt_->setDrawnLate(true);
  }
  // Each time as a window made afresh starts.
  prompt_->setCursor(1, 1);
  prompt_->setCursorShape(platform::CursorShape::normal);
  prompt_->drawWindow();
  screen::centre(text, ' ', kPromptInterior.width(), promptLine_);
  prompt_->writeCharsAt(promptLine_, prompt_->interiorHeight(), 1);
}

void MessageWindows::closePrompt() {
  if (prompt_) prompt_->eraseWindow();
}

void MessageWindows::showHelp(const HelpLines& lines, std::string_view keys) {
  std::unique_ptr<screen::Window> help = open(kHelpInterior);
  if (!keys.empty()) help->addHeader(keys, screen::HeaderPlace::topCentre);
  help->addHeader("Press Any Key", screen::HeaderPlace::bottomCentre);
  help->drawWindow();
  help->setCursorShape(platform::CursorShape::hidden);
  for (int row = 1; row <= 5; ++row)
    help->writeAt(screen::centre(lines[static_cast<std::size_t>(row - 1)], ' ', kHelpInterior.width()), row, 1,
                  kMessageText);
  waitForKeyOrClick(desktop_.console());
  help->setCursorShape(platform::CursorShape::normal);
  screen::disposeWindow(help);
}

void MessageWindows::showError(std::string_view text) {
  // A text too long for one row (a long program name in "... not found!")
  // takes more rows, the window growing downwards.
  const std::vector<std::string> lines = screen::wrapText(text, kErrorTextWidth);
  screen::Rect interior = kErrorInterior;
  interior.y2 += static_cast<int>(lines.size()) - 1;
  std::unique_ptr<screen::Window> error = open(interior);
  error->drawWindow();
  error->setCursorShape(platform::CursorShape::hidden);
  desktop_.console().beep();
  int row = 1;
  for (const std::string& line : lines) error->writeAt(screen::centre(line, ' ', kErrorTextWidth), row++, 1, kMessageText);
  error->writeAt(screen::centre("Press Any Key", ' ', kErrorTextWidth), row, 1, kMessageText);
  waitForKeyOrClick(desktop_.console());
  error->setCursorShape(platform::CursorShape::normal);
  screen::disposeWindow(error);
}

bool MessageWindows::askYesNo(std::string_view question, CtrlC ctrlC) {
  // The lines in the error window's 74 columns, between a blank row above
  // and below; as many as the screen holds, the last of them kept.
  constexpr std::size_t kMostLines = 19;
  std::vector<std::string> lines = screen::wrapText(question, kErrorTextWidth);
  if (lines.size() > kMostLines) lines.erase(lines.begin(), lines.end() - kMostLines);
  const int height = static_cast<int>(lines.size()) + 2;
  const int top = std::max(2, 11 - height / 2);
  std::unique_ptr<screen::Window> window = open({kErrorInterior.x1, top, kErrorInterior.x2, top + height - 1});
  window->drawWindow();
  window->setCursorShape(platform::CursorShape::hidden);
  for (int row = 1; row <= height; ++row) {
    const std::string_view line =
        row == 1 || row == height ? std::string_view() : std::string_view(lines[static_cast<std::size_t>(row - 2)]);
    window->writeAt(screen::centre(line, ' ', kErrorTextWidth), row, 1, kMessageText);
  }
  bool yes = false;
  for (bool answered = false; !answered;) {
    const platform::Input input = desktop_.console().readInput();
    if (input.kind != platform::Input::Kind::key) continue;
    const platform::KeyCode key = input.key;
    yes = key == 'y' || key == 'Y';
    answered = yes || key == 'n' || key == 'N' || key == platform::keys::kEsc || key == platform::keys::kCtrlBreak;
    if (key == platform::keys::kCtrlBreak && ctrlC == CtrlC::passesOn) desktop_.console().putBack(key);
  }
  window->setCursorShape(platform::CursorShape::normal);
  screen::disposeWindow(window);
  return yes;
}

void MessageWindows::showErrorLine(int unitCode, int errorCode, std::string_view message) {
  showErrorText("ERROR: " + data::formatInteger(unitCode & 0xFF) +
                data::formatInteger(static_cast<std::uint16_t>(errorCode)) + "  " + std::string(message));
}

void MessageWindows::showErrorText(std::string_view text) {
  // Written straight onto the screen, over what is held, which is drawn
  // first.
  screen::fastWrite(desktop_.cells().upToDate(), text, 1, 1, kErrorLine);
  // Keys typed before the error are not replayed into new errors, and the
  // sysop need not wait: a key ends the hold and is then taken as usual.
  platform::Console& console = desktop_.console();
  console.dropTypedAhead();
  console.delayUntilInput(2000);
}

void MessageWindows::fieldHelp(int helpIndex) {
  if (std::optional<HelpLines> lines = helpFor(helpIndex)) showHelp(*lines, helpKeysFor(helpIndex));
}

void MessageWindows::serve(screen::EntryScreen& screen) {
  screen.setErrorHook([this](int unit, int code, std::string_view message) { showErrorLine(unit, code, message); });
  screen.setHelpProcedure([this](int, std::uint16_t helpIndex) { fieldHelp(helpIndex); });
}

}  // namespace tlw::editor
