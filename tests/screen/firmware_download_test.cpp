// The firmware download against a simulated 7800 reset into its loader, on the virtual clock: the
// questions, both images block by block, the loader's refusals and silence, and the line afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base_unit.hpp"
#include "link/firmware_loader.hpp"
#include "link/line.hpp"
#include "link/transaction.hpp"
#include "model/keycodes.hpp"
#include "model/program_state.hpp"
#include "network/line_notice.hpp"
#include "network/link_settings.hpp"
#include "platform/serial_port.hpp"
#include "platform/sim_port.hpp"
#include "screen/setup_fixture.hpp"
#include "setup/base_unit/firmware_download.hpp"
#include "setup/base_unit/unit_setup.hpp"
#include "test_images.hpp"
#include "unit/temp_dir.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr platform::Nanos kSecond = 1'000'000'000;

Bytes pattern(std::size_t n, unsigned seed)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t((i * 7 + seed + i / 251) & 0xFF);
    return b;
}

// The image as the loader must hold it: the file cut or padded with 0xFF to whole blocks.
Bytes as_blocks(Bytes file, std::size_t blocks)
{
    file.resize(blocks * kLoaderDataBytes, 0xFF);
    return file;
}

std::string block_bytes(const LoaderBlock& b) { return std::string(b.begin(), b.end()); }

