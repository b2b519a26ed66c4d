// Entry screens: a window that holds fields and static items (boxes and
// texts) and lets the sysop edit the fields until a key ends the
// processing with a command.
//
// A screen is created once (createEntryScreen), built (hooks, options,
// static items, fields), processed any number of times, erased when the
// sysop leaves it and disposed of at the end. Between processings it keeps
// its current field, its insert mode and its error status. Positions of
// static items and fields are (row, column) inside the window's interior,
// from (1, 1).
//
// An end request of the console (a lost line, a signal to stop) leaves the
// screen as Esc does, whatever the hooks say: the field being edited is
// given up, processing ends with cmdQuit, a screen processed afterwards
// ends at once with cmdQuit, drawing nothing, and one erased goes without
// shrinking.
//
// A key bound to cmdLeaveUnsaved calls the shared key table's leave
// procedure from within the field's edit; when it returns, the edit goes on
// as it was before the key.
//
// Errors go to the error hook as (unit code 6, code, message) unless the
// code is a multiple of 10000. Afterwards a code whose ten-thousands are 1,
// 2 or 3 (a field's own checks, a refused write) is forgotten; any other
// code stays as the screen's error status, a pending error that makes every
// later process() end at once with cmdError. Nothing clears it.
//
//   8     no memory for a field or a static item ("Insufficient memory")
//   8300  a 2000th field
//   8301  a field, prompt, box or text that does not fit into the interior
//   8303  process() on a screen without a field that can be entered
//   7001, 7002  the whole-screen check (entry_field.h)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/counted_string.h"
#include "editor/screen/colour_set.h"
#include "editor/screen/entry_field.h"
#include "editor/screen/field_editor.h"
#include "editor/screen/field_moves.h"
#include "editor/screen/key_table.h"
#include "editor/screen/window.h"

namespace tlw::screen {

inline constexpr int kEntryScreenUnitCode = 6;
inline constexpr int kErrorTooManyFields = 8300;
inline constexpr int kErrorDoesNotFit = 8301;
inline constexpr int kErrorNoFieldToEdit = 8303;
inline constexpr std::string_view kMessageNoMemory = "Insufficient memory";

// The options a field takes from the screen when it is added.
enum class FieldOption : std::uint8_t {
  protectedField,          // shown, never entered
  firstCharacterEmptying,  // the first character typed replaces the value
};

class EntryScreen {
 public:
  using Hook = std::function<void(EntryScreen&)>;
  using ErrorHook = std::function<void(int unitCode, int errorCode, std::string_view message)>;
  static constexpr std::size_t kMaxFields = 1999;

  // Use createEntryScreen. `window` is not on the display.
  EntryScreen(Desktop& desktop, KeyTable& keys, std::unique_ptr<Window> window);
  ~EntryScreen();
  EntryScreen(const EntryScreen&) = delete;
  EntryScreen& operator=(const EntryScreen&) = delete;

  // --- building ---------------------------------------------------------
  // Draw the screen growing from its centre and erase it shrinking back,
  // `delayMs` per step.
  void setGrowingEffect(int delayMs);
  // Switches the effect off: the screen appears and goes at once.
  void clearGrowingEffect() { growing_ = false; }
  // Wrapping: after the last field comes the first, before the first the
  // last. Off at creation.
  void setWrapMode(bool wrapping) { wrap_ = wrapping; }
  // Called before each field's edit, after the last command was set to 0;
  // may call setNextField to send editing elsewhere (the hook is then
  // called again for that field).
  void setPreEditHook(Hook hook) { preEdit_ = std::move(hook); }
  // Called after every end of a field's edit, whatever ended it (Esc
  // included), before the command is acted on; may call setLastCommand and
  // setNextField.
  void setPostEditHook(Hook hook) { postEdit_ = std::move(hook); }
  void setErrorHook(ErrorHook hook) { error_ = std::move(hook); }
  // Installs the help procedure on the shared key table: F1 in any field of
  // any screen calls it with the field's help index.
  void setHelpProcedure(HelpProcedure help) { keys_.setHelpProcedure(std::move(help)); }
  // Binds a key in the shared key table (KeyTable::bindKey).
  void bindKey(Command command, platform::KeyCode key) { keys_.bindKey(command, key); }
  KeyTable& keyTable() { return keys_; }

  // Switch an option on or off for the fields added afterwards.
  void setFieldOption(FieldOption option);
  void clearFieldOption(FieldOption option);

  // Static items, drawn with the screen and never visited. The box's corners
  // are (x1, y1) and (x2, y2), columns and rows of the interior; its inside
  // is left as it is. Each returns 0, or the error it reported (8301 when
  // the item does not fit, 8 when memory runs out) without adding the item.
  int addBox(const FrameChars& chars, int x1, int y1, int x2, int y2, std::uint8_t colour,
             std::uint8_t monochrome);
  int addText(std::string_view text, int row, int column, std::uint8_t colour, std::uint8_t monochrome);
  // A static text that shows keys (key_labels.h): a click on one of its
  // labels acts as that key.
  int addKeyText(std::string_view text, int row, int column, std::uint8_t colour, std::uint8_t monochrome);
  // The keys a step of the mouse wheel up and down acts as; without them
  // (at creation) the wheel does nothing.
  void setWheelKeys(platform::KeyCode up, platform::KeyCode down) {
    wheelUp_ = up;
    wheelDown_ = down;
  }

