// The one file writer: whole old file or whole new file, links written through, devices and
// FIFOs written directly, the mode kept, no temporary left after a failure.

#include "platform/file_writer.h"
#include "tests/support/interrupted_write.h"
#include "tests/support/without_root.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>

namespace {

namespace fs = std::filesystem;
using platform::WriteStatus;
using test_support::Interruption;

// Reads to end of file, so on a FIFO it waits for a writer and returns once the last writer has
// closed. A path that cannot be opened gives an empty string rather than a failure, so a
// comparison with non-empty text also proves the file is there.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates the file or truncates an existing one. The temporary stream is destroyed at the end of
// the statement, so the bytes are flushed and the file closed before the caller goes on.
void makeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Follows links and keeps the set-id and sticky bits along with the permissions. A path that
// cannot be examined gives 0, which fails a comparison with any mode that has bits set.
mode_t modeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Gives each test an empty folder of its own, which is what lets the tests compare the complete
// list of names in it and so notice a leftover temporary.
class FileWriter : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
        // X's.
        char pattern[] = "/tmp/file_writer_test_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // A test may have taken the write permission from the folder itself, and without it an
        // ordinary user could not remove the entries inside.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(FileWriter, ReplacesKeepingTheModeAndNewFilesTakeTheUmask) {
    const fs::path old = dir_ / "old.dat";
    // The old text is the longer one so that writing over it without truncation would show as a
    // tail after "new".
    makeFile(old, "old contents, longer than the new");
    ::chmod(old.c_str(), 0640);
    ASSERT_TRUE(platform::writeFile(old, "new").ok());
    EXPECT_EQ(readFile(old), "new");
    // 0640 is neither the 0600 usual for a private temporary nor the 0644 that a umask of 022
    // gives a new file, so it can only come from the file that was replaced.
    EXPECT_EQ(modeOf(old), 0640u);

