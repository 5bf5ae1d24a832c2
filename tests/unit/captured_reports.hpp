#pragma once
// The no-answer reports of the repeats run while it lives, as "line1/line2".
#include <string>
#include <vector>

#include "link/repeat.hpp"

struct CapturedReports {
    std::vector<std::string> lines;

    CapturedReports()
    {
        set_no_answer_reporter(
            [this](const char* l1, const char* l2, ReportPlace) { lines.push_back(std::string(l1) + "/" + l2); });
    }
    ~CapturedReports() { set_no_answer_reporter(nullptr); }
    CapturedReports(const CapturedReports&) = delete;
    CapturedReports& operator=(const CapturedReports&) = delete;
};

inline const std::string kNoAnswerReport = std::string(kNoAnswerLine1) + "/" + kNoAnswerLine2;
