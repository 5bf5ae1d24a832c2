#pragma once
// The one way the program repeats a command until a module answers: a bounded number of tries,
// given up early with Esc, and a report when the module never answered.
#include <functional>

enum class RepeatResult { accepted, exhausted, abandoned };

constexpr const char* kNoAnswerLine1 = "Module does not answer";
constexpr const char* kNoAnswerLine2 = "Press any key to continue";

struct RepeatPlan {
    int tries = 1;        // attempts at most (every use states its own)
    int pause_units = 0;  // delay_units between two attempts
    // What the user is told when the tries run out; null: nothing is told (the caller reports).
    const char* fail_line1 = kNoAnswerLine1;
    const char* fail_line2 = kNoAnswerLine2;
    int box_x = 20, box_y = 10;
};

// Runs attempt until it returns true, at most plan.tries times. An Esc waiting between two attempts
// abandons the repeat (other keys waiting then are dropped). Exhausted repeats are reported.
RepeatResult repeat_until_answer(const RepeatPlan& plan, const std::function<bool()>& attempt);

// Where the reports go. The link layer draws nothing: the layer that owns the screen installs its
// reporter (the message box in screen mode, see app/no_answer_box.hpp; --scan prints to its error
// stream). With none installed a report goes to standard error, so it is never lost.
using NoAnswerReporter = std::function<void(const char* line1, const char* line2, int x, int y)>;
void set_no_answer_reporter(NoAnswerReporter reporter);  // empty: standard error
void report_no_answer(const char* line1, const char* line2, int x = 20, int y = 10);
