/*
 * Holds the one process-wide opener that set_port_opener() installs and open_port() calls, and
 * refuses with a reason while none is set.
 */
#include "platform/serial_port.hpp"

namespace platform {

namespace {
PortOpener& opener()
{
    // Built on first use, so it can be set during static initialisation.
    static PortOpener o;
    return o;
}
}  // namespace

void set_port_opener(PortOpener o) { opener() = std::move(o); }

std::unique_ptr<SerialPort> open_port(const std::string& path, long baud, std::string& why)
{
    if (!opener()) {
        why = "no serial back-end";
        return nullptr;
    }
    return opener()(path, baud, why);
}

}  // namespace platform
