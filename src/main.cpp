// tavo-util: the command line, the choice of back-ends, and the start.
#include <cstdio>

#include "shell/command_line.hpp"

int main(int argc, char** argv) {
    ParseResult pr = parse_command_line(argc, argv);
    if (!pr.ok) {
        std::fprintf(stderr, "tavo-util: %s\n%s", pr.error.c_str(), usage_text());
        return 2;
    }
    if (pr.cl.help) { std::fputs(usage_text(), stdout); return 0; }
    if (pr.cl.version) { std::printf("tavo-util %s\n", kProgramVersion); return 0; }
    std::fprintf(stderr, "tavo-util: the full-screen program is not built yet\n");
    return 1;
}