    for (mode_t mask : {mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        // The mask is printed in decimal: 022 gives "fresh18" and 077 gives "fresh63".
        const fs::path fresh = dir_ / ("fresh" + std::to_string(mask));
        // The umask belongs to the whole process, so it is put back straight after the write,
        // before an assertion can leave the test.
        const mode_t previous = ::umask(mask);
        const platform::WriteResult result = platform::writeFile(fresh, "x");
        ::umask(previous);
        ASSERT_TRUE(result.ok()) << result.message;
        // 0666 less the mask: 0644 for 022 and 0600 for 077.
        EXPECT_EQ(modeOf(fresh), 0666 & ~mask);
    }
    // The three names are old.dat and the two fresh files.
    EXPECT_EQ(test_support::namesIn(dir_).size(), 3u) << "a temporary was left";
}

TEST_F(FileWriter, SymbolicLinksAreWrittenThrough) {
    fs::create_directory(dir_ / "real");
    makeFile(dir_ / "real" / "file", "old");
    // A relative link target is resolved from the folder that holds the link, not from the working
    // directory. The writer has to do the same at each step of the chain.
    fs::create_symlink("real/file", dir_ / "link");
    fs::create_symlink("link", dir_ / "link-to-link");
    // The folder "real" exists but the file does not, so the writer has to create the file at the
    // end of the link.
    fs::create_symlink("real/not-yet", dir_ / "dangling");

    ASSERT_TRUE(platform::writeFile(dir_ / "link-to-link", "through two links").ok());
    // Renaming a finished file over the path as given would turn the link into a regular file; the
    // rename has to hit the final target instead.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link-to-link"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "link"));
    EXPECT_EQ(readFile(dir_ / "real" / "file"), "through two links");

    // A loop of links is refused and left as it is.
    fs::create_symlink("loop-b", dir_ / "loop-a");
    fs::create_symlink("loop-a", dir_ / "loop-b");
    const platform::WriteResult loop = platform::writeFile(dir_ / "loop-a", "x");
    // Following the two links never reaches a file, so the chain has to end in the system's ELOOP
    // error and not in an endless walk.
    EXPECT_EQ(loop.status, WriteStatus::CannotCreate);
    EXPECT_NE(loop.message.find("Too many levels of symbolic links"), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(dir_ / "loop-a"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "loop-b"));

    ASSERT_TRUE(platform::writeFile(dir_ / "dangling", "made at the end").ok());
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
    EXPECT_EQ(readFile(dir_ / "real" / "not-yet"), "made at the end");
    // The listing is of the target's folder, where a temporary made beside the real file would
    // show up.
    EXPECT_EQ(test_support::namesIn(dir_ / "real"), (std::vector<std::string>{"file", "not-yet"}));
}

TEST_F(FileWriter, DevicesAndFifosAreWrittenDirectly) {
    // A terminal of its own rather than a shared node such as /dev/null: a faulty writer run as
    // root would replace that for every process on the machine.
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // Raw mode switches off output processing and echo, so the master side reads exactly the bytes
    // that were written to the slave.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    const fs::path device = ::ttyname(slave);
    ASSERT_TRUE(platform::writeFile(device, "to a device").ok());
    char got[32] = {};
    const ssize_t n = ::read(master, got, sizeof got);
    // A failed read returns -1, which as a size_t would be an enormous length; clamped to 0 it
    // gives an empty string and an ordinary test failure.
    EXPECT_EQ(std::string(got, static_cast<std::size_t>(std::max<ssize_t>(n, 0))), "to a device");
    struct stat st {};
    ASSERT_EQ(::stat(device.c_str(), &st), 0);
    // The node must still be a character device, not a regular file renamed into its place.
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ::close(slave);
    ::close(master);

    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string heard;
    // Opening a FIFO for reading blocks until a writer opens it, so the reading needs a thread of
    // its own. That thread may not have reached its open when writeFile starts.
    std::thread reader([&] { heard = readFile(fifo); });
    const platform::WriteResult result = platform::writeFile(fifo, "down the pipe");
    // Joined before the assertion: an early return with a joinable thread would end the program,
    // and heard may be read only once the thread has finished.
    reader.join();
    ASSERT_TRUE(result.ok()) << result.message;
    EXPECT_EQ(heard, "down the pipe");
    EXPECT_TRUE(fs::is_fifo(fifo));

    // Nobody reading: refused within a second, never waited for.
    const auto before = std::chrono::steady_clock::now();
    const platform::WriteResult alone = platform::writeFile(fifo, "x");
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(alone.status, WriteStatus::CannotCreate);
    EXPECT_EQ(alone.message, "cannot create " + fifo.string() + ": no process reads this FIFO");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{"fifo"});
}

TEST_F(FileWriter, FailuresSayWhatAndWhere) {
    fs::create_directory(dir_ / "folder");
    const platform::WriteResult folder = platform::writeFile(dir_ / "folder", "x");
    EXPECT_EQ(folder.status, WriteStatus::CannotCreate);
    EXPECT_EQ(folder.message, "cannot create " + (dir_ / "folder").string() + ": Is a directory");
    EXPECT_FALSE(platform::checkWritable(dir_ / "folder").ok());

    const fs::path missing = dir_ / "no-such-folder" / "file";
    const platform::WriteResult result = platform::writeFile(missing, "x");
    EXPECT_EQ(result.status, WriteStatus::CannotCreate);
    EXPECT_EQ(result.message, "cannot create " + missing.string() + ": No such file or directory");
    EXPECT_FALSE(platform::checkWritable(missing).ok());
    // Asking about a new file must not create it, which the listing on the next line confirms:
    // "new" is not in it.
    EXPECT_TRUE(platform::checkWritable(dir_ / "new").ok());
    EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{"folder"});
}

