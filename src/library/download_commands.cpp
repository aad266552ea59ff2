#include "library/download_commands.h"

#include "text/text.h"

std::string ArchiveBaseName(std::string_view target) {
    return Trim(target.substr(0, target.find('.')));
}

std::string ArchiveExtension(std::string_view archiverCommand) {
    struct Row {
        const char* prefix;
        const char* extension;
    };
    static constexpr Row kExtensions[] = {
        {"PKZ", ".ZIP"}, {"PAK", ".PAK"}, {"LHA", ".LZH"}, {"ARJ", ".ARJ"}};
    const std::string prefix = ToUpper(archiverCommand.substr(0, 3));
    for (const Row& row : kExtensions)
        if (prefix == row.prefix) return row.extension;
    return "";
}

std::string ArchiverCommandLine(std::string_view archiverCommand, std::string_view base,
                                std::string_view target) {
    return std::string(archiverCommand) + ShellQuote(base) + " " + ShellQuote(target);
}

std::string SenderCommandLine(std::string_view protocolCommand, int comPort,
                              std::string_view protocolArguments, std::string_view fileName,
                              bool escaping) {
    return std::string(protocolCommand) + " port " + std::to_string(comPort) +
           (escaping ? " -e" : "") + std::string(protocolArguments) + ShellQuote(fileName);
}

bool SenderEscapes(std::string_view setting, bool lineRelayedByHost) {
    if (EqualsNoCase(setting, "on")) return true;
    if (EqualsNoCase(setting, "off")) return false;
    return lineRelayedByHost;
}
