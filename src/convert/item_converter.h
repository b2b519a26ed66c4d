// TLWTRXCV: turns TLWTRX.DAT in the current directory from the version 1.0
// layout (87-byte records) into the version 1.1 layout (145-byte records),
// keeping the old file as TLWTRX11.DAT. The converted items go to
// TLWTRX.NEW; the old file gets its second name by a hard link and
// TLWTRX.NEW is renamed over TLWTRX.DAT in one atomic step, so the directory
// always has a TLWTRX.DAT.
#pragma once

#include <string>
#include <vector>

#include "convert/program_context.h"
#include "data/records.h"

namespace tlw::convert {

// Fills `item` from `old`. `item` is not cleared first: the bytes behind the
// new name's length keep what earlier, longer names left there.
void convertItem(const data::ItemRecordV10& old, data::ItemRecord& item);

int runItemConverter(const std::vector<std::string>& words, ProgramContext& context);

}  // namespace tlw::convert
