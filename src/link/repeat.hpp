#pragma once
// The one way the program repeats a command until a module answers: a bounded number of tries,
// given up early with Esc, and a report when the module never answered.
#include <functional>

enum class RepeatResult { accepted, exhausted, abandoned };

constexpr const char* kNoAnswerLine1 = "Module does not answer";
constexpr const char* kNoAnswerLine2 = "Press any key to continue";

// Where the screen shows the report of a module that never answered: its usual place, a setup page's
// (under its panels), or under the linear-scaling panel. The screen that shows reports knows where each is.
enum class ReportPlace { usual, setup_page, scaling_panel };

struct RepeatPlan {
    int tries = 1;        // attempts at most (every use states its own)
    int pause_units = 0;  // delay_units between two attempts
    // What the user is told when the tries run out; null: nothing is told (the caller reports).
    const char* fail_line1 = kNoAnswerLine1;
    const char* fail_line2 = kNoAnswerLine2;
    ReportPlace place = ReportPlace::usual;
};

// Runs attempt until it returns true, at most plan.tries times. Between two attempts the installed host is
// asked whether the user gave up (Esc on the screen); then the repeat is abandoned. Exhausted repeats are
// reported.
RepeatResult repeat_until_answer(const RepeatPlan& plan, const std::function<bool()>& attempt);

// What a repeat needs from the program around it. The link reads no keyboard and draws nothing: the layer
// that owns the screen installs its host (the message box and Esc in screen mode, see
// app/no_answer_box.hpp; --scan prints to its error stream). With none installed a repeat is never
// abandoned and a report goes to standard error, so it is never lost.
using NoAnswerReporter = std::function<void(const char* line1, const char* line2, ReportPlace place)>;
void set_no_answer_reporter(NoAnswerReporter reporter);  // empty: standard error
void report_no_answer(const char* line1, const char* line2, ReportPlace place = ReportPlace::usual);
// True when the user asked to give up since the last look; empty: never.
using AbandonCheck = std::function<bool()>;
void set_abandon_check(AbandonCheck check);
