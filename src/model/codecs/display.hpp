#pragma once
// The 6834D's data formats: the usual three and its linear mapping at 3.
#include "model/codecs/field_codec.hpp"

extern const char* const kDisplayFormatTexts[4];