int occurrences(const std::string& hay, const std::string& needle)
{
    int n = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

class FirmwareDownloadTest : public setup_test::SetupTest {
protected:
    FirmwareDownloadTest() { dir_.enter(); }

    static void write_file(const char* name, const Bytes& b)
    {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    void loader_network(const std::string& faults = "")
    {
        use_network("model=7800 address=0x00 baud=19200 loader=on " + faults + "\n");
    }
    sim::Loader& loader() { return static_cast<sim::BaseUnit&>(module_at(0)).loader; }
    // The questions answered: a key, the speed, the file name as it stands.
    void answer(char speed) { press({'x', speed, key::Enter}); }
    // Keys pressed during the transfer are dropped; this one comes once it is over, for its message.
    void press_after(int k, platform::Nanos seconds = 600) { keys.push_at(clock.now() + seconds * 1'000'000'000, k); }

    const Bytes first = pattern(3000, 1);                              // well short of 170 blocks
    const Bytes firmware = pattern(1024 * kLoaderDataBytes + 700, 2);  // past block 1023

private:
    test_files::ScopedTempDir dir_{"firmware"};
};

TEST(LoaderBlock, NumberDataPaddingAndChecksum)
{
    const Bytes data = pattern(128, 0);
    unsigned sum = 0x01 + 0x02;
    for (auto b : data) sum += b;
    const LoaderBlock b = build_loader_block(0x0102, data.data(), data.size());
    EXPECT_EQ(b[0], 0x01);
    EXPECT_EQ(b[1], 0x02);
    EXPECT_EQ(Bytes(b.begin() + 2, b.begin() + 130), data);
    EXPECT_EQ(b[130], sum & 0xFF);
    EXPECT_EQ(b[131], '\r');

    // Three bytes of data: the rest reads as 0xFF and counts in the sum.
    const std::uint8_t three[] = {0x10, 0x20, 0x30};
    const LoaderBlock s = build_loader_block(169, three, 3);
    EXPECT_EQ(s[0], 0x00);
    EXPECT_EQ(s[1], 169);
    EXPECT_EQ(s[2], 0x10);
    EXPECT_EQ(s[4], 0x30);
    for (int i = 5; i < 130; ++i) EXPECT_EQ(s[std::size_t(i)], 0xFF) << i;
    EXPECT_EQ(s[130], (169 + 0x60 + 125 * 0xFF) & 0xFF);
}

TEST_F(FirmwareDownloadTest, BothImagesArriveWholeAndTheLineEndsAt9600)
{
    write_file("download.img", first);
    write_file("rsrom.img", firmware);
    loader_network();
    answer('4');
    press_after(key::Enter);  // the completion message
    EXPECT_EQ(firmware_download(0), 0);

    sim::Loader& l = loader();
    EXPECT_EQ(l.completed, 2);
    EXPECT_EQ(l.refused, 0);
    EXPECT_EQ(l.images[0], as_blocks(first, 170));
    EXPECT_EQ(l.images[1], as_blocks(Bytes(firmware.begin(), firmware.begin() + 1024 * 128), 1024));
    EXPECT_FALSE(l.active);  // the unit restarted after the second image

    // The block numbered 0x0102 of the firmware went out as built, after its announcement.
    const LoaderBlock b = build_loader_block(0x0102, firmware.data() + 0x0102 * 128, 128);
    EXPECT_EQ(b[0], 0x01);
    EXPECT_EQ(b[1], 0x02);
    EXPECT_EQ(occurrences(tap.sent, "&00D\r" + block_bytes(b)), 1);
    EXPECT_EQ(occurrences(tap.sent, "&00D\r"), 170 + 1024);
    EXPECT_EQ(occurrences(tap.sent, "&00S4\r"), 4);  // twice per image, old speed and new
    EXPECT_EQ(occurrences(tap.sent, "&00E\r"), 2);
    EXPECT_EQ(occurrences(tap.sent, "&00A\r"), 1);
    EXPECT_EQ(tap.sent.rfind("&00E\r") + 5 + 5, tap.sent.size());  // then only the open's echo test at 9600

    const screen_test::Frame* done = frame_with(22, 18, "Firmware download is completed,");
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->text(18, 63, 67), "100 %");
    // Once the message has gone: steps 0 to 54 red on black, the percentage white on cyan.
    for (int x = 5; x <= 59; ++x) EXPECT_EQ(attr_at(x, 18), 0x04) << x;
    for (int x = 5; x <= 59; ++x) EXPECT_EQ(char_at(x, 18), 178) << x;  // the shaded block each
    expect_colours(63, 67, 18, 15, 3);

    ASSERT_TRUE(line_is_open());
    EXPECT_EQ(Link.Port->baud(), 9600);
    EXPECT_EQ(Program.link.baud_index, 6);
}

// The far end killed during the transfer (a pty peer, a device server): the port hangs up, and nothing
// can open it until the peer is back.
class KilledPort final : public platform::SerialPort {
public:
    KilledPort(std::unique_ptr<platform::SerialPort> inner, platform::Nanos killed_at)
        : inner_(std::move(inner)), killed_at_(killed_at)
    {}
    bool write_byte(std::uint8_t b, platform::Nanos d) override { return !gone() && inner_->write_byte(b, d); }
    bool byte_waiting() override { return !gone() && inner_->byte_waiting(); }
    int read_byte(platform::Nanos d) override
    {
        if (!gone()) return inner_->read_byte(d);
        platform::clock().sleep_until(d);
        return -1;
    }
    bool gone() const override { return platform::clock().now() >= killed_at_; }
    std::string gone_reason() const override { return "line hung up: device gone or closed"; }
    void set_rts(bool on) override { inner_->set_rts(on); }
    bool drain(platform::Nanos d) override { return !gone() && inner_->drain(d); }
    long baud() const override { return inner_->baud(); }
    std::string describe() const override { return "killed"; }

private:
    std::unique_ptr<platform::SerialPort> inner_;
    platform::Nanos killed_at_;
};

// tavo-sim --write-images: a pair the screen sends whole, block for block, to the simulated loader.
TEST_F(FirmwareDownloadTest, TheSimulatorsTestImagesGoThroughWhole)
{
    std::string why;
    ASSERT_TRUE(sim::write_test_images(".", why)) << why;
    loader_network();
    answer('2');
    press_after(key::Enter);
    EXPECT_EQ(firmware_download(0), 0);
    EXPECT_NE(frame_with(22, 18, "Firmware download is completed,"), nullptr);
    const sim::Loader& l = loader();
    EXPECT_EQ(l.completed, 2);
    const Bytes first_image = sim::test_image("download.img", 170 * 128);
    EXPECT_EQ(std::string(first_image.begin(), first_image.begin() + 25), "download.img test image A");
    EXPECT_EQ(first_image[127], 'A');
    EXPECT_EQ(first_image[300], 'C');           // block 2
    EXPECT_EQ(first_image[26 * 128 + 5], 'A');  // block 26
    EXPECT_EQ(first_image.back(), 'A' + 169 % 26);
    EXPECT_EQ(l.images[0], first_image);
    EXPECT_EQ(l.images[1], sim::test_image("rsrom.img", 1024 * 128));
}

// A folder that is not there: the reason, and no file.
TEST(TestImages, AFolderThatIsNotThereGivesTheReason)
{
    std::string why;
    EXPECT_FALSE(sim::write_test_images("/nonexistent/tavo", why));
    EXPECT_EQ(why.rfind("cannot write '/nonexistent/tavo/download.img': ", 0), 0u) << why;
    EXPECT_NE(why.find("No such file or directory"), std::string::npos) << why;
}

TEST_F(FirmwareDownloadTest, APeerKilledDuringTheTransferLeavesTheLineToComeBackAt9600)
{
    write_file("download.img", first);
    write_file("rsrom.img", firmware);
    loader_network();
    install_line_notice();
    const platform::Nanos killed_at = clock.now() + 2 * kSecond;  // within the first image
    const platform::Nanos back_at = killed_at + 120 * kSecond;
    platform::set_port_opener(
        [&](const std::string&, long baud, std::string& why) -> std::unique_ptr<platform::SerialPort> {
            const platform::Nanos now = clock.now();
            if (now >= killed_at && now < back_at) {
                why = "no such device";
                return nullptr;
            }
            return std::make_unique<KilledPort>(platform::make_sim_port(tap, baud),
                                                now < killed_at ? killed_at : platform::Nanos(1) << 62);
        });
    answer('4');
    press_after(key::Enter, 60);  // the failure's message
    firmware_download(0);
    EXPECT_LT(clock.now(), back_at);
    EXPECT_NE(frame_with(22, 18, "Block 59 is not acknowledged"), nullptr);
    EXPECT_EQ(loader().completed, 0);

    // The line counts as gone, the help line says so, and it is tried again at 9600.
    EXPECT_FALSE(line_is_open());
    ASSERT_TRUE(line_is_lost());  // a line closed for good: the screens below would poll it without end
    expect_text(3, 25, "COM1 is gone (/dev/ttyS0: no such device): trying it again each second ..");
    EXPECT_EQ(Program.link.baud_index, 6);

    // The 7800 entered again while the peer is still away: its screen says why it hears nothing.
    ModuleRecord& unit = module_record(0);
    unit.present = 1;
    unit.model_code = model::M7800;
    unit.range_code = 0x53;
    unit.slot_type[0] = 0x37;
    unit.slot_channel_mask[0] = 0xFF;
    keys.push_at(clock.now() + 3 * kSecond, key::Esc);
    SetupSession unit_session(0);
    base_setup_program(unit_session);
    expect_text(last_frame(), 3, 25, "COM1 is gone (/dev/ttyS0: no such device): trying it again each second ..");

    clock.sleep_until(back_at);
    char buffer[kCommandBuffer] = "$002\r";
    transact(buffer);  // the next command finds the peer back: the line opens first
    ASSERT_TRUE(line_is_open());
    EXPECT_FALSE(line_is_lost());
    EXPECT_EQ(Link.Port->baud(), 9600);
}

TEST_F(FirmwareDownloadTest, TheQuestionsAndTheirTexts)
{
    write_file("rsrom.img", firmware);
    loader_network();
    press({'x', '7', '2'});
    press(key::Esc);
    EXPECT_EQ(firmware_download(0), 0);
    const screen_test::Frame& f = last_frame();
    expect_text(f, 25, 1, "TAVO-7800 Download Firmware Program");
    expect_colours(f, 25, 59, 1, 14, 3);
    expect_text(f, 5, 6, "Make sure the image file <download.img> has copied to current directory");
    expect_text(f, 5, 7, ",then set address 0 in TAVO-7800 and reset it.");
    expect_text(f, 5, 8, "If you want to quit download, press <ESC> key to cancel...");
    expect_text(f, 5, 9, "Otherwise,  press the other key to continue...");
    expect_colours(f, 5, 50, 9, 15, 3);
    expect_text(f, 5, 10, "Baudrate selection:");
    expect_text(f, 7, 14, "4. 57600");
    expect_text(f, 5, 15, "Your choice (1-4) :");
    expect_text(f, 5, 16, "Download file name:");
    expect_text(f, 24, 16, "rsrom.img");
    EXPECT_EQ(f.cell(1, 4).ch, 0xC9);  // the double frame's corner
    EXPECT_EQ(f.attr(1, 4), 0x17);
    // Below the frame: what the two files are, where they come from and what is checked of them.
    expect_text(f, 1, 24, "download.img is sent first (170 blocks of 128 bytes), the firmware next (1024).");
    expect_text(f, 1, 25, "Both come with a 7800 firmware release; this only checks that they open: README");
    expect_colours(f, 1, 79, 25, 15, 3);
}

TEST_F(FirmwareDownloadTest, EscAtAnyQuestionLeavesTheLineAlone)
{
    write_file("download.img", first);
    write_file("rsrom.img", firmware);
    const std::vector<std::vector<int>> cases = {{key::Esc}, {'x', key::Esc}, {'x', '2', key::Esc}};
    for (const auto& pressed : cases) {
        loader_network();
        const long baud = Link.Port->baud();
        for (int k : pressed) press(k);
        EXPECT_EQ(firmware_download(0), 0);
        EXPECT_EQ(tap.sent, "") << pressed.size();
        EXPECT_EQ(Link.Port->baud(), baud);
        EXPECT_EQ(this->keys.remaining(), 0u);
    }
}

TEST_F(FirmwareDownloadTest, AFileThatCannotBeOpenedEndsWithItsMessage)
{
    // The firmware named at the question: told at once, nothing sent.
    write_file("download.img", first);
    loader_network();
    press({'x', '1'});
    type("other.img");
    press({key::Enter, key::Enter});
    EXPECT_EQ(firmware_download(0), 0);
    EXPECT_NE(frame_with(22, 18, "other.img file is not found"), nullptr);
    EXPECT_EQ(tap.sent, "");

    // download.img missing: after the speed change, and the line back at 9600.
    std::filesystem::remove("download.img");
    write_file("rsrom.img", firmware);
    loader_network();
    answer('3');
    press_after(key::Enter);
    EXPECT_EQ(firmware_download(0), 0);
    EXPECT_NE(frame_with(22, 18, "download.img file is not found"), nullptr);
    EXPECT_EQ(occurrences(tap.sent, "&00S3\r"), 2);
    EXPECT_EQ(occurrences(tap.sent, "&00D\r"), 0);
    EXPECT_EQ(Link.Port->baud(), 9600);
}

TEST_F(FirmwareDownloadTest, ARefusedOrUnacknowledgedBlockGoesAgainWithItsAnnouncement)
{
    write_file("download.img", first);
    write_file("rsrom.img", firmware);
    for (const char* fault : {"loader.refuse_block=5", "loader.drop_ack=7"}) {
        loader_network(fault);
        answer('2');
        press_after(key::Enter);
        firmware_download(0);
        sim::Loader& l = loader();
        EXPECT_EQ(l.completed, 2) << fault;
        EXPECT_EQ(l.images[0], as_blocks(first, 170)) << fault;
        EXPECT_EQ(l.images[1], as_blocks(Bytes(firmware.begin(), firmware.begin() + 1024 * 128), 1024)) << fault;
        EXPECT_EQ(occurrences(tap.sent, "&00D\r"), 170 + 1024 + 1) << fault;  // the one block once more
        const int n = fault[7] == 'r' ? 5 : 7;
        const LoaderBlock again = build_loader_block(n, first.data() + n * 128, 128);
        EXPECT_EQ(occurrences(tap.sent, "&00D\r" + block_bytes(again)), 2) << fault;
        EXPECT_NE(frame_with(22, 18, "Firmware download is completed,"), nullptr) << fault;
    }
}

TEST_F(FirmwareDownloadTest, ALoaderThatStopsAcknowledgingEndsWithinTheBound)
{
    write_file("download.img", first);
    write_file("rsrom.img", firmware);
    // Hello, the speed change twice, then five blocks of two acknowledgements each.
    loader_network("loader.silent_after=13");
    answer('4');
    press_after(key::Enter);
    const platform::Nanos t0 = clock.now();
    firmware_download(0);
    ASSERT_FALSE(tap.cr_times.empty());
    const double seconds = double(tap.cr_times.back() - t0) / 1e9;  // to the last try
    const screen_test::Frame* stopped = frame_with(22, 18, "Block 5 is not acknowledged");
    ASSERT_NE(stopped, nullptr);
    // Steps 0 and 1 done, the rest to do: they differ in the character as well as the colour (a full
    // block red on black, a light shade white on black), so that the bar reads on a monochrome screen.
    for (int x : {5, 6}) {
        EXPECT_EQ(stopped->cell(x, 18).ch, 178) << x;
        EXPECT_EQ(stopped->attr(x, 18), 0x04) << x;
    }
    for (int x : {7, 8, 19}) {
        EXPECT_EQ(stopped->cell(x, 18).ch, 176) << x;
        EXPECT_EQ(stopped->attr(x, 18), 0x0F) << x;
    }
    // Five blocks and then the bounded tries of block 5, each one announcement.
    EXPECT_EQ(occurrences(tap.sent, "&00D\r"), 5 + kLoaderBlockTries);
    EXPECT_LT(seconds, 10.0);
    EXPECT_EQ(Link.Port->baud(), 9600);
    EXPECT_EQ(loader().completed, 0);
}

TEST_F(FirmwareDownloadTest, EscDuringTheTransferAsksBeforeStopping)
{
    write_file("download.img", first);
    write_file("rsrom.img", firmware);
    // No: the transfer goes on to the end. Yes: it stops with its message, the line at 9600.
    for (const int answer_key : {'n', 'y'}) {
        loader_network();
        answer('4');
        press_after(key::Esc, 2);
        press_after(answer_key, 3);
        press_after(key::Enter);
        firmware_download(0);
        EXPECT_EQ(keys.remaining(), 0u);
        if (answer_key == 'n') {
            EXPECT_EQ(loader().completed, 2);
            EXPECT_NE(frame_with(22, 18, "Firmware download is completed,"), nullptr);
        } else {
            EXPECT_EQ(loader().completed, 0);
            EXPECT_NE(frame_with(22, 18, "Stop the download (Y/N)?"), nullptr);
            EXPECT_LT(occurrences(tap.sent, "&00D\r"), 170);
            EXPECT_NE(frame_with(22, 18, "Download stopped by the user"), nullptr);
            EXPECT_EQ(Link.Port->baud(), 9600);
        }
    }
}

}  // namespace
