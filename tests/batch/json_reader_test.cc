/*
 * Runs JsonReader over short documents and compares a compact trace of what it read, or the place
 * and wording of its error, with the expected text. walk follows the document recursively by the
 * kind of the next value; read supplies the source and the byte limit and turns exceptions into
 * text. The table is read in pieces of several sizes, because the result must not depend on where
 * the input is cut. A second test covers the limit and a source that fails.
 */
#include "batch/json_reader.h"

#include <gtest/gtest.h>

namespace tlw::batch {
namespace {

// Gives its bytes a few at a time, as a pipe may, so that every token can
// fall across two pieces.
class PiecesSource : public platform::ByteSource {
 public:
  PiecesSource(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  int read(std::span<char> buffer, std::size_t& got) override {
    // Once the text is used up this is 0, so the end of the input shows as no bytes with a return
    // of 0, not as an error.
    got = std::min({buffer.size(), piece_, bytes_.size() - at_});
    std::copy_n(bytes_.data() + at_, got, buffer.data());
    at_ += got;
    return 0;
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

// Thrown by walk, not by the reader: it shows that kind() recognised the value, with no call made
// to read it.
struct Unread {
  std::string what;
};

// Every value the reader takes, as a short trace: {name:value;...}, [..,],
// strings in quotes, T and F; a null or a number is where reading stops.
std::string walk(JsonReader& r) {
  std::string out;
  switch (r.kind()) {
    case JsonKind::object: {
      r.enterObject();
      out = "{";
      // Each level of the recursion has its own name, so a nested object cannot overwrite this
      // one.
      std::string name;
      while (r.nextMember(name)) out += name + ":" + walk(r) + ";";
      return out + "}";
    }
    case JsonKind::array:
      r.enterArray();
      out = "[";
      while (r.nextElement()) out += walk(r) + ",";
      return out + "]";
    case JsonKind::string:
      r.readString(out);
      return "'" + out + "'";
    case JsonKind::boolean:
      return r.readBoolean() ? "T" : "F";
    case JsonKind::null:
      throw Unread{"null"};
    case JsonKind::number:
      throw Unread{"number"};
  }
  return out;
}

// The trace of the whole document, or the error as "line:column: message".
std::string read(const std::string& text, std::size_t piece, std::uint64_t limit = 1 << 20) {
  PiecesSource source(text, piece);
  JsonReader reader(source, limit);
  try {
    std::string trace = walk(reader);
    // The trace counts only if nothing but white space is left. With a second {} on the next line,
    // walk succeeds and the error at 2:1 comes from here.
    reader.finish();
    return trace;
  } catch (const JsonSyntaxError& e) {
    return std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message;
  } catch (const JsonInputError& e) {
    return "input error " + std::to_string(e.error);
  } catch (const Unread& u) {
    return "unread " + u.what;
  }
}

struct ReadCase {
  std::string text;
  std::string result;
};

TEST(JsonReaderTest, ReadsWhatJsonAllowsAndNamesWhereItStops) {
  // Columns start at 1 and count the opening quote. In the last case the 65536 permitted letters
  // take columns 2 to 65537, so the first one too many is at 65538. Texts holding a zero byte need
  // an explicit length, such as 2 + 1 + 7 = 10, or they would end at that byte.
  const std::vector<ReadCase> cases = {
      {R"({"a": ["x", true, false, {}, []], "b": {"c": ""}})", "{a:['x',T,F,{},[],];b:{c:'';};}"},
      {" \t\r\n{ \"a\" :\n\"b\" } \r\n", "{a:'b';}"},
      {"\xEF\xBB\xBF{}", "{}"},
      {R"("\"\\\/\b\f\n\r\t\u0041\u00fc\u20AC\ud83d\ude00\u0000")",
       std::string("'\"\\/\b\f\n\r\tA\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80") + '\0' + "'"},
      {"\"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\x7F\"", "'\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\x7F'"},
      {"[null]", "unread null"},
      {"[1e400]", "unread number"},
      {"[-0]", "unread number"},
      // Where it is not JSON.
      {"", "1:1: the end of the input where a value was expected"},
      {"x", "1:1: 'x' where a value was expected"},
      {R"({"a" 1})", "1:6: '1' where ':' was expected"},
      {R"({"a": "x",})", "1:11: '}' where a member's name in quotes was expected"},
      {R"({a: 1})", "1:2: 'a' where a member's name in quotes or '}' was expected"},
      {R"(["x",])", "1:6: ']' where a value was expected"},
      {R"(["x" "y"])", "1:6: '\"' where ',' or ']' was expected"},
      {R"({"a": "b")", "1:10: the end of the input where ',' or '}' was expected"},
      {R"({"a": tru})", "1:10: '}' where true was expected"},
      {R"([falsy])", "1:6: 'y' where false was expected"},
      {"{\n  \"a\":\n  x}", "3:3: 'x' where a value was expected"},
      {"{}\r\n{}", "2:1: '{' after the end of the document"},
      {std::string("{}\0garbage", 10), "1:3: byte 00 after the end of the document"},
      {std::string("\0", 1), "1:1: byte 00 where a value was expected"},
      {"\xEF\xBB{}", "1:1: byte EF where a value was expected"},
      {"\"abc", "1:5: the end of the input inside a string"},
      {"\"a\x01\"", "1:3: byte 01 in a string: a control character must be written as \\u0001"},
      {"\"a\nb\"", "1:3: byte 0A in a string: a control character must be written as \\u000A"},
      {R"("\x")", "1:3: 'x' after a backslash in a string"},
      {R"("\u12g4")", "1:6: 'g' where a hexadecimal digit of a \\u escape was expected"},
      {R"("\ud800")", "1:8: a high surrogate \\u escape without a low one after it"},
      {R"("\ud800\u0041")", "1:14: a high surrogate \\u escape without a low one after it"},
      {R"("\udc00")", "1:8: a low surrogate \\u escape without a high one before it"},
      {"\"\xFF\"", "1:2: byte FF in a string: not UTF-8"},
      {"\"\xC0\x80\"", "1:2: byte C0 in a string: not UTF-8"},
      {"\"\xE0\x80\x80\"", "1:3: byte 80 in a string: not UTF-8 after byte E0"},
      {"\"\xED\xA0\x80\"", "1:3: byte A0 in a string: not UTF-8 after byte ED"},
      {"\"\xF4\x90\x80\x80\"", "1:3: byte 90 in a string: not UTF-8 after byte F4"},
      {"\"\xE2\x82\"", "1:4: '\"' in a string: not UTF-8 after byte E2"},
      {"\"" + std::string(70000, 'a') + "\"", "1:65538: a string longer than 65536 bytes"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(read(c.text, 1 << 16), c.result);
    // Single bytes put a cut inside every escape and every multi-byte character.
    EXPECT_EQ(read(c.text, 1), c.result) << "read a byte at a time";
    EXPECT_EQ(read(c.text, 3), c.result) << "read three bytes at a time";
  }
}

class FailingSource : public platform::ByteSource {
 public:
  int read(std::span<char> buffer, std::size_t& got) override {
    // got is left unset here, so a caller must look at the returned code first.
    if (calls_++ > 0) return 160;
    got = 1;
    buffer[0] = '[';
    return 0;
  }

 private:
  int calls_ = 0;
};

TEST(JsonReaderTest, InputBeyondTheLimitOrThatCannotBeReadStopsIt) {
  // 1 + 100 + 1 = 102 bytes exceed the limit of 101; the next line has exactly 101, which is still
  // accepted. Error 0 marks the limit, as the source itself reported no failure.
  EXPECT_EQ(read("[" + std::string(100, ' ') + "]", 7, 101), "input error 0");
  EXPECT_EQ(read("[" + std::string(99, ' ') + "]", 7, 101), "[]");
  FailingSource failing;
  JsonReader reader(failing, 100);
  EXPECT_EQ(reader.kind(), JsonKind::array);
  reader.enterArray();
  try {
    // The single byte supplied was enough for kind() and enterArray(); looking for an element
    // needs a second read, which fails.
    reader.nextElement();
    ADD_FAILURE() << "read on";
  } catch (const JsonInputError& e) {
    EXPECT_EQ(e.error, 160);
  }
}

}  // namespace
}  // namespace tlw::batch
