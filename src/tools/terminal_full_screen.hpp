#pragma once
// The terminal's Full Screen form: a dumb terminal with continuous command entry.

// Until Esc; rebuilds the main screen; the restored UseChecksum.
int dumb_terminal();
