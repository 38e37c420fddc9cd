// The line mode's backend: waits, lines typed, signals, the output's failures.
#include "console/lines/lines_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "console/console.h"
#include "console/terminal/glyphs.h"
#include "console/wall_clock.h"

namespace norvalix {
namespace {

// The signals that reach the program while it runs in line mode, and what they were before.
constexpr int break_signals[] = {SIGINT, SIGQUIT};
constexpr int ending_signals[] = {SIGTERM, SIGHUP};
struct SavedActions {
    struct sigaction breaks[2];
    struct sigaction endings[2];
    struct sigaction pipe;
};
SavedActions saved{};
std::atomic<bool> alive{false};

// A signal writes a byte here, so that a wait under way wakes at once, however long it is.
int wake_pipe[2] = {-1, -1};

void wake() {
    const int saved_errno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(wake_pipe[1], &byte, 1);
    errno = saved_errno;
}

void on_break_signal(int) {
    request_break_from_signal();
    wake();
}

void on_ending_signal(int signal_number) {
    request_termination_from_signal(signal_number);
    wake();
}

void install(int signal_number, void (*handler)(int), struct sigaction& old) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: a wait ends and the break check runs
    sigaction(signal_number, &action, &old);
}

void drain_wake_pipe() {
    char bytes[64];
    while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

// The code page 437 byte typed for the UTF-8 sequence at `text[i]`; `i` moves past it. A
// character the code page lacks, or a broken sequence, types '?'.
unsigned char cp437_from_utf8_at(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || i + length > text.size()) {
        ++i;
        return '?';
    }
    char32_t code = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return '?';
        }
        code = (code << 6) | (next & 0x3F);
    }
    i += length;
    const unsigned char byte = code < 0x80 ? static_cast<unsigned char>(code)
                                           : terminal::cp437_byte_for(code);
    return byte != 0 ? byte : '?';
}

}  // namespace

LinesBackend::LinesBackend(LinesSettings settings)
    : settings_(std::move(settings)),
      presenter_(settings_.utf8),
      printer_(settings_.printer_path) {
    if (alive.exchange(true)) throw std::logic_error("a second line-mode backend");
    if (::pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        alive = false;
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    input_is_terminal_ = ::isatty(settings_.input_fd) == 1;
    if (settings_.virtual_clock_start) virtual_ms_ = *settings_.virtual_clock_start * 10;
    for (std::size_t i = 0; i < 2; ++i) {
        install(break_signals[i], on_break_signal, saved.breaks[i]);
        install(ending_signals[i], on_ending_signal, saved.endings[i]);
    }
    // A closed output is seen as a failed write (EPIPE), and so is a printer's closed pipe.
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved.pipe);
}

LinesBackend::~LinesBackend() {
    shut_down(image_);
    ::close(wake_pipe[0]);
    ::close(wake_pipe[1]);
    wake_pipe[0] = wake_pipe[1] = -1;
    alive = false;
}

void LinesBackend::shut_down(const ScreenImage& last) {
    if (shut_down_) return;
    try {
        std::string text = presenter_.at_end(last);
        if (presenter_.inside_line() || (!text.empty() && text.back() != '\n')) text += '\n';
        write_out(text);
    } catch (const std::runtime_error&) {
        // The output failed at the end: the run's own end says why, once.
    }
    shut_down_ = true;
    for (std::size_t i = 0; i < 2; ++i) {
        sigaction(break_signals[i], &saved.breaks[i], nullptr);
        sigaction(ending_signals[i], &saved.endings[i], nullptr);
    }
    sigaction(SIGPIPE, &saved.pipe, nullptr);
    printer_.close();
}

void LinesBackend::write_out(std::string_view text) {
    while (!text.empty() && !output_closed_) {
        const ssize_t written = ::write(settings_.output_fd, text.data(), text.size());
        if (written > 0) {
            text.remove_prefix(static_cast<std::size_t>(written));
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && errno == EAGAIN) {
            pollfd out{settings_.output_fd, POLLOUT, 0};
            ::poll(&out, 1, 100);
        } else if (written < 0 && errno == EPIPE) {
            // The reader has gone: the run ends as SIGPIPE ends a program that writes to a pipe.
            output_closed_ = true;
            request_termination_from_signal(SIGPIPE);
        } else {
            output_closed_ = true;
            throw std::runtime_error(std::string("cannot write the screen's lines: ") +
                                     std::strerror(written < 0 ? errno : EIO));
        }
    }
}

