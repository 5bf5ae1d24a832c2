#pragma once
// The screen's report of a repeat that ran out: the toolkit's message box, waiting for a key.

// Installs the message box as the no-answer reporter (screen mode).
void install_no_answer_box();
