// The keyboard queue, the break check, printer echo, failure routing and the end of the run.
//
// Whatever the backend delivers is moved into the Console's own keyboard queue each time an
// operation runs or waits, so keys typed during a pause wait there until a key flush or a
// prompt takes them. Ctrl-Break, Ctrl-P and a termination request never enter the queue.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "console/console_state.h"
#include "console/operation.h"
#include "console/text_file.h"

namespace norvalix {
namespace detail {

std::atomic<bool> break_requested{false};
std::atomic<int> termination_signal{0};

ConsoleState console_state;

void take_input(std::vector<InputEvent>& events) {
    auto& s = state();
    for (const InputEvent& event : events) {
        switch (event.kind) {
        case InputEvent::Kind::character:
            s.keys.push({{static_cast<char>(event.code), '\0'}, 1});
            break;
        case InputEvent::Kind::extended:
            s.keys.push({{'\0', static_cast<char>(event.code)}, 2});
            break;
        case InputEvent::Kind::break_request:
            break_requested = true;
            break;
        case InputEvent::Kind::printer_toggle:
            if (s.printer_echo) {
                s.printer_echo = false;
            } else if (s.printer_opened || s.backend->open_printer()) {
                s.printer_opened = true;
                s.printer_echo = true;
            } else {
                s.backend->bell();  // no printer was given
            }
            break;
        case InputEvent::Kind::terminate:  // the code names the signal it stands for
            termination_signal = event.code != 0 ? event.code : 15;
            break;
        }
    }
    events.clear();
}

int flush_printer_echo() {
    auto& s = state();
    if (s.printer_pending.empty()) return 0;
    if (!s.printer_echo || s.in_handler || s.ending) {
        s.printer_pending.clear();  // keeps its memory for the next operation
        return 0;
    }
    std::string bytes;
    bytes.swap(s.printer_pending);
    switch (s.backend->write_printer(bytes)) {
    case PrinterStatus::ok:
    case PrinterStatus::not_configured:
        return 0;
    case PrinterStatus::device_full:
        return error::out_of_paper;
    case PrinterStatus::timed_out:
        return error::device_timeout;
    case PrinterStatus::failed:
        return error::device_fault;
    }
    return 0;
}

void present(bool cursor_visible) {
    // Waits present the screen on every pass; the backend hears of it only when something
    // changed, so that waiting costs next to nothing. Only rows written since the last
    // present are compared (a redraw may leave a row as it was), and a row that differs is
    // copied: a key that only moves the cursor copies nothing. Rows go eight bytes at a time,
    // as plain loads and stores: a memcmp or memcpy would be intercepted by the address
    // sanitizer, and the memcmp handed to the fuzzer's comparison hook, on every key typed.
    static_assert(screen_columns % 8 == 0);
    auto& s = state();
    const ScreenImage& image = screen_image();
    bool cells_changed = false;
    for (std::size_t r = 0; r < screen_rows; ++r) {
        if ((s.rows_written >> r & 1) == 0) continue;
        unsigned char* shown = s.last_presented.cells[r].data();
        const unsigned char* now = image.cells[r].data();
        for (std::size_t c = 0; c < screen_columns; c += 8) {
            std::uint64_t before = 0;
            std::uint64_t after = 0;
            std::memcpy(&before, shown + c, sizeof before);
            std::memcpy(&after, now + c, sizeof after);
            if (before == after) continue;
            std::memcpy(shown + c, &after, sizeof after);
            cells_changed = true;
        }
    }
    s.rows_written = 0;
    if (!cells_changed && s.presented_once && s.last_presented.cursor_visible == cursor_visible &&
        s.last_presented.cursor_row == image.cursor_row &&
        s.last_presented.cursor_column == image.cursor_column) {
        return;
    }
    s.last_presented.cursor_row = image.cursor_row;
    s.last_presented.cursor_column = image.cursor_column;
    s.last_presented.cursor_visible = cursor_visible;
    s.presented_once = true;
    s.backend->present(s.last_presented);
}

[[noreturn]] void break_ending() {
    auto& s = state();
    s.ending = true;
    break_requested = false;
    s.keys.clear();
    write_text("*Break*");
    line_end();
    write_text("Hit any key to return to system");
    s.keys.clear();
    s.printer_pending.clear();
    present(false);  // the key is not shown, nor is the cursor
    while (s.keys.empty()) {
        s.backend->collect_input(detail::key_wait_ms, true, s.incoming);
        take_input(s.incoming);
        if (termination_signal.load() != 0) break;
    }
    line_end();
    s.printer_pending.clear();
    close_all_files();
    throw ProgramEnd{exit_status::broken};
}

}  // namespace detail

using detail::state;

void attach_backend(Backend& backend) {
    close_all_files();
    auto& s = state();
    s.start_over();
    s.backend = &backend;
    s.image.cells.fill([] {
        ScreenRow row;
        row.fill(' ');
        return row;
    }());
    detail::break_requested = false;
    detail::termination_signal = 0;
}

Backend& current_backend() { return *state().backend; }

void request_break_from_signal() noexcept { detail::break_requested = true; }

void request_termination_from_signal(int signal_number) noexcept {
    detail::termination_signal = signal_number;
}

namespace detail {

void quick_break_check() {
    ConsoleState& s = state();
    if (++s.checks_since_glance < glance_interval && !s.ending &&
        !break_requested.load(std::memory_order_relaxed) &&
        termination_signal.load(std::memory_order_relaxed) == 0) {
        return;
    }
    check_break();
}

}  // namespace detail

void check_break() {
    // The flags are tested on every operation; the backend is asked for typed keys only on
    // every sixteenth, so that reading a file of millions of lines is not slowed by it. Every
    // wait and every key poll collects input anyway.
    using detail::glance_interval;
    auto& s = state();
    if (s.ending) return;
    if (++s.checks_since_glance >= glance_interval) {
        s.checks_since_glance = 0;
        s.backend->glance_input(s.incoming);
        if (!s.incoming.empty()) detail::take_input(s.incoming);
        // Long work shows what it printed: the changed grid once a frame time has passed.
        if (s.backend->frame_due()) detail::present(false);
    }
    if (const int signal_number = detail::termination_signal.load(); signal_number != 0) {
        end_program(128 + signal_number);
    }
    if (detail::break_requested.load()) detail::break_ending();
}

std::string poll_key() {
    std::string key;
    detail::perform([&] {
        auto& s = state();
        // Whatever the terminal holds is taken in first, so that a key typed is a key seen.
        s.backend->glance_input(s.incoming);
        if (!s.incoming.empty()) detail::take_input(s.incoming);
        if (!s.keys.empty()) key = s.keys.pop().text();
        return 0;
    });
    return key;
}

void wait_for_input(int timeout_ms, bool for_key) {
    auto& s = state();
    detail::present(false);
    s.backend->collect_input(timeout_ms, for_key, s.incoming);
    detail::take_input(s.incoming);
}

void wait_for_key() { wait_for_input(detail::key_wait_ms, true); }

void end_program(int status) {
    close_all_files();
    throw ProgramEnd{status};
}

void end_program_fatally(int error_number, std::string_view message) {
    close_all_files();
    throw ProgramEnd{exit_status::failed, std::string(error_name(error_number)) + " (error " +
                                              std::to_string(error_number) +
                                              "): " + std::string(message)};
}

void set_error_handler(ErrorHandler handler) { state().handler = handler; }

const char* error_name(int error_number) {
    switch (error_number) {
    case error::illegal_function_call: return "Illegal function call";
    case error::out_of_memory: return "Out of memory";
    case error::device_timeout: return "Device timeout";
    case error::device_fault: return "Device fault";
    case error::out_of_paper: return "Out of paper";
    case error::bad_file_number: return "Bad file number";
    case error::file_not_found: return "File not found";
    case error::file_already_open: return "File already open";
    case error::device_io_error: return "Device I/O error";
    case error::input_past_end: return "Input past end of file";
    case error::bad_file_name: return "Bad file name";
    case error::too_many_files: return "Too many files";
    case error::device_unavailable: return "Device unavailable";
    case error::permission_denied: return "Permission denied";
    case error::disk_not_ready: return "Disk not ready";
    case error::disk_media_error: return "Disk-media error";
    case error::path_file_access_error: return "Path/File access error";
    case error::path_not_found: return "Path not found";
    default: return "Unknown error";
    }
}

void route_failure(int error_number) {
    auto& s = state();
    if (s.in_handler || s.handler == nullptr) {
        const std::string what = std::string("error ") + std::to_string(error_number) + " (" +
                                 error_name(error_number) + ")";
        throw UnhandledFailure{error_number, s.in_handler
                                                 ? what + " while an earlier failure was handled"
                                                 : what + " with no error handler installed"};
    }
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{s.in_handler};
    s.in_handler = true;
    s.handler(error_number);
}

bool printer_echo_on() { return state().printer_echo; }
void stop_printer_echo() { state().printer_echo = false; }
std::size_t queued_key_count() { return state().keys.size(); }

}  // namespace norvalix
