#pragma once
// A module's configuration as JSON, read through the family commands: what a backup holds of one
// module. A read that fails is null; a block the model does not have is absent.
#include <nlohmann/json.hpp>

#include "model/codecs/common.hpp"
#include "settings/analog_input/channel_enable_settings.hpp"
#include "settings/analog_input/input_alarm_settings.hpp"

// The module at `address` (its record filled by the search): address, name, INIT* state, firmware
// version, configuration and the blocks of its family.
nlohmann::ordered_json read_module_settings(int address);
