/*
 * Chooses the back-end for a COM path by its port kind. install_port_opener registers open_any,
 * which sends simulated paths through network_for. load_simulated_networks fills the same cache,
 * so a later open finds its network ready.
 */
#include "app/port_choice.hpp"

#include <map>

#include "default_network.hpp"
#include "network.hpp"
#include "network_file.hpp"
#include "platform/port_paths.hpp"
#include "platform/rfc2217_port.hpp"
#include "platform/sim_port.hpp"
#include "platform/tcp_port.hpp"
#include "platform/termios_port.hpp"

namespace {

// Keyed by file name, with the empty name for the built-in network. Entries are never removed, so
// the pointers given out stay valid as the map grows.
std::map<std::string, std::unique_ptr<sim::Network>> Networks;

sim::Network* network_for(const std::string& file, std::string& why)
{
    auto it = Networks.find(file);
    if (it != Networks.end()) return it->second.get();
    std::unique_ptr<sim::Network> net = file.empty() ? sim::default_network() : sim::load_network(file, why);
    // A failed load is not stored, so the next request for that file tries again.
    if (!net) return nullptr;
    return (Networks[file] = std::move(net)).get();
}

std::unique_ptr<platform::SerialPort> open_any(const std::string& path, long baud, std::string& why)
{
    switch (platform::port_kind(path)) {
    case platform::PortKind::Sim: {
        sim::Network* net = network_for(platform::sim_file_of(path), why);
        if (!net) return nullptr;
        return platform::make_sim_port(*net, baud);
    }
    case platform::PortKind::Tcp: return platform::open_tcp_port(path, baud, why);
    case platform::PortKind::Rfc2217: return platform::open_rfc2217_port(path, baud, why);
    case platform::PortKind::Termios: break;
    }
    return platform::open_termios_port(path, baud, why);
}

}  // namespace

void install_port_opener() { platform::set_port_opener(open_any); }

bool load_simulated_networks(const std::array<std::string, 4>& paths, std::string& why)
{
    for (const auto& path : paths)
        if (platform::port_kind(path) == platform::PortKind::Sim && !network_for(platform::sim_file_of(path), why))
            return false;
    return true;
}
