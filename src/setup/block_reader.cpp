#include "setup/block_reader.h"

#include <cerrno>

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

}  // namespace

BlockFileReader::BlockFileReader(std::string_view path) : path_(path) {
    std::string resolved = ResolvePath(path);
    file_ = std::fopen(resolved.c_str(), "rb");
    if (!file_) throw FileError(ErrorNumberFor(errno), path_, "cannot open " + resolved);
    std::setvbuf(file_, nullptr, _IONBF, 0);  // the blocks are the buffer
    block_.resize(kBlockBytes);
}

BlockFileReader::~BlockFileReader() {
    if (file_) std::fclose(file_);
}

std::string_view BlockFileReader::NextBlock() {
    size_t got = std::fread(block_.data(), 1, block_.size(), file_);
    if (got == 0 && std::ferror(file_))
        throw FileError(ErrorNumberFor(errno), path_, "cannot read " + path_);
    return std::string_view(block_.data(), got);
}

void ReadFileInBlocks(std::string_view path,
                      const std::function<void(std::string_view)>& takeBlock) {
    BlockFileReader reader(path);
    for (std::string_view block = reader.NextBlock(); !block.empty(); block = reader.NextBlock())
        takeBlock(block);
}
