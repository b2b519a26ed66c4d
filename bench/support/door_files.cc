#include "support/door_files.h"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "data/real48.h"
#include "data/records.h"

namespace tlw::bench {

namespace {

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

}  // namespace

void writeSettings(const std::string& path) {
  namespace settings = data::settings;
  data::SettingsRecord s;
  s.string(settings::sysopName).assign("Marta Kowalczyk");
  s.string(settings::varnekCode).assign("VK4821");
  s.setInt32(settings::checkSavingsNumber, 104233);
  s.string(settings::taxState).assign("OH");
  s.setReal(settings::taxRate, data::fromDouble(5.75));
  s.setFlag(settings::acceptVisa, true);
  s.setFlag(settings::acceptMasterCard, true);
  writeBytes(path, {s.bytes.begin(), s.bytes.end()});
}

void writeItems(const std::string& path, int count) {
  namespace item = data::item;
  std::vector<std::uint8_t> all;
  all.reserve(static_cast<std::size_t>(count) * data::ItemRecord::kSize);
  for (int i = 0; i < count; ++i) {
    data::ItemRecord r;
    // An odd multiplier gives each of 0 to 65,535 once, in no order.
    unsigned number = static_cast<unsigned>(i) * 2654435761u % 65536u;
    r.string(item::itemName).assign(i % 97 == 0 ? "DELETED" : "Subscription plan " + std::to_string(number));
    r.setInt16(item::newSecurityLevel, 50);
    r.setReal(item::price, data::fromDouble(19.95 + i % 100));
    r.setReal(item::markupPercent, data::fromDouble(5.25));
    all.insert(all.end(), r.bytes.begin(), r.bytes.end());
  }
  writeBytes(path, all);
}

}  // namespace tlw::bench
