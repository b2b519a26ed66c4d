/*
 * Reads JSON step by step from a byte source, holding one piece of the input at a time. The caller
 * asks kind(), which skips blanks and stops on the value's first byte, and then enters the object
 * or array or reads the value; nextMember and nextElement step through what was entered. The stack
 * open_ has one flag for each open object or array, telling whether its first entry has been met.
 * Bad syntax, failed reads and input beyond the limit all leave by exception, so a caller sees
 * only steps that succeeded.
 */
#include "batch/json_reader.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"

namespace tlw::batch {
namespace {

// A byte as a message shows it: itself in quotes when it is printable
// ASCII, else its value; -1 is the end of the input.
std::string described(int byte) {
  if (byte < 0) return "the end of the input";
  // A space is shown as "byte 20", since in quotes it would be hard to see.
  if (byte > 0x20 && byte < 0x7F) return std::string("'") + static_cast<char>(byte) + "'";
  char text[16];
  std::snprintf(text, sizeof text, "byte %02X", static_cast<unsigned>(byte));
  return text;
}

int hexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

JsonReader::JsonReader(platform::ByteSource& source, std::uint64_t limit)
    : source_(source), limit_(limit), piece_(kPiece) {}

bool JsonReader::refill() {
  if (ended_) return false;
  // The used-up piece is added to the count before its bounds are reset, so consumed_ is the
  // number of bytes in front of the current piece.
  consumed_ += end_;
  at_ = end_ = 0;
  std::size_t got = 0;
  if (int error = source_.read(piece_, got); error != 0) throw JsonInputError{error, limit_};
  if (got == 0) {
    ended_ = true;
    return false;
  }
  // Checked before end_ is set, so no byte of a piece that crosses the limit is parsed. With a
  // limit of 100, 64 bytes consumed and 40 new ones make 104 and are refused; exactly 100 pass.
  // Error 0 tells this case from a failed read.
  if (consumed_ + got > limit_) throw JsonInputError{0, limit_};
  end_ = got;
  return true;
}

void JsonReader::fail(const std::string& what) const { throw JsonSyntaxError{line(), column(), what}; }

void JsonReader::unexpected(int found, const char* expected) const {
  fail(described(found) + " where " + expected + " was expected");
}

int JsonReader::peekPastWhitespace() {
  if (!started_) {
    started_ = true;
    // A byte order mark, as some editors write one.
    if (more() && static_cast<unsigned char>(piece_[at_]) == 0xEF) {
      // Kept from before the mark is consumed, so that a broken mark is reported where it starts.
      // The mark may be split between two pieces, hence the more() for each of its bytes.
      const std::uint64_t column0 = column();
      for (int mark : {0xEF, 0xBB, 0xBF}) {
        if (!more() || static_cast<unsigned char>(piece_[at_]) != mark)
          throw JsonSyntaxError{1, column0, described(0xEF) + " where a value was expected"};
        ++at_;
      }
    }
  }
  for (;;) {
    if (!more()) return -1;
    const auto c = static_cast<unsigned char>(piece_[at_]);
    if (c == ' ' || c == '\t' || c == '\r') {
      ++at_;
    } else if (c == '\n') {
      ++at_;
      ++line_;
      // Columns are measured from the byte after the line feed. A carriage return is a plain
      // blank, so CR LF counts as one line end.
      lineStart_ = offset();
    } else {
      // The byte is left unread, so kind() can be asked repeatedly without losing anything.
      return c;
    }
  }
}

JsonKind JsonReader::kind() {
  const int c = peekPastWhitespace();
  switch (c) {
    case '{':
      return JsonKind::object;
    case '[':
      return JsonKind::array;
    case '"':
      return JsonKind::string;
    // One letter decides here; readLiteral checks the rest of the word.
    case 't':
    case 'f':
      return JsonKind::boolean;
    case 'n':
      return JsonKind::null;
    default:
      if (c == '-' || (c >= '0' && c <= '9')) return JsonKind::number;
      unexpected(c, "a value");
  }
}

void JsonReader::enter() {
  ++at_;  // the "{" or "[" kind() saw
  // False until the first entry: only then may the closing bracket come without a comma question.
  open_.push_back(false);
}

bool JsonReader::afterValue(char closing, const char* expected) {
  const int c = peekPastWhitespace();
  if (c == closing) {
    ++at_;
    open_.pop_back();
    return false;
  }
  if (c != ',') unexpected(c, expected);
  ++at_;
  // A comma promises another entry. In {"a":true,} nextMember then misses the quote of a name; in
  // [true,] nextElement returns true and the caller's kind() refuses the "]".
  return true;
}

bool JsonReader::nextMember(std::string& name) {
  if (open_.back()) {
    if (!afterValue('}', "',' or '}'")) return false;
    if (int c = peekPastWhitespace(); c != '"') unexpected(c, "a member's name in quotes");
  } else {
    const int c = peekPastWhitespace();
    if (c == '}') {
      ++at_;
      open_.pop_back();
      return false;
    }
    if (c != '"') unexpected(c, "a member's name in quotes or '}'");
    open_.back() = true;
  }
  readString(name);
  if (int c = peekPastWhitespace(); c != ':') unexpected(c, "':'");
  // Leaves the reader behind the colon. The caller must read the value whole before the next call,
  // which expects a comma or the closing brace.
  ++at_;
  return true;
}

bool JsonReader::nextElement() {
  if (open_.back()) return afterValue(']', "',' or ']'");
  if (peekPastWhitespace() == ']') {
    ++at_;
    open_.pop_back();
    return false;
  }
  open_.back() = true;
  return true;
}

bool JsonReader::readBoolean() {
  // Reads the buffer without more(), so kind() must just have answered boolean: it left at_ on the
  // "t" or "f".
  const bool yes = piece_[at_] == 't';
  readLiteral(yes ? "true" : "false");
  return yes;
}

void JsonReader::readLiteral(const char* word) {
  for (const char* w = word; *w != '\0'; ++w) {
    const int c = more() ? static_cast<unsigned char>(piece_[at_]) : -1;
    if (c != static_cast<unsigned char>(*w)) unexpected(c, word);
    ++at_;
  }
}

void JsonReader::readString(std::string& text) {
  text.clear();
  ++at_;  // the opening quote
  for (;;) {
    if (!more()) fail("the end of the input inside a string");
    // The plain ASCII run first, in one piece, as far as the string may go.
    const char* from = piece_.data() + at_;
    const char* to = from;
    const char* end = piece_.data() + end_;
    // The run ends with the piece or with the room left in the string. The inner min keeps the
    // subtraction from wrapping: a multi-byte character added near the limit can carry text.size()
    // past it, and the room is then 0.
    const char* stop = from + std::min(end_ - at_, kLongestString - std::min(text.size(), kLongestString));
    while (to < stop) {
      const auto c = static_cast<unsigned char>(*to);
      if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
      ++to;
    }
    text.append(from, to);
    at_ += static_cast<std::size_t>(to - from);
    // The piece is used up, so `to` must not be read; the loop fetches the next piece and goes on
    // with the same string.
    if (to == end) continue;
    const auto c = static_cast<unsigned char>(*to);
    // A closing quote right at the limit is still taken, so a string of exactly kLongestString
    // bytes passes.
    if (to == stop && c != '"') fail("a string longer than " + std::to_string(kLongestString) + " bytes");
    if (c == '"') {
      ++at_;
      return;
    }
    if (c == '\\') {
      readEscape(text);
    } else if (c < 0x20) {
      fail(described(c) + " in a string: a control character must be written as \\u00" +
           described(c).substr(5));
    } else {
      // Only bytes from 0x80 up are left at this point.
      readUtf8(text);
    }
  }
}

void JsonReader::readEscape(std::string& text) {
  ++at_;  // the backslash
  const int c = more() ? static_cast<unsigned char>(piece_[at_]) : -1;
  char plain = 0;
  switch (c) {
    case '"':
    case '\\':
    case '/':
      plain = static_cast<char>(c);
      break;
    case 'b':
      plain = '\b';
      break;
    case 'f':
      plain = '\f';
      break;
    case 'n':
      plain = '\n';
      break;
    case 'r':
      plain = '\r';
      break;
    case 't':
      plain = '\t';
      break;
    case 'u': {
      ++at_;
      char32_t ch = readHexQuad();
      if (ch >= 0xDC00 && ch <= 0xDFFF) fail("a low surrogate \\u escape without a high one before it");
      if (ch >= 0xD800 && ch <= 0xDBFF) {
        const auto takes = [this](char wanted) {
          if (!more() || piece_[at_] != wanted) return false;
          ++at_;
          return true;
        };
        if (!takes('\\') || !takes('u')) fail("a high surrogate \\u escape without a low one after it");
        const char32_t second = readHexQuad();
        if (second < 0xDC00 || second > 0xDFFF) fail("a high surrogate \\u escape without a low one after it");
        ch = 0x10000 + ((ch - 0xD800) << 10) + (second - 0xDC00);
      }
      platform::appendUtf8(text, ch);
      // readHexQuad has already moved past the last digit, so this case must not reach the step
      // below.
      return;
    }
    default:
      fail(described(c) + " after a backslash in a string");
  }
  ++at_;
  text.push_back(plain);
}

unsigned JsonReader::readHexQuad() {
  unsigned value = 0;
  for (int i = 0; i < 4; ++i) {
    const int c = more() ? static_cast<unsigned char>(piece_[at_]) : -1;
    const int digit = hexValue(c);
    // hexValue gives -1 for the end of the input as well, so an escape cut short is refused here
    // too.
    if (digit < 0) unexpected(c, "a hexadecimal digit of a \\u escape");
    value = value * 16 + static_cast<unsigned>(digit);
    ++at_;
  }
  return value;
}

void JsonReader::readUtf8(std::string& text) {
  const auto lead = static_cast<unsigned char>(piece_[at_]);
  // The continuation bytes a lead byte takes, and the range of the first
  // (narrower where a shorter form or a surrogate would result).
  int extra = 0;
  unsigned char low = 0x80, high = 0xBF;
  // 0xC0 and 0xC1 are left out because they could only start a two-byte form of an ASCII
  // character.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    fail(described(lead) + " in a string: not UTF-8");
  }
  text.push_back(static_cast<char>(lead));
  ++at_;
  for (int i = 0; i < extra; ++i) {
    const int c = more() ? static_cast<unsigned char>(piece_[at_]) : -1;
    // The end of the input, -1, lies below `low` and fails here as well. ED A0 is refused because
    // `high` is 0x9F after ED.
    if (c < low || c > high) fail(described(c) + " in a string: not UTF-8 after " + described(lead));
    text.push_back(static_cast<char>(c));
    ++at_;
    // Only the first continuation byte has a narrowed range; the others take the full one.
    low = 0x80;
    high = 0xBF;
  }
}

void JsonReader::finish() {
  // Blanks may follow the document, but no second value.
  if (int c = peekPastWhitespace(); c >= 0) fail(described(c) + " after the end of the document");
}

}  // namespace tlw::batch
