#include "forms/screen_files.h"

namespace {

constexpr const char* kYellow = "\x1b[1;33m";
constexpr const char* kGrey = "\x1b[0;37m";
constexpr const char* kLightGreen = "\x1b[1;32m";
constexpr const char* kLightCyan = "\x1b[1;36m";
constexpr const char* kPlain = "\x1b[0m";

}  // namespace

std::string FirstHelloScreen(const std::string& bbsName) {
    return std::string(kYellow) + "              Welcome to the article library of " + bbsName +
           kPlain + "\r\n\r\n" + kGrey +
           "  Choose a menu by its number, then an article by its number.\r\n"
           "  Text articles are shown a page at a time, ANSI pictures whole.\r\n"
           "  Q at the main menu takes you back to the board.\r\n\r\n" +
           kLightGreen + "  Enjoy your reading!" + kPlain + "\r\n";
}

std::string FirstGoodbyeScreen(const std::string& bbsName) {
    return std::string(kYellow) + "              Thank you for visiting the library of " + bbsName +
           kPlain + "\r\n\r\n" + kGrey + "  The articles will still be here next time.\r\n\r\n" +
           kLightCyan + "  Good reading, and see you soon!" + kPlain + "\r\n";
}
