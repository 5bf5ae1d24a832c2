/*
 * Stands in for the modem-line and RS-485 requests of one chosen device, and keeps a log of them
 * in order with the bytes written. Both wrappers ask faked() about the descriptor first and pass
 * calls for other files straight on. The single Device in Faked is shared by the wrappers and the
 * test that installed it.
 */
#include "unit/modem_line_fake.hpp"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdarg>
#include <optional>

extern "C" int __real_ioctl(int fd, unsigned long request, ...);
extern "C" ssize_t __real_write(int fd, const void* buf, size_t n);

namespace modemfake {
namespace {

std::optional<Device> Faked;

// Compares the device number, not the descriptor, so any descriptor open on that slave is matched,
// whenever it was opened.
bool faked(int fd)
{
    if (!Faked) return false;
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == Faked->rdev;
}

}  // namespace

Device& install(const std::string& path)
{
    struct stat st {};
    stat(path.c_str(), &st);
    // Starts from a fresh Device; a reference from an earlier install is no longer valid after
    // this.
    Faked.emplace();
    Faked->rdev = st.st_rdev;
    return *Faked;
}

void uninstall() { Faked.reset(); }

}  // namespace modemfake

extern "C" int __wrap_ioctl(int fd, unsigned long request, ...)
{
    va_list ap;
    va_start(ap, request);
    // Variable arguments cannot be forwarded as they are, so the one argument is taken out as a
    // pointer and passed on.
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (!modemfake::faked(fd)) return __real_ioctl(fd, request, arg);
    auto& d = *modemfake::Faked;
    switch (request) {
    case TIOCMGET: *static_cast<int*>(arg) = d.modem_bits; return 0;
    case TIOCMBIS:
    case TIOCMBIC: {
        const int bits = *static_cast<const int*>(arg);
        if (request == TIOCMBIS) d.modem_bits |= bits;
        else d.modem_bits &= ~bits;
        // Changes to other bits are kept in modem_bits but leave no event.
        if (bits & TIOCM_RTS) d.events.push_back(request == TIOCMBIS ? "RTS+" : "RTS-");
        return 0;
    }
    case TIOCMSET:
        d.modem_bits = *static_cast<const int*>(arg);
        d.events.push_back("MSET");
        return 0;
    case TIOCGRS485:
        // Leaving the switch leads to the ENOTTY return at the end.
        if (!d.has_rs485) break;
        *static_cast<serial_rs485*>(arg) = serial_rs485{};
        static_cast<serial_rs485*>(arg)->flags = d.rs485_enabled ? SER_RS485_ENABLED : 0;
        return 0;
    case TIOCSRS485:
        if (!d.has_rs485) break;
        d.events.push_back("RS485-SET");
        return 0;
    case TIOCOUTQ: d.events.push_back("OUTQ"); return __real_ioctl(fd, request, arg);
    default: return __real_ioctl(fd, request, arg);
    }
    errno = ENOTTY;
    return -1;
}

extern "C" ssize_t __wrap_write(int fd, const void* buf, size_t n)
{
    // Written first, noted afterwards: a short write logs just the bytes accepted, and a failed
    // one logs nothing.
    const ssize_t r = __real_write(fd, buf, n);
    if (r > 0 && modemfake::faked(fd))
        for (ssize_t i = 0; i < r; ++i)
            modemfake::Faked->events.push_back("w:" + std::string(1, static_cast<const char*>(buf)[i]));
    return r;
}
