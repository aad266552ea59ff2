#include "frame/caller_input.h"
#include "library/screens.h"
#include "library_fixture.h"

namespace {

class MainMenuTest : public LibraryTest {};

TEST_F(MainMenuTest, ListsTitlesWithDigitsEndingInColumn11AndFreeMenusAsLabels) {
    library.menus[1] = "Getting Started";
    library.menus[3] = "empty";  // only "EMPTY" exactly is a bare label
    library.menus[10] = "Tenth";
    EXPECT_EQ(MainMenu(library), Screen::MainMenuPrompt);

    // 19 characters centred: column (80 - 19) div 2 = 30.
    EXPECT_EQ(Row(1), std::string(29, ' ') + "Quillo! Version 1.5");
    EXPECT_EQ(Fg(1, 30), 6);
    EXPECT_EQ(Row(2), std::string(79, '\xCD'));
    EXPECT_EQ(Row(4), std::string(9, ' ') + " 1.] Getting Started");
    EXPECT_EQ(Row(5), std::string(9, ' ') + " 2.]");
    EXPECT_EQ(Row(6), std::string(9, ' ') + " 3.] empty");
    EXPECT_EQ(Row(13), std::string(8, ' ') + " 10.] Tenth");
    EXPECT_EQ(Row(18), std::string(8, ' ') + " 15.]");
    // "Enter the MENU you wish to enter. Q=Quit Door" is 45 wide: column 17.
    EXPECT_EQ(Row(21), std::string(16, ' ') + "Enter the MENU you wish to enter. Q=Quit Door");
    EXPECT_EQ(Fg(21, 17), 14);
    EXPECT_EQ(Bg(21, 1), 1);
    EXPECT_EQ(Fg(21, 27), 15);  // MENU
    EXPECT_EQ(Fg(21, 51), 12);  // Q
    EXPECT_EQ(Bg(23, 80), 1);
}

struct Answer {
    std::string typed;
    Screen next;
    friend void PrintTo(const Answer& answer, std::ostream* out) {
        *out << '"' << answer.typed << '"';
    }
};

class MainMenuAnswerTest : public LibraryTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(MainMenuAnswerTest, LeadsToTheScreenForTheAnswer) {
    library.menus[3] = "Three";
    Feed(GetParam().typed + "\r");
    EXPECT_EQ(MainMenuPrompt(library), GetParam().next);
    EXPECT_EQ(fake.screen.RowText(22).substr(0, 25), "Enter your selection --> ");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MainMenuAnswerTest,
    ::testing::Values(Answer{"3", Screen::ArticleMenu}, Answer{"15", Screen::ArticleMenu},
                      Answer{"q", Screen::Closing}, Answer{"Q", Screen::Closing},
                      Answer{"0", Screen::MainMenu}, Answer{"", Screen::MainMenu},
                      Answer{"X", Screen::MainMenu}, Answer{"16", Screen::MainMenuPrompt},
                      Answer{"99", Screen::MainMenuPrompt}, Answer{"-5", Screen::MainMenuPrompt},
                      // In range, but not a plain number: no such menu file is ever written.
                      Answer{"3X", Screen::MainMenuPrompt}, Answer{"03", Screen::MainMenuPrompt},
                      Answer{"2.5", Screen::MainMenuPrompt}, Answer{".3", Screen::MainMenuPrompt}));

TEST_F(MainMenuTest, AnswerNamesTheMenuAndKeepsItsValue) {
    Feed("12\r");
    ASSERT_EQ(MainMenuPrompt(library), Screen::ArticleMenu);
    EXPECT_EQ(library.currentMenu, "12");
    EXPECT_EQ(library.menuValue, 12);
}

TEST_F(MainMenuTest, PromptErasesThePreviousAnswer) {
    Feed("99\r");
    MainMenuPrompt(library);
    EXPECT_EQ(Row(22), "Enter your selection --> 99");
    Feed("7\r");
    MainMenuPrompt(library);
    EXPECT_EQ(Row(22), "Enter your selection --> 7");
}

TEST_F(MainMenuTest, TimeOutEndsTheVisit) {
    fake.state().inactivitySeconds = 3000;  // the prompt's own 600 s come first
    library.menus[3] = "Three";
    EXPECT_EQ(RunUntilExit(Screen::MainMenuPrompt), 0);
    EXPECT_EQ(fake.state().lastInput, "-1");
    EXPECT_GE(fake.clock.time.minutes, 10);
}

TEST_F(MainMenuTest, ChoosingAFreeMenuAsksAgain) {
    library.menus[4] = "Empty";  // upper-cased it is "EMPTY"
    Feed("4\r");
    ASSERT_EQ(MainMenuPrompt(library), Screen::ArticleMenu);
    EXPECT_EQ(ArticleMenu(library), Screen::MainMenuPrompt);
    EXPECT_EQ(Row(4), "");  // nothing drawn
}

}  // namespace
