#include "library/library_files.h"

#include "text/text.h"

bool IsEmptySlot(std::string_view text) {
    return EqualsNoCase(text, kEmptySlot);
}

ArticleEntry ArticleEntryFrom(const MenuFileRecord& record) {
    // An integer field takes the nearest whole number, halves to even.
    int64_t colour = RoundHalfEven(record.colour);
    if (colour > INT16_MAX) colour = INT16_MAX;
    if (colour < INT16_MIN) colour = INT16_MIN;
    return ArticleEntry{record.description, record.fileName, record.lineCount, record.articleType,
                        static_cast<int16_t>(colour)};
}

void LoadSysopConfig(SysopConfig& config) {
    config = ReadSysopConfig("sysop.cfg");
}

void LoadMenuList(MenuList& menus) {
    menus = ReadMenuList("menu.cfg");
}

void LoadArticleTable(std::string_view currentMenu, ArticleTable& articles) {
    MenuFileRecords records = ReadMenuFile("menu" + std::string(currentMenu) + ".cfg");
    for (int i = 1; i <= kArticleSlots; ++i) articles[i] = ArticleEntryFrom(records[i]);
}
