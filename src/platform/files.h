#pragma once
// Files found without regard to case, as on DOS; '\' accepted as a separator.
// Failures throw FileError carrying the run-time error number the door and the
// setup utility report (text/errors.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/errors.h"
#include "text/text_coding.h"

struct FileError : std::runtime_error {
    FileError(int number, const std::string& filePath, const std::string& what, int errnoValue = 0)
        : std::runtime_error(what), errorNumber(number), path(filePath), osError(errnoValue) {}
    int errorNumber;
    std::string path;
    int osError;  // the errno behind it; 0 when the door itself found the fault
};

// The error number a failed system call's errno is reported as.
int ErrorNumberForErrno(int err);

// The existing file or directory matching path component by component without
// regard to case; for a missing last component, the path with the directories
// resolved and the last component as given (so it can be created).
std::string ResolvePath(std::string_view path);
bool FileExists(std::string_view path);
int64_t FileSize(std::string_view path);  // -1 when missing

std::string ReadFileBytes(std::string_view path);
// Lines end at CR LF, a lone LF or a lone CR; a last line without an end counts.
std::vector<std::string> SplitTextLines(std::string_view bytes);
std::vector<std::string> ReadTextLines(std::string_view path);

// Written to a temporary file beside it (mode 0600), synced, renamed over the
// old one and only then given the old file's mode, so no copy left by a kill
// is readable by others. A symbolic link is written through: the file it
// points to is the one replaced.
void WriteFileAtomically(std::string_view path, std::string_view bytes);
// The copy of path (or of the file a link at path points to) that a killed
// WriteFileAtomically left beside it; one still being written is left alone.
void RemoveStaleWriteTemps(std::string_view path);
// That copy's name, for tests.
std::string WriteTempPath(std::string_view path);
// Every byte to fd, through interrupted writes; -1 when a write fails.
ssize_t WriteAll(int fd, std::string_view bytes);
// One write() with O_APPEND, so lines from several nodes never interleave;
// under an fcntl write lock for nodes on other machines sharing the file over
// NFS or SMB. A lock not had within a second is passed over.
void AppendToFile(std::string_view path, std::string_view bytes);
void RemoveFile(std::string_view path);  // unlink; a missing file is no error

// A file's coding (text/text_coding.h), read from its start as far as it takes to
// tell: art needs its first bytes only, text is read until it cannot be UTF-8.
TextCoding FileTextCoding(std::string_view path, TextKind kind);

// How a text file's bytes become the lines read.
struct TextReading {
    TextCoding coding = TextCoding::Cp437;  // UTF-8 is read as CP437
    bool endsAtEofMark = false;             // art: ^Z ends it, a SAUCE record after it is not read
};

// A text file read line by line and kept open (articles, screen files).
class TextFileReader {
  public:
    TextFileReader() = default;
    explicit TextFileReader(std::string_view path) { Open(path); }
    ~TextFileReader();
    TextFileReader(const TextFileReader&) = delete;
    TextFileReader& operator=(const TextFileReader&) = delete;
    // Throws FileError 53 when missing.
    void Open(std::string_view path, TextReading reading = {});
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    bool AtEnd();
    // False at the end of the file; otherwise the next line without its end.
    bool ReadLine(std::string& line);
    // As ReadLine, but at most mostBytes of the line at a time, so a line of
    // any length is read in bounded memory; lineEnded tells when the piece
    // is the line's last (an empty one when the line was used up exactly).
    bool ReadLinePiece(std::string& piece, bool& lineEnded, size_t mostBytes);
    // Passes over whole lines, at most mostLines of them, in place and in
    // blocks: find is given runs of whole lines (no CR or LF in what it looks
    // for) and says where it first finds it, or npos. Stops at the start of
    // the line it found it in, at the end of the file, or before a line
    // longer than kMostSkippedLineBytes (ReadLinePiece reads that one).
    // Returns the lines passed, counted as ReadLine would. Only between lines.
    static constexpr size_t kMostSkippedLineBytes = 256 * 1024;
    int64_t SkipLinesWithout(const std::function<size_t(std::string_view)>& find,
                             int64_t mostLines);

  private:
    bool Fill();
    bool ReadFilePiece(std::string& piece, bool& lineEnded, size_t mostBytes);
    int fd_ = -1;
    TextReading reading_;
    Utf8TextToCp437 converter_;
    std::string skipText_;  // a UTF-8 file's lines being passed, in CP437
    std::string path_;
    std::string buffer_;
    size_t position_ = 0;
    bool eof_ = false;
    bool midLine_ = false;  // the last piece did not end its line
};

// A block stays in the CPU's cache while the count and the scans pass over it.
inline constexpr size_t kFileBlockBytes = 256 << 10;
inline constexpr size_t kSmallestFileBlockBytes = 4 << 10;

// A file read from start to end in large blocks, without holding it whole:
// articles and logs may run to millions of lines. Every block but the last is
// full.
class BlockFileReader {
  public:
    explicit BlockFileReader(std::string_view path);  // throws FileError 53 when missing
    ~BlockFileReader();
    BlockFileReader(const BlockFileReader&) = delete;
    BlockFileReader& operator=(const BlockFileReader&) = delete;
    // The next block; empty at the end of the file.
    std::string_view NextBlock();

  private:
    int fd_ = -1;
    std::string path_;
    std::unique_ptr<char[]> block_;
    size_t blockBytes_ = 0;
};

// Calls takeBlock with each block in order.
void ReadFileInBlocks(std::string_view path,
                      const std::function<void(std::string_view)>& takeBlock);

struct DirectoryEntry {
    std::string name;
    bool isDirectory = false;  // the entry itself, a symbolic link not followed
};
// The process's working directory, where the door's library is; "?" when it
// cannot be named (removed under the door).
std::string CurrentDirectory();
// The line under a failure's message on the sysop's screen that says which
// file it was and where the door looked: "File: sysop.cfg   Working directory: /bbs".
std::string FailedFileLine(const std::string& path);

// The entries of a directory, without "." and "..", in no particular order;
// none when it cannot be read.
std::vector<DirectoryEntry> ListDirectory(std::string_view path);
