#pragma once
// The models that need nothing beyond the shared commands: single- and eight-channel analog inputs and
// the digital modules. A family built on one of them (the 6838M logger on the 6838) starts from these.
#include <string>

#include "module.hpp"

namespace sim {

// Gives `m` the traits, default range and format of a simple model; false for another model.
bool apply_model_traits(Module& m, const std::string& model);

}  // namespace sim
