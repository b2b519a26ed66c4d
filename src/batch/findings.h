// The texts of what `tlwcfg --check` finds in a door, and of the warnings
// --export and --load give about external programs: one finding a line, in
// a form grep and editors read,
//
//   TLWTRX.DAT: item 12 "Gold Access": price: 0.00 (the door sells it free)
//
// the file, for an item its number (from 1, as the item editor counts) and
// name, the member of the field (field_catalogue.h), the value, and in
// parentheses what is wrong with it. Texts go out as UTF-8 (the PC's
// characters for code page 437), a control character as \xNN.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "batch/field_catalogue.h"
#include "data/io_error_policy.h"
#include "data/records.h"
#include "platform/dos_path.h"
#include "platform/file_system.h"

namespace tlw::batch {

// `bytes` (code page 437) in double quotes: '"' as \", a control
// character as \xNN, every other byte as the character the PC shows.
std::string quotedText(std::string_view bytes);

// "item 12 \"Gold Access\"".
std::string itemPlace(std::size_t number, const data::ItemRecord& item);

// The member's value as a finding shows it: a text quoted, a number with
// its field's decimals (the no-value marker as 0), yes/no as Y or N.
std::string shownValue(FieldMember& member);

// Why the value the field holds is one the field would not take or cannot
// show: a character its picture refuses (a negative number where digits
// go), a number out of its range, wider than its cells, or a text longer
// than its field; nothing when it is none of these. The field's rules are
// the screen's own (entry_field.h). Protected fields are held to their
// range as well: the door uses their values.
std::optional<std::string> fieldProblem(screen::EntryField& field);

// "member: value (why)".
std::string finding(FieldMember& member, const std::string& why);

// fieldProblem of each member's value, each number's verdict remembered by
// its bytes: a door's items share most of their numbers, and the checks
// format and parse every one.
class FieldRules {
 public:
  // "member: value (why)", or nothing. `slot` tells the member apart from
  // the others asked about (its place in its list).
  std::optional<std::string> findingOf(FieldMember& member, std::size_t slot);

 private:
  // Verdicts kept per member; forgotten when there are this many.
  static constexpr std::size_t kMostKnown = 4096;

  struct Verdicts {
    // A text field whose picture takes every byte in every cell: only its
    // length can be wrong (worked out once, by the picture's own rule).
    std::optional<bool> takesEveryByte;
    std::unordered_map<std::uint64_t, std::optional<std::string>> byValue;
    // The last value asked about: most items repeat it.
    std::uint64_t lastKey = 0;
    const std::optional<std::string>* last = nullptr;
  };
  std::vector<Verdicts> known_;  // by slot
};

// The items' external programs, looked up as the item editor looks them up
// (platform/dos_path.h), each name once: a door's items mostly share a few.
class ProgramFindings {
 public:
  ProgramFindings(data::IoErrorPolicy& io, platform::DosDrives drives) : io_(io), drives_(std::move(drives)) {}

  // "external_program: \"NAME\" (not found)" when the item's program does
  // not exist, "... (not checked: drive D: is not mapped in TLW_DOS_DRIVES)"
  // when it lies on a drive that is not mapped; nothing for an item without
  // a program or one that is found. A directory that cannot be listed (an
  // I/O error) ends the run through ioCheck, named after `place` (the
  // file and the item).
  std::optional<std::string> of(const data::ItemRecord& item, const std::string& place);

 private:
  // Names looked up so far; forgotten when there are this many.
  static constexpr std::size_t kMostKnown = 4096;

  data::IoErrorPolicy& io_;
  platform::DosDrives drives_;
  std::unordered_map<std::string, std::optional<std::string>> known_;
};

}  // namespace tlw::batch