TEST_F(FileWriter, AFailedOrKilledWriteKeepsTheOldFile) {
    const fs::path file = dir_ / "file";
    makeFile(file, "the old file");
    // 4096 bytes against a limit of 100, so the write is stopped after it has begun and before it
    // is complete.
    const std::string bigger(4096, 'n');
    const auto write = [&] { return platform::writeFile(file, bigger).ok(); };

    // Refused half way (a full disk): the old file, and no temporary.
    EXPECT_TRUE(
        test_support::writeWithFileLimit(100, Interruption::Refused, write).reportedFailure);
    EXPECT_EQ(readFile(file), "the old file");
    EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{"file"});

    // Killed half way: the old file, and the temporary of the pattern cleared at start.
    EXPECT_TRUE(test_support::writeWithFileLimit(100, Interruption::Killed, write).killedInWrite);
    EXPECT_EQ(readFile(file), "the old file");
    // The predicate picks the target names whose temporaries may be removed; the temporary itself
    // has a different name.
    const auto isFile = [](std::string_view name) { return name == "file"; };
    // Exactly one removal also proves that the killed writer had got as far as making its
    // temporary.
    EXPECT_EQ(platform::removeStaleTemporaries(dir_, isFile), 1);
    EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{"file"});
}

TEST_F(FileWriter, KillsAtRandomMomentsLeaveOneWholeFile) {
    const fs::path file = dir_ / "file";
    // The two versions differ in both letter and length, so a truncated, mixed or partly
    // overwritten file equals neither.
    const std::string first(200000, 'a'), second(100000, 'b');
    ASSERT_TRUE(platform::writeFile(file, first).ok());
    // The delays run from 20 to 69 ms in steps of 7, so that the kills fall at different points of
    // the write.
    for (int round = 0; round < 8; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child starts with the second version because the first is already in place, and
            // it writes until it is killed. It leaves by _exit only when a write fails, so it
            // never runs the parent's test code or exit handlers.
            for (int i = 0;; ++i)
                if (!platform::writeFile(file, i % 2 == 0 ? second : first).ok())
                    ::_exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An ordinary exit here means that a write failed in the child before the signal came.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writing loop stopped by itself";
        const std::string left = readFile(file);
        EXPECT_TRUE(left == first || left == second) << left.size() << " bytes";
    }
    // The number removed is not checked, since it depends on where each kill fell; only the final
    // listing is certain.
    platform::removeStaleTemporaries(dir_, [](std::string_view name) { return name == "file"; });
    EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{"file"});
}

using test_support::holdsWithoutRoot;

TEST_F(FileWriter, InPlaceOnlyWhereAskedAndTheFolderTakesNoNewFile) {
    const fs::path file = dir_ / "file";
    makeFile(file, "old");
    ::chmod(file.c_str(), 0666);
    ::chmod(dir_.c_str(), 0555);
    // Root passes ordinary permission checks, so these modes would refuse nothing to it. The file
    // is 0666 and the folder 0555: the contents may be changed, but no temporary can be created
    // beside them. Without the option that has to be a refusal, not a silent rewrite in place.
    EXPECT_TRUE(holdsWithoutRoot([file] {
        return platform::writeFile(file, "refused").status == WriteStatus::CannotCreate &&
               !platform::checkWritable(file).ok() && readFile(file) == "old";
    }));
    EXPECT_TRUE(holdsWithoutRoot([file] {
        // Rewriting in place helps only a file that already exists; "new" would still need an
        // entry in the closed folder and stays refused.
        const platform::WriteOptions inPlace{.rewriteInPlace = true};
        return platform::checkWritable(file, inPlace).ok() &&
               !platform::checkWritable(file.parent_path() / "new", inPlace).ok() &&
               platform::writeFile(file, "in place", inPlace).ok();
    }));
    EXPECT_EQ(readFile(file), "in place");
    ::chmod(file.c_str(), 0444);
    // With the file itself at 0444, even rewriting in place has nothing it may open for writing.
    EXPECT_TRUE(holdsWithoutRoot(
        [file] { return !platform::checkWritable(file, {.rewriteInPlace = true}).ok(); }));
}

