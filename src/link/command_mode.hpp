#pragma once
// tavo-util --command TEXT: one transaction from the shell.
#include <cstdio>

#include "model/command_line.hpp"

// Opens COM1 at the rate given, sends TEXT and a CR (with a checksum under --checksum) and prints
// the reply on out, bytes outside printable ASCII as <0D>-style escapes. Exit status: 0 a reply,
// 1 no reply, a reply with a wrong checksum (shown on err) or a "?" refusal, 2 the line cannot be
// opened or the command cannot be sent.
int run_command_mode(const CommandLine& cl, std::FILE* out = stdout, std::FILE* err = stderr);
