#include "setup/base_unit/firmware_download.hpp"

#include <cstdio>
#include <vector>

#include "link/firmware_loader.hpp"
#include "link/line.hpp"
#include "link/link_state.hpp"
#include "link/repeat.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "model/timing.hpp"
#include "network/link_settings.hpp"
#include "shell/editors.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kBoxX = 20, kBoxY = 16;
constexpr const char* kAnyKey = "Press any key to continue";
constexpr const char* kFirstImage = "download.img";
constexpr int kFirstImageBlocks = 170;
constexpr int kFirmwareBlocks = 1024;
constexpr const char* kImagesLine1 = "download.img is sent first (170 blocks of 128 bytes), the firmware next (1024).";
constexpr const char* kImagesLine2 = "Both come with a 7800 firmware release; this only checks that they open: README";
constexpr int kSpeedTries = 10;
constexpr int kHelloTries = 10;
constexpr int kBaseBaudIndex = 6;  // 9600 baud
// Done and to do differ in the character as well as the colour: on a monochrome terminal the colours
// are gone.
constexpr unsigned char kToDo = 176, kDone = 178;  // light shade; the shaded block as ever for what is done

void draw_progress(int step)
{
    set_colours(Colour::Red, Colour::Black, 0);
    const char cell[2] = {char(kDone), '\0'};
    put_at(5 + step, 18, cell);
    char text[16];
    std::snprintf(text, sizeof text, "%3d %%", step * 100 / kProgressSteps);
    set_colours(Colour::White, Colour::Cyan, 0);
    put_at(63, 18, text);
    platform::console().flush();
}

// The line at 9600 baud on the COMport panel's port, and the panel saying so. A port that went away
// during the download is not given up: it is tried again at 9600 before later commands, with the
// help line saying why, as any line that goes away is.
bool line_at_9600()
{
    const ScopedTimeout open_wait(kStartTimeoutCount);
    const bool open = open_line_8n1_or_keep_trying(Program.link.com_port, 9600) == 1;
    Program.link.baud_index = kBaseBaudIndex;
    return open;
}

class Transfer {
public:
    Transfer(char choice, std::string name) : choice_(choice), name_(std::move(name)) {}
    void run();

private:
    // An end before the last step: the line goes back to 9600 all the same, since everything after
    // this screen talks at the speed the COMport panel shows.
    void fail(const char* text)
    {
        line_at_9600();
        message_box(kBoxX, kBoxY, text, kAnyKey);
    }
    bool set_speed();
    // 1 sent, 0 failed (reported), -1 stopped by the user.
    int send_image(const char* file_name, int blocks, const char* missing);
    bool stop_asked();
    bool confirm_stop();

    char choice_;
    std::string name_;
    int step_ = 0;
};

bool Transfer::set_speed()
{
    for (int n = 0; n < kSpeedTries; ++n) {
        const int r = loader_set_speed(Program.link.com_port, choice_);
        if (r < 0) {
            message_box(kBoxX, kBoxY, "Communication setting error", kAnyKey);
            continue;
        }
        if (r == 1) return true;
    }
    return false;
}

// Esc during the transfer: a unit broken off in the middle needs its loader again, so ask first.
bool Transfer::stop_asked()
{
    bool esc = false;
    while (key_pressed())
        if (take_key() == key::Esc) esc = true;
    return esc && confirm_stop();
}

bool Transfer::confirm_stop()
{
    ScreenBox box;
    open_box(
        box,
        BoxLook{
            .left = kBoxX, .top = kBoxY, .width = 40, .height = 4, .text = Colour::White, .background = Colour::Red});
    set_colours(Colour::White, Colour::Red, 0);
    put_at(kBoxX + 2, kBoxY + 2, "Stop the download (Y/N)?");
    int k = 0;
    do k = read_key();
    while (k != 'y' && k != 'Y' && k != 'n' && k != 'N');
    close_box(box);
    return k == 'y' || k == 'Y';
}

