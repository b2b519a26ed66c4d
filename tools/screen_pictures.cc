// Draws the README's pictures of the editor from its own screens: the editor
// runs on the headless console over the demo door directory (made afresh in
// a temporary directory), a key script takes it to each screen, and the
// screen as it stands when the next key is read is written as SVG.
//
//   screen_pictures DIR    writes main-screen.svg, help-window.svg and
//                          item-editor.svg into DIR
//   screen_pictures --text the same screens as text, to read in a terminal
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "demo_files.h"
#include "editor/editor.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/key.h"
#include "platform/text_output.h"
#include "programs/program_exit.h"
#include "screen_svg.h"

namespace {

namespace keys = tlw::platform::keys;
using tlw::platform::KeyCode;
using tlw::platform::ScreenBuffer;

struct Picture {
  const char* file;
  const char* title;
};

// The keys, and which screens to keep: the picture is the screen just before
// the key with its number is read.
const std::vector<KeyCode> kScript = {
    keys::kTab, keys::kTab, keys::kTab,  // 0-2: to "Your State"
    keys::kF1,                           // 3: its help
    keys::kEsc,                          // 4: closes the help window
    keys::kTab, keys::kTab, keys::kEnter,  // 5-7: "Transaction Items" opens the item editor
    keys::kEsc,                          // 8: back to the main settings screen
    keys::kEsc,                          // 9: leaves the editor
};
const std::map<std::size_t, Picture> kPictures = {
    {0, {"main-screen.svg", "tlwcfg: the main settings screen"}},
    {4, {"help-window.svg", "tlwcfg: the help window on the Your State field"}},
    {8, {"item-editor.svg", "tlwcfg: the item editor on the first item"}},
};

class PhotographingConsole final : public tlw::platform::HeadlessConsole {
 public:
  KeyCode readKey() override {
    if (keysLeft() > 0) shots_.push_back(screen());
    return HeadlessConsole::readKey();
  }
  const std::vector<ScreenBuffer>& shots() const { return shots_; }

 private:
  std::vector<ScreenBuffer> shots_;
};

std::string asText(const ScreenBuffer& screen) {
  std::string text;
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) text += tlw::platform::cp437ToUtf8(screen.rowBytes(row)) + "\n";
  return text;
}

int fail(const std::string& what) {
  std::fprintf(stderr, "screen_pictures: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: screen_pictures DIR | --text\n");
    return 2;
  }
  const std::string target = argv[1];
  const bool text = target == "--text";
  const std::filesystem::path out = text ? std::filesystem::path() : std::filesystem::absolute(target);

  char work[] = "/tmp/tlw-pictures-XXXXXX";
  if (::mkdtemp(work) == nullptr) return fail("no temporary directory");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work);
  int code = 1;
  PhotographingConsole console;
  if (std::string error = tlw::demo::writeDemoFiles(".", false); !error.empty()) {
    fail(error);
  } else {
    for (KeyCode key : kScript) console.press(key);
    tlw::platform::StringOutput said;
    tlw::platform::VirtualClock clock;
    code = tlw::programs::runWithErrorReport(said, {said, "tlwcfg"}, [&] {
      return tlw::editor::runEditor({"TLWCFG.CFG"}, {tlw::platform::realFileSystem(), said, clock, console, said});
    });
    if (code != 0) fail("the editor ended with " + std::to_string(code) + ": " + said.text());
  }
  std::filesystem::current_path(before);
  std::filesystem::remove_all(work);
  if (code != 0) return 1;
  if (console.shots().size() != kScript.size()) return fail("the editor read fewer keys than scripted");

  for (const auto& [key, picture] : kPictures) {
    const ScreenBuffer& screen = console.shots()[key];
    if (text) {
      std::printf("--- %s\n%s", picture.file, asText(screen).c_str());
      continue;
    }
    std::ofstream file(out / picture.file, std::ios::binary | std::ios::trunc);
    file << tlw::demo::screenSvg(screen, picture.title);
    if (!file.flush()) return fail("cannot write " + (out / picture.file).string());
  }
  return 0;
}
