// Helpers for tests of the commands without a screen (--export, --dump,
// --load): a run of a command in a private temporary directory with its
// standard input, output and error collected, and settings and item files
// made of random bytes, the way old and hand-patched files look (odd stored
// numbers, tails behind strings, the no-value marker, flag bytes other than
// 0 and 1, length bytes beyond the capacity).
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/real48.h"
#include "data/records.h"
#include "batch/batch_commands.h"
#include "editor/screen/entry_field.h"
#include "platform/standard_streams.h"
#include "platform/text_output.h"
#include "programs/program_exit.h"
#include "support/fault_loop.h"

namespace tlw::batch::batch_testing {

using Bytes = std::vector<std::uint8_t>;
inline constexpr const char* kSettings = "BBS.CFG";

// The files a command works on, as bytes; an absent file is nullopt.
struct DoorFiles {
  std::optional<Bytes> settings;
  std::optional<Bytes> items;
  std::optional<Bytes> exported;
  friend bool operator==(const DoorFiles&, const DoorFiles&) = default;
};

inline std::optional<Bytes> bytesIfPresent(const std::string& name) {
  if (!tlw::testing::fileExists(name)) return std::nullopt;
  return tlw::testing::readFile(name);
}

inline DoorFiles doorFiles() {
  return {bytesIfPresent(kSettings), bytesIfPresent(data::files::kItemFile),
          bytesIfPresent(data::files::kItemExport)};
}

inline void writeDoorFiles(const DoorFiles& files) {
  for (auto [name, bytes] : {std::pair{kSettings, &files.settings}, std::pair{data::files::kItemFile, &files.items},
                             std::pair{data::files::kItemExport, &files.exported}}) {
    if (*bytes) {
      tlw::testing::writeFile(name, **bytes);
    } else {
      std::remove(name);
    }
  }
}

inline Bytes itemBytes(const std::vector<data::ItemRecord>& items) {
  Bytes all;
  for (const auto& r : items) all.insert(all.end(), r.bytes.begin(), r.bytes.end());
  return all;
}

// One command's run over `fs`: what it wrote and read.
struct BatchRun {
  int run(const std::vector<std::string>& words, platform::FileSystem& fs = platform::realFileSystem()) {
    errors = platform::StringOutput();
    output.clear();
    BatchStreams streams{errors,
                         [this](std::string_view bytes) {
                           output.append(bytes);
                           return outputError;
                         },
                         [this](const std::string& name, std::unique_ptr<platform::ByteSource>& source) {
                           if (name != "-") return platform::openInputFile(name, source);
                           source = inputSource ? std::move(inputSource)
                                                : std::make_unique<platform::StringSource>(input);
                           return 0;
                         }};
    exitCode = programs::runWithErrorReport(streams.errors, {streams.errors, "tlwcfg"},
                                            [&] { return runBatchCommand(words, fs, streams, drives); });
    return exitCode;
  }
  int dump(platform::FileSystem& fs = platform::realFileSystem()) { return run({"--dump", kSettings}, fs); }
  // --load of `json` from standard input.
  int load(const std::string& json, platform::FileSystem& fs = platform::realFileSystem()) {
    input = json;
    return run({"--load", kSettings, "-"}, fs);
  }

  platform::StringOutput errors;
  std::string output;
  std::string input;
  // Where the items' external programs are looked up: no drive mapped
  // unless a test maps some.
  platform::DosDrives drives;
  // Standard input, when set, in place of `input`: taken by the next run.
  std::unique_ptr<platform::ByteSource> inputSource;
  int outputError = 0;
  int exitCode = -1;
};

// Random bytes with the values that matter made likely.
class RandomFiles {
 public:
  explicit RandomFiles(unsigned seed) : rng_(seed) {}

  data::SettingsRecord settings() {
    data::SettingsRecord s;
    fill(s.bytes);
    if (chance(3)) s.setReal(data::settings::taxRate, screen::kNoValue);
    if (chance(3)) s.setReal(data::settings::taxRate, data::fromDouble(7.25));
    return s;
  }
  data::ItemRecord item() {
    data::ItemRecord r;
    fill(r.bytes);
    for (data::FieldAt f : {data::item::price, data::item::markupPercent, data::item::markupPerUnit,
                            data::item::markupPerOrder}) {
      if (chance(4)) r.setReal(f, screen::kNoValue);
      if (chance(4)) r.setReal(f, data::fromDouble(static_cast<double>(byte()) / 4));
    }
    // Short names with tails behind them, and names the screen would cut.
    if (chance(2)) r.field(data::item::itemName)[0] = static_cast<std::uint8_t>(byte() % 61);
    if (chance(2)) r.field(data::item::externalProgram)[0] = 0;
    return r;
  }
  std::vector<data::ItemRecord> items(std::size_t n) {
    std::vector<data::ItemRecord> all;
    for (std::size_t i = 0; i < n; ++i) all.push_back(item());
    return all;
  }

 private:
  std::uint8_t byte() { return static_cast<std::uint8_t>(rng_() & 0xFF); }
  bool chance(unsigned oneIn) { return rng_() % oneIn == 0; }
  template <std::size_t N>
  void fill(std::array<std::uint8_t, N>& bytes) {
    for (auto& b : bytes) b = byte();
  }
  std::mt19937 rng_;
};

// Settings as an old file may hold them: a tail behind the sysop's name.
inline data::SettingsRecord boardOp() {
  data::SettingsRecord s;
  data::CountedStringRef name = s.string(data::settings::sysopName);
  name.assign("Board Op and a long tail");
  name.assign("Board Op");
  s.string(data::settings::varnekCode).assign("AB12");
  s.setInt32(data::settings::checkSavingsNumber, 123456);
  s.string(data::settings::taxState).assign("TX");
  s.setReal(data::settings::taxRate, data::fromDouble(7.25));
  for (data::FieldAt card : {data::settings::acceptVisa, data::settings::acceptMasterCard}) s.setFlag(card, true);
  return s;
}

inline data::ItemRecord goldAccess() {
  data::ItemRecord r;
  r.string(data::item::itemName).assign("Gold Access Deluxe");
  r.string(data::item::itemName).assign("Gold Access");
  r.setInt16(data::item::newSecurityLevel, 50);
  // 19.95 stored with a last bit the editor would never write.
  data::Real48 odd = data::fromDouble(19.95);
  odd.bytes[1] ^= 1;
  r.setReal(data::item::price, odd);
  r.setReal(data::item::markupPercent, data::fromDouble(5.25));
  r.setReal(data::item::markupPerUnit, screen::kNoValue);
  r.setInt16(data::item::expirationDays, 30);
  return r;
}

inline void writeBoard(const std::vector<data::ItemRecord>& items) {
  const data::SettingsRecord s = boardOp();
  tlw::testing::writeFile(kSettings, Bytes(s.bytes.begin(), s.bytes.end()));
  tlw::testing::writeFile(data::files::kItemFile, itemBytes(items));
}

inline std::string fileText(const std::string& name) {
  Bytes b = tlw::testing::readFile(name);
  return std::string(b.begin(), b.end());
}

// A fixture of the commands' tests: a private directory and a run of a
// command in it.
class BatchCommandsTest : public ::testing::Test {
 protected:
  tlw::testing::TempDir dir_;
  BatchRun cmd_;
};

}  // namespace tlw::batch::batch_testing
