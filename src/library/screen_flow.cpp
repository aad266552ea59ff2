#include "library/screens.h"

namespace {

struct ScreenRow {
    Screen screen;
    Screen (*run)(Library&);
};

constexpr ScreenRow kScreens[] = {
    {Screen::Title, ShowTitle},
    {Screen::MainMenu, MainMenu},
    {Screen::MainMenuPrompt, MainMenuPrompt},
    {Screen::ArticleMenu, ArticleMenu},
    {Screen::ArticleMenuFooter, ArticleMenuFooter},
    {Screen::ArticleMenuPrompt, ArticleMenuPrompt},
    {Screen::AnsiArticle, ShowAnsiArticle},
    {Screen::ReadArticle, ReadArticle},
    {Screen::ReaderPage, ShowPage},
    {Screen::ReaderKeyWait, ReaderKeyWait},
    {Screen::PreviousPage, PreviousPage},
    {Screen::SearchStart, SearchArticle},
    {Screen::SearchScan, SearchScan},
    {Screen::SearchFind, SearchFind},
    {Screen::SearchChoice, SearchChoice},
    {Screen::Download, DownloadArticle},
    {Screen::Closing, CloseDoor},
};

}  // namespace

Screen RunScreen(Library& library, Screen screen) {
    for (const ScreenRow& row : kScreens)
        if (row.screen == screen) return row.run(library);
    return Screen::Exit;
}

void RunScreens(Library& library, Screen first) {
    Screen next = first;
    while (next != Screen::Exit) next = RunScreen(library, next);
}
