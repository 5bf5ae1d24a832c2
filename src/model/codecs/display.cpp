/*
 * Holds four format texts of equal width, indexed from 0.
 */
#include "model/codecs/display.hpp"

const char* const kDisplayFormatTexts[4] = {"Engineering unit", "% of FSR        ", "Twos complement ",
                                            "Linear mapping  "};
