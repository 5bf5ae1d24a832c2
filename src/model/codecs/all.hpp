#pragma once
// Every family's field codecs, for the screens that show several families' fields.
#include "model/codecs/analog_input.hpp"
#include "model/codecs/common.hpp"
#include "model/codecs/counter.hpp"
#include "model/codecs/display.hpp"
#include "model/codecs/output.hpp"
