/*
 * Builds an entry screen from static items and fields, draws it in its window and runs the loop
 * that takes the sysop from field to field. The add calls check that an item fits the window's
 * interior and append it. The loop then alternates between the pre-edit hook, the editing of one
 * field, the post-edit hook and the choice of the next field, until a command ends it. Editing
 * works on a copy of the text, which reaches the variable only when the field's checks pass and
 * the text has changed. Hooks and loop share next_, the field asked for, and errorStatus_ keeps
 * the process loop from starting once a lasting error is recorded.
 */
#include "editor/screen/entry_screen.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "editor/screen/growing_effect.h"
#include "editor/screen/held_drawing.h"

namespace tlw::screen {

using platform::CursorShape;
using platform::KeyCode;

namespace {

// The widest input area. A wider field is refused by addField, not cut.
constexpr int kMaxWidth = 254;

// The size must match exactly: a larger span is refused as well as a smaller one. This throws
// instead of going through report, so errorStatus_ is left alone.
void requireSize(std::span<std::uint8_t> variable, FieldKind kind) {
  if (variable.size() != variableSize(kind))
    throw std::invalid_argument("entry field variable of " + std::to_string(variable.size()) + " bytes, needs " +
                                std::to_string(variableSize(kind)));
}

// A text field has a counted string, a nested field nothing, the others
// bytes of their kind's size.
void requireVariable(const EntryField& field) {
  if (field.kind == FieldKind::text) {
    if (!field.text) throw std::invalid_argument("text entry field without a variable");
  } else if (field.kind != FieldKind::nested) {
    requireSize(field.bytes, field.kind);
  }
}

// The picture and width of a text or nested field: an empty picture is
// width times "X"; a width of 0 or beyond the picture is the picture's.
void settleWidth(EntryField& field, std::string_view picture, int width) {
  // With the picture "xxxx", a width of 2 keeps "xx", while 0 or 9 gives all four cells. An empty
  // picture with width 0 or less leaves a field of width 0, which addField refuses.
  if (picture.empty()) {
    field.picture.assign(static_cast<std::size_t>(std::max(width, 0)), kPictureAny);
  } else {
    field.picture = std::string(picture);
    if (width <= 0 || static_cast<std::size_t>(width) > picture.size()) width = static_cast<int>(picture.size());
    field.picture.resize(static_cast<std::size_t>(width));
  }
  field.width = static_cast<int>(field.picture.size());
}

// Fills in what the kinds have in common. Picture, width and variable are left to the caller, the
// two options to addWithOptions and the id to addField.
EntryField withPrompt(FieldKind kind, std::string_view prompt, int promptRow, int promptColumn, int row, int column,
                      std::uint16_t helpIndex) {
  EntryField field;
  field.kind = kind;
  field.prompt = std::string(prompt);
  field.promptRow = promptRow;
  field.promptColumn = promptColumn;
  field.row = row;
  field.column = column;
  field.helpIndex = helpIndex;
  return field;
}

// A move to the left enters the new field from its end, so that going on leftwards passes through
// its text. Other moves enter at the first cell.
EntryPoint entryPointFor(Command command) {
  if (command == cmdCursorLeft) return EntryPoint::lastCell;
  if (command == cmdWordLeft) return EntryPoint::lastWord;
  return EntryPoint::firstCell;
}

}  // namespace

EntryScreen::EntryScreen(Desktop& desktop, KeyTable& keys, std::unique_ptr<Window> window)
    : desktop_(desktop), keys_(keys), window_(std::move(window)), heldRedraw_(std::make_unique<HeldRedraw>(*this)) {}

// Defined here, where HeldRedraw is a complete type, which unique_ptr needs to delete it.
EntryScreen::~EntryScreen() = default;

// Takes effect when drawScreen first puts the window on display, and again in reverse when
// eraseScreen takes it off. A screen already on display is drawn again without it.
void EntryScreen::setGrowingEffect(int delayMs) {
  growing_ = true;
  growDelayMs_ = delayMs;
}

// Options hold for the fields added afterwards, until cleared. Fields already in the list keep
// what they were given.
void EntryScreen::setFieldOption(FieldOption option) {
  (option == FieldOption::protectedField ? newProtected_ : newEmptying_) = true;
}

void EntryScreen::clearFieldOption(FieldOption option) {
  (option == FieldOption::protectedField ? newProtected_ : newEmptying_) = false;
}

// Passes an error to the handler and decides whether it lasts. Codes 10000 to 39999 are reported
// but not recorded: 27005 / 10000 is 2, so a failed check while leaving a field does not mark the
// screen. Other codes except 0 replace errorStatus_, which process looks at before it starts. A
// multiple of 10000 never reaches the handler.
void EntryScreen::report(int code, std::string_view message) {
  if (code % 10000 != 0 && error_) error_(kEntryScreenUnitCode, code, message);
  const int group = code / 10000;
  if (group >= 1 && group <= 3) return;
  if (code != 0) errorStatus_ = code;
}

// The screen's own error goes before the window's.
int EntryScreen::buildStatus() const { return errorStatus_ != 0 ? errorStatus_ : window_->errorStatus(); }

// Rows and columns count from 1 inside the interior. With an interior 80 wide, a width of 10 at
// column 71 ends at 71 + 10 - 1 = 80 and fits, and 11 does not. A width of 0 is accepted, so an
// empty text passes.
bool EntryScreen::fits(int row, int column, int width) const {
  return row >= 1 && row <= window_->interiorHeight() && column >= 1 && width >= 0 &&
         column + width - 1 <= window_->interiorWidth();
}

// --- static items ----------------------------------------------------------

int EntryScreen::addBox(const FrameChars& chars, int x1, int y1, int x2, int y2, std::uint8_t colour,
                        std::uint8_t monochrome) {
  // Both corners belong to the box, so equal x values make it one column wide. Testing the top and
  // bottom rows is enough, since the rows between them have the same columns.
  if (x2 < x1 || y2 < y1 || !fits(y1, x1, x2 - x1 + 1) || !fits(y2, x1, x2 - x1 + 1)) {
    report(kErrorDoesNotFit, "");
    return kErrorDoesNotFit;
  }
  StaticItem item;
  item.isBox = true;
  item.chars = chars;
  item.box = {x1, y1, x2, y2};
  item.colour = colour;
  item.monochrome = monochrome;
  return addStatic(std::move(item));
}

int EntryScreen::addText(std::string_view text, int row, int column, std::uint8_t colour, std::uint8_t monochrome) {
  if (!fits(row, column, static_cast<int>(text.size()))) {
    report(kErrorDoesNotFit, "");
    return kErrorDoesNotFit;
  }
  StaticItem item;
  item.row = row;
  item.column = column;
  item.colour = colour;
  item.monochrome = monochrome;
  return addStatic(std::move(item), text);
}

int EntryScreen::addStatic(StaticItem item, std::string_view text) {
  // Copying the text and growing the list can both run out of memory, so both stand inside the
  // try. A failed push_back leaves the list as it was.
  try {
    item.text = std::string(text);
    statics_.push_back(std::move(item));
  } catch (const std::bad_alloc&) {
    report(kStatusNoMemory, kMessageNoMemory);
    return kStatusNoMemory;
  }
  return kStatusOk;
}

// --- fields ----------------------------------------------------------------

int EntryScreen::addWithOptions(EntryField field) {
  // Overwrites both options in the field with the current settings, whereas addField takes them as
  // they come.
  field.isProtected = newProtected_;
  field.emptiesOnFirstCharacter = newEmptying_;
  return addField(std::move(field));
}

// The one way into fields_ for all kinds. A wrong variable throws before anything is reported,
// while a full list, a bad place or lack of memory is reported and returned as a status. In each
// of these cases no field is added.
int EntryScreen::addField(EntryField field) {
  requireVariable(field);
  if (fields_.size() >= kMaxFields) {
    report(kErrorTooManyFields, "");
    return kErrorTooManyFields;
  }
  // An empty prompt is never drawn, so its position is not checked.
  const bool promptFits =
      field.prompt.empty() || fits(field.promptRow, field.promptColumn, static_cast<int>(field.prompt.size()));
  if (field.width < 1 || field.width > kMaxWidth || !fits(field.row, field.column, field.width) || !promptFits) {
    report(kErrorDoesNotFit, "");
    return kErrorDoesNotFit;
  }
  // The id is the field's index in fields_, the same number that setNextField takes and places()
  // follows.
  field.id = static_cast<std::uint16_t>(fields_.size());
  try {
    fields_.push_back(std::move(field));
  } catch (const std::bad_alloc&) {
    report(kStatusNoMemory, kMessageNoMemory);
    return kStatusNoMemory;
  }
  return kStatusOk;
}

int EntryScreen::addTextField(std::string_view prompt, int promptRow, int promptColumn, std::string_view picture,
                              int row, int column, int width, std::uint16_t helpIndex,
                              data::CountedStringRef variable) {
  EntryField field = withPrompt(FieldKind::text, prompt, promptRow, promptColumn, row, column, helpIndex);
  settleWidth(field, picture, width);
  field.text = variable;
  return addWithOptions(std::move(field));
}

int EntryScreen::addYesNoField(std::string_view prompt, int promptRow, int promptColumn, int row, int column,
                               std::uint16_t helpIndex, std::span<std::uint8_t> variable) {
  requireSize(variable, FieldKind::yesNo);
  EntryField field = withPrompt(FieldKind::yesNo, prompt, promptRow, promptColumn, row, column, helpIndex);
  field.picture.assign(1, kPictureYesNo);
  field.width = 1;
  field.bytes = variable;
  return addWithOptions(std::move(field));
}

// Shared by integer and long integer fields. The picture alone sets the width, so an empty one
// gives width 0 and addField refuses the field. The 32-bit limits fit into the double members
// without loss.
int EntryScreen::addNumberField(FieldKind kind, std::string_view prompt, int promptRow, int promptColumn,
                                std::string_view picture, int row, int column, std::uint16_t helpIndex,
                                std::int32_t low, std::int32_t high, std::span<std::uint8_t> variable) {
  requireSize(variable, kind);
  EntryField field = withPrompt(kind, prompt, promptRow, promptColumn, row, column, helpIndex);
  field.picture = std::string(picture);
  field.width = static_cast<int>(picture.size());
  field.low = low;
  field.high = high;
  field.bytes = variable;
  return addWithOptions(std::move(field));
}

int EntryScreen::addLongField(std::string_view prompt, int promptRow, int promptColumn, std::string_view picture,
                              int row, int column, std::uint16_t helpIndex, std::int32_t low, std::int32_t high,
                              std::span<std::uint8_t> variable) {
  return addNumberField(FieldKind::longInteger, prompt, promptRow, promptColumn, picture, row, column, helpIndex,
                        low, high, variable);
}

int EntryScreen::addIntegerField(std::string_view prompt, int promptRow, int promptColumn, std::string_view picture,
                                 int row, int column, std::uint16_t helpIndex, std::int32_t low, std::int32_t high,
                                 std::span<std::uint8_t> variable) {
  return addNumberField(FieldKind::integer, prompt, promptRow, promptColumn, picture, row, column, helpIndex, low,
                        high, variable);
}

int EntryScreen::addRealField(std::string_view prompt, int promptRow, int promptColumn, std::string_view picture,
                              int row, int column, std::uint16_t helpIndex, double low, double high, int decimals,
                              std::span<std::uint8_t> variable) {
  requireSize(variable, FieldKind::real);
  EntryField field = withPrompt(FieldKind::real, prompt, promptRow, promptColumn, row, column, helpIndex);
  field.picture = std::string(picture);
  field.width = static_cast<int>(picture.size());
  field.low = low;
  field.high = high;
  // A picture that has its own point sets decimals to 0, whatever was asked for: "###.##" with 2
  // gives 0. Without a point the number is held to 0 to 255, so 300 becomes 255.
  field.decimals = picture.find('.') != std::string_view::npos ? 0 : std::clamp(decimals, 0, 255);
  field.bytes = variable;
  return addWithOptions(std::move(field));
}

// Has no variable, and requireVariable asks for none. Its picture and width follow the same rules
// as a text field's.
int EntryScreen::addNestedField(std::string_view prompt, int promptRow, int promptColumn, std::string_view picture,
                                int row, int column, int width, std::uint16_t helpIndex) {
  EntryField field = withPrompt(FieldKind::nested, prompt, promptRow, promptColumn, row, column, helpIndex);
  settleWidth(field, picture, width);
  return addWithOptions(std::move(field));
}

// Entry i of the result is field i, so an index found by firstEnterable or moveFrom can be used on
// fields_ directly. It is made afresh for each call and so follows changes of protection.
std::vector<FieldPlace> EntryScreen::places() const {
  std::vector<FieldPlace> result;
  result.reserve(fields_.size());
  for (const EntryField& f : fields_) result.push_back({f.row, f.column, !f.isProtected});
  return result;
}

// An id outside the list withdraws an earlier request instead of failing. The request is used
// once: process clears next_ when it takes it.
void EntryScreen::setNextField(int id) {
  next_ = id >= 0 && static_cast<std::size_t>(id) < fields_.size() ? id : -1;
}

// A field that cannot be entered sends editing to the first one that can.
int EntryScreen::enterableOrFirst(int id) const {
  // The id must be a valid index. When no field can be entered at all, editing stays with
  // current_.
  if (!fields_[static_cast<std::size_t>(id)].isProtected) return id;
  const int first = firstEnterable(places());
  return first >= 0 ? first : current_;
}

// --- drawing ---------------------------------------------------------------

void EntryScreen::write(std::string_view text, int row, int column, std::uint8_t attribute) {
  // For the screen's own drawing: the window's status is dropped here, while writeAt reports it.
  window_->writeAtBehind(text, row, column, attribute);
}

void EntryScreen::drawScreen() {
  // First display: nothing held can matter any more, and the window itself has to be drawn, with
  // or without the growing effect. A window already on display skips this and has only its
  // contents drawn again.
  if (!window_->onDisplay()) {
    heldRedraw_->forget();
    if (growing_) {
      window_->drawWindow([this] { growWindow(*window_, console(), growDelayMs_); });
    } else {
      window_->drawWindow();
    }
  } else if (window_->options().cleared) {
    // Whatever was held is drawn over now, every cell of the interior.
    heldRedraw_->forget();
    // With keys typed ahead, the screen may well be drawn again before it is
    // ever seen: it is drawn when it is to be seen (held_drawing.h).
    if (!window_->options().keepsContents && console().inputWaiting()) return heldRedraw_->hold();
    // Drawn again in place, a cleared screen starts from a blank interior,
    // so nothing a hook wrote into it last time (a longer position header,
    // say) stays behind.
    window_->clearBehind(window_->attribute(kPairWindowText));
  }
  // The order decides what lies on top where items overlap: static items first, then the text
  // shown until a key, then the fields.
  drawStatics();
  drawUntilKey();
  drawFields();
}

// The item is kept so that drawScreen can put it back, and a second call replaces the first.
// Setting both colours to the caller's attribute lets drawUntilKey use colour without asking for
// monochrome. The text goes when readAndApply draws the static items again, so it belongs on top
// of one of them.
void EntryScreen::showUntilKey(std::string_view text, int row, int column, std::uint8_t attribute) {
  StaticItem item;
  item.text = std::string(text);
  item.row = row;
  item.column = column;
  item.colour = item.monochrome = attribute;
  untilKey_ = std::move(item);
  if (window_->onDisplay()) drawUntilKey();
}

void EntryScreen::drawUntilKey() {
  if (untilKey_) write(untilKey_->text, untilKey_->row, untilKey_->column, untilKey_->colour);
}

// Draws the first `count` items in the order they were added, so a later one covers an earlier
// one. A count beyond the list is harmless.
void EntryScreen::drawStatics(std::size_t count) {
  const bool mono = window_->monochrome();
  for (std::size_t i = 0; i < count && i < statics_.size(); ++i) {
    const StaticItem& item = statics_[i];
    const std::uint8_t attr = mono ? item.monochrome : item.colour;
    if (!item.isBox) {
      write(item.text, item.row, item.column, attr);
      continue;
    }
    const Rect& b = item.box;
    // For a box one column wide the subtraction gives -1. Without the max, the cast would turn
    // that into a huge length.
    const auto inner = static_cast<std::size_t>(std::max(0, b.width() - 2));
    // One horizontal edge: a box 5 wide gets the left corner, three middle characters and the
    // right corner. One column wide, it is the left character alone.
    auto line = [&](char left, char middle, char right) {
      std::string text(1, left);
      if (b.width() > 1) text.append(inner, middle).push_back(right);
      return text;
    };
    const auto ch = [](std::uint8_t c) { return static_cast<char>(c); };
    write(line(ch(item.chars.topLeft), ch(item.chars.top), ch(item.chars.topRight)), b.y1, b.x1, attr);
    // The corner rows are left out here. A box of height 1 has just its top edge, and one of
    // height 2 no side rows.
    for (int row = b.y1 + 1; row < b.y2; ++row) {
      write(std::string(1, ch(item.chars.left)), row, b.x1, attr);
      if (b.width() > 1) write(std::string(1, ch(item.chars.right)), row, b.x2, attr);
    }
    if (b.height() > 1)
      write(line(ch(item.chars.bottomLeft), ch(item.chars.bottom), ch(item.chars.bottomRight)), b.y2, b.x1, attr);
  }
}

// Fields are drawn in their resting look, the current one too, and editField then highlights the
// field it edits. The shown_ buffer is filled again for each field, so its text must be drawn
// before the next round.
void EntryScreen::drawFields() {
  for (EntryField& field : fields_) {
    makeEditText(field, shown_);
    drawField(field, field.isProtected ? Look::guarded : Look::normal, shown_);
  }
}

// The prompt and the input area; control characters show as their letters
// in the control character colour.
void EntryScreen::drawField(const EntryField& field, Look look, std::string_view text) {
  // When the held redraw takes the field, nothing goes to the window here.
  if (heldRedraw_->noteField(field, look, text)) return;
  const int promptPair = look == Look::current ? kPairPromptCurrent
                         : look == Look::guarded ? kPairPromptProtected
                                                 : kPairPrompt;
  const int inputPair = look == Look::current ? kPairInputCurrent
                        : look == Look::guarded ? kPairInputProtected
                                                : kPairInput;
  if (!field.prompt.empty())
    write(field.prompt, field.promptRow, field.promptColumn, window_->attribute(promptPair));
  const std::uint8_t inputAttr = window_->attribute(inputPair);
  const std::uint8_t controlAttr = window_->attribute(kPairControlChars);
  // The cast matters where char is signed: without it, characters from 0x80 up would be negative
  // and count as control characters.
  const auto isControl = [](char c) { return static_cast<std::uint8_t>(c) < 0x20; };
  // Seldom is there any: a look at every character at once first.
  bool anyControl = false;
  for (char c : text) anyControl |= isControl(c);
  if (!anyControl) {
    write(text, field.row, field.column, inputAttr);
    return;
  }
  // Splits the text into runs of one sort, each written in its own colour. The text 'A', 0x01, 'B'
  // gives three writes: "A", then 0x01 + 0x40 = "A" in the control colour one column on, then "B".
  std::size_t start = 0;
  while (start < text.size()) {
    const bool control = isControl(text[start]);
    std::size_t end = start;
    while (end < text.size() && isControl(text[end]) == control) ++end;
    std::string_view run = text.substr(start, end - start);
    std::string letters;
    if (control) {
      for (char c : run) letters.push_back(static_cast<char>(c + 0x40));
      run = letters;
    }
    write(run, field.row, field.column + static_cast<int>(start), control ? controlAttr : inputAttr);
    start = end;
  }
}

// The cursor on the cell, in the shape of the insert mode, with the
// keyboard's Insert flag to match. The screen need not be the current
// window: the prompt line may lie over it while its field is edited.
void EntryScreen::placeCursor(const EntryField& field, int cell) {
  // The cell counts from 0 and the field's column from 1, so their sum is again a column counted
  // from 1.
  const CursorShape shape = insertMode_ ? CursorShape::fat : CursorShape::normal;
  console().setInsertFlag(insertMode_);
  const int column = field.column + cell;
  if (window_->isCurrent()) {
    window_->setCursor(field.row, column);
    window_->setCursorShape(shape);
    return;
  }
  // The window keeps the place too, so the cursor comes back to it when the
  // window over it goes (the prompt line closes before the whole-screen
  // check, whose error line must not find the cursor elsewhere).
  window_->setCursor(field.row, column);
  window_->setCursorShape(shape);
  ScreenCells& cells = desktop_.cells();
  // Turns interior coordinates into screen ones. Both count their first cell, hence the - 1: with
  // the interior starting at x 10, column 5 is x 14.
  cells.setCursor(window_->interior().x1 + column - 1, window_->interior().y1 + field.row - 1);
  cells.setCursorShape(shape);
}

int EntryScreen::writeAt(std::string_view text, int row, int column, std::uint8_t attribute) {
  // A write taken by the held redraw returns kStatusOk at once, before it has been tried on the
  // window.
  if (heldRedraw_->noteWrite(text, row, column, attribute)) return kStatusOk;
  const int status = window_->writeAtBehind(text, row, column, attribute);
  if (status != kStatusOk) report(status, "");
  return status;
}

void EntryScreen::eraseScreen() {
  // A screen closed for an end request goes at once: nobody watches.
  if (growing_ && !console().endRequest()) {
    window_->eraseWindow([this] { shrinkWindow(*window_, console(), growDelayMs_); });
  } else {
    window_->eraseWindow();
  }
}

// --- processing ------------------------------------------------------------

void EntryScreen::process() {
  // Comes before the error test, so a closing program gets cmdQuit, not cmdError, and nothing is
  // drawn.
  if (console().endRequest()) {
    lastCommand_ = cmdQuit;
    return;
  }
  // The early returns below leave this value as the result.
  lastCommand_ = cmdError;
  if (errorStatus_ != 0) return;
  if (fields_.empty()) {
    report(kErrorNoFieldToEdit, "");
    return;
  }
  // A field asked for through setNextField goes first, then the one edited last, then the first.
  // The request is cleared at once so that the loop below does not take it again.
  int start = next_ >= 0 ? next_ : current_ >= 0 ? current_ : 0;
  next_ = -1;
  if (fields_[static_cast<std::size_t>(start)].isProtected) {
    start = firstEnterable(places());
    if (start < 0) {
      report(kErrorNoFieldToEdit, "");
      return;
    }
  }
  current_ = start;
  drawScreen();

  EntryPoint entry = EntryPoint::firstCell;
  for (;;) {
    // The pre-edit hook may send editing elsewhere, and it then runs again for the new field. The
    // inner loop ends only when the hook leaves next_ unset, so it must not ask for a field every
    // time. A clicked cell is forgotten on the way, as it belonged to the field given up.
    for (;;) {
      lastCommand_ = cmdNone;
      if (preEdit_) preEdit_(*this);
      if (next_ < 0) break;
      current_ = enterableOrFirst(next_);
      next_ = -1;
      entry = EntryPoint::firstCell;
      entryCell_ = -1;
    }
    lastCommand_ = editField(fields_[static_cast<std::size_t>(current_)], entry);
    if (postEdit_) postEdit_(*this);
    if (console().endRequest()) {
      // No hook may keep the sysop in a field of a screen that must close.
      lastCommand_ = cmdQuit;
      next_ = -1;
      return;
    }

    // Read after the post-edit hook, so a change of lastCommand_ during the hook counts.
    const Command command = lastCommand_;
    entry = EntryPoint::firstCell;
    // These commands end the loop without the whole-screen check. A request left in next_ is kept
    // and becomes the starting field of the next call.
    if (command == cmdQuit || command == cmdNested || command >= cmdFirstOwnCommand) return;
    if (command == cmdDone || command == cmdError) {
      // Editing goes to the failing field, and a field the hook asked for is dropped in its
      // favour.
      const int failing = wholeScreenCheck();
      if (failing < 0) return;
      current_ = failing;
      next_ = -1;
      continue;
    }
    // The hook's request outranks both a click and the move that belongs to the key.
    if (next_ >= 0) {
      current_ = enterableOrFirst(next_);
      next_ = -1;
      continue;
    }
    if (command == cmdGoToField && clickedField_ >= 0) {
      current_ = clickedField_;
      // Handed to editField, which uses the cell once and resets it.
      entryCell_ = clickedCell_;
      continue;
    }
    const int target = moveFrom(places(), current_, moveFor(command), wrap_);
    // When the move leads nowhere, the same field is entered again at its first cell, whatever the
    // direction.
    if (target != current_) entry = entryPointFor(command);
    current_ = target;
  }
}

// Enters the field, edits it until a key leaves it and the leaving checks
// pass, and returns that key's command.
Command EntryScreen::editField(EntryField& field, EntryPoint entry) {
  // The editor works on a text made from the variable now. Its entry text is what later tells a
  // changed field from one merely looked at.
  FieldEditor editor(field, makeEditText(field), insertMode_, entry);
  if (entryCell_ >= 0) editor.setCursorNear(entryCell_);
  entryCell_ = -1;
  drawField(field, Look::current, editor.text());
  for (;;) {
    placeCursor(field, editor.cursor());
    const EditResult result = readAndApply(editor);
    // On an end request the edit is dropped: the field is drawn from its variable, without checks
    // or storing.
    if (console().endRequest()) {
      makeEditText(field, shown_);
      drawField(field, Look::normal, shown_);
      return cmdQuit;
    }
    drawField(field, Look::current, editor.text());
    if (result.outcome == EditOutcome::help) {
      if (keys_.helpProcedure()) keys_.helpProcedure()(kEntryScreenUnitCode, field.helpIndex);
      continue;
    }
    if (result.outcome == EditOutcome::leaveUnsaved) {
      // The procedure learns whether there are unsaved changes, and editing then goes on in the
      // same field.
      if (keys_.leaveProcedure()) keys_.leaveProcedure()(editor.text() != editor.entryText());
      continue;
    }
    if (result.outcome != EditOutcome::leave) continue;
    // Quitting skips checks and storing, so a half-typed invalid value cannot hold the sysop in
    // the field. The typed text is lost.
    if (result.command != cmdQuit) {
      // The picture goes first, as its failure names a cell for the cursor. A value failure has
      // cell -1 and leaves the cursor where it was. The cursor is placed before the report, so it
      // already stands there when the error handler runs.
      FieldCheck check = checkPicture(field, editor.text());
      if (check.passed()) check = checkValue(field, editor.text());
      if (!check.passed()) {
        if (check.cell >= 0) editor.setCursor(check.cell);
        placeCursor(field, editor.cursor());
        report(check.code, check.message);
        continue;
      }
      // Storing an unchanged text could alter bytes that do not survive formatting and parsing, so
      // equality with the entry text skips it.
      if (editor.text() != editor.entryText()) storeEditText(field, editor.text());
    }
    // Made from the variable again, so the field shows the value as stored: a real field that was
    // emptied holds 0 and shows that.
    makeEditText(field, shown_);
    drawField(field, Look::normal, shown_);
    return result.command;
  }
}

// One input (two keys for a sequence or after Ctrl-P) applied to the edit.
EditResult EntryScreen::readAndApply(FieldEditor& editor) {
  const platform::Input input = console().readInput();
  // A key that starts a sequence is read with its second key.
  const std::optional<KeyPress> press =
      input.kind == platform::Input::Kind::key ? std::optional(keys_.complete(console(), input.key)) : std::nullopt;
  // Any input removes the text, a click or paste as well as a key. A two-key sequence has been
  // read in full by now, so the text stays up until its second key.
  if (untilKey_) {
    untilKey_.reset();
    drawStatics();
  }
  switch (input.kind) {
    case platform::Input::Kind::key:
      return applyPress(editor, *press);
    case platform::Input::Kind::paste:
      editor.paste(input.text);
      return {};
    case platform::Input::Kind::wheelUp:
    case platform::Input::Kind::wheelDown: {
      // A turn of the wheel acts as the key bound to it, sequences included. With no key bound it
      // does nothing.
      const auto& key = input.kind == platform::Input::Kind::wheelUp ? wheelUp_ : wheelDown_;
      return key ? applyPress(editor, keys_.complete(console(), *key)) : EditResult{};
    }
    case platform::Input::Kind::click:
      return applyClick(editor, input.column, input.row);
  }
  return {};
}

EditResult EntryScreen::applyPress(FieldEditor& editor, const KeyPress& press) {
  if (press.ignored) {
    editor.ignoreKey();
    return {};
  }
  // These two commands belong to keys that also stand for a character. Within a field they are
  // typed, so they pass by perform and reach the last line.
  const bool typesItself = press.command == cmdTypePlusOrBlank || press.command == cmdTypeMinus;
  if (press.command && !typesItself) {
    EditResult result = editor.perform(*press.command);
    if (result.outcome != EditOutcome::literal) return result;
    // After the literal command the next key is read directly, not through the key table, so a key
    // that is normally a command is typed as its character. An extended key has no character and
    // is ignored.
    const KeyCode key = console().readKey();
    if (platform::isExtended(key)) {
      editor.ignoreKey();
      return {};
    }
    return editor.typeCharacter(platform::keyChar(key), true);
  }
  if (platform::isExtended(press.key)) {
    editor.ignoreKey();
    return {};
  }
  return editor.typeCharacter(platform::keyChar(press.key), false);
}

// The index of the first enterable field whose value, made afresh from its
// variable, fails its check (reported as 7001 or 7002, and the fields drawn
// again), or -1 when all pass.
int EntryScreen::wholeScreenCheck() {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    EntryField& field = fields_[i];
    // The sysop could not be sent into a protected field to correct it, so its value is not
    // checked.
    if (field.isProtected) continue;
    // Checks the stored value, not a typed text, so it also finds bad values in fields never
    // entered.
    const FieldCheck check = checkValue(field, makeEditText(field));
    if (check.passed()) continue;
    // 27001 becomes 7001, and any other failure 7002.
    report(check.code == kErrorInvalidNumber ? kErrorScreenInvalidNumber : kErrorScreenOutOfRange, check.message);
    drawFields();
    return static_cast<int>(i);
  }
  return -1;
}

// --- creation --------------------------------------------------------------

CreatedEntryScreen createEntryScreen(Desktop& desktop, KeyTable& keys, const Rect& interior,
                                     const ColourSet& colours, const WindowOptions& options) {
  // The screen pointer is set only when the status is kStatusOk, so callers must look at the
  // status first.
  CreatedEntryScreen result;
  CreatedWindow created = createWindow(desktop, interior, colours, options);
  result.status = created.status;
  if (result.status != kStatusOk) return result;
  // If memory runs out here, the window still has an owner that releases it, and the caller gets
  // just the status.
  try {
    result.screen = std::make_unique<EntryScreen>(desktop, keys, std::move(created.window));
  } catch (const std::bad_alloc&) {
    result.status = kStatusNoMemory;
  }
  return result;
}

void disposeScreen(std::unique_ptr<EntryScreen>& screen) {
  // Erasing needs the screen alive, so it comes before the reset. An empty pointer is accepted,
  // and the caller's pointer is empty afterwards.
  if (screen) screen->eraseScreen();
  screen.reset();
}

}  // namespace tlw::screen