TEST(TemporaryNames, OnlyTheWritersOwnPattern) {
    const auto isProfile = [](std::string_view name) { return name == "userpro.fil"; };
    struct Case {
        std::string_view name;
        bool temporary;
    };
    // The marked form with a leading dot takes any six letters or digits, so "abcdef" passes and
    // the four of "a8Zq" do not. The unmarked form is easily confused with a user's own file, so
    // plain words and numbers such as "backup", "Before" and "123456" are turned down, and so is
    // "aB3.x9" for its dot. The target name must also match from its start, which rules out
    // "xuserpro.fil".
    constexpr Case cases[] = {
        {".userpro.fil.tidewick-a8Zq0x",  true},
        {".userpro.fil.tidewick-abcdef",  true},
        {          "userpro.fil.Xa81Qz",  true}, // made by older versions
        {         ".userpro.fil.k2JfQa",  true},
        {                 "userpro.fil", false},
        {          "userpro.fil.backup", false},
        {          "userpro.fil.Before", false},
        {          "userpro.fil.123456", false},
        {          "userpro.fil.aB3.x9", false},
        {  ".userpro.fil.tidewick-a8Zq", false},
        {  ".other.fil.tidewick-a8Zq0x", false},
        {         "xuserpro.fil.Xa81Qz", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(platform::isTemporaryName(c.name, isProfile), c.temporary);
    }
}

TEST_F(FileWriter, StaleTemporariesRemovedAreOnlyRegularFiles) {
    const auto isProfile = [](std::string_view name) { return name == "userpro.fil"; };
    makeFile(dir_ / "userpro.fil", "kept");
    makeFile(dir_ / ".userpro.fil.tidewick-a8Zq0x", "stale");
    makeFile(dir_ / "userpro.fil.Xa81Qz", "stale");
    makeFile(dir_ / "userpro.fil.backup", "the user's");
    // Both this folder and the link below carry names that fit the pattern, so only their type
    // spares them. The link leads to a regular file, so the type examined must be that of the link
    // itself.
    fs::create_directory(dir_ / ".userpro.fil.tidewick-Dir123");
    fs::create_symlink("userpro.fil", dir_ / ".userpro.fil.tidewick-Lnk123");
    EXPECT_EQ(platform::removeStaleTemporaries(dir_, isProfile), 2);
    EXPECT_EQ(
        test_support::namesIn(dir_),
        (std::vector<std::string>{".userpro.fil.tidewick-Dir123", ".userpro.fil.tidewick-Lnk123",
                                  "userpro.fil", "userpro.fil.backup"}));
}

TEST(WriteAll, PartialWritesToAPipeAllArrive) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // 1 << 20 is 1,048,576 bytes. The thread has to drain the pipe while writeAll runs, or the
    // write would block for ever once the buffer was full.
    const std::string bytes(1 << 20, 'p'); // many times a pipe's buffer
    std::size_t heard = 0;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            heard += static_cast<std::size_t>(n);
    });
    EXPECT_EQ(platform::writeAll(fds[1], bytes), bytes.size());
    ::close(fds[1]);
    // The reader's loop ends only when read returns 0, which needs the write end closed; joining
    // before that close would hang.
    reader.join();
    ::close(fds[0]);
    EXPECT_EQ(heard, bytes.size());

    ::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, a write to a pipe without a reader returns an error instead of killing
    // the test program. The default action is restored at the end.
    ASSERT_EQ(::pipe(fds), 0);
    ::close(fds[0]);
    EXPECT_EQ(platform::writeAll(fds[1], "x"), 0u); // nobody reads: refused, EPIPE
    // The count returned says only how much was written; the reason for stopping is left in errno
    // for the caller.
    EXPECT_EQ(errno, EPIPE);
    ::close(fds[1]);
    ::signal(SIGPIPE, SIG_DFL);
}

} // namespace

