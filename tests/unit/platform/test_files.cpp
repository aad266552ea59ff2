#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <utility>

#include "platform/files.h"
#include "support/scratch_directory.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
  protected:
    ScratchDirectory scratch;
    const std::string dir = scratch.path().string();
};

TEST_F(FilesTest, FindsFilesWithoutRegardToCase) {
    fs::create_directories(dir + "/Node1");
    {
        FILE* f = fopen((dir + "/Node1/door.sys").c_str(), "w");
        fputs("x", f);
        fclose(f);
    }
    EXPECT_EQ(ResolvePath(dir + "/NODE1/DOOR.SYS"), dir + "/Node1/door.sys");
    EXPECT_EQ(ResolvePath(dir + "\\node1\\Door.Sys"), dir + "/Node1/door.sys");
    EXPECT_TRUE(FileExists(dir + "/NODE1/DOOR.SYS"));
    // A file that is not there keeps its name, in the directory that is.
    EXPECT_EQ(ResolvePath(dir + "/NODE1/NEW.TXT"), dir + "/Node1/NEW.TXT");
}

// Of two names that differ only in case, a name in capitals takes the one in
// small letters, and an exact name itself.
TEST_F(FilesTest, ANameInCapitalsTakesItsSmallLetterFile) {
    for (const char* name : {"/menu.cfg", "/Menu.cfg"}) {
        FILE* f = fopen((dir + name).c_str(), "w");
        fputs("x", f);
        fclose(f);
    }
    EXPECT_EQ(ResolvePath(dir + "/MENU.CFG"), dir + "/menu.cfg");
    EXPECT_EQ(ResolvePath(dir + "/Menu.cfg"), dir + "/Menu.cfg");
    EXPECT_EQ(ResolvePath(dir + "/MENU.cfg"), dir + "/menu.cfg");
}

TEST_F(FilesTest, SplitsLinesOnEveryLineEnd) {
    auto lines = SplitTextLines("a\r\nb\nc\rd\r\n\r\nlast");
    std::vector<std::string> expected = {"a", "b", "c", "d", "", "last"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(SplitTextLines("").empty());
}

TEST_F(FilesTest, ReaderMatchesSplitAcrossChunkBoundaries) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
    text += "no end";
    WriteFileAtomically(dir + "/big.txt", text);
    TextFileReader reader(dir + "/big.txt");
    std::vector<std::string> read;
    std::string line;
    while (reader.ReadLine(line)) read.push_back(line);
    EXPECT_EQ(read, SplitTextLines(text));
    EXPECT_TRUE(reader.AtEnd());
}

// Lines of megabytes, one ending in a CR that is the last byte of a read with
// its LF in the next: each is read whole and right, and so are those after.
TEST_F(FilesTest, ReaderReadsMegabyteLinesWhole) {
    const size_t readBytes = 65536;
    std::string text = "first\r\n";
    std::string lines[3];
    for (size_t i = 0; i < (5 << 20) - text.size() - 1; ++i)
        lines[0] += static_cast<char>('a' + i % 26);
    text += lines[0] + "\r\n";
    ASSERT_EQ(text.size() % readBytes, 1u);  // the LF begins a read
    lines[1] = std::string(3 << 20, 'b');
    lines[2] = std::string((2 << 20) + 5, 'c');
    text += lines[1] + "\n" + "\n" + lines[2];
    WriteFileAtomically(dir + "/long.txt", text);
    TextFileReader reader(dir + "/long.txt");
    std::string line;
    for (const std::string& expected :
         {std::string("first"), lines[0], lines[1], std::string(), lines[2]}) {
        ASSERT_TRUE(reader.ReadLine(line));
        EXPECT_EQ(line.size(), expected.size());
        EXPECT_TRUE(line == expected);
    }
    EXPECT_FALSE(reader.ReadLine(line));
}

