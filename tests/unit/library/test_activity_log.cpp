#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>

#include "library/activity_log.h"
#include "library_fixture.h"

namespace {

class ActivityLogTest : public LibraryTest {};

TEST_F(ActivityLogTest, EachVisitAppendsSeparatorAndOpeningAfterTheLastVisitsLines) {
    fake.state().userName = "Jane Reader";
    OpenActivityLog(library);
    WriteActivityLog(library, "ARTICLE READ: A.TXT");
    WriteActivityLog(library, "ARTICLE READ: A.TXT");
    fake.clock.Set(11, 30, 5);
    Library second(fake.door);
    OpenActivityLog(second);
    const std::string separator(65, '=');
    EXPECT_EQ(FileBytes("quillo.log"), separator +
                                           "\r\nDOOR OPENED by Jane Reader on 12-21-1992 at "
                                           "10:00:00\r\nARTICLE READ: A.TXT\r\nARTICLE READ: "
                                           "A.TXT\r\n" +
                                           separator +
                                           "\r\nDOOR OPENED by Jane Reader on 12-21-1992 at "
                                           "11:30:05\r\n");
}

// tail -f shows the log on the sysop's terminal: a caller's name and an
// article's file name reach it as printable bytes, each on its own line.
TEST_F(ActivityLogTest, ControlBytesInNamesAreShownAndStartNoLine) {
    fake.state().userName = "X\r\nDOOR CLOSED at 23:59\x1b]0;owned\x07";
    OpenActivityLog(library);
    WriteActivityLog(library, "ARTICLE READ: \x1b[5n\x05.TXT");
    EXPECT_EQ(FileBytes("quillo.log"),
              std::string(65, '=') +
                  "\r\nDOOR OPENED by X??DOOR CLOSED at 23:59?]0;owned? on 12-21-1992 at "
                  "10:00:00\r\nARTICLE READ: ?[5n?.TXT\r\n");
}

TEST_F(ActivityLogTest, LogThatCannotBeOpenedIsSkipped) {
    std::filesystem::create_directory("quillo.log");
    OpenActivityLog(library);
    EXPECT_FALSE(library.log.open);
    WriteActivityLog(library, "ARTICLE READ: A.TXT");  // no throw: the visit goes on
    EXPECT_TRUE(std::filesystem::is_empty("quillo.log"));
}

// Many nodes append to one log at the same moment: every line arrives whole.
TEST_F(ActivityLogTest, LinesFromManyProcessesNeverInterleave) {
    constexpr int kProcesses = 8, kLines = 300;
    // Lines of many lengths, so a split write would show.
    auto lineOf = [](int p, int i) {
        return "ARTICLE READ: " + std::to_string(p) + "-" + std::to_string(i) + "-" +
               std::string(static_cast<size_t>(1 + (p * 131 + i * 17) % 700),
                           static_cast<char>('a' + p));
    };
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(gate[1]);
            char go;
            (void)!read(gate[0], &go, 1);  // all start when the gate closes
            library.log.open = true;
            for (int i = 0; i < kLines; ++i) WriteActivityLog(library, lineOf(p, i));
            _exit(0);
        }
        children.push_back(pid);
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const std::string log = FileBytes("quillo.log");
    ASSERT_EQ(log.substr(log.size() - 2), "\r\n");
    std::set<std::string> seen;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = log.substr(start, end - start);
        start = end + 2;
        int p = -1, i = -1;
        char dash1 = 0, dash2 = 0;
        std::istringstream fields(line.substr(14));
        fields >> p >> dash1 >> i >> dash2;
        ASSERT_TRUE(p >= 0 && p < kProcesses && i >= 0 && i < kLines) << line.substr(0, 40);
        ASSERT_EQ(line, lineOf(p, i));
        EXPECT_TRUE(seen.insert(line).second);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kProcesses * kLines));
}

}  // namespace