TEST_F(FileWriter, BadTargetsAreRefusedBeforeAnythingChanges) {
    makeFile(dir_ / "read-only", "kept");
    ::chmod((dir_ / "read-only").c_str(), 0444);
    fs::create_directory(dir_ / "locked");
    makeFile(dir_ / "locked" / "writable", "kept");
    ::chmod((dir_ / "locked").c_str(), 0555);
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_symlink("no-such-folder/file", dir_ / "into-nowhere");
    // Device nodes no driver answers, and a disk: never opened for a picture or a report.
    ASSERT_EQ(::mknod((dir_ / "no-driver").c_str(), S_IFCHR | 0666, ::makedev(511, 0)), 0);
    ASSERT_EQ(::mknod((dir_ / "disk").c_str(), S_IFBLK | 0666, ::makedev(7, 200)), 0);
    // Taken after all the targets are set up, so the comparison at the end shows any entry that
    // was added or removed.
    const std::vector<std::string> before = test_support::namesIn(dir_);
    struct Case {
        fs::path path;
        std::string reason;
    };
    // The name of 256 bytes is one over the usual limit of 255. In the last row a regular file
    // stands where a folder is needed.
    const Case cases[] = {
        {dir_ / "no-such-folder" / "file",           "No such file or directory"},
        {           dir_ / "into-nowhere",           "No such file or directory"},
        {              dir_ / "read-only",                   "Permission denied"},
        {    dir_ / "locked" / "writable",                   "Permission denied"},
        {         dir_ / "locked" / "new",                   "Permission denied"},
        {                   dir_ / "fifo",          "no process reads this FIFO"},
        {              dir_ / "no-driver",           "No such device or address"},
        {                   dir_ / "disk", "a disk device is not an output file"},
        {          dir_ / std::string(256,                                  'n'),"File name too long"},
        {     dir_ / "read-only" / "file",                     "Not a directory"                                     },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        // The message names the path as the caller gave it, so for "into-nowhere" it is the link
        // and not the missing place it points to.
        const std::string expected = "cannot create " + c.path.string() + ": " + c.reason;
        // Preparing, checking and writing must all refuse with the same words, so a caller that
        // checks first gets the answer the write would give. A refused preparation also holds
        // nothing open.
        const platform::PreparedWrite prepared = platform::prepareWrite(c.path);
        EXPECT_EQ(prepared.result.message, expected);
        EXPECT_FALSE(prepared.write.isOpen());
        EXPECT_EQ(platform::checkWritable(c.path).message, expected);
        EXPECT_EQ(platform::writeFile(c.path, "new").message, expected);
    }
    EXPECT_EQ(readFile(dir_ / "read-only"), "kept");
    EXPECT_EQ(readFile(dir_ / "locked" / "writable"), "kept");
    EXPECT_EQ(test_support::namesIn(dir_), before);
    EXPECT_EQ(test_support::namesIn(dir_ / "locked"), std::vector<std::string>{"writable"});
}

TEST_F(FileWriter, ALongLegalNameIsWrittenThroughAShortenedTemporary) {
    // Lengths of 250, 255 and 166 bytes. The third name has 45 lead bytes in a row with a single
    // continuation byte at the end, so it is not valid UTF-8 and must still be handled as plain
    // bytes.
    for (const std::string& name : {std::string(250, 'l'), std::string(255, 'm'),
                                    std::string(120, 'a') + std::string(45, '\xc3') + "\xa9"}) {
        SCOPED_TRACE(name.size());
        const fs::path file = dir_ / name;
        ASSERT_TRUE(platform::writeFile(file, "long").ok());
        EXPECT_EQ(readFile(file), "long");
        // The second write takes the path of replacing an existing file, the first that of
        // creating one.
        ASSERT_TRUE(platform::writeFile(file, "replaced").ok());
        EXPECT_EQ(readFile(file), "replaced");
        EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{name});
        // Removed so that the listing in the next round again holds a single name.
        fs::remove(file);
    }
    // The shortened stem keeps whole characters: no byte of a UTF-8 sequence is cut off.
    const std::string stem = platform::temporaryStem(std::string(236, 'a') + "\xc3\xa9\xc3\xa9");
    // The leading dot, the marker of 10 bytes and 6 random characters take 17 of the 255 bytes,
    // leaving 238 for the name. The 236 letters and the first two-byte character fill that
    // exactly; the second character no longer fits.
    EXPECT_EQ(stem, "." + std::string(236, 'a') + "\xc3\xa9" + ".tidewick-");
    EXPECT_LE(stem.size() + 6, 255u);
    // A folder that takes shorter names gets shorter temporaries.
    EXPECT_EQ(platform::temporaryStem(std::string(40, 'x'), 30),
              "." + std::string(13, 'x') + ".tidewick-");
}

