#pragma once
// The built-in network: at least one module of every registered model.
#include <memory>

#include "network.hpp"

namespace sim {

std::unique_ptr<Network> default_network();

}  // namespace sim
