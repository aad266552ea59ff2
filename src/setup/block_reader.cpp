#include "setup/block_reader.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

constexpr size_t kBlockBytes = 1 << 20;

int ErrorNumberFor(int error) {
    switch (error) {
        case ENOENT:
            return FileErrorNumber::NotFound;
        case ENOTDIR:
            return FileErrorNumber::PathNotFound;
        case EACCES:
        case EPERM:
            return FileErrorNumber::Permission;
        case EISDIR:
            return FileErrorNumber::PathAccess;
        case ENAMETOOLONG:
            return FileErrorNumber::BadName;
        case ENOMEM:
            return FileErrorNumber::OutOfMemory;
        default:
            return FileErrorNumber::DeviceIo;
    }
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

void ReadFileInBlocks(std::string_view path,
                      const std::function<void(std::string_view)>& takeBlock) {
    std::string resolved = ResolvePath(path);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(resolved.c_str(), "rb"));
    if (!file) throw FileError(ErrorNumberFor(errno), std::string(path), "cannot open " + resolved);
    std::setvbuf(file.get(), nullptr, _IONBF, 0);  // the blocks are the buffer
    std::vector<char> block(kBlockBytes);
    for (;;) {
        size_t got = std::fread(block.data(), 1, block.size(), file.get());
        if (got > 0) takeBlock(std::string_view(block.data(), got));
        if (got < block.size()) {
            if (std::ferror(file.get()))
                throw FileError(ErrorNumberFor(errno), std::string(path),
                                "cannot read " + resolved);
            return;
        }
    }
}
