/*
 * Copies a logger's records into a file of fixed-size text records and shows such a file page by
 * page. logger_transfer draws the progress box and hands its display and Esc test as hooks to
 * transfer_logger_records, which reads the counts, then the records, and writes each through
 * logger_record_bytes. The viewer works from the file alone and needs no module. Writer and reader
 * are tied by the two-byte header and kTransferRecordSize, so a change to either must be made on
 * both sides.
 */
#include "setup/logger/logger_transfer.hpp"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "link/link_state.hpp"
#include "model/keycodes.hpp"
#include "platform/console.hpp"
#include "setup/common/eeprom_question.hpp"
#include "shell/editors.hpp"
#include "shell/help.hpp"
#include "shell/refusal.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr BoxLook kTransferBox{20,           9, 25, 6, Colour::Black, Colour::LightGrey, Frame::Single, Colour::Black,
                               Colour::Black};
// Records between two calls of the stop hook. In a run of 45 records it is called at 0, 20 and 40,
// so Esc can take up to 20 more reads to act.
constexpr int kEscLook = 20;

// Closes the file on early returns. The normal end of a transfer releases the pointer and closes
// by hand, because the result of that fclose matters.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Low byte first: 300 is written as 0x2C 0x01. The write leaves the position at offset 2, which is
// where the first record goes after the first call.
bool put_header(std::FILE* f, unsigned count)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(count & 0xFF),
                                    static_cast<unsigned char>((count >> 8) & 0xFF)};
    return std::fseek(f, 0, SEEK_SET) == 0 && std::fwrite(bytes, 1, 2, f) == 2;
}

}  // namespace

std::string logger_record_bytes(unsigned number, const LoggerRecord* r)
{
    char line[kTransferRecordSize + 64];
    if (!r) std::snprintf(line, sizeof line, "Record%5u:comm_error\n", number);
    else if (r->time == -1)
        std::snprintf(line, sizeof line, "Record%5u:CH=%d,Data=%5.4f\n", number, r->channel, double(r->value));
    else
        std::snprintf(line, sizeof line, "Record%5u:CH=%d,Data=%5.4f,time_interval=%ld seconds\n", number, r->channel,
                      double(r->value), long(r->time));
    // Cut or padded to 64 characters, plus the zero byte. "Record    0:CH=3,Data=1.2500" with its
    // line feed is 29 characters, so 35 blanks follow.
    std::string bytes(line);
    bytes.resize(kTransferRecordSize - 1, ' ');
    bytes.push_back('\0');
    return bytes;
}

TransferReport transfer_logger_records(int address, int storage_mode, const std::string& path,
                                       const TransferHooks& hooks)
{
    TransferReport report;
    std::uint16_t n = 0, l = 0;
    bool counted;
    {
        ScopedTimeout wait(20);
        counted = logger_read_count_n(address, n) == 1;
    }
    if (counted) {
        ScopedTimeout wait(20);
        counted = logger_read_count_l(address, l) == 1;
    }
    // Checked before any file is opened, so a module that does not answer leaves the disk
    // untouched.
    if (!counted) {
        report.end = TransferEnd::counts_unread;
        return report;
    }
    report.announced = unsigned(n) + unsigned(l);
    // Either hook may be empty, and calling an empty std::function throws, hence the test.
    if (hooks.counted) hooks.counted(report.announced);

    const std::string part = path + ".part";
    // Binary mode matters: text mode on Windows would write each line feed as two bytes and break
    // the 65-byte records.
    File f(std::fopen(part.c_str(), "w+b"));
    if (!f) {
        report.end = TransferEnd::write_failed;
        return report;
    }
    // Holds the place of the header with the announced count; the true count overwrites it at the
    // end.
    bool ok = put_header(f.get(), report.announced);
    bool stopped = false;
    // One run of records: `count` from index `base`, numbered by `number`.
    auto run = [&](unsigned count, unsigned base,
                   const std::function<unsigned(unsigned, const LoggerRecord*)>& number) {
        for (unsigned k = 0; k < count && ok && !stopped; ++k) {
            // Tested before the read, so an Esc seen at index 20 leaves records 0 to 19 in the
            // file.
            if (k % kEscLook == 0 && hooks.stop && hooks.stop(k)) {
                stopped = true;
                return;
            }
            LoggerRecord r;
            int got;
            {
                ScopedTimeout wait(160);
                got = logger_read_record(address, std::uint16_t(base + k), r);
            }
            // A record that could not be read does not end the run. It is written as a comm_error
            // line and counts as written.
            const std::string bytes = logger_record_bytes(number(k, got == 1 ? &r : nullptr), got == 1 ? &r : nullptr);
            ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
            if (ok) ++report.written;
        }
    };
    auto plain = [](unsigned k, const LoggerRecord*) { return k; };
    run(n, 0, plain);
    if (!stopped) {
        // With storage mode 0 there is no second run, so written can be lower than announced. In
        // mode 2 with n = 100, the event record at k = 3 is numbered 103 without a time, and 3
        // with a time or when unreadable.
        if (storage_mode == 1) run(l, 0, plain);
        // Mixed: a record without time is numbered after the standard area's.
        else if (storage_mode == 2)
            run(l, kLoggerEventBase, [n](unsigned k, const LoggerRecord* r) { return r && r->time == -1 ? k + n : k; });
    }
    // The count in the header is the count of the records the file holds, however the run ended.
    ok = ok && put_header(f.get(), report.written) && std::fflush(f.get()) == 0;
    // fclose stands first so that the file is closed even after an earlier failure, and because
    // buffered data may fail only here. The rename and the remove below then work on a closed
    // file.
    ok = std::fclose(f.release()) == 0 && ok;
    if (ok) ok = std::rename(part.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(part.c_str());
        report.end = TransferEnd::write_failed;
        return report;
    }
    report.end = stopped ? TransferEnd::stopped : TransferEnd::complete;
    return report;
}

