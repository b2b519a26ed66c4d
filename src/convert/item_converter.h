// TLWTRXCV: turns TLWTRX.DAT in the current directory from the version 1.0
// layout (87-byte records) into the version 1.1 layout (145-byte records),
// keeping the old file as TLWTRX11.DAT. The converted items go to a new
// work file beside TLWTRX.DAT (FileReplacement: the old file's rights, a
// link at the name kept); the old file gets its second name by a hard link
// and the work file is renamed over it in one atomic step, so the directory
// always has a TLWTRX.DAT. A run that finds TLWTRX11.DAT to be the same file
// as TLWTRX.DAT (an earlier run stopped between the two steps) finishes the
// conversion.
#pragma once

#include <string>
#include <vector>

#include "convert/program_context.h"
#include "data/records.h"

namespace tlw::convert {

// Fills `item` from `old`. `item` is not cleared first: the bytes behind the
// new name's length keep what earlier, longer names left there.
void convertItem(const data::ItemRecordV10& old, data::ItemRecord& item);

// Runs the program on `words`; returns the exit code. A failed file
// operation, or a file refused, is thrown (platform::Failure), for the
// program's exit path to report (programs/program_exit.h).
int runItemConverter(const std::vector<std::string>& words, ProgramContext& context);

}  // namespace tlw::convert
