// The menu reads and writes only plain files of its own directory: an entry
// that is a symbolic link, a FIFO, a device or a directory is refused with a
// line naming it, and is never followed, written through or waited on; a
// file without a write bit is never replaced. New files that hold password
// digests are for their owner only; a saved file keeps its mode.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "headless_fixture.h"
#include "host/dosfs.h"
#include "menu/files.h"
#include "menu/menu.h"
#include "menu/state.h"

using testing_support::HeadlessMenuDir;
using testing_support::ReadText;
using testing_support::WriteText;

namespace {

enum class Kind { LinkOutside, LinkOutOfDrive, DanglingLink, Fifo, Device, Directory };

struct KindCase {
    Kind kind;
    const char* what;
    const char* reason;  // in the failure line
};

const KindCase kKinds[] = {
    {Kind::LinkOutside, "a link to a file outside", "not a regular file but a symbolic link"},
    {Kind::LinkOutOfDrive, "a link to a file outside the drive", "it is a symbolic link leading outside the drive"},
    {Kind::DanglingLink, "a link to nothing", "No such file or directory"},  // the view finds no file there
    {Kind::Fifo, "a FIFO", "not a regular file but a FIFO"},
    {Kind::Device, "a device", "not a regular file but a device"},
    {Kind::Directory, "a directory", "Is a directory"},
};

mode_t TypeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Puts an entry of kind at path; false where the system does not let this
// process make it (a device node needs the right to). outside is a file of
// the drive outside the menu directory, outOfDrive one beyond the drive.
bool Make(Kind kind, const std::string& path, const std::string& outside, const std::string& outOfDrive) {
    switch (kind) {
        case Kind::LinkOutside: return ::symlink(outside.c_str(), path.c_str()) == 0;
        case Kind::LinkOutOfDrive: return ::symlink(outOfDrive.c_str(), path.c_str()) == 0;
        case Kind::DanglingLink: return ::symlink((outside + ".gone").c_str(), path.c_str()) == 0;
        case Kind::Fifo: return ::mkfifo(path.c_str(), 0644) == 0;
        case Kind::Device: return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;  // as /dev/null
        case Kind::Directory: return ::mkdir(path.c_str(), 0755) == 0;
    }
    return false;
}

// The failure an operation ends in ("" when it ends normally).
std::string FailureOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const menu::RuntimeFailure& failure) {
        return failure.what;
    }
    return "";
}

class FileKindsTest : public ::testing::Test {
protected:
    void SetUp() override {
        outside_ = dir_.root() + "/outside.txt";
        WriteText(outside_, "precious");
        outOfDrive_ = beyond_.path() + "/outside.txt";
        WriteText(outOfDrive_, "precious");
    }
    bool Make(Kind kind, const std::string& path) const { return ::Make(kind, path, outside_, outOfDrive_); }
    bool Untouched() const { return ReadText(outside_) == "precious" && ReadText(outOfDrive_) == "precious"; }
    HeadlessMenuDir dir_;
    testing_support::TempDir beyond_;  // not on any drive
    menu::ProgramState state_;
    std::string outside_;
    std::string outOfDrive_;
};

TEST_F(FileKindsTest, EntriesThatAreNotPlainFilesAreRefusedAndLeftAlone) {
    struct Operation {
        const char* file;
        std::function<void()> run;
    };
    const Operation operations[] = {
        {"KARVO.CNF", [&] { menu::LoadSettings(state_, "KARVO.CNF"); }},
        {"KARVO_.0", [&] { menu::WritePageDirectory(state_); }},
        {"KARVO_.3", [&] { state_.pageFileName = "KARVO_.3"; menu::WriteApplicationBlock(state_); }},
        {"2.BAT", [&] { menu::WritePageBatch(2); }},
    };
    for (const Operation& op : operations) {
        for (const KindCase& k : kKinds) {
            const std::string path = dir_.file(op.file);
            std::filesystem::remove_all(path);
            if (!Make(k.kind, path)) continue;
            const mode_t type = TypeOf(path);
            const std::string failure = FailureOf(op.run);
            EXPECT_EQ(failure, std::string("cannot ") + (op.file == std::string("KARVO.CNF") ? "read " : "write ") +
                                   op.file + ": " + k.reason)
                << op.file << " as " << k.what;
            EXPECT_EQ(TypeOf(path), type) << op.file << " as " << k.what;
            EXPECT_TRUE(Untouched()) << op.file << " as " << k.what;
            EXPECT_FALSE(testing_support::Exists(outside_ + ".gone")) << op.file << " as " << k.what;
        }
    }
}

