#include "data/record_runs.h"

#include <gtest/gtest.h>

#include "support/door_directory.h"

namespace tlw::data {
namespace {

using namespace tlw::testing;

// Record i of the fixture's files holds the byte i % 251 throughout, so a
// record handed over twice, out of order or cut shows in the bytes.
Bytes numberedRecords(std::size_t records, std::size_t recordBytes, std::size_t extra) {
  Bytes bytes;
  for (std::size_t i = 0; i < records; ++i) bytes.insert(bytes.end(), recordBytes, static_cast<std::uint8_t>(i % 251));
  bytes.insert(bytes.end(), extra, 0xEE);
  return bytes;
}

struct Walked {
  Bytes records;
  std::vector<std::size_t> runs;  // records per run
  int error = 0;                  // the run-time error that ended the walk
};

Walked walk(IoErrorPolicy& io, std::size_t fileRecordSize, std::size_t recordBytes) {
  RecordFile file(io, fileRecordSize);
  file.open("F.DAT");
  Walked w;
  try {
    forEachRecordRun(io, file, recordBytes, [&](std::span<const std::uint8_t> run) {
      w.runs.push_back(run.size() / recordBytes);
      w.records.insert(w.records.end(), run.begin(), run.end());
    });
  } catch (const RuntimeError& e) {
    w.error = e.number();
  }
  return w;
}

TEST(RecordRunsTest, HandsOverEveryWholeRecordInRunsAndRefusesAPartialOne) {
  struct Case {
    std::size_t records, extra;
    std::vector<std::size_t> runs;
    int error;
  };
  const Case cases[] = {
      {0, 0, {}, 0},
      {1, 0, {1}, 0},
      {kRunRecords, 0, {kRunRecords}, 0},
      {kRunRecords + 1, 0, {kRunRecords, 1}, 0},
      {0, 7, {}, 100},                        // nothing but a partial record
      {3, 7, {}, 100},                        // the partial one in the first run
      {kRunRecords, 7, {kRunRecords}, 100},   // alone after a full run
  };
  // The same walk over a file of the layout's records and over one of
  // bytes (how the converter reads a file whose layout it judged itself).
  for (std::size_t fileRecordSize : {std::size_t{145}, std::size_t{1}}) {
    for (const Case& c : cases) {
      TempDir dir;
      IoErrorPolicy io(realFileSystem());
      const Bytes bytes = numberedRecords(c.records, 145, c.extra);
      writeFile("F.DAT", bytes);
      const Walked w = walk(io, fileRecordSize, 145);
      SCOPED_TRACE(::testing::Message() << c.records << " records + " << c.extra << " bytes, file records of "
                                      << fileRecordSize);
      EXPECT_EQ(w.error, c.error);
      EXPECT_EQ(w.runs, c.runs);
      if (c.error == 0) {
        EXPECT_EQ(w.records, bytes);
      }
    }
  }
}

TEST(RecordRunsTest, ReadsWholeRecordsIntoTheRoomGiven) {
  TempDir dir;
  IoErrorPolicy io(realFileSystem());
  writeFile("F.DAT", numberedRecords(5, 145, 0));
  RecordFile file(io, 145);
  file.open("F.DAT");
  Bytes room(3 * 145 + 100);  // room for three, and some
  EXPECT_EQ(readWholeRecords(io, file, 145, room), 3u);
  EXPECT_EQ(room[2 * 145], 2);
  EXPECT_EQ(readWholeRecords(io, file, 145, room), 2u);
  EXPECT_EQ(room[145], 4);
  EXPECT_EQ(readWholeRecords(io, file, 145, room), 0u);
}

TEST(RecordRunsTest, AFileReadWholeEndsInWholeRecords) {
  for (std::size_t extra : {std::size_t{0}, std::size_t{9}}) {
    TempDir dir;
    IoErrorPolicy io(realFileSystem());
    writeFile("F.DAT", numberedRecords(4, 145, extra));
    RecordFile file(io, 145);
    file.open("F.DAT");
    Bytes room(4 * 145);
    int error = 0;
    try {
      EXPECT_EQ(readAllRecords(io, file, 145, room), 4u);
    } catch (const RuntimeError& e) {
      error = e.number();
    }
    EXPECT_EQ(error, extra == 0 ? 0 : 100) << extra << " bytes after the records";
  }
}

}  // namespace
}  // namespace tlw::data
