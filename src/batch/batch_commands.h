// The commands of tlwcfg that work on the files without a screen:
//
//   tlwcfg --export NAME       writes TLWITEMS.DAT as leaving the editor does
//   tlwcfg --dump NAME         prints the settings and the items as JSON
//   tlwcfg --load NAME FILE    takes such JSON (FILE "-": standard input) as
//                              if typed into the screens, then exports
//   tlwcfg --check NAME        prints what would trouble the door, one
//                              finding a line, changing nothing (door_check.h)
//
// Each uses the editor's own pieces: the export, the screens' fields with
// their pictures and checks, and the editor's file steps. None creates a
// missing settings file or TLWTRX.DAT. Messages go to `errors` (and tlwcfg
// sends the run-time error report there too), never to standard output,
// which carries the dump and the findings.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/standard_streams.h"
#include "platform/text_output.h"

namespace tlw::batch {

struct BatchStreams {
  platform::TextOutput& errors;
  // Writes the next piece of the dump; returns 0 or the error number.
  std::function<int(std::string_view)> writeOutput;
  // Opens the file of that name for reading only, or standard input for
  // "-"; returns 0 or the error number.
  std::function<int(const std::string&, std::unique_ptr<platform::ByteSource>&)> openInput;
};

// True when the first word is --export, --dump, --load or --check.
bool isBatchCommand(const std::vector<std::string>& words);

// Runs the command and returns the exit code: 0 when it did its work; 1
// after a message when an argument is missing, a file does not exist, the
// settings file is too short, FILE cannot be read (it is opened for reading
// only), or the JSON is refused (then no file has been touched); --check
// returns what checkDoor does (door_check.h: 1 also when something was
// found, 2 when a file does not exist). A failed
// file operation, or a door file refused, is thrown (platform::Failure):
// tlwcfg's main reports it through the exit path, to `errors` too.
// --dump writes its output as it is made, so a dump that fails partway has
// written a part of the document, never all of it. Words after the
// command's arguments are ignored, as the editor ignores them. The items'
// external programs are looked up through `drives` (TLW_DOS_DRIVES), as the
// item screen looks them up.
// REQUIRES: isBatchCommand(words).
int runBatchCommand(const std::vector<std::string>& words, platform::FileSystem& fs, const BatchStreams& streams,
                    const platform::DosDrives& drives);

}  // namespace tlw::batch