  // Fields, identified 0, 1, 2, ... in the order of adding. Each returns 0,
  // or the error it reported (8300, 8301, 8) without adding the field. An
  // empty prompt is not drawn. Variables are the field's bytes in a record
  // (record.field(...)); a span of the wrong size for the kind is a
  // programming error (std::invalid_argument).
  //
  // Text: a width of 0 or one longer than the picture becomes the picture's
  // length; an empty picture becomes width times "X".
  int addTextField(std::string_view prompt, int promptRow, int promptColumn, std::string_view picture, int row,
                   int column, int width, std::uint16_t helpIndex, data::CountedStringRef variable);
  // Yes/no: picture "Y", width 1, on a one-byte boolean.
  int addYesNoField(std::string_view prompt, int promptRow, int promptColumn, int row, int column,
                    std::uint16_t helpIndex, std::span<std::uint8_t> variable);
  // Long integer (4 bytes) and integer (2 bytes): the width is the
  // picture's length; low and high belong to the range.
  int addLongField(std::string_view prompt, int promptRow, int promptColumn, std::string_view picture, int row,
                   int column, std::uint16_t helpIndex, std::int32_t low, std::int32_t high,
                   std::span<std::uint8_t> variable);
  int addIntegerField(std::string_view prompt, int promptRow, int promptColumn, std::string_view picture, int row,
                      int column, std::uint16_t helpIndex, std::int32_t low, std::int32_t high,
                      std::span<std::uint8_t> variable);
  // Real (a 6-byte Real48): the width is the picture's length; a picture
  // with a "." takes 0 decimals; equal limits mean no range check.
  int addRealField(std::string_view prompt, int promptRow, int promptColumn, std::string_view picture, int row,
                   int column, std::uint16_t helpIndex, double low, double high, int decimals,
                   std::span<std::uint8_t> variable);
  // Nested: no variable; ENTER in it ends the processing with cmdNested.
  // Width and picture as for a text field.
  int addNestedField(std::string_view prompt, int promptRow, int promptColumn, std::string_view picture, int row,
                     int column, int width, std::uint16_t helpIndex);
  // A field made whole elsewhere (a screen's table of fields), bound to its
  // variable: its kind, picture, width, range and options are taken as they
  // are (the new-field options above are not applied); only its identifier
  // is set here. Checked and reported as the others; a variable that does
  // not fit the kind is a programming error (std::invalid_argument).
  int addField(EntryField field);

  // The screen's error status, else the window's, else 0. Not cleared by
  // reading.
  int buildStatus() const;

  // --- processing -------------------------------------------------------
  // Lets the sysop edit until a command ends the processing; lastCommand()
  // tells which. Returns at once with cmdError when an error is pending;
  // reports 8303 and returns with cmdError when no field can be entered.
  // Draws the screen (growing, when it is not on the display; in place when
  // it is), then edits field after field, starting with the next field if
  // one is set, else the field current when processing last ended, else the
  // first. cmdQuit, cmdNested and commands from 200 up end it at once;
  // cmdDone (and cmdError from a key) end it after the whole-screen check,
  // which, when a field fails, reports 7001 or 7002 and goes on editing in
  // that field. The screen stays on the display afterwards. Input is read
  // only through Console::readInput (and readKey for the second key of a
  // sequence); what they throw goes through.
  //
  // The mouse and pastes, while a field is edited:
  // - a click on another field (its input area or its prompt) leaves the
  //   field being edited as a key that moves would, with command
  //   cmdGoToField: the field's checks run (a field that fails them is not
  //   left), then the post-edit hook, which may keep editing in the field;
  //   otherwise editing goes on in the clicked field, the cursor on the
  //   clicked cell or behind the text, whichever comes first.
  // - a click on the input area of the field being edited moves the cursor
  //   the same way; it counts as a key (first-character emptying is over).
  // - a click on a key label (addKeyText) acts as the key.
  // - a click on a protected field, a static item, an empty cell, outside
  //   the interior or on a window lying over the screen does nothing.
  // - a wheel step acts as its key (setWheelKeys), or does nothing.
  // - a paste is typed into the field being edited (FieldEditor::paste).
  void process();

  Command lastCommand() const { return lastCommand_; }
  void setLastCommand(Command command) { lastCommand_ = command; }
  // The field being edited, or the one that was when processing last
  // ended; -1 before any field has been current.
  int currentFieldId() const { return current_; }
  // Editing is to go on in field `id` instead of the ordinary move; an
  // identifier that no field has clears it.
  void setNextField(int id);
  int nextFieldId() const { return next_; }

  // Shows `text` over the interior at (row, column) in `attribute`, now when
  // the screen is on the display and whenever it is drawn, until a key (or
  // a click, a wheel step, a paste) is next read in one of its fields; then
  // the static items are drawn again,
  // so one that lay under the text is seen again.
  void showUntilKey(std::string_view text, int row, int column, std::uint8_t attribute);

