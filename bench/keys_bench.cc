// What single keys cost on the wire, counted on the pseudo-terminal of the
// real tlwcfg (80 x 25, 16 colours, pauses kept) on its main settings
// screen: a full repaint (the terminal's window redrawn: a resize signal),
// one character typed at the end of Sysop Name, a Tab to the next field, and
// F1 with the help window's closing. Each key is counted from its typing
// until the program is quiet again.
//
//   build/bench/keys_bench
//
// Figures, in bytes: full_repaint_bytes (target at most 2,000),
// typed_character_bytes (at most 32), tab_to_full_repaint (at most 0.2),
// help_open_and_close_bytes (at most 1,500).
#include <benchmark/benchmark.h>

#include "support/door_files.h"
#include "support/editor_keys.h"
#include "support/figures.h"
#include "support/pty_program.h"

namespace {

using namespace tlw::bench;

// Bytes the program sends for `keys` until it is quiet.
std::size_t bytesFor(PtyProgram& editor, std::string_view keys) {
  const std::size_t before = editor.bytesSent();
  editor.type(keys);
  editor.waitUntilQuiet();
  return editor.bytesSent() - before;
}

void BM_KeysOnTheMainScreen(benchmark::State& state) {
  ScratchDirectory door("keys-bench");
  writeSettings(door / "BBS.CFG");
  writeItems(door / "TLWTRX.DAT", 5);
  std::size_t repaint = 0, typed = 0, tab = 0, help = 0;
  for (auto _ : state) {
    PtyProgram editor(editorCommand(), {door.path(), false});
    editor.waitUntilQuiet();
    std::size_t before = editor.bytesSent();
    editor.resize();
    editor.waitUntilQuiet();
    repaint = editor.bytesSent() - before;
    bytesFor(editor, keys::kEnd);
    typed = bytesFor(editor, "x");
    tab = bytesFor(editor, keys::kTab);
    help = bytesFor(editor, keys::kF1) + bytesFor(editor, keys::kEsc);
  }
  figure(state, "full_repaint_bytes", static_cast<double>(repaint), 2000);
  figure(state, "typed_character_bytes", static_cast<double>(typed), 32);
  figure(state, "tab_bytes", static_cast<double>(tab));
  figure(state, "tab_to_full_repaint", static_cast<double>(tab) / static_cast<double>(repaint), 0.2);
  figure(state, "help_open_and_close_bytes", static_cast<double>(help), 1500);
}
BENCHMARK(BM_KeysOnTheMainScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