// Pieces of at most n bytes, joined up to each line's last, give the lines
// ReadLine gives, whatever n and wherever the line ends fall.
TEST_F(FilesTest, LinePiecesJoinIntoTheSameLines) {
    std::string text = std::string(70000, 'a') + "\r" + "\n\nb\rc\r\n" + std::string(65536, 'd');
    text += "\r\n" + std::string(131072, 'e') + "\r\nlast";
    WriteFileAtomically(dir + "/long.txt", text);
    for (size_t most : {size_t{1}, size_t{7}, size_t{65536}, size_t{1} << 20}) {
        TextFileReader reader(dir + "/long.txt");
        std::vector<std::string> lines;
        std::string piece, line;
        bool lineEnded = false;
        size_t largest = 0;
        while (reader.ReadLinePiece(piece, lineEnded, most)) {
            largest = std::max(largest, piece.size());
            line += piece;
            if (lineEnded) lines.push_back(std::exchange(line, std::string()));
        }
        EXPECT_EQ(lines, SplitTextLines(text)) << most;
        EXPECT_LE(largest, most);
    }
}

TEST_F(FilesTest, MissingFileIsErrorFiftyThree) {
    try {
        ReadFileBytes(dir + "/none.txt");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.errorNumber, ErrorNumber::NotFound);
    }
    EXPECT_THROW(TextFileReader(dir + "/none.txt"), FileError);
}

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporary) {
    WriteFileAtomically(dir + "/a.cfg", "old");
    chmod((dir + "/a.cfg").c_str(), 0600);
    WriteFileAtomically(dir + "/A.CFG", "new\r\n");
    EXPECT_EQ(ReadFileBytes(dir + "/a.cfg"), "new\r\n");
    EXPECT_EQ(fs::status(dir + "/a.cfg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(FilesTest, AtomicWriteIntoMissingDirectoryFails) {
    EXPECT_THROW(WriteFileAtomically(dir + "/no/such/x", "y"), FileError);
}

// From here on the process is killed as it calls rename in any form, as a
// kill -9 would catch it; false when the kernel will not filter.
bool KilledAtRename() {
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    for (long call : {
#ifdef SYS_rename
             long{SYS_rename},
#endif
             long{SYS_renameat}, long{SYS_renameat2}}) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// A writer killed as it puts the new drop file in place leaves the old one as
// it was and a whole copy with the caller's password that only its owner can
// read, though the old file is readable by all.
TEST_F(FilesTest, WriterKilledAtTheRenameLeavesOnlyAPrivateCopy) {
    const std::string path = dir + "/DOOR.SYS";
    WriteFileAtomically(path, "old\r\n");
    chmod(path.c_str(), 0644);
    const pid_t child = fork();
    if (child == 0) {
        if (!KilledAtRename()) _exit(77);
        WriteFileAtomically(path, "password\r\n");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no seccomp filter";
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(ReadFileBytes(path), "old\r\n");
    std::vector<fs::path> copies;
    for (auto& entry : fs::directory_iterator(dir))
        if (entry.path() != path) copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFileBytes(copies[0].string()), "password\r\n");
    EXPECT_EQ(fs::status(copies[0]).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// Many processes appending at once: every line whole, none lost.
TEST_F(FilesTest, ConcurrentAppendsNeverInterleave) {
    const int writers = 8, linesEach = 300;
    std::string path = dir + "/quillo.log";
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < linesEach; ++i)
                AppendToFile(path, "writer " + std::to_string(w) + " line " + std::to_string(i) +
                                       std::string(200, '.') + "\r\n");
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    auto lines = ReadTextLines(path);
    ASSERT_EQ(lines.size(), static_cast<size_t>(writers * linesEach));
    std::set<std::string> unique(lines.begin(), lines.end());
    EXPECT_EQ(unique.size(), lines.size());
    for (auto& line : lines) EXPECT_EQ(line.size() - line.find('.'), 200u) << line;
}

TEST_F(FilesTest, RemoveMissingFileIsQuiet) {
    EXPECT_NO_THROW(RemoveFile(dir + "/none"));
    WriteFileAtomically(dir + "/x", "1");
    RemoveFile(dir + "/X");
    EXPECT_FALSE(FileExists(dir + "/x"));
}

// Blocks of a file larger than one block: together they are the file, every
// block but the last is full, and the end is an empty block.
TEST_F(FilesTest, BlockReaderDeliversTheWholeFileInFullBlocks) {
    std::string text;
    for (int i = 0; text.size() < kFileBlockBytes * 5 / 2; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    WriteFileAtomically(dir + "/Big.Log", text);
    BlockFileReader reader(dir + "/BIG.LOG");
    std::string joined;
    std::vector<size_t> sizes;
    for (std::string_view block = reader.NextBlock(); !block.empty(); block = reader.NextBlock()) {
        joined.append(block);
        sizes.push_back(block.size());
    }
    EXPECT_EQ(joined, text);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_LT(sizes[2], sizes[0]);
    EXPECT_TRUE(reader.NextBlock().empty());

    WriteFileAtomically(dir + "/empty.txt", "");
    int blocks = 0;
    ReadFileInBlocks(dir + "/empty.txt", [&](std::string_view) { ++blocks; });
    EXPECT_EQ(blocks, 0);
    try {
        BlockFileReader missing(dir + "/none.txt");
        FAIL();
    } catch (const FileError& e) {
        EXPECT_EQ(e.errorNumber, ErrorNumber::NotFound);
        EXPECT_EQ(e.path, dir + "/none.txt");
    }
}

// A file of whole blocks: the last one is full too, and the end is an empty
// block after it.
TEST_F(FilesTest, BlockReaderEndsAfterAFileOfWholeBlocks) {
    const size_t block = kFileBlockBytes;
    std::string text(2 * block, 'x');
    for (size_t i = 0; i < text.size(); i += 4093) text[i] = static_cast<char>('a' + i % 26);
    WriteFileAtomically(dir + "/two.txt", text);
    BlockFileReader reader(dir + "/two.txt");
    EXPECT_EQ(reader.NextBlock(), std::string_view(text).substr(0, block));
    EXPECT_EQ(reader.NextBlock(), std::string_view(text).substr(block));
    EXPECT_TRUE(reader.NextBlock().empty());
    EXPECT_TRUE(reader.NextBlock().empty());
}

// A file smaller than a block comes whole in its first block, whatever its
// size against the reader's smallest block; one that grows after the reader
// opened it still comes whole.
TEST_F(FilesTest, BlockReaderDeliversASmallOrGrowingFileWhole) {
    for (size_t size : {size_t{1}, kSmallestFileBlockBytes - 1, kSmallestFileBlockBytes,
                        kSmallestFileBlockBytes + 1, kFileBlockBytes - 1}) {
        std::string text(size, 'y');
        for (size_t i = 0; i < size; i += 97) text[i] = static_cast<char>('a' + i % 26);
        WriteFileAtomically(dir + "/small.txt", text);
        BlockFileReader reader(dir + "/small.txt");
        EXPECT_EQ(reader.NextBlock(), text) << size;
        EXPECT_TRUE(reader.NextBlock().empty()) << size;
    }

    WriteFileAtomically(dir + "/grows.log", "first\r\n");
    BlockFileReader reader(dir + "/grows.log");
    std::string more;
    for (int i = 0; more.size() < 3 * kFileBlockBytes; ++i)
        more += "line " + std::to_string(i) + "\r\n";
    AppendToFile(dir + "/grows.log", more);
    std::string joined;
    for (std::string_view block = reader.NextBlock(); !block.empty(); block = reader.NextBlock())
        joined.append(block);
    EXPECT_EQ(joined, "first\r\n" + more);
}

TEST_F(FilesTest, ListsADirectoryTellingDirectoriesApart) {
    WriteFileAtomically(dir + "/menu.cfg", "x");
    WriteFileAtomically(dir + "/MENUS.TXT", "x");
    fs::create_directory(dir + "/menudir");
    fs::create_directory_symlink(dir + "/menudir", dir + "/menulink");
    std::set<std::pair<std::string, bool>> listed;
    for (const DirectoryEntry& entry : ListDirectory(dir))
        listed.insert({entry.name, entry.isDirectory});
    std::set<std::pair<std::string, bool>> expected{
        {"menu.cfg", false}, {"MENUS.TXT", false}, {"menudir", true}, {"menulink", false}};
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(ListDirectory(dir + "/none").empty());
}

// The drop file a BBS keeps behind a link: the link stays, the file it names
// gets the new text and keeps its mode, and nothing else is left beside either.
TEST_F(FilesTest, AtomicWriteGoesThroughSymbolicLinks) {
    fs::create_directories(dir + "/bbs/node1");
    fs::create_directories(dir + "/door");
    WriteFileAtomically(dir + "/bbs/node1/DOOR.SYS", "old\r\n");
    chmod((dir + "/bbs/node1/DOOR.SYS").c_str(), 0640);
    fs::create_symlink("../bbs/node1/DOOR.SYS", dir + "/door/door.sys");  // relative
    fs::create_symlink(dir + "/door/door.sys", dir + "/door/chain.sys");  // a link to a link

    WriteFileAtomically(dir + "/door/CHAIN.SYS", "new\r\n");
    EXPECT_TRUE(fs::is_symlink(dir + "/door/chain.sys"));
    EXPECT_TRUE(fs::is_symlink(dir + "/door/door.sys"));
    EXPECT_EQ(ReadFileBytes(dir + "/bbs/node1/DOOR.SYS"), "new\r\n");
    EXPECT_EQ(fs::status(dir + "/bbs/node1/DOOR.SYS").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/bbs/node1"), {}), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/door"), {}), 2);
}

// A killed writer's copy of the file goes; one a live writer holds stays, and
// so does every other name. A write finds the killed writer's copy in its way
// and goes on; one held by another writer, it writes under a name of its own.
TEST_F(FilesTest, AKilledWritersCopyGoesButNotOneBeingWritten) {
    const std::string drop = dir + "/DOOR.SYS";
    WriteFileAtomically(drop, "old\r\n");
    const std::string copy = WriteTempPath(dir + "/door.sys");
    EXPECT_EQ(copy.rfind(dir + "/.quillo-", 0), 0u) << copy;
    EXPECT_EQ(copy, WriteTempPath(drop));
    EXPECT_NE(copy, WriteTempPath(dir + "/DOOR32.SYS"));
    auto names = [&] {
        std::set<std::string> left;
        for (auto& entry : fs::directory_iterator(dir)) left.insert(entry.path().filename());
        return left;
    };
    const std::string copyName = copy.substr(dir.size() + 1);
    for (const char* other : {".quillo-a1B2c3", "quillo-abcdef"})
        WriteFileAtomically(dir + "/" + other, "x");
    const std::set<std::string> others = {"DOOR.SYS", ".quillo-a1B2c3", "quillo-abcdef"};

    WriteFileAtomically(copy, "killed\r\n");
    RemoveStaleWriteTemps(dir + "/door.sys");
    EXPECT_EQ(names(), others);

    WriteFileAtomically(copy, "killed\r\n");
    WriteFileAtomically(drop, "new\r\n");
    EXPECT_EQ(ReadFileBytes(drop), "new\r\n");
    EXPECT_EQ(names(), others);

    WriteFileAtomically(copy, "being written\r\n");
    const int held = open(copy.c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    RemoveStaleWriteTemps(drop);
    WriteFileAtomically(drop, "newer\r\n");
    close(held);
    EXPECT_EQ(ReadFileBytes(drop), "newer\r\n");
    std::set<std::string> withHeld = others;
    withHeld.insert(copyName);
    EXPECT_EQ(names(), withHeld);
}

// Another machine's node holding the log's lock: the line waits for the lock
// while it is released within the second, and is written anyway when it is not.
TEST_F(FilesTest, AppendWaitsForAnotherNodesLockAtMostASecond) {
    const std::string path = dir + "/quillo.log";
    WriteFileAtomically(path, "");
    for (bool releases : {true, false}) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t holder = fork();
        if (holder == 0) {
            const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            fcntl(fd, F_SETLKW, &lock);
            (void)!write(ready[1], "L", 1);
            if (!releases) pause();
            usleep(200'000);
            (void)!write(fd, "holder\r\n", 8);
            _exit(0);
        }
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        AppendToFile(path, "door\r\n");
        if (!releases) kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        close(ready[0]);
        close(ready[1]);
    }
    EXPECT_EQ(ReadTextLines(path), (std::vector<std::string>{"holder", "door", "door"}));
}

}  // namespace
