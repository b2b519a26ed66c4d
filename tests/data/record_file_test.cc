/*
 * Checks files of fixed-size records, buffered text files, and the error numbers both leave
 * behind, mostly against real files whose bytes are compared afterwards. The file operations here
 * do not return their errors: the first failure stays pending in the IoErrorPolicy until
 * ioResult() hands it over and clears it, or ioCheck() throws it as a RuntimeError. That is why a
 * test can run several operations and ask once at the end. A FaultyFileSystem takes the place of
 * the real one where calls are counted or the way of writing matters.
 */
#include "data/record_file.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "data/text_file.h"
#include "platform/faulty_file_system.h"
#include "support/door_directory.h"

namespace tlw::data {
namespace {

using namespace tlw::testing;

class RecordFileTest : public FileLayerTest {};

TEST_F(RecordFileTest, SizeCountsWholeRecordsOnly) {
  struct Case {
    std::size_t bytes, recordSize;
    std::int32_t records;
  };
  // Bytes behind the last whole record are neither counted nor an error: 291 bytes of 145 give 2
  // records with 1 byte over, and 55 bytes of 62 give none.
  const Case cases[] = {{55, 62, 0}, {290, 145, 2}, {0, 145, 0}, {291, 145, 2}, {62, 62, 1}};
  for (const Case& c : cases) {
    writeFile("F.DAT", Bytes(c.bytes, 0xAA));
    RecordFile f(io_, c.recordSize);
    f.open("F.DAT");
    EXPECT_EQ(f.size(), c.records) << c.bytes << " bytes / " << c.recordSize;
    EXPECT_EQ(io_.ioResult(), 0);
  }
}

TEST_F(RecordFileTest, ReadingAPartialOrMissingRecordFailsWith100) {
  writeFile("F.DAT", Bytes(55, 1));
  RecordFile f(io_, 62);
  f.open("F.DAT");
  EXPECT_EQ(f.size(), 0);
  // The end is where the bytes end: a partial record is still to be read
  // (and fails), which is how a converter meets a short last record.
  EXPECT_FALSE(f.atEnd());
  Bytes record(62);
  f.read(record);
  EXPECT_EQ(io_.ioResult(), 100);
  // A failed read does not move the position.
  EXPECT_EQ(f.position(), 0);
  writeFile("G.DAT", Bytes(145, 1));
  RecordFile g(io_, 145);
  g.open("G.DAT");
  // Record 1 of a one-record file is its end. Going there is allowed, and the read that follows
  // fails with 100.
  g.seek(1);
  // The assignment inside the call gives the buffer the record size of this file, 145 instead of
  // 62, before the read uses it.
  g.read(record = Bytes(145));
  EXPECT_EQ(io_.ioResult(), 100);
}

TEST_F(RecordFileTest, SeekAndWriteAppendAndExtend) {
  RecordFile f(io_, 2);
  f.create("F.DAT");
  const std::uint8_t a[] = {1, 2};
  f.write(a);
  f.seek(f.size());
  f.write(a);
  EXPECT_EQ(f.position(), 2);
  // The file holds records 0 and 1, so this leaves a gap. Writing record 4 makes the size 5, and
  // records 2 and 3 read as zeros, the four zero bytes in the final comparison.
  f.seek(4);
  f.write(a);
  EXPECT_EQ(f.size(), 5);
  f.seek(1);
  Bytes back(2);
  f.read(back);
  EXPECT_EQ(back, (Bytes{1, 2}));
  EXPECT_FALSE(f.atEnd());
  f.close();
  EXPECT_EQ(io_.ioResult(), 0);
  EXPECT_EQ(readFile("F.DAT"), (Bytes{1, 2, 1, 2, 0, 0, 0, 0, 1, 2}));
}

// The item editor's way through a file: each record read is written back
// to its place before the next one is read, here changed on the way; then a
// record added at the end and one read from the start. The same whether the
// file system writes at a position (the real one) or seeks first.
TEST_F(RecordFileTest, WritingBackBetweenReadsKeepsTheReadingInStep) {
  platform::FaultyFileSystem seeking(realFileSystem());
  // The cast gives both list elements the same pointer type, which the loop needs to deduce its
  // list.
  for (platform::FileSystem* fs : {&realFileSystem(), static_cast<platform::FileSystem*>(&seeking)}) {
    SCOPED_TRACE(fs->positionedWrites() ? "written at a position" : "seek, then write");
    IoErrorPolicy io(*fs);
    writeFile("F.DAT", Bytes{10, 11, 20, 21, 30, 31});
    RecordFile f(io, 2);
    f.open("F.DAT");
    Bytes record(2);
    std::vector<Bytes> read;
    for (int i = 0; i < 3; ++i) {
      f.read(record);
      read.push_back(record);
      // Changed after the copy went into the list, so the list keeps what was read and the file
      // gets the new value.
      ++record[1];
      // The read has moved on by one record, so the write goes one back and then moves on again:
      // for the first record the position runs 1, 0, 1.
      f.seek(f.position() - 1);
      f.write(record);
      EXPECT_EQ(f.position(), i + 1);
    }
    f.seek(f.size());
    f.write(Bytes{40, 41});
    f.seek(0);
    f.read(record);
    f.close();
    EXPECT_EQ(io.ioResult(), 0);
    EXPECT_EQ(read, (std::vector<Bytes>{{10, 11}, {20, 21}, {30, 31}}));
    // The second byte is 12, not 11, so the read from the start sees what was written back.
    EXPECT_EQ(record, (Bytes{10, 12}));
    EXPECT_EQ(readFile("F.DAT"), (Bytes{10, 12, 20, 22, 30, 32, 40, 41}));
  }
}

TEST_F(RecordFileTest, OperationsOnAClosedFileFailWith103AndTheFirstFailureIsKept) {
  RecordFile f(io_, 10);
  Bytes record(10);
  f.write(record);
  // pending() looks at the number and leaves it; ioResult() takes it, so a second call gives 0.
  EXPECT_EQ(io_.pending(), 103);
  EXPECT_EQ(io_.ioResult(), 103);
  f.open("MISSING.DAT");
  EXPECT_EQ(io_.pending(), 2);
  // The failure it leads to is not the one reported.
  f.write(record);
  EXPECT_EQ(io_.pending(), 2);
  // Success leaves a pending number in place.
  f.create("NEW.DAT");
  f.write(record);
  EXPECT_EQ(io_.pending(), 2);
  EXPECT_EQ(io_.ioResult(), 2);
  EXPECT_EQ(io_.ioResult(), 0);
  f.close();
  // The first close succeeds and the second finds the file closed, which is the 103 checked below.
  f.close();
  EXPECT_EQ(io_.ioResult(), 103);
}

TEST_F(RecordFileTest, ReadRunStopsAtTheLastWholeRecord) {
  writeFile("F.DAT", Bytes(10, 7));
  RecordFile f(io_, 3);
  f.open("F.DAT");
  Bytes run(30);
  // Ten bytes hold three records of 3 and one byte over. Unlike read, readRun does not fail on
  // that rest: the next call returns 0 with no error.
  EXPECT_EQ(f.readRun(run), 3u);
  EXPECT_EQ(f.position(), 3);
  EXPECT_FALSE(f.atEnd());  // one byte of a partial record remains
  EXPECT_EQ(f.readRun(run), 0u);
  EXPECT_EQ(io_.ioResult(), 0);
}

TEST_F(RecordFileTest, RenameRefusesAnExistingNameAndFollowsTheNewName) {
  writeFile("A.DAT", Bytes(4, 1));
  writeFile("B.DAT", Bytes(4, 2));
  RecordFile f(io_, 4);
  f.open("A.DAT");
  f.close();
  // The refused rename leaves the object on A.DAT, so the next one still moves the right file.
  f.rename("B.DAT");
  EXPECT_EQ(io_.ioResult(), 5);
  f.rename("C.DAT");
  EXPECT_EQ(io_.ioResult(), 0);
  EXPECT_EQ(f.name(), "C.DAT");
  f.renameOver("B.DAT");
  EXPECT_EQ(io_.ioResult(), 0);
  EXPECT_EQ(readFile("B.DAT"), Bytes(4, 1));
  // The name has followed to B.DAT, so this removes that file, and the second erase finds nothing
  // and fails with 2.
  f.erase();
  EXPECT_EQ(io_.ioResult(), 0);
  f.erase();
  EXPECT_EQ(io_.ioResult(), 2);
}

TEST_F(RecordFileTest, ALongNameIsUsedWhole) {
  std::string name(120, 'N');
  writeFile(name, Bytes(4, 1));
  // A decoy with other bytes under the first 79 characters: a name cut to that length would open
  // it and read twos.
  writeFile(name.substr(0, 79), Bytes(4, 2));
  RecordFile f(io_, 4);
  f.open(name);
  Bytes record(4);
  f.read(record);
  EXPECT_EQ(record, Bytes(4, 1));
}

TEST_F(RecordFileTest, TextFileWritesLinesWithCrLfAndNoEndMark) {
  TextFile t(io_);
  t.create("T.TXT");
  t.writeLine("A");
  t.writeLine("B");
  t.close();
  EXPECT_EQ(io_.ioResult(), 0);
  EXPECT_EQ(readFile("T.TXT"), (Bytes{0x41, 0x0D, 0x0A, 0x42, 0x0D, 0x0A}));
}

TEST_F(RecordFileTest, TextFileWritesOutItsBufferWhenFull) {
  platform::FaultyFileSystem faulty(realFileSystem());
  IoErrorPolicy io(faulty);
  TextFile t(io);
  t.create("T.TXT");
  // One byte short of the default buffer, so nothing is written yet. The 128th byte sends the
  // buffer out at once, without waiting for close.
  t.write(std::string(127, 'x'));
  EXPECT_EQ(faulty.calls(), 1);  // only the create so far
  t.write("y");
  EXPECT_EQ(faulty.calls(), 2);  // the full buffer went out
  EXPECT_EQ(readFile("T.TXT").size(), 128u);
  t.close();
  t.writeLine("late");
  EXPECT_EQ(io.ioResult(), 103);
}

TEST_F(RecordFileTest, ATextLongerThanItsBufferGoesOutInWholeBuffers) {
  platform::FaultyFileSystem faulty(realFileSystem());
  IoErrorPolicy io(faulty);
  // With 16 bytes of buffer, the 40 letters go out as 16 and 16, and 8 wait. The "!" and the line
  // end make that 11, which close writes.
  TextFile t(io, 16);
  t.create("T.TXT");
  std::string text;
  for (int i = 0; i < 40; ++i) text += static_cast<char>('a' + i % 26);
  t.write(text);
  EXPECT_EQ(faulty.calls(), 3);  // the create and two full buffers
  EXPECT_EQ(readFile("T.TXT").size(), 32u);
  t.writeLine("!");
  t.close();
  EXPECT_EQ(io.ioResult(), 0);
  Bytes b = readFile("T.TXT");
  EXPECT_EQ(std::string(b.begin(), b.end()), text + "!\r\n");
}

TEST(IoErrorPolicyTest, IoCheckReportsThePendingNumberWithAStablePlace) {
  IoErrorPolicy io(realFileSystem());
  io.recordResult(2);
  try {
    io.ioCheck();
    FAIL() << "ioCheck did not end the program";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 2);
    std::string report = runtimeErrorReport(e);
    EXPECT_TRUE(report.starts_with("Runtime error 002 at ")) << report;
    EXPECT_TRUE(report.ends_with(".\r\n")) << report;
    // Fatal, because the indexes below rely on this length.
    ASSERT_EQ(report.size(), std::string("Runtime error 002 at 1A2B:3C4D.\r\n").size());
    // The text up to the place is 21 characters long, so the four-digit halves start at 21 and 26
    // with the colon at 25. Hex letters must be capitals.
    for (std::size_t i : {21u, 22u, 23u, 24u, 26u, 27u, 28u, 29u})
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(report[i])) && !std::islower(report[i])) << report;
    EXPECT_EQ(report[25], ':');
  }
  // Throwing also clears the number, so the next ioCheck passes.
  EXPECT_EQ(io.pending(), 0);
  EXPECT_NO_THROW(io.ioCheck());
  EXPECT_EQ(runtimeErrorReport(RuntimeError(100, "0000:0001")), "Runtime error 100 at 0000:0001.\r\n");
}

// The place is the line that called ioCheck, not the line that declares it,
// with either compiler.
TEST(IoErrorPolicyTest, ThePlaceNamesTheCallingLine) {
  IoErrorPolicy io(realFileSystem());
  auto placeOfCheckAt = [&](auto check) {
    io.recordResult(5);
    try {
      check();
    } catch (const RuntimeError& e) {
      return e.place();
    }
    return std::string("no error");
  };
  // __LINE__ and the call must stay on one source line, or the expected number no longer matches
  // the place reported.
  const unsigned first = __LINE__; const std::string a = placeOfCheckAt([&] { io.ioCheck(); });
  const unsigned second = __LINE__; const std::string b = placeOfCheckAt([&] { io.ioCheck(); });
  char line[8];
  std::snprintf(line, sizeof line, ":%04X", first);
  EXPECT_TRUE(a.ends_with(line)) << a << " for line " << first;
  std::snprintf(line, sizeof line, ":%04X", second);
  EXPECT_TRUE(b.ends_with(line)) << b << " for line " << second;
  EXPECT_EQ(a.substr(0, 4), b.substr(0, 4)) << "one file, one first half";
}

}  // namespace
}  // namespace tlw::data
