#include "forms/config_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/files.h"
#include "text/text.h"

namespace {

constexpr char kDosEndOfFile = 0x1A;  // DOS editors may leave a Ctrl-Z after the last line

bool AtEndOfData(const FieldStream& stream) {
    return stream.position >= stream.bytes.size() || stream.bytes[stream.position] == kDosEndOfFile;
}

// Skips what may stand before a field; throws when nothing is left.
void SkipToField(FieldStream& stream) {
    while (!AtEndOfData(stream)) {
        char c = stream.bytes[stream.position];
        if (c != ' ' && c != '\t' && c != '\n') return;
        ++stream.position;
    }
    throw FileError(ErrorNumber::PastEnd, stream.path, "Input past end of file");
}

// Consumes the comma or line end that closes a field (a CR LF as one).
void ConsumeSeparator(FieldStream& stream) {
    if (AtEndOfData(stream)) return;
    char c = stream.bytes[stream.position];
    if (c == ',' || c == '\n') {
        ++stream.position;
    } else if (c == '\r') {
        ++stream.position;
        if (!AtEndOfData(stream) && stream.bytes[stream.position] == '\n') ++stream.position;
    }
}

void SkipBlanks(FieldStream& stream) {
    while (!AtEndOfData(stream) && stream.bytes[stream.position] == ' ') ++stream.position;
}

std::string ReadQuotedField(FieldStream& stream) {
    size_t start = ++stream.position;  // past the opening quote
    size_t close = stream.bytes.find('"', start);
    size_t end = close == std::string_view::npos ? stream.bytes.size() : close;
    std::string field(stream.bytes.substr(start, end - start));
    stream.position = close == std::string_view::npos ? end : close + 1;
    SkipBlanks(stream);
    ConsumeSeparator(stream);
    return field;
}

// Up to (not including) the first of the stop characters or the end of data.
std::string_view TakeUntil(FieldStream& stream, std::string_view stops) {
    size_t start = stream.position;
    while (!AtEndOfData(stream) &&
           stops.find(stream.bytes[stream.position]) == std::string_view::npos)
        ++stream.position;
    return stream.bytes.substr(start, stream.position - start);
}

// The value of the number a field starts with: sign, digits, point, and an
// exponent as the runtime writes large values (1E+07); 0 when there is none.
double LeadingFieldNumber(std::string_view text) {
    size_t end = 0;
    auto digitsFrom = [&](size_t i) {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i;
    };
    if (end < text.size() && (text[end] == '+' || text[end] == '-')) ++end;
    end = digitsFrom(end);
    if (end < text.size() && text[end] == '.') end = digitsFrom(end + 1);
    std::string number(text.substr(0, end));
    if (end < text.size() &&
        (text[end] == 'E' || text[end] == 'e' || text[end] == 'D' || text[end] == 'd')) {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        size_t exponentEnd = digitsFrom(exponent);
        if (exponentEnd > exponent) {
            number += 'E';
            number.append(text.substr(end + 1, exponentEnd - end - 1));
        }
    }
    double value = std::strtod(number.c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

float AsSingle(double value) {
    float largest = std::numeric_limits<float>::max();
    if (std::fabs(value) > largest) return value < 0 ? -largest : largest;
    return static_cast<float>(value);
}

std::string_view TakeNumberField(FieldStream& stream) {
    SkipToField(stream);
    std::string_view text = TakeUntil(stream, ", \r\n");
    SkipBlanks(stream);
    ConsumeSeparator(stream);
    return text;
}

std::string MenuListLine(const std::string& title) {
    return QuotedField(title) + "\r\n";
}

}  // namespace

std::string ReadStringField(FieldStream& stream) {
    SkipToField(stream);
    if (stream.bytes[stream.position] == '"') return ReadQuotedField(stream);
    std::string field = TrimRight(TakeUntil(stream, ",\r\n"));
    ConsumeSeparator(stream);
    return field;
}

float ReadNumberField(FieldStream& stream) {
    return AsSingle(LeadingFieldNumber(TakeNumberField(stream)));
}

double ReadLineCountField(FieldStream& stream) {
    return LeadingFieldNumber(TakeNumberField(stream));
}

std::string QuotedField(std::string_view text) {
    std::string field = "\"";
    for (char c : text) field += c == '"' ? '\'' : c;
    field += '"';
    return field;
}

std::string NumberField(float value) {
    if (value == 0) return "0";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    std::string text = buffer;
    // The runtime drops the zero before the point: .5, -.25.
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
    return text;
}

std::string LineCountField(double value) {
    // Parts of a line, and counts beyond any article's, are kept as every
    // real number is: in single precision. Either way the text written reads
    // back to itself.
    constexpr double kLargestExactCount = 9007199254740992.0;  // 2^53
    if (value != std::floor(value) || std::fabs(value) > kLargestExactCount)
        value = AsSingle(value);
    if (value != std::floor(value)) return NumberField(static_cast<float>(value));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", value == 0 ? 0.0 : value);
    return buffer;
}

MenuFileRecord EmptyMenuFileRecord() {
    std::string empty(kEmptySlot);
    return MenuFileRecord{empty, empty, 0, "E", 0};
}

MenuList EmptyMenuList() {
    MenuList titles;
    std::fill(titles.begin() + 1, titles.end(), std::string(kEmptySlot));
    return titles;
}

MenuFileRecords EmptyMenuFile() {
    MenuFileRecords records;
    std::fill(records.begin() + 1, records.end(), EmptyMenuFileRecord());
    return records;
}

std::string MenuFileName(int menuNumber) {
    return "menu" + std::to_string(menuNumber) + ".cfg";
}

SysopConfig ReadSysopConfig(std::string_view path) {
    std::string bytes = ReadFileBytes(path);
    FieldStream stream{bytes, 0, std::string(path)};
    SysopConfig config;
    config.downloadAllowed = ReadStringField(stream);
    config.protocolCommand = ReadStringField(stream);
    config.protocolArguments = ReadStringField(stream);
    config.archiverCommand = ReadStringField(stream);
    return config;
}

MenuList ReadMenuList(std::string_view path) {
    std::string bytes = ReadFileBytes(path);
    FieldStream stream{bytes, 0, std::string(path)};
    MenuList menus;
    for (int i = 1; i <= kMenuCount; ++i) menus[i] = ReadStringField(stream);
    return menus;
}

MenuFileRecords ReadMenuFile(std::string_view path) {
    return ParseMenuFile(ReadFileBytes(path), path);
}

MenuFileRecords ParseMenuFile(std::string_view bytes, std::string_view path) {
    FieldStream stream{bytes, 0, std::string(path)};
    MenuFileRecords records;
    for (int i = 1; i <= kArticleSlots; ++i) {
        MenuFileRecord& record = records[i];
        record.description = ReadStringField(stream);
        record.fileName = ReadStringField(stream);
        record.lineCount = ReadLineCountField(stream);
        record.articleType = ReadStringField(stream);
        record.colour = ReadNumberField(stream);
    }
    return records;
}

std::string SysopConfigText(const SysopConfig& config) {
    return QuotedField(config.downloadAllowed) + "\r\n" + QuotedField(config.protocolCommand) +
           "\r\n" + QuotedField(config.protocolArguments) + "\r\n" +
           QuotedField(config.archiverCommand) + "\r\n";
}

std::string MenuListText(const MenuList& menus) {
    std::string text;
    for (int i = 1; i <= kMenuCount; ++i) text += MenuListLine(menus[i]);
    return text;
}

std::string MenuFileText(const MenuFileRecords& records) {
    std::string text;
    for (int i = 1; i <= kArticleSlots; ++i) {
        const MenuFileRecord& r = records[i];
        text += QuotedField(r.description) + "," + QuotedField(r.fileName) + "," +
                LineCountField(r.lineCount) + "," + QuotedField(r.articleType) + "," +
                NumberField(r.colour) + "\r\n";
    }
    return text;
}

void WriteSysopConfig(std::string_view path, const SysopConfig& config) {
    WriteFileAtomically(path, SysopConfigText(config));
}

void WriteMenuList(std::string_view path, const MenuList& menus) {
    WriteFileAtomically(path, MenuListText(menus));
}

void WriteMenuFile(std::string_view path, const MenuFileRecords& records) {
    WriteFileAtomically(path, MenuFileText(records));
}
