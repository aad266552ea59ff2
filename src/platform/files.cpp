#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "text/line_count.h"
#include "text/text.h"

int ErrorNumberForErrno(int err) {
    switch (err) {
        case ENOENT:
            return ErrorNumber::NotFound;
        case ENOTDIR:
            return ErrorNumber::PathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return ErrorNumber::Permission;
        case ENOSPC:
        case EDQUOT:
            return ErrorNumber::DiskFull;
        case ENAMETOOLONG:
        case EINVAL:
            return ErrorNumber::BadName;
        case EISDIR:
            return ErrorNumber::PathAccess;
        case ENOMEM:
            return ErrorNumber::OutOfMemory;
        default:
            return ErrorNumber::DeviceIo;
    }
}

namespace {

// The first CR or LF from a place on. std::string's find_first_of calls memchr
// once a byte.
size_t FindLineEnd(std::string_view bytes, size_t from = 0) {
    for (size_t at = from; at < bytes.size(); ++at)
        if (bytes[at] == '\r' || bytes[at] == '\n') return at;
    return std::string_view::npos;
}

[[noreturn]] void Fail(int err, std::string_view path, const char* action) {
    throw FileError(ErrorNumberForErrno(err), std::string(path),
                    std::string(action) + " " + std::string(path) + ": " + std::strerror(err), err);
}

bool Exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The entry of directory dir whose name equals name without regard to case.
std::string MatchInDirectory(const std::string& dir, const std::string& name) {
    DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!handle) return name;
    std::string found = name;
    std::string wanted = ToUpper(name);
    while (dirent* entry = ::readdir(handle)) {
        if (ToUpper(entry->d_name) == wanted) {
            found = entry->d_name;
            if (found == name) break;  // an exact match wins
        }
    }
    ::closedir(handle);
    return found;
}

// A DOS name in capitals is most often a Linux one in small letters: that
// one is tried before the directory is read.
std::string LowerCaseOrMatch(const std::string& dir, const std::string& name) {
    const std::string lower = ToLower(name);
    if (lower != name && Exists(dir + lower)) return lower;
    return MatchInDirectory(dir, name);
}

// Each part of path matched without regard to case where it is not there as
// it stands: small letters first, then a read of its directory.
std::string MatchedPath(const std::string& text) {
    std::string resolved = text[0] == '/' ? "/" : "";
    size_t start = text[0] == '/' ? 1 : 0;
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        if (slash == std::string::npos) slash = text.size();
        std::string part = text.substr(start, slash - start);
        if (!part.empty()) {
            std::string name = (part == "." || part == ".." || Exists(resolved + part))
                                   ? part
                                   : LowerCaseOrMatch(resolved, part);
            resolved += name;
            if (slash < text.size()) resolved += '/';
        }
        start = slash + 1;
    }
    return resolved;
}

std::string WithSlashes(std::string_view path) {
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

}  // namespace

ssize_t WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

std::string ResolvePath(std::string_view path) {
    std::string text = WithSlashes(path);
    if (text.empty() || Exists(text)) return text;
    return MatchedPath(text);
}

namespace {

// A look at the name as given (with DOS's backslashes), and at its match
// without regard to case only where that name is not there: one system call
// for a name that is right, as most are.
template <typename Look>
int AsGivenOrMatched(std::string_view path, std::string& name, Look look) {
    name = WithSlashes(path);
    const int result = look(name.c_str());
    if (result >= 0 || errno != ENOENT || name.empty()) return result;
    std::string matched = MatchedPath(name);
    if (matched == name) {
        errno = ENOENT;
        return result;
    }
    name = std::move(matched);
    return look(name.c_str());
}

int StatAsGivenOrMatched(std::string_view path, struct stat& info) {
    std::string name;
    return AsGivenOrMatched(path, name, [&](const char* at) { return ::stat(at, &info); });
}

int OpenForReading(std::string_view path, std::string& name) {
    return AsGivenOrMatched(path, name,
                            [](const char* at) { return ::open(at, O_RDONLY | O_CLOEXEC); });
}

}  // namespace

bool FileExists(std::string_view path) {
    struct stat info;
    return StatAsGivenOrMatched(path, info) == 0 && S_ISREG(info.st_mode);
}

int64_t FileSize(std::string_view path) {
    struct stat info;
    if (StatAsGivenOrMatched(path, info) != 0) return -1;
    return info.st_size;
}

