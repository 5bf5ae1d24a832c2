// Files written beside their destination and renamed in: the old file survives every failure.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/replacing_file.hpp"
#include "unit/temp_dir.hpp"

namespace {

using platform::ReplacingFile;

// Gives each test a folder of its own with one destination path in it. Tests write the old file
// with put, run a ReplacingFile in an inner scope so that its destructor has finished, then
// compare the bytes and the folder's names.
class ReplacingFileTest : public ::testing::Test {
protected:
    // The stream is a temporary and closes at the end of the statement, so the text is on file
    // when put returns.
    void put(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string contents() const
    {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        DIR* d = ::opendir(dir_.c_str());
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') out.emplace_back(e->d_name);
        ::closedir(d);
        return out;
    }

    // Must stay ahead of dir_ and path_: members are initialised in the order they are declared,
    // and both are made from it.
    test_files::ScopedTempDir dir{"replacing_file"};
    std::string dir_ = dir.path(), path_ = dir.file("TAVO.MAP");
    const std::string old_ = "COMPORT: COM1\r\nthe last module map\r\n";
};

TEST_F(ReplacingFileTest, CommitReplacesTheFileAndKeepsItsMode)
{
    put(old_);
    ::chmod(path_.c_str(), 0640);
    {
        ReplacingFile f(path_);
        ASSERT_TRUE(f.is_open());
        std::fputs("new map\r\n", f.file());
        EXPECT_EQ(contents(), old_);  // nothing in place before the commit
        EXPECT_TRUE(f.commit());
    }
    EXPECT_EQ(contents(), "new map\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"TAVO.MAP"});
    struct stat st {};
    ::stat(path_.c_str(), &st);
    // The mask drops the file type bits, leaving the permissions to compare with 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ReplacingFileTest, NewFileIsCreatedOnCommit)
{
    {
        ReplacingFile f(path_);
        std::fputs("first map\r\n", f.file());
        EXPECT_TRUE(f.commit());
    }
    EXPECT_EQ(contents(), "first map\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"TAVO.MAP"});
}

TEST_F(ReplacingFileTest, GivenUpLeavesTheOldFileByteForByte)
{
    put(old_);
    {
        ReplacingFile f(path_);
        std::fputs("half a map", f.file());
        // Pushes the half text out of the stdio buffer, so that giving up has to deal with bytes
        // already written.
        std::fflush(f.file());
    }
    EXPECT_EQ(contents(), old_);
    EXPECT_EQ(names(), std::vector<std::string>{"TAVO.MAP"});
}

TEST_F(ReplacingFileTest, FolderThatIsNotThereFailsAtOpen)
{
    ReplacingFile f(dir_ + "/absent/TAVO.MAP");
    EXPECT_FALSE(f.is_open());
    EXPECT_EQ(f.error(), "No such file or directory");
    // Committing a file that never opened is a plain failure, so a caller may check the commit
    // alone.
    EXPECT_FALSE(f.commit());
}

// A full disk, as a file size limit: the commit fails, the old file stays, no temporary is left.
TEST_F(ReplacingFileTest, FullDiskLeavesNoHalfFile)
{
    put(old_);
    // The size limit would hold for the whole test process, so it is set in a child. The child
    // leaves through _exit, which skips the fixture's destructor and so keeps the folder for the
    // parent to look at.
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past 4096 bytes fails with an error instead of killing the
        // child. The 20 blocks make 20000 bytes, well beyond it.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int code = 0;
        {
            ReplacingFile f(path_);
            const std::string block(1000, 'x');
            for (int i = 0; i < 20; ++i) std::fwrite(block.data(), 1, block.size(), f.file());
            // Code 3 stands for the expected refusal. The block closes before _exit, which would
            // not run the file's destructor.
            code = f.commit() ? 0 : 3;
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit code to read, so this comes first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(contents(), old_);
    EXPECT_EQ(names(), std::vector<std::string>{"TAVO.MAP"});
}

// A device is written where it is: renaming over it would replace the device itself.
TEST_F(ReplacingFileTest, DeviceIsWrittenDirectly)
{
    ReplacingFile f("/dev/null");
    ASSERT_TRUE(f.is_open());
    std::fputs("map", f.file());
    EXPECT_TRUE(f.commit());
    struct stat st {};
    // Had the commit renamed a file into place, the path would now be a regular file and no
    // character device.
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
