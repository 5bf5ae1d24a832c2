#include "settings/display/scaling_write.hpp"

#include "link/display_commands.hpp"
#include "link/link_state.hpp"
#include "model/module_table.hpp"
#include "model/timing.hpp"
#include "settings/common/configuration.hpp"
#include "settings/common/store_wait.hpp"

namespace {

constexpr const char* kLinearFailure = " Linear Setting failure";
constexpr const char* kInputFailure = " Input Setting failure";
constexpr const char* kScalingFailure = " Scaling Setting failure";

bool read_back(int from, const char* failure, bool report_silence)
{
    return read_configuration_back(from, report_silence ? failure : nullptr, ReportPlace::scaling_panel) ==
           RepeatResult::accepted;
}

bool step(int from, const std::function<int()>& command, const char* failure,
          const std::function<void(const char*)>& refused, bool report_silence)
{
    int result = 0;
    {
        ScopedTimeout wait(80);
        result = command();
    }
    if (result != 1) {
        if (refused) refused(failure);
        return false;
    }
    return read_back(from, failure, report_silence);
}

}  // namespace

ScalingWrite write_linear_scaling(int address, int from, const LinearScaling& s,
                                  const std::function<void(const char* failure)>& refused, bool report_silence)
{
    ModuleRecord& record = module_record(address);
    store_wait(record.range_code <= 0x14 ? 600 : 200);
    if (!read_back(from, kLinearFailure, report_silence)) return ScalingWrite::unsettled;
    if (!step(
            from, [&] { return set_scaling_enable(address, s.enable); }, kLinearFailure, refused, report_silence))
        return ScalingWrite::enable_failed;
    record.scaling_on = std::int16_t(s.enable);
    store_wait(400);
    if (!step(
            from, [&] { return set_module_limits(address, s.module_low, s.module_high); }, kInputFailure, refused,
            report_silence))
        return ScalingWrite::limits_failed;
    record.scaling_limits[0] = s.module_low;
    record.scaling_limits[2] = s.module_high;
    if (!step(
            from, [&] { return set_scaling_range(address, s.scale_low, s.scale_high); }, kScalingFailure, refused,
            report_silence))
        return ScalingWrite::range_failed;
    record.scaling_limits[1] = s.scale_low;
    record.scaling_limits[3] = s.scale_high;
    return ScalingWrite::done;
}
