#pragma once
// The screen's side of a repeat: the report of a module that never answered in the toolkit's message
// box, waiting for a key, and Esc to give up.

// Installs the message box as the no-answer reporter and Esc as the way to abandon a repeat (screen mode).
void install_no_answer_box();