void LinesBackend::wait_for_wake(int timeout_ms) {
    if (settings_.virtual_clock_start) {
        virtual_ms_ += timeout_ms;
        return;
    }
    pollfd wake_end{wake_pipe[0], POLLIN, 0};
    ::poll(&wake_end, 1, timeout_ms);
    drain_wake_pipe();
}

bool LinesBackend::read_more(int timeout_ms) {
    pollfd fds[2] = {{settings_.input_fd, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout_ms);
    drain_wake_pipe();
    if (ready <= 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) return false;
    char bytes[4096];
    const ssize_t got = ::read(settings_.input_fd, bytes, sizeof bytes);
    if (got > 0) {
        pending_input_.append(bytes, static_cast<std::size_t>(got));
        return true;
    }
    if (got == 0 || (errno != EINTR && errno != EAGAIN)) input_ended_ = true;
    return input_ended_;
}

bool LinesBackend::type_next_line(std::vector<InputEvent>& out) {
    const std::size_t end = pending_input_.find('\n');
    if (end == std::string::npos && !input_ended_) return false;
    if (end == std::string::npos && pending_input_.empty()) {
        // The end of the input: Ctrl-Break first, then ENTER for any key the break waits for.
        if (end_typed_) {
            out.push_back(InputEvent{InputEvent::Kind::character, '\r'});
        } else {
            out.push_back(InputEvent{InputEvent::Kind::break_request, 0});
            end_typed_ = true;
        }
        if (presenter_.inside_line()) write_out("\n");
        presenter_.line_closed();
        prompt_due_ = true;
        return true;
    }
    std::string_view line(pending_input_.data(), end == std::string::npos ? pending_input_.size()
                                                                          : end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string echo;
    for (std::size_t i = 0; i < line.size();) {
        auto byte = static_cast<unsigned char>(line[i]);
        if (byte >= 0x80 && settings_.utf8) {
            byte = cp437_from_utf8_at(line, i);
        } else {
            ++i;
        }
        if (byte == 28) {
            out.push_back(InputEvent{InputEvent::Kind::break_request, 0});
        } else if (byte == 16) {
            out.push_back(InputEvent{InputEvent::Kind::printer_toggle, 0});
        } else if (byte != 0) {
            out.push_back(InputEvent{InputEvent::Kind::character, byte});
            lines::append_glyph(echo, byte, settings_.utf8);
        }
    }
    out.push_back(InputEvent{InputEvent::Kind::character, '\r'});
    pending_input_.erase(0, end == std::string::npos ? pending_input_.size() : end + 1);
    // A terminal echoes the line itself; from anything else the line is written after its
    // prompt, so that the output reads as the session did.
    if (!input_is_terminal_) write_out(echo + "\n");
    presenter_.line_closed();
    prompt_due_ = true;
    return true;
}

void LinesBackend::end_if_output_closed(std::vector<InputEvent>& out) {
    if (output_closed_) out.push_back(InputEvent{InputEvent::Kind::terminate, SIGPIPE});
}

void LinesBackend::collect_input(int timeout_ms, bool for_key, std::vector<InputEvent>& out) {
    if (shut_down_) return;
    end_if_output_closed(out);
    if (!out.empty()) return;
    // A wait of no time (a key flush) is no wait a reader meets: nothing is written there.
    if (for_key || timeout_ms > 0) {
        if (presenter_.differs(image_) || (for_key && prompt_due_)) {
            if (for_key) prompt_due_ = false;
            write_out(presenter_.at_wait(image_, for_key));
        }
    }
    if (!for_key) {
        if (timeout_ms > 0) wait_for_wake(timeout_ms);
        return;
    }
    if (type_next_line(out)) return;
    if (read_more(timeout_ms)) type_next_line(out);
    end_if_output_closed(out);
}

void LinesBackend::glance_input(std::vector<InputEvent>& out) {
    if (!shut_down_) end_if_output_closed(out);
}

std::int64_t LinesBackend::hundredths_since_midnight() {
    if (settings_.virtual_clock_start) return virtual_ms_ / 10 % (24 * 360000);
    return wall_clock_hundredths();
}

bool LinesBackend::open_printer() {
    if (!printer_.configured()) return false;
    printer_.open();
    return true;
}

PrinterStatus LinesBackend::write_printer(std::string_view bytes) { return printer_.write(bytes); }

}  // namespace norvalix
