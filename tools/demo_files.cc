/*
 * Fills records from fixed settings and a small item table and writes them as two record files,
 * the settings first. `v10` chooses the record size of both files and which item fields are filled
 * in. The file calls are not tested one by one: they share one IoErrorPolicy, and failure() asks
 * it after each file is closed.
 */
#include "demo_files.h"

#include <span>

#include "data/record_file.h"
#include "data/records.h"

namespace tlw::demo {
namespace {

using namespace tlw::data;

// One row of the item table. The days, expiredLevel, conference, program and quantity fields reach
// only the version 1.1 records.
struct DemoItem {
  const char* name;
  std::int16_t level, days, expiredLevel, conference;
  const char* program;
  bool quantity;
  double price, percent, perUnit, perOrder;
};

// The rows are filled by position, ending in price, percent, perUnit, perOrder: the CD-ROM has
// 29.95, 0, 2.50 and 4.00.
const DemoItem kItems[] = {
    {"@X0EOne year subscription@X07 (full access)", 50, 365, 10, 0, "", false, 30.00, 0, 0, 0},
    {"Three month subscription", 50, 90, 10, 0, "", false, 10.00, 0, 0, 0},
    {"Adult conference access", 0, 0, 0, 12, "", false, 5.00, 0, 0, 0},
    {"Shareware CD-ROM (shipped)", 0, 0, 0, 0, "C:\\PCB\\DOORS\\CDORDER.EXE", true, 29.95, 0, 2.50, 4.00},
    {"Donation to the board", 0, 0, 0, 0, "", true, 1.00, 0, 0, 0},
};

// Turns a RuntimeError from ioCheck into text, such as "writing TLWCFG.CFG failed with error 75"
// for number 75; empty when nothing is thrown.
std::string failure(IoErrorPolicy& io, const char* what) {
  try {
    io.ioCheck();
  } catch (const RuntimeError& e) {
    return std::string(what) + " failed with error " + std::to_string(e.number());
  }
  return {};
}

}  // namespace

std::string writeDemoFiles(const std::string& dir, bool v10) {
  IoErrorPolicy io(tlw::platform::realFileSystem());

  SettingsRecord s;
  s.string(settings::sysopName).assign("Marta Kowalczyk");
  s.string(settings::varnekCode).assign("VK4821");
  s.setInt32(settings::checkSavingsNumber, 104233);
  s.string(settings::taxState).assign("OH");
  s.setReal(settings::taxRate, fromDouble(5.75));
  s.setFlag(settings::acceptVisa, true);
  s.setFlag(settings::acceptMasterCard, true);
  s.setFlag(settings::acceptDiscover, true);
  RecordFile settingsFile(io, v10 ? SettingsRecordV10::kSize : SettingsRecord::kSize);
  settingsFile.create(dir + "/TLWCFG.CFG");
  // The settings are always built in the SettingsRecord layout; a version 1.0 file gets just the
  // leading bytes that fill its record.
  settingsFile.write(std::span(s.bytes).first(settingsFile.recordSize()));
  settingsFile.close();
  // Asked before the item file is created, so a failure here leaves an existing one as it was.
  if (std::string e = failure(io, "writing TLWCFG.CFG"); !e.empty()) return e;

  RecordFile items(io, v10 ? ItemRecordV10::kSize : ItemRecord::kSize);
  items.create(dir + "/" + files::kItemFile);
  for (const DemoItem& d : kItems) {
    if (v10) {
      ItemRecordV10 r;
      r.string(item_v10::itemName).assign(d.name);
      r.setInt16(item_v10::newSecurityLevel, d.level);
      r.setReal(item_v10::price, fromDouble(d.price));
      r.setReal(item_v10::markupPercent, fromDouble(d.percent));
      r.setReal(item_v10::markupPerUnit, fromDouble(d.perUnit));
      r.setReal(item_v10::markupPerOrder, fromDouble(d.perOrder));
      items.write(r.bytes);
    } else {
      ItemRecord r;
      r.string(item::itemName).assign(d.name);
      r.setInt16(item::newSecurityLevel, d.level);
      r.setInt16(item::expirationDays, d.days);
      r.setInt16(item::expiredSecurityLevel, d.expiredLevel);
      r.setInt16(item::conferenceNumber, d.conference);
      r.string(item::externalProgram).assign(d.program);
      r.setFlag(item::promptForQuantity, d.quantity);
      r.setReal(item::price, fromDouble(d.price));
      r.setReal(item::markupPercent, fromDouble(d.percent));
      r.setReal(item::markupPerUnit, fromDouble(d.perUnit));
      r.setReal(item::markupPerOrder, fromDouble(d.perOrder));
      items.write(r.bytes);
    }
  }
  items.close();
  return failure(io, "writing TLWTRX.DAT");
}

}  // namespace tlw::demo