std::string ReadFileBytes(std::string_view path) {
    std::string resolved;
    int fd = OpenForReading(path, resolved);
    if (fd < 0) Fail(errno, path, "cannot open");
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            Fail(err, path, "cannot read");
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

std::vector<std::string> SplitTextLines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = FindLineEnd(bytes, start);
        if (end == std::string_view::npos) {
            lines.emplace_back(bytes.substr(start));
            break;
        }
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') ++start;
    }
    return lines;
}

std::vector<std::string> ReadTextLines(std::string_view path) {
    return SplitTextLines(ReadFileBytes(path));
}

namespace {

constexpr char kTempPrefix[] = ".quillo-";
constexpr size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX
constexpr int kMostLinks = 40;
constexpr int kLockWaitMilliseconds = 1000, kLockRetryMilliseconds = 10;

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a chain of symbolic links at path ends in (path itself when it is
// none); a relative link counts from its own directory.
std::string FollowLinks(std::string path) {
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<size_t>(length) >= target.size()) return path;
        target.resize(static_cast<size_t>(length));
        path = target[0] == '/' ? target : DirectoryOf(path) + target;
    }
    return path;
}

// The one name of a file's copy in writing, from the file's own name, so
// that a start finds what a killed writer left with one look and does not
// read the directory (a BBS's node directory holds many files).
std::string WriteTempFor(const std::string& target) {
    static constexpr char kDigits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    uint32_t hash = 2166136261u;  // FNV-1a
    for (size_t at = target.rfind('/') + 1; at < target.size(); ++at)
        hash = (hash ^ static_cast<uint8_t>(target[at])) * 16777619u;
    std::string temp = DirectoryOf(target) + kTempPrefix;
    for (size_t digit = 0; digit < kTempSuffixLength; ++digit, hash /= 36)
        temp += kDigits[hash % 36];
    return temp;
}

// A writer still alive holds its copy's lock; a killed one left none.
bool RemoveIfStale(const std::string& temp) {
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(temp.c_str()) == 0;
    ::close(fd);
    return stale;
}

// The copy, 0600 (the caller's password is never readable in it), under the
// file's own copy name; under a name of its own while another writer of the
// same file holds that one.
int CreateWriteTemp(std::string& temp) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd =
            ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
        if (!RemoveIfStale(temp)) break;
    }
    temp = DirectoryOf(temp) + kTempPrefix + std::string(kTempSuffixLength, 'X');
    return ::mkstemp(temp.data());
}

}  // namespace

void WriteFileAtomically(std::string_view path, std::string_view bytes) {
    const std::string target = FollowLinks(ResolvePath(path));
    std::string temp = WriteTempFor(target);
    const int fd = CreateWriteTemp(temp);
    if (fd < 0) Fail(errno, path, "cannot create");
    // Held while it is written, so a start-up clearing stale copies leaves it be.
    ::flock(fd, LOCK_EX | LOCK_NB);
    struct stat old;
    // Keep the permissions of the file being replaced (the BBS may rely on them).
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // The data and its size on disk before the rename: all a reader needs, and
    // without fsync's extra flush of the times.
    if (WriteAll(fd, bytes) < 0 || ::fdatasync(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        ::close(fd);
        Fail(err, path, "cannot write");
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        ::close(fd);
        Fail(err, path, "cannot replace");
    }
    // Only once it has its name: a writer killed before leaves a copy that is
    // still the owner's alone.
    const int modeFailure = ::fchmod(fd, mode) != 0 ? errno : 0;
    ::close(fd);
    if (modeFailure != 0) Fail(modeFailure, path, "cannot set the mode of");
}

void RemoveStaleWriteTemps(std::string_view path) {
    RemoveIfStale(WriteTempPath(path));
}

std::string WriteTempPath(std::string_view path) {
    return WriteTempFor(FollowLinks(ResolvePath(path)));
}

namespace {

// An fcntl write lock on the whole file, tried for up to a second.
bool LockForAppend(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    for (int waited = 0; waited < kLockWaitMilliseconds; waited += kLockRetryMilliseconds) {
        if (::fcntl(fd, F_SETLK, &lock) == 0) return true;
        if (errno != EACCES && errno != EAGAIN && errno != EINTR) return false;
        ::poll(nullptr, 0, kLockRetryMilliseconds);
    }
    return false;
}

}  // namespace

void AppendToFile(std::string_view path, std::string_view bytes) {
    std::string target = ResolvePath(path);
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) Fail(errno, path, "cannot open");
    LockForAppend(fd);  // without it the line is written all the same
    ssize_t n;
    do {
        n = ::write(fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    int err = errno;
    ::close(fd);  // releases the lock
    if (n < 0) Fail(err, path, "cannot append to");
    if (static_cast<size_t>(n) != bytes.size()) Fail(ENOSPC, path, "cannot append to");
}

void RemoveFile(std::string_view path) {
    std::string target = ResolvePath(path);
    if (::unlink(target.c_str()) != 0 && errno != ENOENT) Fail(errno, path, "cannot delete");
}

TextFileReader::~TextFileReader() {
    Close();
}

TextCoding FileTextCoding(std::string_view path, TextKind kind) {
    BlockFileReader reader(path);
    TextCodingScan scan;
    for (std::string_view block = reader.NextBlock(); !block.empty(); block = reader.NextBlock()) {
        scan.Feed(block);
        if (kind == TextKind::Art || !scan.MayBeUtf8()) break;
    }
    return scan.Coding(kind);
}

void TextFileReader::Open(std::string_view path, TextReading reading) {
    Close();
    reading_ = reading;
    converter_ = {};
    fd_ = OpenForReading(path, path_);
    if (fd_ < 0) Fail(errno, path, "cannot open");
    buffer_.clear();
    position_ = 0;
    eof_ = false;
    midLine_ = false;
}

void TextFileReader::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool TextFileReader::Fill() {
    if (eof_ || fd_ < 0) return false;
    if (position_ > 0) {
        buffer_.erase(0, position_);
        position_ = 0;
    }
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno, path_, "cannot read");
        if (n == 0) {
            eof_ = true;
            return false;
        }
        std::string_view got(chunk, static_cast<size_t>(n));
        if (reading_.endsAtEofMark && got.find('\x1A') != std::string_view::npos) {
            got = got.substr(0, got.find('\x1A'));
            eof_ = true;
        }
        buffer_.append(got);
        return !got.empty();
    }
}

