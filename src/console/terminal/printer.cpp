// Printer echo's target.
#include "console/terminal/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace norvalix::terminal {
namespace {

int open_for_appending(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
}

PrinterStatus status_for(int error) {
    switch (error) {
        case ENOSPC: return PrinterStatus::device_full;
        // A device that is not ready: it would block, timed out, or (a pipe) has no reader yet.
        case EAGAIN:
#if EWOULDBLOCK != EAGAIN
        case EWOULDBLOCK:
#endif
        case ETIMEDOUT:
        case ENXIO: return PrinterStatus::timed_out;
        default: return PrinterStatus::failed;
    }
}

}  // namespace

Printer::~Printer() { close(); }

void Printer::open() {
    if (configured() && fd_ < 0) fd_ = open_for_appending(path_);
}

void Printer::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

PrinterStatus Printer::write(std::string_view bytes) {
    if (!configured()) return PrinterStatus::not_configured;
    if (fd_ >= 0) {
        // Output to a file removed after it was opened would be lost without a word.
        struct stat at_path{};
        struct stat open_file{};
        if (::stat(path_.c_str(), &at_path) != 0) {
            close();
            return PrinterStatus::failed;
        }
        if (::fstat(fd_, &open_file) != 0 || open_file.st_dev != at_path.st_dev ||
            open_file.st_ino != at_path.st_ino) {
            close();
        }
    }
    if (fd_ < 0) {
        fd_ = open_for_appending(path_);
        if (fd_ < 0) return status_for(errno);
    }
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return status_for(errno);
        }
        if (written == 0) return PrinterStatus::timed_out;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return PrinterStatus::ok;
}

}  // namespace norvalix::terminal