int Transfer::send_image(const char* file_name, int blocks, const char* missing)
{
    std::FILE* f = std::fopen(file_name, "rb");
    if (!f) {
        fail(missing);
        return 0;
    }
    for (int number = 0; number < blocks; ++number) {
        std::uint8_t data[kLoaderDataBytes];
        const std::size_t got = std::fread(data, 1, sizeof data, f);
        const LoaderBlock block = build_loader_block(number, data, got);
        const RepeatPlan plan{.tries = kLoaderBlockTries, .fail_line1 = nullptr};
        for (;;) {
            const RepeatResult r =
                repeat_until_answer(plan, [&] { return send_block(block) && receive_loader_reply(); });
            if (r == RepeatResult::accepted) break;
            if (r == RepeatResult::abandoned) {
                if (!confirm_stop()) continue;
                std::fclose(f);
                fail("Download stopped by the user");
                return -1;
            }
            std::fclose(f);
            char text[48];
            std::snprintf(text, sizeof text, "Block %d is not acknowledged", number);
            fail(text);
            return 0;
        }
        if (number % 24 == 0) draw_progress(++step_);
        if (stop_asked()) {
            std::fclose(f);
            fail("Download stopped by the user");
            return -1;
        }
    }
    std::fclose(f);
    return 1;
}

void Transfer::run()
{
    const ScopedTimeout wait(kLoaderTimeoutCount);
    if (!line_at_9600()) return fail("Communication setting error");
    for (int n = 0; n < kHelloTries; ++n)
        if (loader_hello()) break;
    delay_units(100);
    const bool speed = set_speed();
    draw_progress(step_);
    if (!speed) return fail("Download process seting error !");

    if (send_image(kFirstImage, kFirstImageBlocks, "download.img file is not found") != 1) return;
    loader_end();
    delay_units(300);
    draw_progress(++step_);

    if (!line_at_9600()) return fail("Communication setting error");
    const RepeatPlan announce{.tries = kLoaderBlockTries, .fail_line1 = nullptr};
    if (repeat_until_answer(announce, [] { return loader_second_image() == 1; }) != RepeatResult::accepted)
        return fail("Loader does not answer");
    delay_units(200);
    set_speed();  // the procedure goes on whether or not the loader took it
    draw_progress(++step_);

    if (send_image(name_.c_str(), kFirmwareBlocks, "rsrom.img file is not found") != 1) return;
    delay_units(400);
    loader_end();
    delay_units(400);

    if (!line_at_9600()) return fail("Communication setting error");
    draw_progress(++step_);
    message_box(kBoxX, kBoxY, "Firmware download is completed,", kAnyKey);
}

}  // namespace

void run_firmware_transfer(char choice, const std::string& name) { Transfer(choice, name).run(); }

int firmware_download(int /*address*/)
{
    platform::Console& con = platform::console();
    set_colours(Colour::Yellow, Colour::Cyan, 0);
    con.clear_screen();
    put_at(25, 1, "TAVO-7800 Download Firmware Program");
    fill_rect(1, 4, 79, 23);
    set_colours(Colour::LightGrey, Colour::Blue, 0);
    draw_frame(1, 4, 79, 23, Frame::Double);

    set_colours(Colour::White, Colour::Cyan, 0);
    put_at(5, 6, "Make sure the image file <download.img> has copied to current directory");
    put_at(5, 7, ",then set address 0 in TAVO-7800 and reset it.");
    put_at(5, 8, "If you want to quit download, press <ESC> key to cancel...");
    put_at(5, 9, "Otherwise,  press the other key to continue...");
    // What the two files are, below the frame where the screen leaves room.
    put_at(1, 24, kImagesLine1);
    put_at(1, 25, kImagesLine2);
    if (read_key() == key::Esc) return 0;

    put_at(5, 10, "Baudrate selection:");
    put_at(7, 11, "1. 9600");
    put_at(7, 12, "2. 19200");
    put_at(7, 13, "3. 38400");
    put_at(7, 14, "4. 57600");
    put_at(5, 15, "Your choice (1-4) :");
    int k = 0;
    do {
        k = read_key();
        if (k == key::Esc) return 0;
    } while (k < '1' || k > '4');

    put_at(5, 16, "Download file name:");
    char name[32] = "rsrom.img";
    if (edit_text(name, 24, 16) < 0) return 0;

    if (std::FILE* f = std::fopen(name, "rb")) {
        std::fclose(f);
    } else {
        char text[64];
        std::snprintf(text, sizeof text, "%s file is not found", name);
        message_box(kBoxX, kBoxY, text, kAnyKey);
        return 0;
    }

    set_colours(Colour::White, Colour::Black, 0);
    put_at(5, 18, std::string(kProgressSteps, char(kToDo)).c_str());
    run_firmware_transfer(char(k), name);
    return 0;
}
