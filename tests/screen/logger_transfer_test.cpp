// The logger's records into the transfer file against the simulated 6838M: the file byte for byte,
// an empty memory, a record that never answers, a stopped transfer's header, and the viewer's pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/logger/logger_transfer.hpp"
#include "unit/temp_dir.hpp"

namespace {

// Runs the record transfer and the viewer against a simulated module, with a file in a temporary
// directory as the meeting point. Transfer cases configure a module with choose(), call
// transfer_logger_records() and compare the raw bytes read back by file() with what layout()
// builds. The viewer case goes the other way, writing such bytes first and then checking the drawn
// frames. Module settings and queued keys must be in place before the call under test.
class LoggerTransferTest : public setup_test::SetupTest {
protected:
    LoggerTransferTest() : path_(dir_.file("transfer.dat")) {}

    std::string file() const
    {
        // Binary mode keeps newlines and zero bytes unchanged; a missing file reads as an empty
        // string.
        std::ifstream in(path_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next call.
    void write_file(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }

    // Must stay declared before path_, whose initialiser calls dir_.file().
    const test_files::ScopedTempDir dir_{"transfer"};
    const std::string path_;
};

// The file's layout: the count, then each line blank-padded to 64 bytes and a zero byte.
std::string layout(unsigned count, std::initializer_list<const char*> lines)
{
    // Low byte first: a count of 5 gives the bytes 05 00.
    std::string out{char(count & 0xFF), char(count >> 8)};
    for (const char* l : lines) {
        std::string r(l);
        // The newline counts towards the 64, so the blanks follow it; a longer line would be cut.
        r.resize(64, ' ');
        out += r;
        out.push_back('\0');
    }
    return out;
}

TEST_F(LoggerTransferTest, MixedMemoryArrivesByteForByte)
{
    choose("model=6838M address=0x38 storage=2 records=3 events=2\n", 0x38);
    const TransferReport r = transfer_logger_records(0x38, 2, path_);
    EXPECT_EQ(r.end, TransferEnd::complete);
    EXPECT_EQ(r.announced, 5u);
    // Three records and two events share one count, but the event lines number from 0 again.
    EXPECT_EQ(file(), layout(5, {
                                    "Record    0:CH=0,Data=253.8800\n",
                                    "Record    1:CH=1,Data=338.9400\n",
                                    "Record    2:CH=2,Data=841.1000\n",
                                    "Record    0:CH=4,Data=961.5000,time_interval=37 seconds\n",
                                    "Record    1:CH=5,Data=964.0000,time_interval=74 seconds\n",
                                }));
}

TEST_F(LoggerTransferTest, EmptyMemoryWritesTheHeaderAlone)
{
    choose("model=6838M address=0x38 storage=0 records=0 events=0\n", 0x38);
    EXPECT_EQ(transfer_logger_records(0x38, 0, path_).end, TransferEnd::complete);
    EXPECT_EQ(file(), std::string(2, '\0'));
}

TEST_F(LoggerTransferTest, ARecordThatNeverAnswersIsTriedThreeTimesAndMarked)
{
    choose("model=6838M address=0x38 storage=0 records=3 events=0 bad_record=1\n", 0x38);
    take_commands();
    EXPECT_EQ(transfer_logger_records(0x38, 0, path_).end, TransferEnd::complete);
    const auto sent = take_commands();
    // After three unanswered requests the record becomes a comm_error line, and the transfer still
    // ends complete with all three slots filled.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "@38R0001"), 3);
    const std::string f = file();
    ASSERT_EQ(f.size(), 2u + 3 * 65);
    // substr(2) drops the count bytes, leaving one bare 65-byte record.
    EXPECT_EQ(f.substr(2 + 65, 65), layout(0, {"Record    1:comm_error\n"}).substr(2));
}

TEST_F(LoggerTransferTest, StoppedTransferCountsExactlyTheRecordsItWrote)
{
    choose("model=6838M address=0x38 storage=2 records=45 events=4\n", 0x38);
    TransferHooks hooks;
    hooks.stop = [](unsigned k) { return k == 20; };
    const TransferReport r = transfer_logger_records(0x38, 2, path_, hooks);
    EXPECT_EQ(r.end, TransferEnd::stopped);
    EXPECT_EQ(r.announced, 49u);
    EXPECT_EQ(r.written, 20u);
    const std::string f = file();
    ASSERT_EQ(f.size(), 2u + 20 * 65);
    // The header holds the 20 written, not the 49 announced (45 records + 4 events).
    EXPECT_EQ(std::uint8_t(f[0]) | std::uint8_t(f[1]) << 8, 20);
}

TEST_F(LoggerTransferTest, AFailedTransferLeavesTheOldFile)
{
    write_file("old");
    // The module is silent: no counts, nothing replaced.
    choose("model=6838M address=0x38 storage=0 records=3\nmodel=6831 address=0x01\n", 0x38);
    module_at(0x38).faults.silent_after = 0;
    EXPECT_EQ(transfer_logger_records(0x38, 0, path_).end, TransferEnd::counts_unread);
    EXPECT_EQ(file(), "old");
    // A place that cannot be written.
    module_at(0x38).faults.silent_after = -1;
    // path_ is a regular file here, so nothing can be created beneath it.
    EXPECT_EQ(transfer_logger_records(0x38, 0, path_ + "/missing/a").end, TransferEnd::write_failed);
}

TEST_F(LoggerTransferTest, ViewerPagesThirteenRecordsOverTwoPages)
{
    // Braces make two characters, 13 and 0, the count's low and high bytes; parentheses would give
    // thirteen zero bytes.
    std::string bytes{13, 0};
    for (unsigned k = 0; k < 13; ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "Record%5u:comm_error\n", k);
        bytes += layout(0, {line}).substr(2);
    }
    write_file(bytes);
    // Twelve rows a page put records 0 to 11 on page 0 and record 12 on page 1. The second PgDn
    // has no further page to reach, PgUp goes back, and Tab, 1, Enter jumps to page 1.
    press({key::PgDn, key::PgDn, key::PgUp, key::Tab, '1', key::Enter, key::Esc});
    logger_viewer(path_);
    const auto& frames = backend.frames;
    // The last frames: page 1 after Tab; its first row the 13th record, the rest blank.
    expect_text(3, 7, "PAGE :    1         ");
    expect_text(3, 8, "Record   12:comm_error");
    expect_text(3, 9, std::string(69, ' '));
    expect_colours(3, 8, 7, 14, 1);
    // Row 19 is the twelfth row from row 8, so page 0 must have been drawn full.
    EXPECT_TRUE(frame_with(3, 19, "Record   11:comm_error"));
    EXPECT_FALSE(frames.empty());
}

TEST_F(LoggerTransferTest, ViewerWithoutAFileSaysSo)
{
    press({' '});
    // The fixture only names path_; no file exists until a test or a transfer writes one.
    logger_viewer(path_);
    EXPECT_TRUE(frame_with(22, 17, "No transfer file \"a\" to show"));
}

}  // namespace
