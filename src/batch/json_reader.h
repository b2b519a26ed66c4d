// A JSON text (RFC 8259, UTF-8) read front to back in pieces of a byte
// source, one value at a time, for readers that know the shape they expect
// and stop at the first value that does not fit it.
//
// The reader holds one piece of the input (64 KiB) and the string being
// read, never the document. Each call checks the syntax of what it reads;
// values the caller does not take (numbers, null) are only told by their
// first byte, so no number is ever converted. Whitespace is blank, tab, CR
// and LF; a UTF-8 byte order mark at the very start is skipped. Anything
// else that is not JSON (a NUL byte included) is an error where it stands.
//
// Errors are thrown as JsonSyntaxError, which tells the line and the column
// (counted in bytes from 1) and what was found; failures of the source, and
// input beyond the limit, are JsonInputError.
//
//   reader.kind() == JsonKind::object
//   reader.enterObject();
//   while (reader.nextMember(name)) { ... read the member's value ... }
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/standard_streams.h"

namespace tlw::batch {

enum class JsonKind { object, array, string, boolean, null, number };

struct JsonSyntaxError : platform::Failure {
  JsonSyntaxError(std::uint64_t atLine, std::uint64_t atColumn, std::string text)
      : Failure(text), line(atLine), column(atColumn), message(std::move(text)) {}
  std::uint64_t line;
  std::uint64_t column;
  std::string message;  // "'x' where a value was expected"
};

struct JsonInputError : platform::Failure {
  JsonInputError(int number, std::uint64_t most)
      : Failure(number != 0 ? "the JSON could not be read" : "the JSON is too long"), error(number), limit(most) {}
  int error;          // the source's error number, or 0 when over the limit
  std::uint64_t limit;
};

class JsonReader {
 public:
  // Reads `source`, which must outlive the reader; more than `limit` bytes
  // is an error.
  JsonReader(platform::ByteSource& source, std::uint64_t limit);

  // The kind of the next value, told by its first byte.
  JsonKind kind();

  // REQUIRES: kind() == object. Reads its "{".
  void enterObject() { enter(); }
  // Reads the next member's name and its ":" into `name`, or the object's
  // "}" (false).
  bool nextMember(std::string& name);
  // REQUIRES: kind() == array. Reads its "[".
  void enterArray() { enter(); }
  // Moves to the next element (true) or reads the array's "]" (false).
  bool nextElement();
  // REQUIRES: kind() == string. Reads it, escapes resolved, into `text`
  // (valid UTF-8).
  void readString(std::string& text);
  // REQUIRES: kind() == boolean.
  bool readBoolean();
  // Checks that nothing but whitespace follows the value read last.
  void finish();

  // Where the next byte is, for messages.
  std::uint64_t line() const { return line_; }
  std::uint64_t column() const { return offset() - lineStart_ + 1; }

 private:
  static constexpr std::size_t kPiece = 65536;
  // The longest string taken: longer than any field or member name by far.
  static constexpr std::size_t kLongestString = 65536;

  std::uint64_t offset() const { return consumed_ + static_cast<std::uint64_t>(at_); }
  // Makes the next byte available; false at the end of the input.
  bool more() { return at_ < end_ || refill(); }
  bool refill();
  void enter();
  // The next byte after whitespace, not read; -1 at the end.
  int peekPastWhitespace();
  [[noreturn]] void fail(const std::string& what) const;
  // `found` (a byte or -1 for the end) where `expected` should be.
  [[noreturn]] void unexpected(int found, const char* expected) const;
  // After a value: the "," before the next one, or the closing byte.
  bool afterValue(char closing, const char* expected);
  void readLiteral(const char* word);
  void readEscape(std::string& text);
  unsigned readHexQuad();
  void readUtf8(std::string& text);

  platform::ByteSource& source_;
  std::uint64_t limit_;
  std::vector<char> piece_;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  std::uint64_t consumed_ = 0;  // bytes of the input before piece_
  std::uint64_t line_ = 1;
  std::uint64_t lineStart_ = 0;  // the offset of the line's first byte
  bool ended_ = false;
  bool started_ = false;
  // Per open object or array: whether a member or element came yet.
  std::vector<bool> open_;
};

}  // namespace tlw::batch