  // Takes the screen off the display (shrinking, when the growing effect is
  // on), uncovering what lay under it. Nothing when it is not on the display.
  void eraseScreen();

  // Writes into the screen's interior whether or not other windows lie over
  // it (Window::writeAtBehind); 18101 when the screen is not on the display,
  // reported through the error hook.
  int writeAt(std::string_view text, int row, int column, std::uint8_t attribute);

  bool insertMode() const { return insertMode_; }
  bool wrapMode() const { return wrap_; }
  std::size_t fieldCount() const { return fields_.size(); }
  const EntryField& field(int id) const { return fields_.at(static_cast<std::size_t>(id)); }
  Window& window() { return *window_; }
  const Window& window() const { return *window_; }

 private:
  struct StaticItem {
    bool isBox = false;
    FrameChars chars{};
    Rect box{};  // interior columns and rows
    std::string text;
    int row = 0;
    int column = 0;
    std::uint8_t colour = 0;
    std::uint8_t monochrome = 0;
  };
  enum class Look : std::uint8_t { normal, current, guarded };

  platform::Console& console() { return desktop_.console(); }
  void report(int code, std::string_view message);
  // Adds the field with the screen's new-field options.
  int addWithOptions(EntryField field);
  // Keeps the item (with `text` for a text item); 8 when memory runs out.
  int addStatic(StaticItem item, std::string_view text = {});
  // An integer or long integer field.
  int addNumberField(FieldKind kind, std::string_view prompt, int promptRow, int promptColumn,
                     std::string_view picture, int row, int column, std::uint16_t helpIndex, std::int32_t low,
                     std::int32_t high, std::span<std::uint8_t> variable);
  bool fits(int row, int column, int width) const;
  std::vector<FieldPlace> places() const;
  int enterableOrFirst(int id) const;

  void drawScreen();
  // The first `count` static items (all of them by default).
  void drawStatics(std::size_t count = static_cast<std::size_t>(-1));
  void drawUntilKey();
  void drawFields();
  void drawField(const EntryField& field, Look look, std::string_view text);
  void write(std::string_view text, int row, int column, std::uint8_t attribute);
  void placeCursor(const EntryField& field, int cell);

  // Drawing held while input is waiting (see drawScreen; held_drawing.h).
  class HeldRedraw;

  Command editField(EntryField& field, EntryPoint entry);
  EditResult readAndApply(FieldEditor& editor);
  EditResult applyPress(FieldEditor& editor, const KeyPress& press);
  EditResult applyClick(FieldEditor& editor, int column, int row);
  bool coveredAt(int column, int row) const;
  int wholeScreenCheck();

  Desktop& desktop_;
  KeyTable& keys_;
  std::unique_ptr<Window> window_;
  std::vector<EntryField> fields_;
  // The edit text of the field being drawn; its room serves every draw.
  std::string shown_;
  std::vector<StaticItem> statics_;
  std::optional<StaticItem> untilKey_;
  struct KeyArea {
    int row;
    int column;
    int width;
    platform::KeyCode key;
  };
  std::vector<KeyArea> keyAreas_;
  std::optional<platform::KeyCode> wheelUp_;
  std::optional<platform::KeyCode> wheelDown_;
  // The field and cell of the click that last left a field (cmdGoToField),
  // and the cell the cursor starts on in the next field entered (-1: where
  // the entry point puts it).
  int clickedField_ = -1;
  int clickedCell_ = -1;
  int entryCell_ = -1;
  int current_ = -1;
  int next_ = -1;
  Command lastCommand_ = cmdNone;
  int errorStatus_ = 0;
  bool wrap_ = false;
  bool insertMode_ = true;
  bool newProtected_ = false;
  bool newEmptying_ = false;
  bool growing_ = false;
  int growDelayMs_ = 0;
  Hook preEdit_;
  Hook postEdit_;
  ErrorHook error_;

  // Last: it is forgotten before the window goes.
  std::unique_ptr<HeldRedraw> heldRedraw_;
};

// The result of createEntryScreen: the creation status and, when it is 0,
// the screen.
struct CreatedEntryScreen {
  int status = kStatusOk;
  std::unique_ptr<EntryScreen> screen;
};

// Creates the screen's window with the given interior, colour set and
// window options (createWindow) and the screen over it: no fields, insert
// mode on, growing effect and wrap mode off, no hooks, new-field options
// off, the shared key table `keys`. On failure the status is the window's
// creation status (8100 or 8) and nothing is made. `desktop` and `keys` must
// outlive the screen.
CreatedEntryScreen createEntryScreen(Desktop& desktop, KeyTable& keys, const Rect& interior,
                                     const ColourSet& colours, const WindowOptions& options);

// Erases the screen when it is on the display and releases it; `screen` is
// empty afterwards. Nothing happens for an empty pointer.
void disposeScreen(std::unique_ptr<EntryScreen>& screen);

}  // namespace tlw::screen
