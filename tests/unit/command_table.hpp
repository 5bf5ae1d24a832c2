#pragma once
// Runs one family operation against scripted replies: what it sends, what a good reply gives, and
// that a refusal, a reply one character long, every bad reply of its kind and silence all fail
// with the outputs left alone.
#include <functional>
#include <string>
#include <vector>

#include "link_fixture.hpp"

namespace famtest {

using linktest::Answer;
using linktest::reply;
using linktest::silence;

struct Op {
    const char* name;
    std::function<int(std::string& out)> call;  // the operation; out: its outputs as text
    std::string command;                        // the bytes it sends, without the CR
    std::string good_reply;                     // without the CR
    std::string good_out;                       // out after the good reply
    std::string untouched;                      // out when the operation failed
    std::vector<std::string> bad_replies = {};  // each gives 0 and CommStatus 3
    bool exact_length = true;                   // a reply one character longer fails
};

class CommandTableTest : public linktest::LinkTest {
protected:
    static constexpr int kAddress = 0x0A;

    void SetUp() override
    {
        LinkTest::SetUp();
        open();
    }

    struct Outcome {
        int result;
        int status;
        std::string out;
        std::vector<std::string> commands;
    };

    Outcome run_op(const Op& op, std::vector<Answer> answers)
    {
        peer.forget();
        peer.answers.assign(answers.begin(), answers.end());
        std::string out;
        const int r = op.call(out);
        return {r, Link.CommStatus, out, peer.commands};
    }

    void expect_failure(const Op& op, Answer answer, int status, const std::string& why)
    {
        const Outcome o = run_op(op, {std::move(answer)});
        EXPECT_EQ(o.result, 0) << op.name << ": " << why;
        EXPECT_EQ(o.status, status) << op.name << ": " << why;
        EXPECT_EQ(o.out, op.untouched) << op.name << ": " << why;
    }

    void check_op(const Op& op)
    {
        const Outcome good = run_op(op, {reply(op.good_reply)});
        EXPECT_EQ(good.commands, std::vector<std::string>{op.command + "\r"}) << op.name;
        EXPECT_EQ(good.result, 1) << op.name;
        EXPECT_EQ(good.status, 0) << op.name;
        EXPECT_EQ(good.out, op.good_out) << op.name;

        expect_failure(op, reply("?0A"), 3, "refusal");
        if (op.exact_length) expect_failure(op, reply(op.good_reply + "0"), 3, "one character too many");
        for (const auto& bad : op.bad_replies) expect_failure(op, reply(bad), 3, bad);
        expect_failure(op, silence(), 1, "no reply");
    }
};

}  // namespace famtest
