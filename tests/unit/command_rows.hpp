#pragma once
// One table row a command: the operation, the bytes it must send and what a reply makes of it.
// Each row runs on a fresh line against a module at 0A.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link_fixture.hpp"

namespace linktest {

template <class Out>
struct CommandRow {
    const char* what;
    std::function<int(int address, Out&)> op;
    const char* wire;                  // "AA" stands for the address digits; nullptr: nothing is sent
    std::optional<std::string> reply;  // nullopt: no module answers
    int result;
    int status;                               // -1 where nothing is sent
    std::function<void(const Out&)> check{};  // empty: nothing more to look at
};

inline const std::optional<std::string> kSilent;

inline std::string with_address(std::string s, const char* digits)
{
    const auto at = s.find("AA");
    if (at != std::string::npos) s.replace(at, 2, digits);
    return s;
}

template <class Out>
class CommandRowsTest : public LinkTest {
protected:
    using Row = CommandRow<Out>;

    void run_rows(const std::vector<Row>& rows)
    {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            this->SetUp();
            this->open();
            Link.CommStatus = 7;  // every operation starts from a clean status
            if (row.reply) this->peer.answers.push_back(reply(*row.reply));
            Out o;
            EXPECT_EQ(row.op(0x0A, o), row.result);
            if (row.wire) {
                ASSERT_EQ(this->peer.commands.size(), 1u);
                EXPECT_EQ(this->peer.commands[0], with_address(row.wire, "0A"));
                EXPECT_EQ(Link.CommStatus, row.status);
            } else {
                EXPECT_TRUE(this->peer.received.empty());
                EXPECT_EQ(Link.CommStatus, 7);  // nothing was sent, nothing is reported
            }
            if (row.check) row.check(o);
        }
    }

    // The one command each sending row makes for a module found in its INIT* state at 23, with the
    // address digits it went out with.
    template <class Sent>
    void run_rows_at_init_address(const std::vector<Row>& rows, Sent&& sent)
    {
        for (const Row& row : rows) {
            if (!row.wire) continue;
            SCOPED_TRACE(row.what);
            this->SetUp();
            module_record(0x23).answers_at_00 = 1;
            this->open();
            Out o;
            row.op(0x23, o);
            ASSERT_EQ(this->peer.commands.size(), 1u);
            sent(row, this->peer.commands[0]);
        }
    }
};

}  // namespace linktest
