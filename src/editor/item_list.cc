/*
 * Runs a modal loop that draws one page of items, waits for an input and acts on it until an item
 * is opened or the list is left. The input handlers change the highlight, the top row, the typed
 * text and the notice; the next pass of the loop shows the result. One string serves both the name
 * search and the item number, with a flag telling which. Moving the highlight drops that text, so
 * a search that moves it must put the text back.
 */
#include "editor/item_list.h"

#include <algorithm>

#include "data/record_runs.h"
#include "editor/item_editor_screen.h"
#include "editor/item_search.h"

namespace tlw::editor {
namespace {

namespace keys = platform::keys;
using data::ItemRecord;

constexpr screen::Rect kInterior = ItemList::kInterior;
constexpr int kItemRows = kInterior.y2 - kInterior.y1;
constexpr int kFirstItemRow = 2;
constexpr int kWheelStep = 3;
// Five digits, at most 99999, so the conversion with std::stol on Enter cannot overflow.
constexpr std::size_t kMostNumberDigits = 5;
constexpr std::string_view kKeysHint = " Enter=Open  Esc=Back  Type=Find  F7=Next  #=No. ";
// The room left of the hint on the bottom frame, between the corners and
// one frame character either side.
constexpr std::size_t kStatusRoom = static_cast<std::size_t>(kInterior.x2 - kInterior.x1 + 1) - kKeysHint.size() - 3;

bool typable(std::uint8_t ch) { return ch >= 0x20 && ch != 0x7F && ch != 0xFF; }

// " Find: gold ", the end of a text too long for the room.
std::string frameText(std::string_view label, std::string_view text) {
  // Of the 24 characters of room, "Find: " leaves 16 for the text and "Not found: " 11. The
  // subtraction is unsigned: a label longer than 22 characters would wrap to a huge room.
  const std::size_t room = kStatusRoom - label.size() - 2;
  if (text.size() > room) text = text.substr(text.size() - room);
  return " " + std::string(label) + std::string(text) + " ";
}

}  // namespace

ItemList::ItemList(EditorData& editor, screen::Desktop& desktop, const screen::KeyTable& keys, ItemRows& rows)
    : editor_(editor), desktop_(desktop), keys_(keys), rows_(rows) {
  // The interior fits on the screen: the status is not looked at.
  window_ = screen::createWindow(desktop, kInterior, screen::kFramedScreenColours, {.framed = true}).window;
  window_->setFrame(screen::kSingleLineFrame);
  window_->addShadow();
  window_->addHeader(kKeysHint, screen::HeaderPlace::bottomRight);
  window_->setCursorShape(platform::CursorShape::hidden);
  // Room for a full page of 16 records, taken once; a file of fewer items fills only its front.
  shown_.resize(static_cast<std::size_t>(kItemRows) * ItemRecord::kSize);
}

ItemList::~ItemList() { screen::disposeWindow(window_); }

// The item count is taken once and holds for the whole loop. With 100 items, opening on index 40
// puts index 32 on the first row (40 - 8); index 98 would give 90 but is held at 84, so that the
// last page stays full.
std::optional<std::int32_t> ItemList::choose(std::int32_t current) {
  count_ = editor_.itemFile.size();
  editor_.io.ioCheck();
  searchText_.clear();
  notice_.clear();
  numberMode_ = false;
  // No page starts at -1, so the first draw reads the records even where the list opens on the
  // same page as last time; they may have been edited since.
  readTop_ = -1;
  highlight_ = std::clamp(current, 0, std::max(count_ - 1, 0));
  // On the first page the rows start with item 1; further on, the item
  // shown before stands in the middle.
  top_ = highlight_ < kItemRows ? 0 : std::clamp(highlight_ - kItemRows / 2, 0, std::max(count_ - kItemRows, 0));
  window_->drawWindow();
  Outcome outcome = Outcome::stay;
  while (outcome == Outcome::stay) {
    draw();
    outcome = act(desktop_.console().readInput());
  }
  window_->eraseWindow();
  if (outcome == Outcome::back) return std::nullopt;
  return highlight_;
}

ItemList::Outcome ItemList::act(const platform::Input& input) {
  using Kind = platform::Input::Kind;
  switch (input.kind) {
    case Kind::key:
      return press(input.key);
    case Kind::click: {
      const screen::Rect& in = window_->interior();
      if (!in.contains(input.column, input.row)) return Outcome::stay;
      // Window row 1 holds the titles: a click on it gives top_ - 1, which is refused below, as is
      // a click on a blank row past the last item.
      const std::int32_t index = top_ + (input.row - in.y1 + 1) - kFirstItemRow;
      if (index < top_ || index >= count_) return Outcome::stay;
      highlight_ = index;
      return Outcome::open;
    }
    case Kind::wheelUp:
    case Kind::wheelDown:
      moveTo(highlight_ + (input.kind == Kind::wheelUp ? -kWheelStep : kWheelStep));
      return Outcome::stay;
    case Kind::paste:
      type(input.text);
      return Outcome::stay;
  }
  return Outcome::stay;
}

ItemList::Outcome ItemList::press(platform::KeyCode key) {
  switch (key) {
    case keys::kEsc:
      return Outcome::back;
    case keys::kEnter:
      if (!numberMode_) return Outcome::open;
      if (!searchText_.empty()) {
        // In number mode the text holds digits only and is not empty here, so std::stol has a
        // number to convert.
        const long number = std::stol(searchText_);
        if (number >= 1 && number <= count_) {
          highlight_ = static_cast<std::int32_t>(number - 1);
          return Outcome::open;
        }
        notice_ = " No item #" + searchText_ + " ";
        desktop_.console().beep();
      }
      // The digits go after a wrong number too; its notice stays on the frame until the next
      // search, move, Backspace or "#".
      numberMode_ = false;
      searchText_.clear();
      return Outcome::stay;
    case keys::kCtrlBreak:
      // Asks to leave without saving; when the sysop stays, so does the list.
      if (keys_.leaveProcedure()) keys_.leaveProcedure()(false);
      return Outcome::stay;
    case keys::kUp: moveTo(highlight_ - 1); return Outcome::stay;
    case keys::kDown: moveTo(highlight_ + 1); return Outcome::stay;
    case keys::kPgUp: moveTo(highlight_ - kItemRows, true); return Outcome::stay;
    case keys::kPgDn: moveTo(highlight_ + kItemRows, true); return Outcome::stay;
    case keys::kHome:
    case keys::kCtrlHome: moveTo(0); return Outcome::stay;
    case keys::kEnd:
    case keys::kCtrlEnd: moveTo(count_ - 1); return Outcome::stay;
    case keys::kBackspace:
      notice_.clear();
      if (numberMode_) {
        if (searchText_.empty()) numberMode_ = false;
        else searchText_.pop_back();
      } else if (!searchText_.empty()) {
        searchText_.pop_back();
        // Starts at the highlighted item itself, so the highlight stays if that name holds the
        // shorter text.
        search(highlight_);
      }
      return Outcome::stay;
    default:
      break;
  }
  if (key == platform::keys::function(7)) {
    // Starts one past the highlight, or the same item would be found again.
    if (!numberMode_ && !searchText_.empty()) search(highlight_ + 1);
    return Outcome::stay;
  }
  if (!platform::isExtended(key)) type(std::string(1, static_cast<char>(platform::keyChar(key))));
  return Outcome::stay;
}

void ItemList::type(std::string_view characters) {
  bool added = false;
  for (char c : characters) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (!typable(ch)) continue;
    if (ch == '#' && !numberMode_) {
      // What came before the "#" is dropped and not searched for: pasting "gold#12" leaves number
      // mode on with "12".
      numberMode_ = true;
      searchText_.clear();
      notice_.clear();
      added = false;
      continue;
    }
    if (ch == ' ' && searchText_.empty() && !numberMode_) continue;
    if (numberMode_) {
      if (ch >= '0' && ch <= '9' && searchText_.size() < kMostNumberDigits) searchText_ += c;
      continue;
    }
    searchText_ += c;
    added = true;
  }
  // One search for the whole input, so a pasted text is not looked for a character at a time. It
  // starts at the highlight: an item found for "go" stays when its name holds "gold" too.
  if (added) search(highlight_);
}