bool TextFileReader::AtEnd() {
    if (position_ < buffer_.size()) return false;
    return !Fill();
}

bool TextFileReader::ReadLine(std::string& line) {
    bool lineEnded = false;
    return ReadLinePiece(line, lineEnded, std::string::npos);
}

bool TextFileReader::ReadLinePiece(std::string& piece, bool& lineEnded, size_t mostBytes) {
    if (!ReadFilePiece(piece, lineEnded, mostBytes)) return false;
    if (reading_.coding == TextCoding::Utf8) {
        std::string cp437;
        converter_.Convert(piece, cp437);
        if (lineEnded) converter_.EndLine(cp437);
        piece = std::move(cp437);
    }
    return true;
}

bool TextFileReader::ReadFilePiece(std::string& piece, bool& lineEnded, size_t mostBytes) {
    lineEnded = true;
    if (AtEnd()) {
        // A last line without an end, used up exactly by the piece before.
        piece.clear();
        return std::exchange(midLine_, false);
    }
    // The bytes of the window already searched: a fill keeps the window's
    // start, so each byte is looked at once however long the line.
    size_t searched = 0;
    for (;;) {
        // Only the piece's own bytes are searched: long lines cost no more.
        const std::string_view window = std::string_view(buffer_).substr(position_, mostBytes);
        const size_t at = FindLineEnd(window, searched);
        if (at == std::string_view::npos) {
            searched = window.size();
            if (window.size() < mostBytes && Fill()) continue;
            piece.assign(window);
            position_ += window.size();
            lineEnded = window.size() < mostBytes;  // the file's end ends the line
            midLine_ = !lineEnded;
            return true;
        }
        const size_t end = position_ + at;
        searched = at;
        // A CR at the end of the buffer may be followed by its LF in the next chunk.
        if (buffer_[end] == '\r' && end + 1 == buffer_.size() && Fill()) continue;
        piece.assign(buffer_, position_, end - position_);
        position_ = end + 1;
        if (buffer_[end] == '\r' && position_ < buffer_.size() && buffer_[position_] == '\n')
            ++position_;
        midLine_ = false;
        return true;
    }
}

namespace {

// The last CR or LF of bytes, or npos.
size_t LastLineEnd(std::string_view bytes) {
    for (size_t at = bytes.size(); at > 0; --at)
        if (bytes[at - 1] == '\r' || bytes[at - 1] == '\n') return at - 1;
    return std::string_view::npos;
}

// The bytes of the whole lines at the start of a window: up to its last line
// end, but not a CR at its very end whose LF may come with the next read. At
// the file's end a last line without an end is whole.
size_t WholeLineBytes(std::string_view window, bool atFileEnd) {
    if (atFileEnd) return window.size();
    size_t last = LastLineEnd(window);
    if (last != std::string_view::npos && last + 1 == window.size() && window[last] == '\r')
        last = LastLineEnd(window.substr(0, last));
    return last == std::string_view::npos ? 0 : last + 1;
}

// Where the line after the first count lines of bytes starts (bytes holds more).
size_t PastLines(std::string_view bytes, int64_t count) {
    size_t at = 0;
    for (; count > 0; ++at) {
        if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') ++at;
        if (bytes[at] == '\r' || bytes[at] == '\n') --count;
    }
    return at;
}

int64_t LinesIn(std::string_view bytes) {
    LineCounter counter;
    CountLinesIn(counter, bytes);
    return FinishLineCount(counter);
}

}  // namespace

