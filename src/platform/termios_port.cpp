/*
 * Opens a serial device at one rate as 8N1, keeps other programs off it, and puts the saved
 * settings back when the port is destroyed. open_termios_port checks the rate, opens and locks the
 * device, then hands the descriptor to a port object, whose set_up records the old settings and
 * applies the new ones. Bytes pass through the stream, while RTS and draining act on the
 * descriptor itself. If set_up fails, destroying the port undoes as much as was done. A step
 * registered with the exit guard covers an end of the program that skips the destructor.
 */
#include "platform/termios_port.hpp"
#include "platform/tty_speed.hpp"

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/exit_guard.hpp"
#include "platform/fd_stream.hpp"
#include "platform/printable.hpp"

namespace platform {

const char* const kFtdiLatencyRule =
    "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", ATTR{latency_timer}=\"1\"";

namespace {

// The group named in the "permission denied" advice. Group 0 is not suggested, since joining
// root's group would grant far more than the port. That case, a failed stat, a group without a
// name and an entry too long for the buffer all give "dialout".
std::string group_of(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        group g{};
        group* found = nullptr;
        char buf[1024];
        if (getgrgid_r(st.st_gid, &g, buf, sizeof buf, &found) == 0 && found && st.st_gid != 0) return found->gr_name;
    }
    return "dialout";
}

// Who holds the flock on the device, from /proc/locks: " (pid N, NAME)" or "".
std::string lock_holder(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return "";
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        char type[16] = {};
        int pid = 0;
        unsigned maj = 0, min = 0;
        unsigned long ino = 0;
        // A line such as "1: FLOCK ADVISORY WRITE 812 00:05:1234 0 EOF" gives type FLOCK, pid 812,
        // device 0:5 (read as hex) and inode 1234. A waiter's line has "->" before the type, which
        // shifts the words so that %d meets WRITE; fewer than five fields match and the line is
        // skipped.
        if (std::sscanf(line.c_str(), "%*d: %15s %*s %*s %d %x:%x:%lu", type, &pid, &maj, &min, &ino) != 5) continue;
        if (std::strcmp(type, "FLOCK") != 0 || pid <= 0) continue;
        // The kernel lists a lock by the inode of the device node, so this compares st_dev, the
        // filesystem holding the node, and not st_rdev, the device it stands for.
        if (maj != major(st.st_dev) || min != minor(st.st_dev) || ino != st.st_ino) continue;
        std::string who = " (pid " + std::to_string(pid);
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        if (std::getline(comm, name) && !name.empty()) who += ", " + printable(name);
        return who + ")";
    }
    return "";
}

// Takes the error as an argument because the lookups made here may change errno.
std::string open_error(int err, const std::string& path)
{
    switch (err) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:  // a ttyS node with no UART behind it
        return "no such device";
    case EACCES:
    case EPERM: {
        const std::string g = group_of(path);
        return "permission denied: join the " + g + " group (sudo usermod -aG " + g + " $USER, then log in again)";
    }
    case EBUSY:  // TIOCEXCL held by a program other than root
        return "in use by another program" + lock_holder(path);
    default: return std::strerror(err);
    }
}

bool is_pty(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    return (m >= 136 && m <= 143) || m == 3;  // Unix98 and legacy pty slaves
}

// The USB adapter's latency timer in ms where sysfs shows one, else -1.
int usb_latency_ms(const std::string& path)
{
    char real[PATH_MAX];
    // sysfs knows the port by its kernel name, so links are followed first: a /dev/serial/by-id
    // link to ../../ttyUSB0 ends as "ttyUSB0".
    if (!realpath(path.c_str(), real)) return -1;
    std::string name = real;
    name = name.substr(name.rfind('/') + 1);
    for (const char* rel : {"/device/latency_timer", "/device/../latency_timer"}) {
        std::ifstream f("/sys/class/tty/" + name + rel);
        int ms = -1;
        if (f >> ms) return ms;
    }
    return -1;
}

// The port closes its own descriptor. The members after notes_ record what set_up found or
// changed, and close_port relies on them to put back no more than that.
class TermiosPort final : public SerialPort {
public:
    TermiosPort(int fd, std::string path, long baud)
        : stream_(fd, FdStream::Kind::Tty, "line hung up: device gone or closed"), path_(std::move(path)), baud_(baud)
    {}
    ~TermiosPort() override { close_port(); }

    // Everything after the exclusive open; false with `why` when the device will not serve.
    bool set_up(std::string& why);
    void add_note(std::string note) { notes_.push_back(std::move(note)); }