void ItemList::search(std::int32_t from) {
  notice_.clear();
  if (searchText_.empty()) return;
  const TextMatch match(searchText_);
  const std::optional<std::int32_t> found = findItem(editor_.io, editor_.itemFile, from, rows_.nameFields(), match);
  if (found) {
    // moveTo clears the text, which Backspace and F7 still need; hence the copy.
    const std::string text = searchText_;
    moveTo(*found);
    searchText_ = text;
  } else {
    // The text itself is kept on a miss, so that Backspace can shorten it.
    notice_ = frameText("Not found: ", searchText_);
    desktop_.console().beep();
  }
}

// Keeps the highlight among the items and on the page: top_ <= highlight_ < top_ + 16. A page move
// shifts the top row as far as the highlight, which so keeps its place on the screen: from top 0
// and highlight 3 of 40 items, PgDn gives top 16 and highlight 19. Other moves scroll only as far
// as needed.
void ItemList::moveTo(std::int32_t index, bool pageWise) {
  searchText_.clear();
  numberMode_ = false;
  notice_.clear();
  const std::int32_t last = std::max(count_ - 1, 0);
  const std::int32_t target = std::clamp(index, 0, last);
  if (pageWise) top_ = std::clamp(top_ + (target - highlight_), 0, std::max(count_ - kItemRows, 0));
  highlight_ = target;
  if (highlight_ < top_) top_ = highlight_;
  if (highlight_ >= top_ + kItemRows) top_ = highlight_ - kItemRows + 1;
}

