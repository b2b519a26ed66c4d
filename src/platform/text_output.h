// Standard output and standard error for the programs' messages, and a twin
// that collects them for tests. The messages are bytes of the console's code
// page; the console lines on standard output are ended by CR LF by the
// caller, the diagnostics on standard error by a line feed, as on Linux.
#pragma once

#include <string>
#include <string_view>

namespace tlw::platform {

class TextOutput {
 public:
  virtual ~TextOutput() = default;
  virtual void write(std::string_view bytes) = 0;
  // Clears the console and puts the cursor at its top-left corner; nothing
  // where the output is not a terminal.
  virtual void clearScreen() = 0;
  virtual void flush() {}
};

// The process's standard output, unbuffered by the C library: each write
// goes out at once, so a message printed before a pause is seen during it.
TextOutput& standardOutput();
// The same for standard error, where the messages that are not the
// programs' own console lines go, each prefixed with the program's name.
TextOutput& standardError();

class StringOutput final : public TextOutput {
 public:
  void write(std::string_view bytes) override { text_.append(bytes); }
  void clearScreen() override { ++clears_; }
  const std::string& text() const { return text_; }
  int clears() const { return clears_; }

 private:
  std::string text_;
  int clears_ = 0;
};

}  // namespace tlw::platform