TEST_F(FileWriter, TemporariesOfDeadWritersGoAtTheNextWriteAndHeldOnesStay) {
    const fs::path file = dir_ / "report.ics";
    const std::string longName(250, 'c');
    const std::string dead = ".report.ics.tidewick-Dead01";
    // The stem of a long name is shortened, so the writer can recognise this leftover only by
    // shortening the target's name in the same way.
    const std::string deadLong = platform::temporaryStem(longName) + "Dead02";
    const std::string held = ".report.ics.tidewick-Held01";
    const std::string usersOwn = "report.ics.AbCd12"; // the older style: left to the user
    for (const std::string& name : {dead, deadLong, held, usersOwn})
        makeFile(dir_ / name, "left behind");
    // An flock lock belongs to this open descriptor and conflicts with any other open of the file,
    // even in the same process, so the test can stand in for another writer. Closing the
    // descriptor releases it.
    const int lock = ::open((dir_ / held).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0); // a writer still at work

    ASSERT_TRUE(platform::writeFile(file, "new").ok());
    ASSERT_TRUE(platform::writeFile(dir_ / longName, "new").ok());
    // The two dead temporaries are gone, one for each target written. The locked one stays until
    // its lock is released and its target is written again.
    EXPECT_EQ(test_support::namesIn(dir_),
              (std::vector<std::string>{held, longName, "report.ics", usersOwn}));
    ::close(lock);
    ASSERT_TRUE(platform::writeFile(file, "newer").ok());
    EXPECT_EQ(test_support::namesIn(dir_),
              (std::vector<std::string>{longName, "report.ics", usersOwn}));
}

TEST_F(FileWriter, PreparedWritesChangeNothingUntilCommitted) {
    const fs::path kept = dir_ / "kept", fresh = dir_ / "fresh";
    makeFile(kept, "old");
    {
        // The inner scope ends both prepared writes without a commit, so it is their destruction
        // that has to clear away what store wrote.
        platform::PreparedWrite first = platform::prepareWrite(kept);
        platform::PreparedWrite second = platform::prepareWrite(fresh);
        ASSERT_TRUE(first.result.ok() && second.result.ok());
        ASSERT_TRUE(first.write.store("new").ok());
        ASSERT_TRUE(second.write.store("new").ok());
        // store has already taken the new bytes, yet the target must read as before; only commit
        // puts them in its place.
        EXPECT_EQ(readFile(kept), "old");
        EXPECT_FALSE(fs::exists(fresh));
        // Dropped without commit: as if never begun.
    }
    EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{"kept"});
    EXPECT_EQ(readFile(kept), "old");
    // The dropped preparation must not stand in the way of a new one for the same target, which
    // now goes through the full order of prepare, store and commit.
    platform::PreparedWrite again = platform::prepareWrite(kept);
    ASSERT_TRUE(again.write.store("new").ok());
    ASSERT_TRUE(again.write.commit().ok());
    EXPECT_EQ(readFile(kept), "new");
    EXPECT_EQ(test_support::namesIn(dir_), std::vector<std::string>{"kept"});
}
