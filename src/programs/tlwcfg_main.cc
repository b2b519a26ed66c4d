// TLWCFG SETTINGS-FILE: the configuration editor.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "batch/batch_commands.h"
#include "batch/kept_work.h"
#include "editor/editor.h"
#include "platform/charset_choice.h"
#include "platform/command_line.h"
#include "platform/environment.h"
#include "platform/standard_streams.h"
#include "platform/terminal_console.h"
#include "platform/terminal_mode.h"
#include "programs/program_exit.h"

namespace {

// Both informationRequest and unknownOption are handed this text, and main returns the statuses 0
// and 1 and the charset's 2 that it lists, so a changed option or code has to be changed here too.
// The adjacent literals join into one string: a line without its closing line feed would run into
// the next.
constexpr const char* kUsage =
    "Usage: tlwcfg SETTINGS-FILE\n"
    "  or:  tlwcfg --export SETTINGS-FILE\n"
    "  or:  tlwcfg --dump SETTINGS-FILE\n"
    "  or:  tlwcfg --load SETTINGS-FILE JSON-FILE\n"
    "  or:  tlwcfg --check SETTINGS-FILE\n"
    "  or:  tlwcfg --help | --version\n"
    "Edit the Tillwright payment door's settings file SETTINGS-FILE and its item\n"
    "file TLWTRX.DAT on a full screen (80 x 25; a terminal of 80 x 20 to 80 x 24\n"
    "shows that many of its rows, following the cursor; a smaller one says how\n"
    "to leave). Leaving with Esc saves the\n"
    "settings and writes TLWITEMS.DAT, the list the door reads; a save that fails\n"
    "says why in a window and keeps every edit: Esc tries again. Ctrl-C leaves\n"
    "without saving (asking first when anything was changed): the settings,\n"
    "TLWTRX.DAT and TLWITEMS.DAT as they were. A line on standard output then\n"
    "says which. Ctrl-C is taken at once, also in a window or while an error is\n"
    "shown; keys typed before an error appeared are dropped. In the item editor\n"
    "F5 (Alt-A) adds a copy of the item, F8 (Alt-D) deletes it after asking, F6\n"
    "(Alt-S) sorts; a number field showing 0 takes the first digit typed in its\n"
    "place. F3 lists every item to pick one (type to find a name, # and a number\n"
    "to go to it); F7 finds the next item whose name or program holds a text.\n"
    "The screen goes out in the terminal's character set, as the terminal shows it\n"
    "at the start: UTF-8, code page 437 (PC consoles such as TERM=ansi or scoansi),\n"
    "the DEC line drawing set or plain ASCII; TLW_CHARSET=utf8|cp437|ascii|plain\n"
    "overrides.\n"
    "\n"
    "Commands without a screen (no terminal needed; no missing file is created):\n"
    "      --export   write TLWITEMS.DAT exactly as leaving the editor does\n"
    "      --dump     print the settings and every item as JSON on standard output\n"
    "      --load     take such JSON (JSON-FILE - reads standard input) as if each\n"
    "                 value that differs were typed into its field: the same\n"
    "                 capitals, digits and checks; values left out or unchanged\n"
    "                 keep their bytes. Refused input changes nothing (a message\n"
    "                 on standard error); otherwise each changed file is kept as\n"
    "                 NAME.BAK, then replaced whole, and TLWITEMS.DAT is written\n"
    "      --check    print what would trouble the door, one finding a line, and\n"
    "                 change nothing: values a field would refuse, no card\n"
    "                 accepted, names too long, DELETED or given twice, prices\n"
    "                 of zero, missing programs, a partial record, a missing or\n"
    "                 stale TLWITEMS.DAT, what a stopped run left\n"
    "  --export and --load name each item whose external program is missing on\n"
    "  standard error, and go on.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "      --version  print the version and exit\n"
    "\n"
    "Files (all but SETTINGS-FILE in the current directory, in any letter case):\n"
    "  SETTINGS-FILE  the settings; when missing, created if you answer Y (not by\n"
    "                 the commands)\n"
    "  TLWTRX.DAT     the items; created with one blank item when missing (idem)\n"
    "  TLWITEMS.DAT   the list for the door, replaced in one step on leaving\n"
    "  NAME.BAK       a file as it was before this run first changed it\n"
    "                 (TLWTRX.DAT.BAK; .bak for a lower-case name); to go back:\n"
    "                 cp TLWTRX.DAT.BAK TLWTRX.DAT\n"
    "\n"
    "Exit status:\n"
    "  0  the settings were saved and TLWITEMS.DAT written (or the dump printed;\n"
    "     for --check: nothing found)\n"
    "  1  no SETTINGS-FILE named, a missing one not to be created, it is too\n"
    "     short (convert it with tlw10-11), a file refused (a FIFO, a device,\n"
    "     one of the programs' own files), the files are in use by another\n"
    "     Tillwright program, no terminal, or too many items to sort; for the\n"
    "     commands also an argument left out, a missing file (but for --check)\n"
    "     or JSON refused; for --check something found\n"
    "  2  an unknown option, or an unknown TLW_CHARSET (utf8, cp437, ascii, plain);\n"
    "     for --check a missing SETTINGS-FILE or TLWTRX.DAT\n"
    "  N  a file operation failed with error N (\"Runtime error NNN at ...\";\n"
    "     on a hangup or SIGTERM the work is kept first as SETTINGS-FILE.SAVE), or\n"
    "     a backup could not be written (a message naming it; nothing changed)\n"
    "  129  the terminal was lost or SIGHUP came, after saving as on leaving\n"
    "  130  left with Ctrl-C without saving: every file as it was at the start\n"
    "  143  SIGTERM came, after saving as on leaving\n"
    "\n"
    "Examples:\n"
    "  tlwcfg --dump TLWCFG.CFG > shop.json   the settings and items as JSON\n"
    "  tlwcfg --load TLWCFG.CFG shop.json     take them back once edited\n"
    "  tlwcfg --check TLWCFG.CFG              what would trouble the door; none:\n"
    "                                         nothing printed, exit status 0\n"
    "\n"
    "Full documentation: man tlwcfg\n";

// True when the process has a terminal to show the editor on. Asked before
// any file is opened, so that a run that could never show its screen
// creates no settings file and no TLWTRX.DAT.
bool hasTerminal() {
  // /dev/tty names the controlling terminal whatever the standard streams are redirected to, so a
  // redirected output does not decide the answer. O_NOCTTY keeps the open from giving the process
  // a controlling terminal, and O_CLOEXEC keeps the descriptor out of a program started meanwhile.
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  // A process without a controlling terminal, such as one run by a daemon, gets an error here
  // instead of a descriptor.
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

// The stages run in a fixed order and each may return: charset, help and version, batch commands,
// unknown options, the terminal check, the editor. With the terminal check moved to the front,
// --help or --dump would fail in a scheduled job that has no terminal.
int main(int argc, char** argv) {
  // The environment is read here once; what needs it is handed its part.
  const tlw::platform::Environment environment = tlw::platform::readProcessEnvironment();
  // A charset the terminal could not be shown in is refused before anything
  // else: before the screen is taken and before any file is opened.
  if (const std::string& charset = environment.terminal.charset;
      !charset.empty() && !tlw::platform::charsetNamed(charset)) {
    // An empty charset passes; a value charsetNamed does not find is quoted back, so that a
    // misspelling can be seen.
    std::fprintf(stderr, "tlwcfg: TLW_CHARSET must be utf8, cp437, ascii or plain, not \"%s\"\n", charset.c_str());
    // This return comes before the words are even read, so a wrong charset is refused for --help
    // and the batch commands too.
    return 2;
  }
  // The same list serves every stage below: what isBatchCommand and unknownOption judged is what
  // runEditor receives.
  std::vector<std::string> words = tlw::platform::commandWords(argc, argv);
  // An empty string means that neither help nor the version was asked for; otherwise it is the
  // finished text, printed with exit status 0.
  if (std::string info = tlw::platform::informationRequest(words, "tlwcfg", kUsage); !info.empty()) {
    tlw::platform::standardOutput().write(info);
    return 0;
  }
  // The batch commands branch off before hasTerminal is asked and before a TerminalConsole exists,
  // so they run where there is no terminal at all.
  if (tlw::batch::isBatchCommand(words)) {
    // Standard output carries the dump: the run-time error report goes to
    // standard error with the other messages.
    tlw::platform::TextOutput& errors = tlw::platform::standardError();
    // Report and diagnostics share one stream here, and no shutDown is given because this branch
    // sets up no console. The body's result becomes the exit status, and so does the number of a
    // RuntimeError: error 5 ends the program with 5.
    return tlw::programs::runWithErrorReport(errors, {errors, "tlwcfg"}, [&] {
      // Messages go to errors while the dump has its own way out, writeStandardOutput, so
      // redirecting the JSON into a file does not mix a warning into it.
      return tlw::batch::runBatchCommand(words, tlw::platform::realFileSystem(),
                                         {errors, tlw::platform::writeStandardOutput, tlw::platform::openInputFile},
                                         environment.dosDrives);
    });
  }
  // Asked after the batch branch, so the words that get here are not a batch command's. An empty
  // refusal lets them through to the editor.
  if (std::string refusal = tlw::platform::unknownOption(words, "tlwcfg", kUsage); !refusal.empty()) {
    tlw::platform::standardError().write(refusal);
    return tlw::platform::kUsageExitCode;
  }
  // With no words the terminal is not asked for: the empty list goes on to runEditor, so a
  // forgotten file name is not reported as a missing terminal.
  if (!words.empty() && !hasTerminal()) {
    std::fprintf(stderr, "tlwcfg: this program needs a terminal\n");
    return 1;
  }
  // The try is needed around runWithErrorReport as well: the console is built outside that call,
  // and a TerminalUnavailable thrown there would otherwise leave main uncaught.
  try {
    // Declared outside the call because it is used twice: runEditor works on it inside the body,
    // and its end request is read once the exit code is known.
    tlw::platform::TerminalConsole console(environment.terminal, tlw::platform::TerminalConsole::Start::onFirstUse);
    tlw::platform::TextOutput& out = tlw::platform::standardOutput();
    // The last argument runs before a failure's report is written, but not when the body returns
    // normally. The editor is therefore given restoreTerminal among its own arguments as well.
    int code = tlw::programs::runWithErrorReport(
        out, {tlw::platform::standardError(), "tlwcfg"},
        [&] {
          return tlw::editor::runEditor(words, {tlw::platform::realFileSystem(), out, tlw::platform::realClock(),
                                                console, tlw::platform::standardError(),
                                                [] { tlw::platform::restoreTerminal(); }, tlw::batch::keepWork,
                                                environment.dosDrives});
        },
        [] { tlw::platform::restoreTerminal(); });
    // Told to stop by a signal, with everything saved: the program ends by
    // that signal (a lost line ends with its exit code, as returned).
    if (tlw::platform::EndRequest end = console.endRequest(); end.delivered && code == end.exitCode())
      tlw::platform::endBySignal(end.signal);
    // Reached when no signal was delivered, or when the code is not the signal's own. SIGTERM is
    // 15 and gives 128 + 15 = 143; if the save then failed with another error number, that number
    // is returned and not hidden behind the signal.
    return code;
  } catch (const tlw::platform::TerminalUnavailable& e) {
    // The fprintf below goes straight to standard error, without the restoreTerminal that
    // StandardOutput's write does first. Unless the terminal is given back here, the message could
    // land on the alternate screen and vanish with it.
    tlw::platform::restoreTerminal();
    std::fprintf(stderr, "tlwcfg: %s\n", e.what());
    return 1;
  }
}
