/*
 * Turns what is wrong with a field's value or an item's external program into one line of text.
 * fieldProblem applies the screen's rules and gives the reason; finding puts the member's name and
 * shown value in front of it. FieldRules stands before them: it remembers the verdicts on numbers
 * by slot and value, and lets plainly good texts through without the full check. ProgramFindings
 * remembers the answer for each program name, so a name is looked up again only after its store
 * has been emptied.
 */
#include "batch/findings.h"

#include <algorithm>
#include <cstdio>

#include "data/real48.h"
#include "data/number_text.h"
#include "platform/cp437.h"

namespace tlw::batch {
namespace {

namespace item = data::item;
using screen::FieldKind;

// A field's limit as the finding shows it: with the field's decimals.
std::string limitText(const screen::EntryField& field, double limit) {
  if (field.kind == FieldKind::real) return data::formatFixed(data::fromDouble(limit), field.decimals);
  return data::formatInteger(static_cast<std::int32_t>(limit));
}

}  // namespace

std::string quotedText(std::string_view bytes) {
  std::string out = "\"";
  for (char c : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control
    // character; unsigned, 0x82 stays 130 and goes on to the code page conversion.
    const auto b = static_cast<std::uint8_t>(c);
    if (b == '"') {
      out += "\\\"";
    } else if (b < 0x20 || b == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", b);
      out += escaped;
    } else {
      platform::appendUtf8(out, platform::cp437ToUnicode(b));
    }
  }
  return out + "\"";
}

std::string itemPlace(std::size_t number, const data::ItemRecord& item) {
  return "item " + std::to_string(number) + " " + quotedText(item.string(item::itemName).text());
}

std::string shownValue(FieldMember& member) {
  screen::EntryField& field = member.field;
  switch (field.kind) {
    case FieldKind::text:
      return quotedText(field.text->text());
    case FieldKind::real: {
      const data::Real48 value = data::readReal48(field.bytes, 0);
      return data::formatFixed(value == screen::kNoValue ? data::Real48{} : value, field.decimals);
    }
    case FieldKind::yesNo:
      return data::readBool(field.bytes, 0) ? "Y" : "N";
    case FieldKind::integer:
    case FieldKind::longInteger:
    case FieldKind::nested:
      // Whole numbers are shown by the text of heldText, the same text fieldProblem checks.
      break;
  }
  return heldText(field);
}

std::optional<std::string> fieldProblem(screen::EntryField& field) {
  if (field.kind == FieldKind::yesNo || field.kind == FieldKind::nested) return std::nullopt;
  // A text as it is stored (no copy), a number as its field writes it.
  std::string number;
  // Views either the field's own characters or `number`, which is declared outside the branch so
  // that it lives as long as the view.
  std::string_view whole;
  if (field.kind == FieldKind::text) {
    const std::span<const std::uint8_t> c = field.text->characters();
    whole = {reinterpret_cast<const char*>(c.data()), c.size()};
  } else {
    number = heldText(field);
    whole = number;
  }
  const auto width = static_cast<std::size_t>(field.width);
  // A character the picture refuses, then a number out of range, say more
  // than the width: -15 in four cells is negative before it is wide.
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const auto ch = static_cast<std::uint8_t>(whole[i]);
    // Characters beyond the width are judged by the last cell's picture: with a width of 4, the
    // seventh character (i = 6) is held against picture[3]. This needs a width of at least 1 and a
    // picture entry for each cell.
    if (!screen::pictureAccepts(field.picture[std::min(i, width - 1)], ch))
      return std::string(screen::kMessageIllegalCharacter) + ": " + quotedText(whole.substr(i, 1)) +
             " at character " + std::to_string(i + 1);
  }
  // The door reads the export a line a value: a CR or LF stored in a text
  // splits its line in two, and every line after it is read as the wrong
  // value. Typing cannot put one there; a file from elsewhere can.
  if (field.kind == FieldKind::text)
    if (const std::size_t at = whole.find_first_of("\r\n"); at != std::string_view::npos)
      return "a line end at character " + std::to_string(at + 1) + ": it breaks the line of the export";
  if (const screen::FieldCheck value = screen::checkValue(field, whole); !value.passed()) {
    std::string why(value.message);
    // Other refusals keep the check's bare message; this one gets the limits behind it, such as ":
    // 0 to 100" for an integer field.
    if (value.code == screen::kErrorOutOfRange)
      why += ": " + limitText(field, field.low) + " to " + limitText(field, field.high);
    return why;
  }
  // A value of exactly the width still fits.
  if (whole.size() <= width) return std::nullopt;
  if (field.kind == FieldKind::text)
    return "longer than the field's " + std::to_string(width) + " characters: kept, but not editable whole";
  return "wider than the field's " + std::to_string(width) + " cells: shown cut";
}

