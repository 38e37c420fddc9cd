#include "check/check_output.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <streambuf>
#include <string_view>

#include "check/data_check.h"
#include "console/console.h"

namespace norvalix {
namespace {

// Standard output as a stream, written with write(2) a buffer at a time. The first failure is
// kept, and nothing more is written after it.
class CheckedOutput : public std::streambuf {
public:
    CheckedOutput() { setp(buffer_, buffer_ + sizeof buffer_); }
    int failure() const { return failure_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
        return c;
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        const char* at = pbase();
        while (failure_ == 0 && at < pptr()) {
            const ssize_t wrote = ::write(STDOUT_FILENO, at, static_cast<std::size_t>(pptr() - at));
            if (wrote > 0) at += wrote;
            else if (wrote < 0 && errno != EINTR) failure_ = errno;
        }
        setp(buffer_, buffer_ + sizeof buffer_);
        return failure_ == 0;
    }

    char buffer_[1 << 16];
    int failure_ = 0;
};

int cannot_write(int errno_value) {
    std::fprintf(stderr, "norvalix: cannot write standard output: %s\n", std::strerror(errno_value));
    return exit_status::failed;
}

}  // namespace

int check_data_tree_to_standard_output(const std::string& dir) {
    // A closed standard output is told at once: the first file the check opened would
    // otherwise take its descriptor.
    if (::fcntl(STDOUT_FILENO, F_GETFD) < 0) return cannot_write(errno);
    std::setlocale(LC_ALL, "");
    const bool utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
    CheckedOutput output;
    std::ostream out(&output);
    const int status = check_data_tree(dir, out, utf8);
    out.flush();
    if (output.failure() != 0) return cannot_write(output.failure());
    return status;
}

}  // namespace norvalix
