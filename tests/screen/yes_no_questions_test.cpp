// Every yes/no question that reads its own answer, against the simulated network: y and Y go ahead, n
// and N write nothing (or, for the download, let it go on).
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base_unit.hpp"
#include "batch/backup.hpp"
#include "batch/restore.hpp"
#include "calibrate/cold_junction.hpp"
#include "model/command_line.hpp"
#include "model/keycodes.hpp"
#include "screen/setup_fixture.hpp"
#include "screen/stream_text.hpp"
#include "setup/analog_input/analog_input_setup.hpp"
#include "setup/base_unit/firmware_download.hpp"
#include "setup/strain_gauge/strain_gauge_pages.hpp"
#include "unit/temp_dir.hpp"

namespace {

using Commands = std::vector<std::string>;

// The members are public, and choose and session are made so, because the functions in kQuestions
// use the fixture from outside the class.
class YesNoTest : public setup_test::SetupTest {
public:
    // With the temporary directory as the current one, files opened by bare name, such as
    // download.img, land there.
    YesNoTest() { dir.enter(); }
    using SetupTest::choose;
    using SetupTest::session;

    void press_after(double seconds, int key_code)
    {
        // The delay counts from this call on the virtual clock, not from the key queued before:
        // delays of 2 and 3 seconds queued together are one second apart.
        keys.push_at(clock.now() + platform::Nanos(seconds * 1e9), key_code);
    }
    // The commands sent since the last call, one text.
    std::string sent()
    {
        std::string all;
        for (const std::string& c : take_commands()) all += (all.empty() ? "" : " ") + c;
        return all;
    }

    test_files::ScopedTempDir dir{"questions"};
};

// run sets up its own network, answers the question and returns what came of it as text. Its yes
// flag is for questions where going ahead needs one more key; queued after a no, that key would be
// left over.
struct Question {
    const char* what;
    std::function<std::string(YesNoTest&, int answer, bool yes)> run;  // what came of the answer
    const char* after_yes;
    const char* after_no;
};

const Question kQuestions[] = {
    {"the module setting's EEPROM question, which the other pages share",
     [](YesNoTest& t, int answer, bool yes) {
         t.choose("model=6832 address=0x0A range=0x08\n", 0x0A);
         // Drops what choosing the module sent, so the text returned holds just the commands that
         // follow the answer.
         t.take_commands();
         t.press({key::Esc, answer});
         if (yes) t.press(' ');
         edit_input_module_setting(t.session);
         return t.sent();
     },
     "%0A0A080600 $0A2", ""},
    {"the cold-junction offset",
     [](YesNoTest& t, int answer, bool yes) {
         // The first $013 goes out before the question and so appears for both answers; yes adds
         // the $019 write and a second $013.
         t.choose("model=6831 address=0x01 range=0x0E cjc=1.0\n", 0x01);
         t.take_commands();
         t.type("1");
         t.press({key::Enter, answer});
         if (yes) t.press_after(10, ' ');
         cjc_calibration(0x01);
         return t.sent();
     },
     "$013 $019+006E $013", "$013"},
    {"the strain gauge's alarm",
     [](YesNoTest& t, int answer, bool yes) {
         // The limits of the network text, 20 and -30, come back in the writes as +20.000 and
         // -30.000, and each write is followed by a $362.
         t.choose("model=6836 address=0x36 range=0x01 value=0 high=20 low=-30 alarm=momentary\n", 0x36);
         t.take_commands();
         t.press({key::Esc, answer});
         if (yes) t.press(' ');
         edit_gauge_alarm(t.session);
         return t.sent();
     },
     "@36EAM $362 @36HI+20.000 $362 @36LO-30.000 $362", ""},
    {"stopping the firmware download (Esc during the transfer)",
     [](YesNoTest& t, int answer, bool) {
         std::ofstream("download.img", std::ios::binary) << std::string(3000, '\x5A');
         std::ofstream("rsrom.img", std::ios::binary) << std::string(40000, '\xA5');
         t.use_network("model=7800 address=0x00 baud=19200 loader=on\n");
         // The keys are the same for both answers, so the flag goes unused: Esc at 2 seconds
         // brings up the question, the answer follows at 3, and Enter at 600 ends the run. Stopped
         // that early, neither image is completed; after a no, both are.
         t.press({'x', '4', key::Enter});
         t.press_after(2, key::Esc);
         t.press_after(3, answer);
         t.press_after(600, key::Enter);
         firmware_download(0);
         t.take_commands();
         const int completed = static_cast<sim::BaseUnit&>(t.module_at(0)).loader.completed;
         return "images completed: " + std::to_string(completed);
     },
     "images completed: 0", "images completed: 2"},
    {"the restore's question on its terminal",
     [](YesNoTest& t, int answer, bool) {
         CommandLine cl;
         cl.backup_file = t.dir.file("plant.json");
         std::FILE* err = std::tmpfile();
         t.use_network("model=6832 address=0x0A range=0x08\n");
         EXPECT_EQ(run_backup_mode(cl, err, "2000-01-01T00:00:00Z"), 0);
         // The backup was taken with range 08. The network is now replaced by one with range 09,
         // so that the restore has something to write, and the 08 in the expected command comes
         // from the backup.
         t.use_network("model=6832 address=0x0A range=0x09\n");
         t.take_commands();
         CommandLine r;
         r.restore_file = cl.backup_file;
         std::FILE* in = std::tmpfile();
         std::FILE* out = std::tmpfile();
         std::fputc(answer, in);
         std::fputs("\n", in);
         // The file position stands after the answer just written; without the rewind the restore
         // would read end of file instead.
         std::rewind(in);
         const int status = run_restore_mode(r, in, out, err);
         std::string writes;
         // The restore's other commands are left out, so the text shows the configuration writes
         // alone.
         for (const std::string& c : t.take_commands())
             if (c[0] == '%') writes += c;
         // Read before the files are closed, because closing a temporary file deletes it.
         const std::string text = test_files::contents(out);
         for (std::FILE* f : {in, out, err}) std::fclose(f);
         return writes + " status " + std::to_string(status) +
                (text.find("nothing written") != std::string::npos ? " nothing written" : "");
     },
     "%0A0A080600 status 0", " status 1 nothing written"},
};

TEST_F(YesNoTest, BothCasesOfEachAnswer)
{
    for (const Question& q : kQuestions) {
        for (const int answer : {'y', 'Y', 'n', 'N'}) {
            SCOPED_TRACE(std::string(q.what) + ", answered " + char(answer));
            const bool yes = answer == 'y' || answer == 'Y';
            EXPECT_EQ(q.run(*this, answer, yes), yes ? q.after_yes : q.after_no);
            // A key left in the queue would answer a prompt of the next run, as all runs here
            // share one fixture.
            EXPECT_EQ(keys.remaining(), 0u);
            backend.frames.clear();
        }
    }
}

}  // namespace