// karvogo.bat that cannot take its idle form is deleted (never what it
// points to), so that no PageBatch can run an old launch again. A
// directory or a link to nothing stays: the PageBatch finds no batch there
// either.
TEST_F(FileKindsTest, ALaunchBatchThatCannotBeResetIsDeleted) {
    const std::string path = dir_.file("karvogo.bat");
    for (const KindCase& k : kKinds) {
        std::filesystem::remove_all(path);
        if (!Make(k.kind, path)) continue;
        // A link that leads out of the drive is not the view's to touch.
        const mode_t stays = k.kind == Kind::Directory                                          ? S_IFDIR
                             : k.kind == Kind::DanglingLink || k.kind == Kind::LinkOutOfDrive ? S_IFLNK
                                                                                               : 0;
        EXPECT_EQ(FailureOf(menu::WriteIdleLaunchBatch), std::string("cannot write karvogo.bat: ") + k.reason)
            << k.what;
        EXPECT_EQ(TypeOf(path), stays) << k.what;
        EXPECT_TRUE(Untouched()) << k.what;
    }
    std::filesystem::remove_all(path);
    WriteText(path, "@echo off\r\nAPP\r\n1\r\n");
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(FailureOf(menu::WriteIdleLaunchBatch), "cannot write karvogo.bat: Permission denied");
    EXPECT_FALSE(testing_support::Exists(path));
}

// A file without a write bit is read-only, as DOS has it, for root too: a
// save fails and the file keeps its bytes and its mode.
TEST_F(FileKindsTest, AReadOnlyFileIsAWriteFailureNeverReplaced) {
    menu::RunMenuProgram(state_, "");
    dir_.restart({});
    dir_.platform().keys("\x1B\r");
    ASSERT_EQ(menu::RunMenuProgram(state_, "1"), 0);
    struct Case {
        const char* file;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"KARVO_.0", [&] { menu::SavePage(state_); }},
        {"KARVO.CNF", [&] { menu::SaveSettings(state_, "KARVO.CNF"); }},
        {"1.BAT", [&] { menu::WritePageBatch(1); }},
    };
    for (const Case& c : cases) {
        const std::string path = dir_.file(c.file);
        const std::string before = ReadText(path);
        ::chmod(path.c_str(), 0444);
        const std::string failure = FailureOf(c.save);
        EXPECT_NE(failure.find(c.file), std::string::npos) << failure;
        EXPECT_NE(failure.find("Permission denied"), std::string::npos) << failure;
        EXPECT_EQ(ReadText(path), before) << c.file;
        EXPECT_EQ(ModeOf(path), 0444u) << c.file;
        ::chmod(path.c_str(), 0644);
    }
}

TEST_F(FileKindsTest, NewFilesWithPasswordFieldsAreForTheirOwnerAndSavesKeepModes) {
    const mode_t umask = ::umask(022);
    menu::RunMenuProgram(state_, "");
    dir_.restart({});
    dir_.platform().keys("\x1B\r");
    ASSERT_EQ(menu::RunMenuProgram(state_, "1"), 0);
    struct Case {
        const char* file;
        mode_t mode;
    };
    for (const Case& c : {Case{"KARVO.CNF", 0600}, Case{"KARVO_.0", 0600}, Case{"KARVO_.1", 0600},
                          Case{"1.BAT", 0644}, Case{"karvogo.bat", 0644}})
        EXPECT_EQ(ModeOf(dir_.file(c.file)), c.mode) << c.file;

    // Modes the user gave survive every save.
    ::chmod(dir_.file("KARVO.CNF").c_str(), 0640);
    ::chmod(dir_.file("KARVO_.0").c_str(), 0664);
    ::chmod(dir_.file("1.BAT").c_str(), 0700);
    menu::SaveSettings(state_, "KARVO.CNF");
    menu::SavePage(state_);
    menu::WritePageBatch(1);
    EXPECT_EQ(ModeOf(dir_.file("KARVO.CNF")), 0640u);
    EXPECT_EQ(ModeOf(dir_.file("KARVO_.0")), 0664u);
    EXPECT_EQ(ModeOf(dir_.file("KARVO_.1")), 0600u);
    EXPECT_EQ(ModeOf(dir_.file("1.BAT")), 0700u);
    ::umask(umask);
}

