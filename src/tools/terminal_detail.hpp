#pragma once
// Shared between the terminal's two forms.
// The last command line sent, kCommandBuffer bytes.
char* terminal_last_command();
