#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "setup/console.h"
#include "unit/setup/setup_rig.h"

namespace {

TEST(AnswerField, OneFieldPerAnswer) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"", ""},
        {"   hello world   ", "hello world"},
        {"\"Example BBS, Inc\"", "Example BBS, Inc"},
        {"  \"  padded  \"  ", "  padded  "},
        {"\"unclosed, still one", "unclosed, still one"},
        {"Example BBS, Inc", std::nullopt},
        {",", std::nullopt},
        {"\"a\",b", std::nullopt},
        {"\"a\"b", std::nullopt},
        {"C:\\PCB\\PCBOARD.SYS", "C:\\PCB\\PCBOARD.SYS"},
    };
    for (const auto& [line, field] : cases) EXPECT_EQ(OneAnswerField(line), field) << line;
}

TEST(AnswerField, NumbersAreSinglePrecisionReals) {
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"", 0.0f},
        {"  7  ", 7.0f},
        {"1.0", 1.0f},
        {"2.5", 2.5f},
        {"-1", -1.0f},
        {".5", 0.5f},
        {"1E2", 100.0f},
        {"0.1", 0.1f},
        {"one", std::nullopt},
        {"5x", std::nullopt},
        {"1,2", std::nullopt},
        {"\"5\"", std::nullopt},
        {"1e99", std::nullopt},
        {".", std::nullopt},
    };
    for (const auto& [line, value] : cases) EXPECT_EQ(NumberAnswer(line), value) << line;
}

TEST(Prompt, RedoFromStartRepeatsThePrompt) {
    SetupRig rig;
    rig.keyboard.Type({"one", "1,2", " 3 "});
    EXPECT_EQ(NumberPrompt(rig.platform, "Selection ---> "), 3.0f);
    EXPECT_EQ(rig.Row(1), "Selection ---> one");
    EXPECT_EQ(rig.Row(2), "Redo from start");
    EXPECT_EQ(rig.Row(3), "Selection ---> 1,2");
    EXPECT_EQ(rig.Row(4), "Redo from start");
    EXPECT_EQ(rig.Row(5), "Selection --->  3");  // the echo keeps what was typed
    EXPECT_EQ(rig.screen.CursorRow(), 6);
    EXPECT_EQ(rig.screen.CursorColumn(), 1);
}

TEST(Prompt, BackspaceTakesBackCharactersAcrossTheLineWrap) {
    SetupRig rig;
    std::string prompt(75, '>');
    // Ten characters wrap onto the next row; four backspaces bring two back.
    rig.keyboard.keys = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i',
                         'j', 8,   8,   8,   8,   8,   8,   'X', '\r'};
    EXPECT_EQ(TextPrompt(rig.platform, prompt), "abcdX");
    EXPECT_EQ(rig.Row(1), prompt + "abcdX");
    EXPECT_EQ(rig.Row(2), "");
}

TEST(Prompt, EchoesInTheCurrentColourAndPresentsTheScreen) {
    SetupRig rig;
    SetConsoleColour(rig.platform, 12, 0);
    rig.keyboard.Type({"ab"});
    EXPECT_EQ(TextPrompt(rig.platform, "? "), "ab");
    EXPECT_EQ(rig.ForegroundAt(1, 3), 12);
    EXPECT_GT(rig.mirror.presents, 0);
}

TEST(Console, WriteLineScrollsAtTheBottom) {
    SetupRig rig;
    for (int i = 1; i <= 26; ++i) WriteLine(rig.platform, "line" + std::to_string(i));
    EXPECT_EQ(rig.Row(1), "line3");
    EXPECT_EQ(rig.Row(24), "line26");
    EXPECT_EQ(rig.Row(25), "");
}

TEST(Console, PrintedNumbersCarryTheirBlanks) {
    const std::pair<float, const char*> cases[] = {
        {7, " 7 "}, {-2.5f, "-2.5 "}, {0, " 0 "}, {22, " 22 "}};
    for (auto [value, text] : cases) EXPECT_EQ(PrintedReal(value), text);
}

}  // namespace
