/*
 * Frames firmware data into fixed-size blocks and runs the loader's command and acknowledgement
 * exchange over the raw line. Commands go out through loader_send, and those that need an answer
 * wait in receive_loader_reply before the next step is taken.
 */
#include "link/firmware_loader.hpp"

#include <cstring>

#include "link/line.hpp"

LoaderBlock build_loader_block(int number, const std::uint8_t* data, std::size_t count)
{
    LoaderBlock b;
    // Filling everything first supplies the padding of a short block, which the sum below
    // includes.
    b.fill(0xFF);
    b[0] = std::uint8_t(number >> 8);
    b[1] = std::uint8_t(number);
    if (count > kLoaderDataBytes) count = kLoaderDataBytes;
    if (count > 0) std::memcpy(b.data() + 2, data, count);
    unsigned sum = 0;
    for (std::size_t i = 0; i < 2 + kLoaderDataBytes; ++i) sum += b[i];
    // Only the low byte of the sum is kept: block 1 without data adds up to 0x7F81 and stores
    // 0x81.
    b[130] = std::uint8_t(sum);
    b[131] = '\r';
    return b;
}

int receive_loader_reply()
{
    std::uint8_t buffer[kLoaderReplyBuffer] = {};
    std::size_t kept = 0;
    for (int n = 0; n < kLoaderReplyByteLimit; ++n) {
        const std::uint8_t c = receive_byte();
        if (Link.LinkTimedOut) return 0;
        if (c == '\r') return kept > 0 && buffer[0] == '!';
        // Bytes beyond the buffer are still read and counted, so a long reply is consumed up to
        // its CR.
        if (kept < kLoaderReplyBuffer) buffer[kept++] = c;
    }
    return 0;  // a peer that never stops sending gives no acknowledgement
}

int loader_send(const char* command)
{
    std::uint8_t bytes[16];
    std::size_t n = 0;
    // One place stays free for the CR, so a command is cut after 15 characters.
    for (const char* p = command; *p && n + 1 < sizeof bytes; ++p) bytes[n++] = std::uint8_t(*p);
    bytes[n++] = '\r';
    return send_raw_bytes(bytes, n);
}

int loader_hello() { return loader_send("$00D") && receive_loader_reply(); }

void loader_end() { loader_send("&00E"); }

int loader_second_image() { return loader_send("&00A") && receive_loader_reply(); }

long loader_speed_rate(char choice)
{
    switch (choice) {
    case '1': return 9600;
    case '2': return 19200;
    case '3': return 38400;
    case '4': return 57600;
    case '5': return 115200;
    }
    return 0;
}

int loader_set_speed(int port, char choice)
{
    const char command[] = {'&', '0', '0', 'S', choice, '\0'};
    // The reply is read only to clear it from the line before the port is reopened.
    if (loader_send(command)) receive_loader_reply();
    {
        // The echo test of an open needs no long wait.
        const ScopedTimeout open_wait(kStartTimeoutCount);
        if (!open_line_8n1(port, loader_speed_rate(choice))) return -1;
    }
    return loader_send(command) && receive_loader_reply();
}

int send_block(const LoaderBlock& block)
{
    // The block follows only an acknowledged announcement. It is sent by length, since its data
    // may contain CR or zero bytes.
    if (!(loader_send("&00D") && receive_loader_reply())) return 0;
    return send_raw_bytes(block.data(), block.size());
}
