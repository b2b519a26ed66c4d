#include "editor/item_editor_screen.h"

#include "data/number_text.h"
#include "editor/editor_screen.h"
#include "editor/screen/screen_text.h"

namespace tlw::editor {
namespace {

namespace item = data::item;
using platform::keys::alt;
using platform::keys::function;

// The item commands' keys, bound in the shared key table. Every command
// that has an Alt key has a function key too: inside tmux or GNU screen in
// an xterm with its default settings Alt-A arrives as a character ("á").
struct ItemKey {
  platform::KeyCode key;
  screen::Command command;
};
constexpr ItemKey kItemKeys[] = {
    {platform::keys::kPgUp, cmdPrevItem},      {platform::keys::kPgDn, cmdNextItem},
    {platform::keys::kCtrlHome, cmdFirstItem}, {platform::keys::kCtrlEnd, cmdLastItem},
    {alt('d'), cmdDeleteItem},                 {alt('a'), cmdAddItem},
    {alt('s'), cmdSortItems},                  {function(5), cmdAddItem},
    {function(8), cmdDeleteItem},              {function(6), cmdSortItems},
    {function(3), cmdListItems},               {function(7), cmdFindItem},
};

constexpr std::uint8_t kHeaderAttribute = 0x1F;
// The row below External Program, where the sysop is told that a program
// could not be looked for. Blank but for that notice.
constexpr int kNoticeRow = 11;
constexpr int kNoticeWidth = 78;

// Pads with blanks, or cuts, to 78 characters, the width of columns 2 to 79.
std::string helpLine(std::string text) {
  text.resize(78, ' ');
  return text;
}

bool hasPromptLine(int id) {
  return id >= 0 && id < static_cast<int>(kItemFields.size()) && !kItemFields[static_cast<std::size_t>(id)].promptLine.empty();
}

}  // namespace

std::string positionHeader(std::int32_t position, std::int32_t size) {
  return " TRX " + data::padLeft(data::formatInteger(position), '0', 4) + " of " +
         data::padLeft(data::formatInteger(size), '0', 4) + " ";
}

screen::CreatedEntryScreen buildItemEditorScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                                 MessageWindows& messages, EditorData& editor,
                                                 const platform::DosDrives& drives) {
  screen::CreatedEntryScreen created =
      createEditorScreen(desktop, keys, messages, {2, 2, 79, 24}, screen::kFramedScreenColours,
                         {.framed = true, .cleared = true, .alternateFrame = true});
  if (created.status != 0) return created;
  screen::EntryScreen& s = *created.screen;

  s.setPreEditHook([&messages, &editor](screen::EntryScreen& screen) {
    int id = screen.currentFieldId();
    if (hasPromptLine(id)) messages.showPrompt(kItemFields[static_cast<std::size_t>(id)].promptLine);
    std::int32_t position = editor.itemFile.position();
    editor.io.ioCheck();
    std::int32_t size = editor.itemFile.size();
    editor.io.ioCheck();
    screen.writeAt(positionHeader(position, size), 13, 30, kHeaderAttribute);
  });
  s.setPostEditHook([&messages, &editor, &drives](screen::EntryScreen& screen) {
    int id = screen.currentFieldId();
    if (id == kExternalProgramField) {
      const ProgramCheck check =
          checkExternalProgram(editor.io.fileSystem(), drives, editor.item.string(item::externalProgram).text());
      if (check.outcome == ProgramCheck::Outcome::missing) {
        screen.window().desktop().console().beep();
        messages.showError(check.message);
        screen.setLastCommand(screen::cmdNone);
        screen.setNextField(kExternalProgramField);
      } else if (check.outcome == ProgramCheck::Outcome::unchecked) {
        screen.showUntilKey(screen::centre(check.message, ' ', kNoticeWidth), kNoticeRow, 1, kHeaderAttribute);
      }
    }
    if (hasPromptLine(id)) messages.closePrompt();
  });

  s.bindKey(0, platform::keys::kPgUp);
  s.bindKey(0, platform::keys::kPgDn);
  for (const ItemKey& k : kItemKeys) s.bindKey(k.command, k.key);

  s.setWheelKeys(platform::keys::kPgUp, platform::keys::kPgDn);

  // Drawn again when the notice goes, so that it leaves no trace.
  s.addText(std::string(kNoticeWidth, ' '), kNoticeRow, 1, 0x31, 0x0F);
  s.addKeyText(helpLine(" F1=Help"), 21, 1, 0x4F, 0x70);
  s.addKeyText(helpLine(" PgUp=Previous TRX   PgDn=Next TRX    Ctrl-Home=Top TRX    Ctrl-End=Last TRX  "), 22, 1,
               0x4F, 0x4F);
  s.addKeyText(helpLine(" Alt-A=Add New TRX   Alt-D=Delete TRX    Alt-S=Sort TRXs   ESC=Return         "), 23, 1,
               0x4F, 0x4F);

  addFields(s, kItemFields, editor.item.bytes);
  return created;
}

}  // namespace tlw::editor
