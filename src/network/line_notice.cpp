#include "network/line_notice.hpp"

#include <string>
#include <vector>

#include "link/line.hpp"
#include "network/link_settings.hpp"
#include "platform/console.hpp"
#include "shell/toolkit.hpp"

namespace {

constexpr int kRow = 25;
constexpr std::size_t kLongest = 77;

struct HelpRow {
    bool up = false;
    std::vector<platform::Cell> beneath;  // the help line the notice covered
    std::vector<platform::Cell> shown;    // the row as the notice left it
};
HelpRow Row;

std::vector<platform::Cell> help_row() { return platform::console().save_rect(1, kRow, 80, kRow); }

void notice(int port, const std::string& why)
{
    auto& con = platform::console();
    if (why.empty()) {
        // Put back what the notice covered, unless the screen has written its own help line since.
        if (Row.up && help_row() == Row.shown) con.restore_rect(1, kRow, 80, kRow, Row.beneath);
        Row = HelpRow{};
        return;
    }
    if (!Row.up || help_row() != Row.shown) Row.beneath = help_row();
    std::string text = std::string(com_port_name(port)) + " is gone (" + why + "): trying it again each second ..";
    if (text.size() > kLongest) text.resize(kLongest);
    show_help_line(text.c_str());
    Row.shown = help_row();
    Row.up = true;
}

}  // namespace

void install_line_notice()
{
    Row = HelpRow{};
    set_line_notice(notice);
}
