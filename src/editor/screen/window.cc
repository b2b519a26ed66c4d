#include "editor/screen/window.h"

#include <algorithm>
#include <new>

namespace tlw::screen {

using platform::Cell;
using platform::CursorShape;
using platform::ScreenBuffer;

namespace {

bool onScreen(int column, int row) {
  return column >= 1 && column <= ScreenBuffer::kColumns && row >= 1 && row <= ScreenBuffer::kRows;
}

bool overlap(const Rect& a, const Rect& b) {
  const Rect both = intersection(a, b);
  return both.x1 <= both.x2 && both.y1 <= both.y2;
}

bool isTop(HeaderPlace place) {
  return place == HeaderPlace::topLeft || place == HeaderPlace::topCentre || place == HeaderPlace::topRight;
}

// Offset of a header's first column from FX1.
int headerOffset(HeaderPlace place, int frameWidth, int length, int g) {
  switch (place) {
    case HeaderPlace::topLeft:
    case HeaderPlace::bottomLeft:
      return g;
    case HeaderPlace::topCentre:
    case HeaderPlace::bottomCentre:
      return std::max(g, (frameWidth - 2 * g - length) / 2 + 1);
    case HeaderPlace::topRight:
    case HeaderPlace::bottomRight:
      break;
  }
  return std::max(g, frameWidth - length - 1);
}

}  // namespace

Desktop::Desktop(platform::Console& console) : console_(console), cells_(console) {}

Desktop::~Desktop() {
  for (Window* window : stack_) {
    window->onDisplay_ = false;
    window->shadowShown_ = false;
    window->undrawn_ = false;
  }
}

int Window::creationStatus(const Rect& interior, const WindowOptions& options) {
  if (interior.x2 < interior.x1 || interior.y2 < interior.y1) return kStatusOutsideScreen;
  const int g = options.framed ? 1 : 0;
  if (interior.x1 - g < 1 || interior.y1 - g < 1 || interior.x2 + g > ScreenBuffer::kColumns ||
      interior.y2 + g > ScreenBuffer::kRows)
    return kStatusOutsideScreen;
  return kStatusOk;
}

Window::Window(Desktop& desktop, const Rect& interior, const ColourSet& colours, const WindowOptions& options)
    : desktop_(desktop), interior_(interior), colours_(colours), options_(options) {}

Window::~Window() { eraseWindow(); }

void Window::setFrame(const FrameChars& chars) { mainFrame_ = chars; }

void Window::setAlternateFrame(const FrameChars& chars) {
  secondFrame_ = chars;
  secondFrameSet_ = true;
}

void Window::addShadow() {
  if (hasShadow_) return;
  hasShadow_ = true;
  const Rect f = frameRect();
  shadowCells_.reserve(static_cast<std::size_t>(2 * f.height() + f.width()));
  for (int row = f.y1 + 1; row <= f.y2; ++row)
    for (int column = f.x1 - 2; column <= f.x1 - 1; ++column)
      if (onScreen(column, row)) shadowCells_.push_back({column, row});
  for (int column = f.x1 - 2; column <= f.x2 - 2; ++column)
    if (onScreen(column, f.y2 + 1)) shadowCells_.push_back({column, f.y2 + 1});
}

void Window::addHeader(std::string_view text, HeaderPlace place) { headers_.push_back({std::string(text), place}); }

void Window::setHeader(HeaderPlace place, std::string_view text) {
  auto at = std::find_if(headers_.begin(), headers_.end(), [&](const Header& h) { return h.place == place; });
  if (at == headers_.end()) {
    if (!text.empty()) addHeader(text, place);
  } else if (text.empty()) {
    headers_.erase(at);
  } else {
    at->text.assign(text);
  }
}

Rect Window::frameRect() const {
  if (!options_.framed) return interior_;
  return {interior_.x1 - 1, interior_.y1 - 1, interior_.x2 + 1, interior_.y2 + 1};
}

Rect Window::shadowBounds() const {
  const Rect f = frameRect();
  return {f.x1 - 2, f.y1 + 1, f.x2 - 2, f.y2 + 1};
}

void Window::drawWindow(const std::function<void()>& reveal) {
  if (onDisplay_ && !isCurrent()) return;
  const bool arriving = !onDisplay_;
  // See setDrawnLate. Any other window comes onto a screen that is up to
  // date (an effect shows it step by step).
  if (arriving && mayDrawLate_ && !reveal && !options_.keepsContents && desktop_.cells().anythingHeld())
    return arriveUndrawn();
  // Taken first: a window drawn late changes the one below it when it is
  // drawn, so the windows are looked at only once the cells are up to date.
  ScreenBuffer& screen = desktop_.cells().upToDate();
  if (arriving) {
    coverCurrent(true);
  } else {
    rememberCursor();
  }
  screen.setCursorShape(CursorShape::hidden);
  if (arriving) {
    under_.save(screen, frameRect());
    if (reveal) reveal();
  }
  if (options_.keepsContents && (!arriving || !kept_.empty())) {
    if (arriving) kept_.restore(screen);
  } else if (options_.cleared) {
    fillRect(screen, interior_, Cell{' ', attribute(kPairWindowText)});
  }
  drawMainFrame();
  if (hasShadow_ && !shadowShown_) showShadow();
  if (arriving) {
    desktop_.stack_.push_back(this);
    onDisplay_ = true;
  }
  applyCursor();
}

void Window::eraseWindow(const std::function<void()>& conceal) {
  if (!onDisplay_) return;
  if (undrawn_ && isCurrent() && !conceal) return eraseUndrawn();
  // Taken first, as in drawWindow.
  ScreenBuffer& screen = desktop_.cells().upToDate();
  if (!isCurrent()) {
    eraseCovered();
    return;
  }
  rememberCursor();
  if (options_.keepsContents) kept_.save(screen, interior_);
  if (shadowShown_) hideShadow();
  if (conceal) conceal();
  under_.restore(screen);
  under_.clear();
  desktop_.stack_.pop_back();
  onDisplay_ = false;
  uncoverCurrent(true);
}

// Removes a window that lies under others: the ones above come off, the
// window goes, and they are put back over what it uncovered.
void Window::eraseCovered() {
  ScreenBuffer& screen = desktop_.cells().upToDate();
  std::vector<Lifted> lifted = liftWindowsAbove();
  if (options_.keepsContents) kept_.save(screen, interior_);
  if (shadowShown_) hideShadow();
  under_.restore(screen);
  under_.clear();
  auto& stack = desktop_.stack_;
  stack.erase(std::find(stack.begin(), stack.end(), this));
  onDisplay_ = false;
  putBack(lifted);
}

// Takes the windows above this one off the screen, top first, keeping what
// each one showed so that putBack can restore it exactly.
std::vector<Window::Lifted> Window::liftWindowsAbove() {
  ScreenBuffer& screen = desktop_.cells().upToDate();
  std::vector<Lifted> lifted;
  auto& stack = desktop_.stack_;
  for (auto it = stack.rbegin(); it != stack.rend() && *it != this; ++it) {
    Window& upper = **it;
    Lifted entry{&upper, {}, upper.shadowShown_};
    entry.cells.save(screen, upper.frameRect());
    if (upper.shadowShown_) upper.hideShadow();
    upper.under_.restore(screen);
    lifted.push_back(std::move(entry));
  }
  return lifted;
}

// Puts lifted windows back, lowest first, each saving afresh what now lies
// under it.
void Window::putBack(std::vector<Lifted>& lifted) {
  ScreenBuffer& screen = desktop_.cells().upToDate();
  for (auto it = lifted.rbegin(); it != lifted.rend(); ++it) {
    Window& upper = *it->window;
    upper.under_.save(screen, upper.frameRect());
    it->cells.restore(screen);
    if (it->shadowShown) upper.showShadow();
  }
}

void Window::coverCurrent(bool drawn) {
  if (Window* below = desktop_.current()) {
    below->cover(drawn);
  } else {
    const ScreenBuffer& screen = desktop_.screen();
    desktop_.remembered_ = {screen.cursorColumn(), screen.cursorRow(), screen.cursorShape()};
  }
}

void Window::uncoverCurrent(bool drawn) {
  if (Window* below = desktop_.current()) {
    below->uncover(drawn);
  } else {
    ScreenCells& cells = desktop_.cells();
    cells.setCursor(desktop_.remembered_.column, desktop_.remembered_.row);
    cells.setCursorShape(desktop_.remembered_.shape);
  }
}

void Window::cover(bool drawn) {
  rememberCursor();
  if (drawn) coverCells();
}

void Window::coverCells() {
  if (!options_.alternateFrame) return;
  if (shadowShown_) hideShadow();
  drawSecondFrame();
}

void Window::uncover(bool drawn) {
  if (drawn && options_.alternateFrame) {
    drawMainFrame();
    if (hasShadow_ && !shadowShown_) showShadow();
  }
  applyCursor();
}

// --- windows drawn late ------------------------------------------------------
//
// A late window is on the stack and current as any other, and the cursor
// goes where it would; only its cells wait: the window below still shows its
// main frame, nothing is saved, and what is written into the window is
// noted. Anything else that writes cells has it drawn first (it is held by
// the desktop's cells). drawHeld does, at once and in order, what drawing it
// would have done to the cells; a late window erased before that leaves the
// cells as they are, which is what putting them back would have left.

void Window::arriveUndrawn() {
  coverCurrent(false);
  undrawn_ = true;
  desktop_.cells().holdWindow(*this);
  heldWriteCount_ = 0;
  desktop_.stack_.push_back(this);
  onDisplay_ = true;
  applyCursor();
}

void Window::drawHeld() {
  undrawn_ = false;
  ScreenBuffer& screen = desktop_.cells().upToDate();
  const auto& stack = desktop_.stack_;
  const auto at = std::find(stack.begin(), stack.end(), this);
  if (at != stack.begin()) (*(at - 1))->coverCells();
  under_.save(screen, frameRect());
  if (options_.cleared) fillRect(screen, interior_, Cell{' ', attribute(kPairWindowText)});
  drawMainFrame();
  if (hasShadow_ && !shadowShown_) showShadow();
  for (std::size_t i = 0; i < heldWriteCount_; ++i) {
    const HeldWrite& w = heldWrites_[i];
    put(w.text, w.row, w.column, w.charsOnly ? nullptr : &w.attribute);
  }
  heldWriteCount_ = 0;
}

void Window::eraseUndrawn() {
  rememberCursor();
  undrawn_ = false;
  desktop_.cells().forget(*this);
  desktop_.stack_.pop_back();
  onDisplay_ = false;
  uncoverCurrent(false);
}

void Window::drawMainFrame() {
  ScreenBuffer& screen = desktop_.cells().upToDate();
  const Rect f = frameRect();
  if (options_.framed) drawFrame(screen, f, mainFrame_, attribute(kPairFrame));
  const int g = options_.framed ? 1 : 0;
  const std::uint8_t attr = attribute(kPairHeader);
  for (const Header& header : headers_) {
    const int row = isTop(header.place) ? f.y1 : f.y2;
    int column = f.x1 + headerOffset(header.place, f.width(), static_cast<int>(header.text.size()), g);
    for (char ch : header.text) {
      if (column > f.x2 - 1) break;
      screen.put(column++, row, Cell{static_cast<std::uint8_t>(ch), attr});
    }
  }
}

void Window::drawSecondFrame() {
  if (options_.framed) drawFrame(desktop_.cells().upToDate(), frameRect(), secondFrame(), attribute(kPairFrame));
}

void Window::showShadow() {
  ScreenBuffer& screen = desktop_.cells().upToDate();
  const std::uint8_t attr = attribute(kPairShadow);
  underShadow_.resize(shadowCells_.size());
  for (std::size_t i = 0; i < shadowCells_.size(); ++i) {
    Cell& cell = screen.row(shadowCells_[i].row)[static_cast<std::size_t>(shadowCells_[i].column - 1)];
    underShadow_[i] = cell;
    cell.attr = attr;
  }
  shadowShown_ = true;
}

void Window::hideShadow() {
  ScreenBuffer& screen = desktop_.cells().upToDate();
  for (std::size_t i = 0; i < underShadow_.size(); ++i)
    screen.row(shadowCells_[i].row)[static_cast<std::size_t>(shadowCells_[i].column - 1)] = underShadow_[i];
  underShadow_.clear();
  shadowShown_ = false;
}

int Window::refuse() {
  errorStatus_ = kErrorNotOnDisplay;
  return kErrorNotOnDisplay;
}

void Window::put(std::string_view text, int row, int column, const std::uint8_t* attr) {
  if (row < 1 || row > interiorHeight()) return;
  if (undrawn_) {
    if (heldWriteCount_ == heldWrites_.size()) heldWrites_.emplace_back();
    HeldWrite& w = heldWrites_[heldWriteCount_++];
    w.text.assign(text);
    w.row = row;
    w.column = column;
    w.charsOnly = attr == nullptr;
    w.attribute = attr == nullptr ? 0 : *attr;
    return;
  }
  // The part of the text inside the interior, from `first` on.
  const int first = std::max(column, 1);
  const int last = std::min(column + static_cast<int>(text.size()) - 1, interiorWidth());
  if (last < first) return;
  text = text.substr(static_cast<std::size_t>(first - column), static_cast<std::size_t>(last - first + 1));
  Cell* cells = desktop_.cells().upToDate().row(interior_.y1 + row - 1).data() + (interior_.x1 + first - 2);
  if (attr == nullptr) {
    for (char ch : text) (cells++)->ch = static_cast<std::uint8_t>(ch);
  } else {
    platform::putText(cells, text, *attr);
  }
}

// Each cell written goes up through the windows above as lifting them off
// and putting them back would take it: under a window's frame rectangle it
// becomes what that window has saved (the screen keeps the window); under
// a shadow it becomes what the shadow has saved and shows through in the
// shadow's attribute, on to the next window.
void Window::putUnder(ScreenBuffer& screen, std::vector<Window*>::const_iterator above, int column, int row,
                      Cell cell) {
  const auto& stack = desktop_.stack_;
  for (; above != stack.end(); ++above) {
    Window& upper = **above;
    if (upper.frameRect().contains(column, row)) {
      upper.under_.set(column, row, cell);
      return;
    }
    if (upper.shadowShown_ && upper.shadowBounds().contains(column, row)) {
      const auto p = std::find_if(upper.shadowCells_.begin(), upper.shadowCells_.end(),
                                  [&](const Position& s) { return s.column == column && s.row == row; });
      if (p != upper.shadowCells_.end()) {
        upper.underShadow_[static_cast<std::size_t>(p - upper.shadowCells_.begin())] = cell;
        cell.attr = upper.attribute(kPairShadow);
      }
    }
  }
  screen.put(column, row, cell);
}

int Window::writeAt(std::string_view text, int row, int column, std::uint8_t attr) {
  if (!onDisplay_) return refuse();
  put(text, row, column, &attr);
  return kStatusOk;
}

int Window::writeCharsAt(std::string_view text, int row, int column) {
  if (!onDisplay_) return refuse();
  put(text, row, column, nullptr);
  return kStatusOk;
}

int Window::writeCentred(std::string_view text, int row, std::uint8_t attr) {
  if (!onDisplay_) return refuse();
  const int width = interiorWidth();
  const auto length = static_cast<int>(text.size());
  if (length >= width) {
    put(text.substr(0, static_cast<std::size_t>(width)), row, 1, &attr);
  } else {
    put(text, row, 1 + (width - length) / 2, &attr);
  }
  return kStatusOk;
}

std::vector<Window*>::const_iterator Window::firstAbove() const {
  const auto& stack = desktop_.stack_;
  return std::find(stack.begin(), stack.end(), this) + 1;
}

bool Window::coveredAbove(std::vector<Window*>::const_iterator above, const Rect& area) const {
  return std::any_of(above, desktop_.stack_.cend(), [&](const Window* upper) {
    return overlap(upper->frameRect(), area) || (upper->shadowShown_ && overlap(upper->shadowBounds(), area));
  });
}

int Window::writeAtBehind(std::string_view text, int row, int column, std::uint8_t attr) {
  if (!onDisplay_) return refuse();
  // Taken first, as in drawWindow: the windows above are looked at.
  ScreenBuffer& screen = desktop_.cells().upToDate();
  if (row < 1 || row > interiorHeight()) return kStatusOk;
  const int screenRow = interior_.y1 + row - 1;
  const auto above = firstAbove();
  const Rect written{interior_.x1 + column - 1, screenRow,
                     interior_.x1 + column + static_cast<int>(text.size()) - 2, screenRow};
  if (!coveredAbove(above, written)) {
    put(text, row, column, &attr);
    return kStatusOk;
  }
  for (char ch : text) {
    if (column > interiorWidth()) break;
    if (column >= 1) putUnder(screen, above, interior_.x1 + column - 1, screenRow, Cell{static_cast<std::uint8_t>(ch), attr});
    ++column;
  }
  return kStatusOk;
}

int Window::clearBehind(std::uint8_t attr) {
  if (!onDisplay_) return refuse();
  ScreenBuffer& screen = desktop_.cells().upToDate();
  if (!coveredAbove(firstAbove(), interior_)) {
    fillRect(screen, interior_, Cell{' ', attr});
    return kStatusOk;
  }
  const std::string blank(static_cast<std::size_t>(interiorWidth()), ' ');
  for (int row = 1; row <= interiorHeight(); ++row) writeAtBehind(blank, row, 1, attr);
  return kStatusOk;
}

void Window::rememberCursor() {
  if (!isCurrent()) return;
  const ScreenBuffer& screen = desktop_.screen();
  cursorColumn_ = screen.cursorColumn() - interior_.x1 + 1;
  cursorRow_ = screen.cursorRow() - interior_.y1 + 1;
  cursorShape_ = screen.cursorShape();
}

void Window::applyCursor() {
  ScreenCells& cells = desktop_.cells();
  cells.setCursor(interior_.x1 + cursorColumn_ - 1, interior_.y1 + cursorRow_ - 1);
  cells.setCursorShape(cursorShape_);
}

void Window::setCursor(int row, int column) {
  cursorRow_ = row;
  cursorColumn_ = column;
  if (isCurrent()) desktop_.cells().setCursor(interior_.x1 + column - 1, interior_.y1 + row - 1);
}

void Window::setCursorShape(CursorShape shape) {
  cursorShape_ = shape;
  if (isCurrent()) desktop_.cells().setCursorShape(shape);
}

int Window::cursorRow() const {
  return isCurrent() ? desktop_.screen().cursorRow() - interior_.y1 + 1 : cursorRow_;
}

int Window::cursorColumn() const {
  return isCurrent() ? desktop_.screen().cursorColumn() - interior_.x1 + 1 : cursorColumn_;
}

CursorShape Window::cursorShape() const { return isCurrent() ? desktop_.screen().cursorShape() : cursorShape_; }

void Window::clearAndFrame(const Rect& area) {
  ScreenBuffer& screen = desktop_.cells().upToDate();
  fillRect(screen, area, Cell{' ', attribute(kPairWindowText)});
  // Every step of the effect is framed, whether or not the window has a
  // frame of its own: an unframed window's final draw covers the frame.
  drawFrame(screen, area, mainFrame_, attribute(kPairFrame));
}

void Window::putBackSaved(const Rect& area) { under_.restore(desktop_.cells().upToDate(), area); }

CreatedWindow createWindow(Desktop& desktop, const Rect& interior, const ColourSet& colours,
                           const WindowOptions& options) {
  CreatedWindow result;
  result.status = Window::creationStatus(interior, options);
  if (result.status != kStatusOk) return result;
  try {
    result.window = std::make_unique<Window>(desktop, interior, colours, options);
  } catch (const std::bad_alloc&) {
    result.status = kStatusNoMemory;
  }
  return result;
}

void disposeWindow(std::unique_ptr<Window>& window) {
  if (window) window->eraseWindow();
  window.reset();
}

}  // namespace tlw::screen
