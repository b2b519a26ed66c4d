// The four record layouts, byte for byte, and the file names.
//
// A record is its bytes: it keeps every byte it was read with (the tails
// behind a counted string's length included) unless a field is assigned, so a
// record read and written back unchanged is byte-identical. Fields are reached
// through views at fixed offsets; the editor's entry fields bind to the same
// views.
//
//   SettingsRecord (62 bytes)            ItemRecord (145 bytes)
//   0  sysopName        string[30]       0   itemName             string[60]
//   31 reservedValue    int32            61  newSecurityLevel     int16
//   35 varnekCode       string[6]        63  expirationDays       int16
//   42 checkSavingsNumber int32          65  expiredSecurityLevel int16
//   46 taxState         string[2]        67  conferenceNumber     int16
//   49 taxRate          real48           69  externalProgram      string[50]
//   55 acceptDiscover   bool             120 promptForQuantity    bool
//   56 acceptCarteBlanche bool           121 price                real48
//   57 acceptDinersClub bool             127 markupPercent        real48
//   58 acceptOptima     bool             133 markupPerUnit        real48
//   59 acceptAmericanExpress bool        139 markupPerOrder       real48
//   60 acceptVisa       bool
//   61 acceptMasterCard bool
//
//   SettingsRecordV10 (55 bytes): bytes 0-54 of SettingsRecord.
//   ItemRecordV10 (87 bytes): 0 itemName string[60], 61 newSecurityLevel
//   int16, 63 price, 69 markupPercent, 75 markupPerUnit, 81 markupPerOrder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/counted_string.h"
#include "data/little_endian.h"
#include "data/real48.h"

namespace tlw::data {

// A field's place in a record.
struct FieldAt {
  std::size_t offset;
  std::size_t size;
};

template <std::size_t N>
struct Record {
  static constexpr std::size_t kSize = N;
  std::array<std::uint8_t, N> bytes{};

  std::span<std::uint8_t> field(FieldAt f) { return std::span(bytes).subspan(f.offset, f.size); }
  std::span<const std::uint8_t> field(FieldAt f) const {
    return std::span(bytes).subspan(f.offset, f.size);
  }
  CountedStringRef string(FieldAt f) { return CountedStringRef(field(f)); }
  CountedStringView string(FieldAt f) const { return CountedStringView(field(f)); }
  std::int16_t int16(FieldAt f) const { return readInt16(bytes, f.offset); }
  void setInt16(FieldAt f, std::int16_t v) { writeInt16(bytes, f.offset, v); }
  std::int32_t int32(FieldAt f) const { return readInt32(bytes, f.offset); }
  void setInt32(FieldAt f, std::int32_t v) { writeInt32(bytes, f.offset, v); }
  Real48 real(FieldAt f) const { return readReal48(bytes, f.offset); }
  void setReal(FieldAt f, const Real48& v) { writeReal48(bytes, f.offset, v); }
  bool flag(FieldAt f) const { return readBool(bytes, f.offset); }
  void setFlag(FieldAt f, bool v) { writeBool(bytes, f.offset, v); }

  friend bool operator==(const Record&, const Record&) = default;
};

namespace settings {
inline constexpr FieldAt sysopName{0, 31};
inline constexpr FieldAt reservedValue{31, 4};
inline constexpr FieldAt varnekCode{35, 7};
inline constexpr FieldAt checkSavingsNumber{42, 4};
inline constexpr FieldAt taxState{46, 3};
inline constexpr FieldAt taxRate{49, 6};
inline constexpr FieldAt acceptDiscover{55, 1};
inline constexpr FieldAt acceptCarteBlanche{56, 1};
inline constexpr FieldAt acceptDinersClub{57, 1};
inline constexpr FieldAt acceptOptima{58, 1};
inline constexpr FieldAt acceptAmericanExpress{59, 1};
inline constexpr FieldAt acceptVisa{60, 1};
inline constexpr FieldAt acceptMasterCard{61, 1};
}  // namespace settings

namespace item {
inline constexpr FieldAt itemName{0, 61};
inline constexpr FieldAt newSecurityLevel{61, 2};
inline constexpr FieldAt expirationDays{63, 2};
inline constexpr FieldAt expiredSecurityLevel{65, 2};
inline constexpr FieldAt conferenceNumber{67, 2};
inline constexpr FieldAt externalProgram{69, 51};
inline constexpr FieldAt promptForQuantity{120, 1};
inline constexpr FieldAt price{121, 6};
inline constexpr FieldAt markupPercent{127, 6};
inline constexpr FieldAt markupPerUnit{133, 6};
inline constexpr FieldAt markupPerOrder{139, 6};
}  // namespace item

namespace item_v10 {
inline constexpr FieldAt itemName{0, 61};
inline constexpr FieldAt newSecurityLevel{61, 2};
inline constexpr FieldAt price{63, 6};
inline constexpr FieldAt markupPercent{69, 6};
inline constexpr FieldAt markupPerUnit{75, 6};
inline constexpr FieldAt markupPerOrder{81, 6};
}  // namespace item_v10

using SettingsRecord = Record<62>;
using SettingsRecordV10 = Record<55>;  // the settings:: fields up to taxRate
using ItemRecord = Record<145>;
using ItemRecordV10 = Record<87>;

// "DELETED", exactly: upper case, length 7.
inline constexpr std::string_view kDeletedName = "DELETED";
inline bool isDeletedItem(const ItemRecord& r) {
  const std::span<const std::uint8_t> name = r.string(item::itemName).characters();
  return std::string_view(reinterpret_cast<const char*>(name.data()), name.size()) == kDeletedName;
}

namespace files {
inline constexpr const char* kItemFile = "TLWTRX.DAT";
inline constexpr const char* kItemExport = "TLWITEMS.DAT";
inline constexpr const char* kItemBackupV10 = "TLWTRX11.DAT";
// The item file as it was before a run's first change (backup_file.h).
inline constexpr const char* kItemFileBackup = "TLWTRX.DAT.BAK";
// The fixed work names of earlier versions. Work files now get new names of
// their own (FileReplacement); these are only kept from being taken for a
// settings file.
inline constexpr const char* kItemPackFile = "TLWTRX.TMP";
inline constexpr const char* kItemExportWorkFile = "TLWITEMS.TMP";
inline constexpr const char* kSettingsConverterOutput = "TLWCFG.NEW";
inline constexpr const char* kItemConverterOutput = "TLWTRX.NEW";
}  // namespace files

}  // namespace tlw::data
