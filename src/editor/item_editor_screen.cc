#include "editor/item_editor_screen.h"

#include <array>

#include "data/real48.h"
#include "data/text_forms.h"
#include "editor/editor_screen.h"
#include "editor/screen/screen_text.h"

namespace tlw::editor {
namespace {

namespace item = data::item;
using platform::keys::alt;

constexpr std::array<const char*, 11> kPromptLines = {
    "Description of transaction item",
    "Price for this transaction item",
    "Enable Quantity Prompt for this item (Y/N)",
    "Additional % Markup for this item (5.25 = 5.25%)",
    "Additional flat rate charge per item",
    "Additional flat rate charge per order",
    "New Security Level for user (0=no change)",
    "Number of Days from Current Date to Set Expire Date (0=no change)",
    "New Expired Security Level for user (0=no change)",
    "Conference Number to register user (0=none)",
    "Program (path, name and extension) to run for this item (Blank=none)",
};

constexpr std::uint8_t kHeaderAttribute = 0x1F;
// The row below External Program, where the sysop is told that a program
// could not be looked for. Blank but for that notice.
constexpr int kNoticeRow = 11;
constexpr int kNoticeWidth = 78;

std::string helpLine(std::string text) {
  text.resize(78, ' ');
  return text;
}

double nearest(double v) { return data::toDouble(data::fromDouble(v)); }

bool hasPromptLine(int id) { return id >= 0 && id < static_cast<int>(kPromptLines.size()); }

}  // namespace

std::string positionHeader(std::int32_t position, std::int32_t size) {
  return " TRX " + data::padLeft(data::formatInteger(position), '0', 4) + " of " +
         data::padLeft(data::formatInteger(size), '0', 4) + " ";
}

screen::CreatedEntryScreen buildItemEditorScreen(screen::Desktop& desktop, screen::KeyTable& keys,
                                                 MessageWindows& messages, EditorData& editor) {
  screen::CreatedEntryScreen created =
      createEditorScreen(desktop, keys, messages, {2, 2, 79, 24}, screen::kFramedScreenColours,
                         {.framed = true, .cleared = true, .alternateFrame = true});
  if (created.status != 0) return created;
  screen::EntryScreen& s = *created.screen;

  s.setPreEditHook([&messages, &editor](screen::EntryScreen& screen) {
    int id = screen.currentFieldId();
    if (hasPromptLine(id)) messages.showPrompt(kPromptLines[static_cast<std::size_t>(id)]);
    std::int32_t position = editor.itemFile.position();
    editor.io.ioCheck();
    std::int32_t size = editor.itemFile.size();
    editor.io.ioCheck();
    screen.writeAt(positionHeader(position, size), 13, 30, kHeaderAttribute);
  });
  s.setPostEditHook([&messages, &editor](screen::EntryScreen& screen) {
    int id = screen.currentFieldId();
    if (id == kExternalProgramField) {
      const ProgramCheck check = checkExternalProgram(editor.io.fileSystem(), platform::dosDrivesFromEnvironment(),
                                                      editor.item.string(item::externalProgram).text());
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
  s.bindKey(static_cast<std::uint8_t>(cmdPrevItem), platform::keys::kPgUp);
  s.bindKey(static_cast<std::uint8_t>(cmdNextItem), platform::keys::kPgDn);
  s.bindKey(static_cast<std::uint8_t>(cmdFirstItem), platform::keys::kCtrlHome);
  s.bindKey(static_cast<std::uint8_t>(cmdLastItem), platform::keys::kCtrlEnd);
  s.bindKey(static_cast<std::uint8_t>(cmdDeleteItem), alt('d'));
  s.bindKey(static_cast<std::uint8_t>(cmdAddItem), alt('a'));
  s.bindKey(static_cast<std::uint8_t>(cmdSortItems), alt('s'));

  s.setWheelKeys(platform::keys::kPgUp, platform::keys::kPgDn);

  // Drawn again when the notice goes, so that it leaves no trace.
  s.addText(std::string(kNoticeWidth, ' '), kNoticeRow, 1, 0x31, 0x0F);
  s.addKeyText(helpLine(" F1=Help"), 21, 1, 0x4F, 0x70);
  s.addKeyText(helpLine(" PgUp=Previous TRX   PgDn=Next TRX    Ctrl-Home=Top TRX    Ctrl-End=Last TRX  "), 22, 1,
               0x4F, 0x4F);
  s.addKeyText(helpLine(" Alt-A=Add New TRX   Alt-D=Delete TRX    Alt-S=Sort TRXs   ESC=Return         "), 23, 1,
               0x4F, 0x4F);

  data::ItemRecord& r = editor.item;
  using screen::FieldOption;
  s.addTextField("Item Name", 2, 3, std::string(40, 'x'), 2, 24, 40, 10, r.string(item::itemName));
  s.addRealField("Price", 3, 3, "#########", 3, 24, 11, 0, nearest(999999.99), 2, r.field(item::price));
  s.setFieldOption(FieldOption::protectedField);
  s.addYesNoField("Prompt for Quantity?", 3, 40, 3, 61, 12, r.field(item::promptForQuantity));
  s.clearFieldOption(FieldOption::protectedField);
  s.addRealField("Mark Up %", 4, 3, "######", 4, 24, 13, 0, nearest(99.999), 3, r.field(item::markupPercent));
  s.setFieldOption(FieldOption::protectedField);
  s.addRealField("Markup/Unit", 4, 32, "######", 4, 46, 14, 0, nearest(999.99), 2, r.field(item::markupPerUnit));
  s.addRealField("Markup/Order", 4, 54, "######", 4, 69, 15, 0, nearest(999.99), 2, r.field(item::markupPerOrder));
  s.clearFieldOption(FieldOption::protectedField);
  s.addIntegerField("New Security Level", 6, 3, "9999", 6, 24, 16, 0, 9999, r.field(item::newSecurityLevel));
  s.addIntegerField("Expiration Days", 6, 30, "9999", 6, 46, 17, 0, 9999, r.field(item::expirationDays));
  s.addIntegerField("Expired Sec. Level", 8, 3, "9999", 8, 24, 18, 0, 9999, r.field(item::expiredSecurityLevel));
  s.addIntegerField("Conference #", 8, 30, "9999", 8, 46, 19, 0, 9999, r.field(item::conferenceNumber));
  s.addTextField("External Program", 10, 3, std::string(50, '!'), 10, 20, 50, 20, r.string(item::externalProgram));
  return created;
}

}  // namespace tlw::editor