    bool write_byte(std::uint8_t b, Nanos deadline) override { return stream_.write(b, deadline); }
    bool byte_waiting() override { return stream_.waiting(); }
    int read_byte(Nanos deadline) override { return stream_.read(deadline); }
    bool gone() const override { return stream_.hung_up(); }
    std::string gone_reason() const override { return stream_.hangup_reason(); }
    void set_rts(bool on) override;
    bool drain(Nanos deadline) override;
    long baud() const override { return baud_; }
    std::string describe() const override
    {
        return "termios " + printable(path_) + " " + std::to_string(baud_) + " baud";
    }
    std::vector<std::string> open_notes() const override
    {
        // Works on a copy, so a hang-up noticed after opening is added to this answer without
        // piling up in notes_ at each call.
        auto notes = notes_;
        if (stream_.hung_up()) notes.push_back(stream_.hangup_reason());
        return notes;
    }

private:
    void close_port();
    int fd() const { return stream_.fd(); }

    FdStream stream_;
    std::string path_;
    long baud_;
    std::vector<std::string> notes_;
    bool have_termios_ = false;
    termios saved_{};
    // Empty when the device did not answer TIOCMGET; set_rts takes that as having no RTS line.
    std::optional<int> saved_modem_;
    std::optional<serial_struct> saved_serial_;  // only when low latency was switched on
    std::optional<serial_rs485> saved_rs485_;
    bool kernel_rs485_ = false;
    bool excl_set_ = false;
    int restore_id_ = -1;
    bool closed_ = false;
};

// The order matters: each old value is stored before its setting is changed, so a false return at
// any step leaves close_port enough to undo the earlier ones.
bool TermiosPort::set_up(std::string& why)
{
    if (tcgetattr(fd(), &saved_) != 0) {
        why = errno == ENOTTY ? "not a serial device" : std::strerror(errno);
        return false;
    }

    // Root passes TIOCEXCL; a device someone else holds exclusively is busy all the same.
    int excl = 0;
    if (ioctl(fd(), TIOCGEXCL, &excl) == 0 && excl) {
        why = "in use by another program";
        return false;
    }
    excl_set_ = ioctl(fd(), TIOCEXCL) == 0;
    // Set only after the exclusive test. When another program holds the device, close_port then
    // leaves that program's line settings and unsent output alone.
    have_termios_ = true;
    // From here the settings are ours to put back, whatever happens to the program.
    const int tfd = fd();
    const termios saved = saved_;
    // The exclusive hold goes too: a pty outlives the program, and its next user must get in.
    const bool excl_held = excl_set_;
    // Captures copies rather than `this`, so the step does not depend on the port object, and it
    // makes only two terminal calls. Modem lines, RS-485 mode and low latency are put back by
    // close_port alone.
    restore_id_ = add_restore(
        [tfd, saved, excl_held] {
            tcsetattr(tfd, TCSANOW, &saved);
            if (excl_held) ioctl(tfd, TIOCNXCL);
        },
        true);

    const bool pty = is_pty(fd());
    int modem = 0;
    if (ioctl(fd(), TIOCMGET, &modem) == 0) {
        saved_modem_ = modem;
    } else {
        notes_.push_back(pty ? "no modem control (pty): no RTS" : "no modem control: no RTS");
    }

    serial_rs485 rs{};
    if (ioctl(fd(), TIOCGRS485, &rs) == 0) {
        saved_rs485_ = rs;
        kernel_rs485_ = (rs.flags & SER_RS485_ENABLED) != 0;
        notes_.push_back(kernel_rs485_ ? "kernel RS-485 mode: the kernel drives RTS"
                                       : "kernel RS-485 mode off: the program drives RTS");
    }

    serial_struct ss{};
    if (ioctl(fd(), TIOCGSERIAL, &ss) == 0) {
        if (!(ss.flags & ASYNC_LOW_LATENCY)) {
            // The old structure is kept in saved_serial_ only if the change is accepted, so
            // closing does not rewrite serial settings that were never altered.
            const serial_struct before = ss;
            ss.flags |= ASYNC_LOW_LATENCY;
            if (ioctl(fd(), TIOCSSERIAL, &ss) == 0) {
                saved_serial_ = before;
                notes_.push_back("low latency set");
            } else {
                notes_.push_back(std::string("low latency refused: ") + std::strerror(errno));
            }
        } else {
            notes_.push_back("low latency already set");
        }
    }
    const int latency = usb_latency_ms(path_);
    // A timer of 16 ms gets the note with the udev rule, 1 ms gets the plain note, and -1 (no
    // timer found) gets none.
    if (latency > 2) {
        notes_.push_back("USB latency timer " + std::to_string(latency) +
                         " ms (above 2 ms): replies may come late; udev rule that fixes it: " + kFtdiLatencyRule);
    } else if (latency >= 0) {
        notes_.push_back("USB latency timer " + std::to_string(latency) + " ms");
    }

    termios t = saved_;
    cfmakeraw(&t);
    t.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK);
    t.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL makes the driver ignore the carrier line, so a device that does not raise it can
    // still be used; CREAD turns the receiver on.
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_cc[VMIN] = 1;  // with O_NONBLOCK: EAGAIN when empty, 0 only on a hang-up
    t.c_cc[VTIME] = 0;
    const speed_t speed = speed_of_rate(baud_);
    cfsetspeed(&t, speed);
    termios check{};
    // tcsetattr reports success when even one of the changes was made, so the settings are read
    // back and the speed, character size, parity, stop bits and flow control are compared.
    if (tcsetattr(fd(), TCSANOW, &t) != 0 || tcgetattr(fd(), &check) != 0 || cfgetospeed(&check) != speed ||
        (check.c_cflag & CSIZE) != CS8 || (check.c_cflag & (PARENB | CSTOPB | CRTSCTS))) {
        why = "the device refuses " + std::to_string(baud_) + " 8N1";
        return false;
    }
    // Drops bytes queued in both directions before the new settings were in force; they could
    // otherwise be taken for a reply.
    tcflush(fd(), TCIOFLUSH);
    return true;
}

