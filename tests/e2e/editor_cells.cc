// The screen tlwcfg shows on the headless console over the demo door
// directory after the keys named on the command line, cell by cell, for the
// end-to-end test that compares it with what tmux shows:
//
//   editor_cells [KEY...]     KEY: F1 Esc Tab Enter PgUp PgDn Up Down
//
// One line per cell, "row,column glyph foreground background flags", the
// colours as 16-colour SGR numbers (30-37 and 90-97, 40-47), the flags "k"
// for blink or "-"; then "cursor column,row" (the cursor's cell, or
// "hidden"). The screen is the one that stands when the editor reads the
// next key; the editor then ends as on a lost line.
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "demo_files.h"
#include "editor/editor.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/headless_console.h"
#include "platform/key.h"
#include "platform/text_output.h"
#include "programs/program_exit.h"

namespace {

namespace keys = tlw::platform::keys;
using tlw::platform::KeyCode;
using tlw::platform::ScreenBuffer;

// The PC's colour order in ANSI's, worked out here rather than taken from
// the renderer.
constexpr int kAnsiOfPc[] = {0, 4, 2, 6, 1, 5, 3, 7};

class ShotConsole final : public tlw::platform::HeadlessConsole {
 public:
  KeyCode readKey() override {
    if (keysLeft() == 0 && !shot_) shot_ = screen();
    return HeadlessConsole::readKey();
  }
  const std::optional<ScreenBuffer>& shot() const { return shot_; }

 private:
  std::optional<ScreenBuffer> shot_;
};

void print(const ScreenBuffer& screen) {
  for (int row = 1; row <= ScreenBuffer::kRows; ++row) {
    for (int column = 1; column <= ScreenBuffer::kColumns; ++column) {
      const tlw::platform::Cell cell = screen.at(column, row);
      std::string glyph;
      tlw::platform::appendUtf8(glyph, cell.ch == 0 ? U' ' : tlw::platform::cp437ToUnicode(cell.ch));
      const int fg = cell.attr & 0x0F;
      const int bg = (cell.attr >> 4) & 0x07;
      std::printf("%d,%d %s %d %d %s\n", row, column, glyph.c_str(),
                  (fg < 8 ? 30 : 90) + kAnsiOfPc[fg & 7], 40 + kAnsiOfPc[bg],
                  (cell.attr & 0x80) != 0 ? "k" : "-");
    }
  }
  if (screen.cursorShape() == tlw::platform::CursorShape::hidden) {
    std::printf("cursor hidden\n");
  } else {
    std::printf("cursor %d,%d\n", screen.cursorColumn(), screen.cursorRow());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::map<std::string, KeyCode> names = {
      {"F1", keys::kF1},   {"Esc", keys::kEsc},   {"Tab", keys::kTab}, {"Enter", keys::kEnter},
      {"PgUp", keys::kPgUp}, {"PgDn", keys::kPgDn}, {"Up", keys::kUp},   {"Down", keys::kDown},
  };
  ShotConsole console;
  for (int i = 1; i < argc; ++i) {
    auto key = names.find(argv[i]);
    if (key == names.end()) {
      std::fprintf(stderr, "editor_cells: unknown key %s\n", argv[i]);
      return 2;
    }
    console.press(key->second);
  }
  console.endScriptWith({SIGHUP, false});

  char work[] = "/tmp/tlw-cells-XXXXXX";
  if (::mkdtemp(work) == nullptr) return 1;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(work);
  if (std::string error = tlw::demo::writeDemoFiles(".", false); !error.empty()) {
    std::fprintf(stderr, "editor_cells: %s\n", error.c_str());
  } else {
    tlw::platform::StringOutput said;
    tlw::platform::VirtualClock clock;
    tlw::programs::runWithErrorReport(said, {said, "tlwcfg"}, [&] {
      return tlw::editor::runEditor({"TLWCFG.CFG"}, {tlw::platform::realFileSystem(), said, clock, console, said});
    });
  }
  std::filesystem::current_path(before);
  std::filesystem::remove_all(work);
  if (!console.shot()) {
    std::fprintf(stderr, "editor_cells: the editor ended before it read all the keys\n");
    return 1;
  }
  print(*console.shot());
  return 0;
}
