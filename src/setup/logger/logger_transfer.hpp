#pragma once
// The data logger's records into the transfer file and the viewer that pages through it. The file: a
// 2-byte record count (low byte first), then 65-byte text records, each a line padded with blanks and
// ending in a zero byte. The count always equals the records the file holds.
#include <cstdint>
#include <functional>
#include <string>

#include "link/logger_commands.hpp"

constexpr const char* kTransferFile = "a";
constexpr int kTransferRecordSize = 65;
constexpr int kViewerRows = 12;

// The 65 bytes of one record: number, channel and value, the time when it has one; comm_error when
// it could not be read (null).
std::string logger_record_bytes(unsigned number, const LoggerRecord* record);

enum class TransferEnd {
    complete,       // every record read (failed ones as comm_error)
    stopped,        // Esc: the records read so far are kept, and counted
    counts_unread,  // a record count did not answer: nothing replaced
    write_failed,   // the file could not be written: nothing replaced
};

struct TransferReport {
    TransferEnd end = TransferEnd::complete;
    unsigned announced = 0;  // N + L as the module gave them
    unsigned written = 0;    // records in the file
};

struct TransferHooks {
    // Called at every 20th record with its index; true stops this run of records.
    std::function<bool(unsigned index)> stop;
    std::function<void(unsigned total)> counted;  // N + L, once both counts answered
};

// Reads both counts and every record into `path`: written beside it first and renamed into place only
// when it is whole (complete or stopped), so a failed transfer leaves any older file as it was.
TransferReport transfer_logger_records(int address, int storage_mode, const std::string& path,
                                       const TransferHooks& hooks = {});

// The transfer screen: the box with length and index, Esc to stop, the result message.
void logger_transfer(int address, int storage_mode);

// The viewer over `path`: PgUp, PgDn, Tab for a page number, Esc. A file that is missing or holds no
// header shows a message instead.
void logger_viewer(const std::string& path = kTransferFile);
