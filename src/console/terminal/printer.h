// The printer of printer echo: a file or device given by path (--printer), opened for
// appending. Nothing here waits: a device or pipe that is not ready fails the write.
#pragma once

#include <string>
#include <string_view>

#include "console/backend.h"

namespace norvalix::terminal {

class Printer {
public:
    explicit Printer(std::string path) : path_(std::move(path)) {}
    ~Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    bool configured() const { return !path_.empty(); }

    /// Opens the path once; a failure is reported by the next write, which tries again.
    void open();

    /// Writes all of `bytes`. The path is looked at before each write: a target that is gone
    /// fails the write (and the next one opens the path anew), one put in its place is opened.
    PrinterStatus write(std::string_view bytes);

    void close();

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace norvalix::terminal