namespace {

void press_any_key(const char* line1) { message_box(20, 15, line1, kPressAnyKey); }

}  // namespace

void logger_transfer(int address, int storage_mode)
{
    const HelpTopic topic(HelpScreen::logger_transfer);
    ScreenBox box;
    open_box(box, kTransferBox);
    set_colours(Colour::Brown, Colour::LightGrey, 0);
    put_at(23, 11, "Length :");
    put_at(23, 12, "Index  :");
    // Brings the box to the screen before the count reads, which can wait for the module.
    platform::console().flush();
    TransferHooks hooks;
    // Shows progress as well as testing for Esc. The index starts at 0 again in the second run; a
    // key other than Esc is taken and dropped.
    hooks.stop = [&](unsigned k) {
        char text[16];
        set_colours(Colour::White, Colour::LightGrey, 0);
        std::snprintf(text, sizeof text, "%5u", k);
        put_at(31, 12, text);
        if (!key_pressed()) return false;
        return take_key() == key::Esc;
    };
    hooks.counted = [](unsigned total) {
        char text[16];
        std::snprintf(text, sizeof text, "%5u", total);
        set_colours(Colour::White, Colour::LightGrey, 0);
        put_at(31, 11, text);
    };
    const TransferReport r = transfer_logger_records(address, storage_mode, kTransferFile, hooks);
    close_box(box);
    switch (r.end) {
    case TransferEnd::complete:
        // Where the records went: the help line names the file until the key that closes the box.
        say_refusal(
            (std::string("Records written to the file \"") + kTransferFile + "\" in the program's directory").c_str(),
            0);
        press_any_key("Data transfer complete.");
        break;
    case TransferEnd::stopped: press_any_key("Data transfer stopped."); break;
    case TransferEnd::counts_unread: press_any_key("Record count read failure"); break;
    case TransferEnd::write_failed: press_any_key("Data file write failure"); break;
    }
}

namespace {

// The file's header count and its records, or false when it cannot be read.
bool read_transfer_file(const std::string& path, unsigned& count, std::vector<std::string>& records)
{
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return false;
    unsigned char header[2];
    if (std::fread(header, 1, 2, f.get()) != 2) return false;
    // The reverse of put_header: 0x2C 0x01 gives 44 + 256 = 300.
    count = unsigned(header[0]) | unsigned(header[1]) << 8;
    records.clear();
    char record[kTransferRecordSize];
    // An incomplete record at the end of the file ends the loop and is left out.
    while (std::fread(record, 1, sizeof record, f.get()) == sizeof record) {
        // The string is built up to its first zero byte, so a damaged record without one would
        // otherwise be read past the buffer.
        record[kTransferRecordSize - 1] = '\0';
        records.emplace_back(record);
    }
    return true;
}

void show_page(unsigned page, unsigned count, const std::vector<std::string>& records)
{
    char text[96];
    set_colours(Colour::Yellow, Colour::Blue, 0);
    std::snprintf(text, sizeof text, "PAGE :%5u         ", page);
    put_at(3, 7, text);
    set_colours(Colour::White, Colour::Blue, 0);
    fill_rect(3, 8, 78, 20);
    for (unsigned i = 0; i < unsigned(kViewerRows); ++i) {
        // Row 3 of page 2 is record 2 * 12 + 3 = 27. Rows beyond the header's count or beyond the
        // records read stay blank.
        const unsigned k = page * kViewerRows + i;
        std::string line = k < count && k < records.size() ? records[k] : "";
        // The line's own line feed is not a glyph to show.
        if (const auto end = line.find('\n'); end != std::string::npos) line.resize(end);
        line.resize(64, ' ');
        std::snprintf(text, sizeof text, "%s     ", line.c_str());
        put_at(3, 8 + int(i), text);
    }
}

}  // namespace

void logger_viewer(const std::string& path)
{
    unsigned count = 0;
    std::vector<std::string> records;
    if (!read_transfer_file(path, count, records)) {
        press_any_key("No transfer file \"a\" to show");
        return;
    }
    show_status_lines("<PgUp> show previous page  <ESC> exit   ", "<PgDn> show next page  <TAB> key in page number");
    // Pages over the records the file holds, as its size gives them.
    const unsigned held = unsigned(records.size());
    // Rounds up: 24 records give 2 pages, 25 give 3. An empty file gives 0 pages; page 0 is still
    // shown, blank, and the tests below let no key leave it.
    const unsigned pages = (held + kViewerRows - 1) / kViewerRows;
    unsigned page = 0;
    show_page(page, count, records);
    for (;;) {
        const KeyCode k = read_key();
        if (k == key::Esc) return;
        if (k == key::PgUp && page > 0) --page;
        else if (k == key::PgDn && page + 1 < pages) ++page;
        else if (k == key::Tab) {
            set_colours(Colour::White, Colour::Red, 1);
            // Page numbers count from 0, as in the PAGE line. A number out of range keeps the
            // page, and the redraw puts the old number back.
            const int typed = edit_integer(int(page), 9, 7, 6);
            if (typed >= 0 && unsigned(typed) < pages) page = unsigned(typed);
        } else continue;
        show_page(page, count, records);
    }
}