std::string finding(FieldMember& member, const std::string& why) {
  return member.name + ": " + shownValue(member) + " (" + why + ")";
}

std::optional<std::string> FieldRules::findingOf(FieldMember& member, std::size_t slot) {
  screen::EntryField& field = member.field;
  if (field.kind == FieldKind::yesNo || field.kind == FieldKind::nested) return std::nullopt;
  std::optional<std::string> why;
  // A slot must mean the same member on every call: what is kept under it holds only for that
  // field's picture, limits and width.
  if (slot >= known_.size()) known_.resize(slot + 1);
  if (field.kind == FieldKind::text) {
    std::optional<bool>& all = known_[slot].takesEveryByte;
    if (!all) {
      // Starts from yes and tries all 256 bytes in each cell; the first refusal also ends the
      // inner loop at once for the cells left.
      all = true;
      for (char picture : field.picture)
        for (int b = 0; b < 256 && *all; ++b) all = screen::pictureAccepts(picture, static_cast<std::uint8_t>(b));
    }
    const std::span<const std::uint8_t> c = field.text->characters();
    const bool lineEnd =
        std::find_if(c.begin(), c.end(), [](std::uint8_t b) { return b == '\r' || b == '\n'; }) != c.end();
    // A text that gets past these three tests needs no fieldProblem. Verdicts on texts are not
    // kept, so one that fails them is checked afresh each time.
    if (!*all || lineEnd || field.text->length() > field.width) why = fieldProblem(field);
  } else {
    std::uint64_t key = 0;
    // Packs the bytes with the first one highest: 01 02 becomes 0x0102. Up to eight bytes fit
    // without loss, so different values of one field get different keys.
    for (std::uint8_t b : field.bytes) key = key << 8 | b;
    Verdicts& known = known_[slot];
    // The null test matters for the first call: lastKey starts as 0, which is also the key of a
    // value whose bytes are all zero.
    if (known.last == nullptr || known.lastKey != key) {
      auto at = known.byValue.find(key);
      if (at == known.byValue.end()) {
        // Emptying the map leaves `last` pointing at a destroyed entry; it is set again below
        // before it is read. Later insertions do not move entries, so the pointer stays good until
        // the next clear.
        if (known.byValue.size() >= kMostKnown) known.byValue.clear();
        at = known.byValue.emplace(key, fieldProblem(field)).first;
      }
      known.lastKey = key;
      known.last = &at->second;
    }
    if (!*known.last) return std::nullopt;
    why = *known.last;
  }
  if (!why) return std::nullopt;
  return finding(member, *why);
}

std::optional<std::string> ProgramFindings::of(const data::ItemRecord& item, const std::string& place) {
  std::string name = item.string(item::externalProgram).text();
  if (name.empty()) return std::nullopt;
  // An empty answer, for a program that was found, is remembered too. The texts kept here leave
  // out `place`, so they serve every item that names the program.
  if (auto known = known_.find(name); known != known_.end()) return known->second;
  const platform::DosFileLookup lookup = platform::findDosFile(io_.fileSystem(), drives_, name);
  const std::string head = "external_program: " + quotedText(name);
  if (lookup.error != 0) {
    // The error is recorded with its place before ioCheck, which acts on it.
    io_.recordResult(lookup.error, place + ": " + head);
    io_.ioCheck();
  }
  std::optional<std::string> found;
  switch (lookup.outcome) {
    case platform::DosLookup::found:
      break;
    case platform::DosLookup::missing:
      found = head + " (not found)";
      break;
    case platform::DosLookup::unchecked:
      found = head + " (not checked: " + lookup.reason + " in " + platform::kDosDrivesVariable + ")";
      break;
  }
  if (known_.size() >= kMostKnown) known_.clear();
  // `name` may be moved from here because `head` already holds its own copy; `found` is copied
  // because it is still to be returned.
  known_.emplace(std::move(name), found);
  return found;
}

}  // namespace tlw::batch
