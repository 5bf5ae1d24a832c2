#pragma once
// The analog output modules: the single-channel 6841 and the four-channel 6844.
// 6841: configuration as every module (%AANNTTCCFF, range 0x30..0x32, format bits 0-1, slew code in
// bits 2-5); #AA value, $AA6 last value, $AA8 measured output, $AA0 / $AA1 4 mA / 20 mA calibration,
// $AA3NN trim step, $AA4 store the present output as the start-up value.
// 6844: per channel n: $AA2n configuration, %AANNTTCCFF with the channel in FF bits 0-1, #AAn value,
// $AA6n last value, $AA0n / $AA1n calibration, $AA3nNN trim, $AA4n start-up value.
#include <vector>

#include "module.hpp"
#include "output_channel.hpp"

namespace sim {

class AnalogOutput : public Module {
public:
    explicit AnalogOutput(int channels);

    std::vector<OutputChannel> analog_outputs;

    std::optional<std::string> handle(char start, const std::string& body, Nanos now) override;
    // output=, startup=, slew=, trim= (all channels) and chN.range=, chN.slew=, chN.output=,
    // chN.startup= (6844).
    void configure(const Params& params) override;

private:
    std::optional<std::string> single(char start, const std::string& body, Nanos now);
    std::optional<std::string> four(char start, const std::string& body, Nanos now);
    // What the 6841's configuration says goes to its output: range, format and slew code.
    void follow_configuration(Nanos now);
    std::optional<std::string> trim_or_calibrate(OutputChannel& out, const std::string& rest, Nanos now);
};

}  // namespace sim
