#pragma once
// The one harness of the command-set tests: an operation run against one scripted answer on a line
// to a module at 0A, and checked for the bytes it sent, its result, the CommStatus it left and what it
// made of the reply. A table of rows where each reply is a case of its own; an Op where a read or a
// setting fails in the usual ways (a refusal, a reply one character too long, the bad replies of its
// kind, silence), which the harness turns into such rows.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link_fixture.hpp"

namespace cmdtest {

using linktest::Answer;
using linktest::reply;
using linktest::silence;

inline const std::optional<std::string> kSilent;  // a row's reply: no module answers

// "AA" right after the command's first character stands for the address digits.
inline bool has_address(const std::string& wire) { return wire.size() >= 3 && wire.compare(1, 2, "AA") == 0; }
inline std::string with_address(std::string wire, const char* digits)
{
    if (has_address(wire)) wire.replace(1, 2, digits);
    return wire;
}

// What a row's operation sends, CR included; nullptr: nothing at all.
struct Wire {
    Wire(std::nullptr_t) {}
    Wire(const char* s) : sent(s != nullptr), text(s ? s : "") {}
    Wire(std::string s) : sent(true), text(std::move(s)) {}
    bool sent = false;
    std::string text;
};

template <class Out>
struct Row {
    std::string what;
    std::function<int(int address, Out&)> op;
    Wire wire;
    std::optional<std::string> reply;  // without the CR; kSilent: no module answers
    int result;
    int status;                               // where nothing is sent, CommStatus must stay as it was
    std::function<void(const Out&)> check{};  // empty: nothing more to look at
};

// A read or a setting whose outputs are one text, and whose failures are the usual ones.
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

// An Op's rows: the good reply, then each way it fails, sending the same command each time and
// leaving its outputs alone.
inline std::vector<Row<std::string>> rows_of(const Op& op)
{
    using R = Row<std::string>;
    const auto call = [f = op.call](int, std::string& out) { return f(out); };
    const auto out_is = [](std::string expected) {
        return [expected](const std::string& o) { EXPECT_EQ(o, expected); };
    };
    const std::string name = op.name, wire = op.command + "\r";
    std::vector<R> rows = {R{name, call, wire, op.good_reply, 1, 0, out_is(op.good_out)},
                           R{name + ": refusal", call, wire, "?0A", 0, 3, out_is(op.untouched)}};
    if (op.exact_length)
        rows.push_back(
            R{name + ": one character too many", call, wire, op.good_reply + "0", 0, 3, out_is(op.untouched)});
    for (const auto& bad : op.bad_replies)
        rows.push_back(R{name + ": " + bad, call, wire, bad, 0, 3, out_is(op.untouched)});
    rows.push_back(R{name + ": no reply", call, wire, kSilent, 0, 1, out_is(op.untouched)});
    return rows;
}

class CommandTest : public linktest::LinkTest {
protected:
    static constexpr int kAddress = 0x0A;
    static constexpr int kStatusBefore = 7;  // every operation starts from this: it must set its own

    void SetUp() override
    {
        LinkTest::SetUp();
        open();
    }

    // Every row from a fresh line and module table.
    template <class Out>
    void run_rows(const std::vector<Row<Out>>& rows)
    {
        for (const Row<Out>& row : rows) {
            SCOPED_TRACE(row.what);
            SetUp();
            expect_row(row);
        }
    }

    // An Op's rows on the line and records as the test left them.
    void check_op(const Op& op)
    {
        for (const auto& row : rows_of(op)) {
            SCOPED_TRACE(row.what);
            expect_row(row);
        }
    }

    // The one check every row goes through.
    template <class Out>
    void expect_row(const Row<Out>& row)
    {
        peer.forget();
        peer.answers.clear();
        if (row.reply) peer.answers.push_back(reply(*row.reply));
        Link.CommStatus = kStatusBefore;
        Out o{};
        EXPECT_EQ(row.op(kAddress, o), row.result);
        if (row.wire.sent) {
            ASSERT_EQ(peer.commands.size(), 1u);
            EXPECT_EQ(peer.commands[0], with_address(row.wire.text, "0A"));
            EXPECT_EQ(Link.CommStatus, row.status);
        } else {
            EXPECT_TRUE(peer.received.empty());
            EXPECT_EQ(Link.CommStatus, kStatusBefore);  // nothing was sent, nothing is reported
        }
        if (row.check) row.check(o);
    }

    // The one command each sending row makes for a module found in its INIT* state at 23, with the
    // address digits it went out with.
    template <class Out, class Sent>
    void run_rows_at_init_address(const std::vector<Row<Out>>& rows, Sent&& sent)
    {
        for (const Row<Out>& row : rows) {
            if (!row.wire.sent) continue;
            SCOPED_TRACE(row.what);
            SetUp();
            module_record(0x23).answers_at_00 = 1;
            open();
            Out o{};
            row.op(0x23, o);
            ASSERT_EQ(peer.commands.size(), 1u);
            sent(row, peer.commands[0]);
        }
    }
};

}  // namespace cmdtest
