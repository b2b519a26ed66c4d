// Telling a version 1.0 item file (87-byte records) from a version 1.1 one
// (145-byte records) by its length and, where the length is a multiple of
// 145 bytes, by whether its bytes make sense in each layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tlw::convert {

enum class ItemFileVersion {
  v10,        // convert it
  v11,        // already converted: refuse
  unknown,    // fits neither layout: converting stops at its partial record
};

// A file whose length is a multiple of 145 bytes is version 1.1 only when
// every record makes sense as 1.1 and, where the length also fits version
// 1.0 (multiples of 435 bytes), more non-zero amounts stand where version
// 1.1 keeps them than where version 1.0 does. A file that reads equally well
// both ways (an empty file, blank items) counts as version 1.0: the converter
// keeps the original as TLWTRX11.DAT, so nothing is lost. Other lengths are
// judged by the length alone.
//
// The judge takes the file's bytes in pieces, so that no more than a piece
// need be held, and says as soon as the rest cannot change its verdict.
class ItemFileJudge {
 public:
  // Bytes in which records of both layouts end together: pieces of a
  // multiple of this size never split a record.
  static constexpr std::size_t kAlignment = 435;

  explicit ItemFileJudge(std::uint64_t length);

  // Whether more bytes could still change the verdict.
  bool wantsMore() const;
  // The next bytes of the file. REQUIRES: each piece but the one that ends
  // the file is a multiple of kAlignment bytes; no more than `length` in all.
  void take(std::span<const std::uint8_t> piece);
  // REQUIRES: wantsMore() is false, or the whole file was taken.
  ItemFileVersion verdict() const;

 private:
  struct Evidence {
    bool sensible = true;
    long amounts = 0;  // non-zero amounts where the layout keeps them
  };
  bool fitsV10_;
  bool fitsV11_;
  std::uint64_t left_;
  Evidence asV10_;
  Evidence asV11_;
};

// The verdict on a whole file held in memory.
ItemFileVersion judgeItemFile(std::span<const std::uint8_t> contents);

}  // namespace tlw::convert
