#pragma once
// Which blocks of settings each model holds: what a backup reads of it and what a restore may write
// to it. One table, so that the two cannot come to disagree.
#include "model/module_table.hpp"

enum class SettingsBlock { configuration, alarm, channel_enable, display, gauge, counter, logger, output, slots };

bool model_has_block(ModelCode model, SettingsBlock block);
