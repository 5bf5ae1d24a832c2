#include "app/port_choice.hpp"

#include <map>

#include "default_network.hpp"
#include "network.hpp"
#include "network_file.hpp"
#include "platform/sim_port.hpp"

namespace {

std::map<std::string, std::unique_ptr<sim::Network>> Networks;

sim::Network* network_for(const std::string& file, std::string& why) {
    auto it = Networks.find(file);
    if (it != Networks.end()) return it->second.get();
    std::unique_ptr<sim::Network> net = file.empty() ? sim::default_network() : sim::load_network(file, why);
    if (!net) return nullptr;
    return (Networks[file] = std::move(net)).get();
}

std::unique_ptr<platform::SerialPort> open_any(const std::string& path, long baud, std::string& why) {
    if (path == "sim" || path.rfind("sim:", 0) == 0) {
        sim::Network* net = network_for(path.size() > 4 ? path.substr(4) : std::string(), why);
        if (!net) return nullptr;
        return platform::make_sim_port(*net, baud);
    }
    why = "no such device";
    return nullptr;
}

}  // namespace

void install_port_opener() { platform::set_port_opener(open_any); }
