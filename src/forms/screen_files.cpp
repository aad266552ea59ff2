#include "forms/screen_files.h"

std::string FirstHelloScreen(const std::string& bbsName) {
    return "              {Welcome to the article library of " + bbsName +
           "{\r\n"
           "\r\n"
           "  Choose a menu by its number, then an article by its number.\r\n"
           "  Text articles are shown a page at a time, ANSI pictures whole.\r\n"
           "  @Q@ takes you one level up, and from the main menu back to the board.\r\n"
           "\r\n"
           "  `Enjoy your reading!`\r\n";
}

std::string FirstGoodbyeScreen(const std::string& bbsName) {
    return "              {Thank you for visiting the library of " + bbsName +
           "{\r\n"
           "\r\n"
           "  The articles will still be here next time.\r\n"
           "  @Good reading, and see you soon!@\r\n";
}