// A pid that no process has now.
long DeadPid() {
    long pid = 4194000;
    std::ifstream("/proc/sys/kernel/pid_max") >> pid;
    for (--pid; pid > 300; --pid)
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return pid;
    return 0;
}

// What a save killed half way left is removed at the next start; a save of
// a process still running keeps its file, and other files stay. A large
// menu directory is swept while the menu starts, and the sweep is over
// when the run ends.
TEST_F(FileKindsTest, TemporaryFilesOfKilledSavesGoAtTheNextStart) {
    menu::RunMenuProgram(state_, "");
    const long dead = DeadPid();
    ASSERT_NE(dead, 0);
    for (const int filler : {0, 3000}) {
        for (int i = 0; i < filler; ++i) WriteText(dir_.file("filler-file-" + std::to_string(i)), "");
        const std::string left = ".karvo-" + std::to_string(dead) + "-7.tmp";
        const std::string running = ".karvo-" + std::to_string(::getppid()) + "-0.tmp";
        const std::string others[] = {running, ".karvo-12-x.tmp", ".karvo-notes.tmp", "karvo-9-9.tmp"};
        WriteText(dir_.file(left), "half a record");
        for (const std::string& name : others) WriteText(dir_.file(name), "keep");
        dir_.restart({});
        dir_.platform().keys("\x1B\r");
        ASSERT_EQ(menu::RunMenuProgram(state_, "1"), 0);
        EXPECT_FALSE(testing_support::Exists(dir_.file(left))) << filler;
        for (const std::string& name : others) EXPECT_TRUE(testing_support::Exists(dir_.file(name))) << name;
    }
}

// Where the directory takes no new file but the file itself may be
// written (a directory without write permission), a save goes into the
// file in place. Run as an ordinary user, since root may create files in
// any directory.
TEST(FileKindsInPlaceTest, AWritableFileInADirectoryThatTakesNoNewFileIsWrittenInPlace) {
    testing_support::TempDir root;
    const std::string menuDir = root / "MENU";
    ::mkdir(menuDir.c_str(), 0755);
    WriteText(menuDir + "/karvogo.bat", "@echo off\r\nAPP\r\n1\r\n");
    WriteText(menuDir + "/KARVO_.0", std::string(969, 'n') + "tail");
    ::chmod(menuDir.c_str(), 0555);
    ::chmod(root.path().c_str(), 0755);
    for (const char* name : {"/karvogo.bat", "/KARVO_.0"}) ::chmod((menuDir + name).c_str(), 0666);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 65534: the nobody of most systems; any id other than root will do.
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        host::DosFs dos({{'C', root.path()}}, menuDir);
        const bool replaced = static_cast<bool>(dos.replaceFile("KARVOGO.BAT", {'c', 'd', ' ', '\\', '\r', '\n'}));
        const bool written = static_cast<bool>(dos.writeAtStart("KARVO_.0", std::vector<std::uint8_t>(969, 'w')));
        ::_exit(replaced && written ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(menuDir.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 3) << "cannot become an ordinary user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadText(menuDir + "/karvogo.bat"), "cd \\\r\n");
    EXPECT_EQ(ReadText(menuDir + "/KARVO_.0"), std::string(969, 'w') + "tail");
}

}  // namespace