int64_t TextFileReader::SkipLinesWithout(const std::function<size_t(std::string_view)>& find,
                                         int64_t mostLines) {
    int64_t passed = 0;
    while (IsOpen() && passed < mostLines) {
        if (position_ == buffer_.size() && !Fill()) break;
        const std::string_view window = std::string_view(buffer_).substr(position_);
        std::string_view lines = window.substr(0, WholeLineBytes(window, eof_));
        if (lines.empty()) {
            if (window.size() >= kMostSkippedLineBytes) break;
            Fill();  // at the file's end the window becomes the last line
            continue;
        }
        int64_t count = LinesIn(lines);
        if (count > mostLines - passed) {
            count = mostLines - passed;
            lines = lines.substr(0, PastLines(lines, count));
        }
        // A UTF-8 file is looked at in the CP437 it is read as, whose line
        // ends are those of its bytes.
        const bool utf8 = reading_.coding == TextCoding::Utf8;
        Utf8TextToCp437 convertedTo = converter_;
        if (utf8) {
            skipText_.clear();
            convertedTo.Convert(lines, skipText_);
        }
        const std::string_view looked = utf8 ? std::string_view(skipText_) : lines;
        const size_t found = find(looked);
        if (found != std::string_view::npos) {
            const size_t end = LastLineEnd(looked.substr(0, found));
            const size_t lineStart = end == std::string_view::npos ? 0 : end + 1;
            const int64_t linesBefore = LinesIn(looked.substr(0, lineStart));
            const size_t bytesBefore = utf8 ? PastLines(lines, linesBefore) : lineStart;
            if (utf8) converter_.Convert(lines.substr(0, bytesBefore), skipText_);
            position_ += bytesBefore;
            return passed + linesBefore;
        }
        if (utf8) converter_ = convertedTo;
        position_ += lines.size();
        passed += count;
    }
    return passed;
}

BlockFileReader::BlockFileReader(std::string_view path) : path_(path) {
    std::string opened;
    fd_ = OpenForReading(path, opened);
    if (fd_ < 0) Fail(errno, path, "cannot open");
    // Read ahead further: the file is read once, start to end.
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    // A small file gets a block not much larger (its end is seen in the first
    // read), left unfilled: a block's pages cost only as the reads reach them.
    // Not a tiny one, should the file grow meanwhile.
    struct stat info;
    size_t fileBytes = ::fstat(fd_, &info) == 0 && info.st_size >= 0
                           ? static_cast<size_t>(info.st_size)
                           : kFileBlockBytes;
    blockBytes_ = std::clamp(fileBytes + 1, kSmallestFileBlockBytes, kFileBlockBytes);
    block_.reset(new char[blockBytes_]);
}

BlockFileReader::~BlockFileReader() {
    if (fd_ >= 0) ::close(fd_);
}

std::string_view BlockFileReader::NextBlock() {
    size_t got = 0;
    while (got < blockBytes_) {
        ssize_t n = ::read(fd_, block_.get() + got, blockBytes_ - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno, path_, "cannot read");
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return std::string_view(block_.get(), got);
}

void ReadFileInBlocks(std::string_view path,
                      const std::function<void(std::string_view)>& takeBlock) {
    BlockFileReader reader(path);
    for (std::string_view block = reader.NextBlock(); !block.empty(); block = reader.NextBlock())
        takeBlock(block);
}

std::string CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return "?";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::string FailedFileLine(const std::string& path) {
    return "File: " + path + "   Working directory: " + CurrentDirectory();
}

std::vector<DirectoryEntry> ListDirectory(std::string_view path) {
    std::vector<DirectoryEntry> entries;
    std::string directory = path.empty() ? "." : ResolvePath(path);
    DIR* handle = ::opendir(directory.c_str());
    if (!handle) return entries;
    while (dirent* entry = ::readdir(handle)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            isDirectory =
                ::lstat((directory + "/" + name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        entries.push_back({name, isDirectory});
    }
    ::closedir(handle);
    return entries;
}