void ItemList::readRowsShown() {
  if (readTop_ == top_) return;
  data::RecordFile& file = editor_.itemFile;
  // A search moves the file position, so it is set anew before each read.
  file.seek(top_);
  editor_.io.ioCheck();
  const auto wanted = static_cast<std::size_t>(std::clamp(count_ - top_, 0, kItemRows));
  readCount_ = static_cast<std::int32_t>(
      data::readWholeRecords(editor_.io, file, ItemRecord::kSize, std::span(shown_).first(wanted * ItemRecord::kSize)));
  readTop_ = top_;
}

void ItemList::draw() {
  readRowsShown();
  screen::Window& w = *window_;
  const std::uint8_t text = w.attribute(screen::kPairWindowText);
  w.writeAt(rows_.heading(), 1, 1, w.attribute(screen::kPairPromptCurrent));
  for (int r = 0; r < kItemRows; ++r) {
    const std::int32_t index = top_ + r;
    if (index < top_ + readCount_) {
      rows_.format(index + 1, std::span(shown_).subspan(static_cast<std::size_t>(r) * ItemRecord::kSize,
                                                      ItemRecord::kSize),
                   row_);
    } else {
      row_.assign(static_cast<std::size_t>(w.interiorWidth()), ' ');
    }
    w.writeAt(row_, kFirstItemRow + r, 1, index == highlight_ ? w.attribute(screen::kPairInputCurrent) : text);
  }
  // moveTo and choose keep the highlight on the page, so this is one of the rows 2 to 17.
  w.setCursor(kFirstItemRow + highlight_ - top_, 1);
  drawFrame();
}

// Picks one text for the bottom left: a notice hides the typed text, and number mode shows its
// label even before the first digit.
void ItemList::drawFrame() {
  std::string top = positionHeader(highlight_ + 1, count_);
  std::string bottom = !notice_.empty() ? notice_
                       : numberMode_    ? frameText("Item #", searchText_)
                       : !searchText_.empty() ? frameText("Find: ", searchText_)
                                              : std::string();
  // A pass that changes neither text costs no redraw, unless the window is no longer the current
  // one.
  if (top == frameTop_ && bottom == frameBottom_ && window_->isCurrent()) return;
  frameTop_ = std::move(top);
  frameBottom_ = std::move(bottom);
  window_->setHeader(screen::HeaderPlace::topCentre, frameTop_);
  window_->setHeader(screen::HeaderPlace::bottomLeft, frameBottom_);
  window_->drawWindow();
}

}  // namespace tlw::editor