void TermiosPort::set_rts(bool on)
{
    if (!saved_modem_ || kernel_rs485_) return;
    const int bit = TIOCM_RTS;
    // TIOCMBIS and TIOCMBIC change only the bits given, so DTR keeps its state.
    ioctl(fd(), on ? TIOCMBIS : TIOCMBIC, &bit);
}

bool TermiosPort::drain(Nanos deadline)
{
    // tcdrain has no bound while the queue holds bytes; wait that out here, then let it wait for the
    // FIFO and shift register, which the drivers bound themselves.
    if (stream_.hung_up()) return false;
    if (!wait_queue_empty(fd(), TIOCOUTQ, byte_nanos(baud_), deadline)) return false;
    // The deadline covers only the queue wait above. A signal restarts tcdrain, and any other
    // error makes the drain fail.
    while (tcdrain(fd()) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Runs its body once. The descriptor is closed last because every step before it still needs it.
void TermiosPort::close_port()
{
    if (closed_) return;
    closed_ = true;
    if (restore_id_ >= 0) remove_restore(restore_id_);  // before close: the fd number may be reused
    if (have_termios_) {
        tcflush(fd(), TCOFLUSH);  // close would otherwise wait out unsent bytes on a stuck line
        if (saved_modem_) ioctl(fd(), TIOCMSET, &*saved_modem_);
        if (saved_rs485_) {
            serial_rs485 now{};
            // Written back only when the current mode differs from the saved one, which spares the
            // driver a needless reconfiguration.
            if (ioctl(fd(), TIOCGRS485, &now) == 0 && std::memcmp(&now, &*saved_rs485_, sizeof now) != 0)
                ioctl(fd(), TIOCSRS485, &*saved_rs485_);
        }
        if (saved_serial_) ioctl(fd(), TIOCSSERIAL, &*saved_serial_);
        tcsetattr(fd(), TCSANOW, &saved_);
    }
    if (excl_set_) ioctl(fd(), TIOCNXCL);
    ::close(fd());
}

}  // namespace

std::unique_ptr<SerialPort> open_termios_port(const std::string& path, long baud, std::string& why)
{
    // B0 marks a rate that is not offered. It must not reach set_up, because as a termios speed it
    // means hanging up the line.
    if (speed_of_rate(baud) == B0) {
        why = "rate " + std::to_string(baud) + " not offered (1200 to 115200)";
        return nullptr;
    }
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the program's controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = open_error(errno, path);
        return nullptr;
    }
    // Linux never refuses a second open, and TIOCEXCL does not stop root: the lock is what two
    // programs meet.
    std::string lock_note;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only a lock held elsewhere stops the open. Other failures, such as a filesystem without
        // locks, become a note and the port is used unlocked.
        if (errno == EWOULDBLOCK) {
            why = "in use by another program" + lock_holder(path);
            ::close(fd);
            return nullptr;
        }
        lock_note = std::string("not locked: ") + std::strerror(errno);
    }
    auto port = std::make_unique<TermiosPort>(fd, path, baud);
    // The port already owns fd here, so returning null destroys it, which restores the device,
    // closes the descriptor and so drops the lock.
    if (!port->set_up(why)) return nullptr;
    if (!lock_note.empty()) port->add_note(lock_note);
    return port;
}

}  // namespace platform
