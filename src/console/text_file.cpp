// Text-file reading: two slots, buffered in large blocks and scanned with memchr, one line
// held at a time, so the memory used stays flat whatever the size of the file.
#include "console/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "console/console.h"
#include "console/operation.h"

namespace norvalix {
namespace {

constexpr unsigned char carriage_return = 13;
constexpr unsigned char line_feed = 10;
constexpr unsigned char ctrl_z = 26;
constexpr std::size_t block_size = 256 * 1024;
constexpr std::size_t unknown = static_cast<std::size_t>(-1);

struct Slot {
    int fd = -1;
    std::unique_ptr<char[]> block;
    std::size_t position = 0;  // next byte to read in the block
    std::size_t filled = 0;    // bytes of the block that hold file data
    bool file_ended = false;   // read() has reported the end of the file
    std::size_t next_ctrl_z = unknown;  // cached positions in the block, at or after `position`
    std::size_t next_nul = unknown;
    std::string line;        // a line put together piece by piece
    std::string_view shown;  // the line read last: into the block, or `line`
    bool line_resumes = false;  // a read failed part-way: the retry goes on with `line`
};

std::array<Slot, file_slot_count> slots;

Slot* slot_for(int number) {
    if (number < 1 || number > file_slot_count) return nullptr;
    return &slots[static_cast<std::size_t>(number - 1)];
}

// Makes at least one byte available unless the file has ended: 0, or an error number.
int fill(Slot& slot) {
    if (slot.position < slot.filled || slot.file_ended) return 0;
    for (;;) {
        const ssize_t got = ::read(slot.fd, slot.block.get(), block_size);
        if (got > 0) {
            slot.position = 0;
            slot.filled = static_cast<std::size_t>(got);
            slot.next_ctrl_z = slot.next_nul = unknown;
            return 0;
        }
        if (got == 0) {
            slot.file_ended = true;
            return 0;
        }
        if (errno != EINTR) return error::device_io_error;
    }
}

std::size_t find_from(const Slot& slot, std::size_t& cache, unsigned char byte) {
    if (cache == unknown || cache < slot.position) {
        const void* found = std::memchr(slot.block.get() + slot.position, byte,
                                        slot.filled - slot.position);
        cache = found ? static_cast<std::size_t>(static_cast<const char*>(found) - slot.block.get())
                      : slot.filled;
    }
    return cache;
}

bool nothing_left(const Slot& slot) {
    return slot.position >= slot.filled ||
           static_cast<unsigned char>(slot.block[slot.position]) == ctrl_z;
}

// Appends block bytes [from, to) to the line, dropping NULs.
void append_without_nul(Slot& slot, std::size_t from, std::size_t to) {
    while (from < to) {
        const std::size_t nul = find_from(slot, slot.next_nul, 0);
        const std::size_t stop = nul < to ? nul : to;
        slot.line.append(slot.block.get() + from, stop - from);
        from = stop;
        if (from < to) {  // skip the NUL itself
            ++from;
            slot.position = from;
        }
    }
}

// Reads one line into slot.line: 0, or an error number. The line ends at a carriage return
// that does not directly follow a line feed of the same line; a line feed right after that
// carriage return is skipped too.
// The common case in one step: the whole line, its carriage return and the byte after it lie
// in the block, with no NUL, no Ctrl-Z and no line feed right before the carriage return.
bool read_whole_line_in_block(Slot& slot) {
    if (slot.line_resumes || slot.position >= slot.filled) return false;
    const char* start = slot.block.get() + slot.position;
    const void* found = std::memchr(start, carriage_return, slot.filled - slot.position);
    if (found == nullptr) return false;
    const auto cr = static_cast<std::size_t>(static_cast<const char*>(found) - slot.block.get());
    if (cr + 1 >= slot.filled) return false;
    if (find_from(slot, slot.next_ctrl_z, ctrl_z) < cr) return false;
    if (find_from(slot, slot.next_nul, 0) < cr) return false;
    if (cr > slot.position && static_cast<unsigned char>(slot.block[cr - 1]) == line_feed)
        return false;
    slot.shown = std::string_view(start, cr - slot.position);  // read in place, not copied
    slot.position = cr + 1;
    if (static_cast<unsigned char>(slot.block[slot.position]) == line_feed) ++slot.position;
    return true;
}

int read_line(Slot& slot) {
    if (read_whole_line_in_block(slot)) return 0;
    slot.shown = {};
    if (!slot.line_resumes) slot.line.clear();
    slot.line_resumes = true;  // until the line is complete, a failure keeps what was read
    if (int failed = fill(slot)) return failed;
    if (!slot.line.empty() || !nothing_left(slot)) {
        for (;;) {
            if (int failed = fill(slot)) return failed;
            if (slot.position >= slot.filled) break;  // end of the file ends the line
            const std::size_t start = slot.position;
            const void* cr_found = std::memchr(slot.block.get() + start, carriage_return,
                                               slot.filled - start);
            std::size_t stop = cr_found ? static_cast<std::size_t>(
                                              static_cast<const char*>(cr_found) - slot.block.get())
                                        : slot.filled;
            const std::size_t z = find_from(slot, slot.next_ctrl_z, ctrl_z);
            const bool at_ctrl_z = z < stop;
            if (at_ctrl_z) stop = z;
            append_without_nul(slot, start, stop);
            slot.position = stop;
            if (at_ctrl_z) break;                 // the readable part of the file ends here
            if (stop == slot.filled) continue;    // the line goes on in the next block
            ++slot.position;                      // past the carriage return
            if (!slot.line.empty() &&
                static_cast<unsigned char>(slot.line.back()) == line_feed) {
                slot.line.push_back(static_cast<char>(carriage_return));
                continue;
            }
            if (int failed = fill(slot)) {
                --slot.position;  // the carriage return is read again on the retry
                return failed;
            }
            if (slot.position < slot.filled &&
                static_cast<unsigned char>(slot.block[slot.position]) == line_feed) {
                ++slot.position;
            }
            break;
        }
    } else {
        slot.line_resumes = false;
        return error::input_past_end;
    }
    slot.line_resumes = false;
    slot.shown = slot.line;
    return 0;
}

void close_slot(Slot& slot) {
    if (slot.fd >= 0) ::close(slot.fd);
    slot.fd = -1;
    slot.position = slot.filled = 0;
    slot.file_ended = false;
    slot.line_resumes = false;
    slot.shown = {};
    slot.next_ctrl_z = slot.next_nul = unknown;
}

bool directory_missing(const std::string& path) {
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (slash == 0) continue;
        struct stat info {};
        const std::string directory = path.substr(0, slash);
        if (::stat(directory.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR;
        if (!S_ISDIR(info.st_mode)) return true;
    }
    return false;
}

}  // namespace

std::string platform_path(std::string_view data_path) {
    std::string path(data_path);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

int open_error_number(int errno_value, const std::string& path) {
    switch (errno_value) {
    case ENOENT:
        return directory_missing(path) ? error::path_not_found : error::file_not_found;
    case ENOTDIR:
        return error::path_not_found;
    case EACCES:
    case EPERM:
    case EISDIR:
        return error::path_file_access_error;
    case ENAMETOOLONG:
    case EINVAL:
        return error::bad_file_name;
    case EIO:
        return error::device_io_error;
    default:
        return error::file_not_found;
    }
}

void open_for_reading(int number, std::string_view data_path) {
    detail::perform([&] {
        Slot* slot = slot_for(number);
        if (slot == nullptr) return error::bad_file_number;
        if (slot->fd >= 0) return error::file_already_open;
        const std::string path = platform_path(data_path);
        if (path.empty() || path.find('\0') != std::string::npos) return error::bad_file_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return open_error_number(errno, path);
        struct stat info {};
        if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
            ::close(fd);
            return error::path_file_access_error;
        }
        if (!slot->block) slot->block = std::make_unique<char[]>(block_size);
        close_slot(*slot);
        slot->fd = fd;
        return 0;
    });
}

std::string_view read_file_line(int number) {
    Slot* slot = nullptr;
    detail::perform([&] {
        slot = slot_for(number);
        if (slot == nullptr || slot->fd < 0) return error::bad_file_number;
        return read_line(*slot);
    });
    return slot->shown;
}

bool at_end_of_file(int number) {
    bool ended = true;
    detail::perform([&] {
        Slot* slot = slot_for(number);
        if (slot == nullptr || slot->fd < 0) return error::bad_file_number;
        if (slot->position >= slot->filled) {
            if (int failed = fill(*slot)) return failed;
        }
        ended = nothing_left(*slot);
        return 0;
    });
    return ended;
}

void close_all_files() {
    for (Slot& slot : slots) close_slot(slot);
}

}  // namespace norvalix
