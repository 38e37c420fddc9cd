// The headless backend: a terminal without a terminal, for tests, fuzzing and benchmarks.
//
// Time is virtual: the clock moves forward by exactly the time the Console waits for, so a
// five-second pause costs nothing. Keys are delivered at given virtual times. Every image that
// differs from the one before is kept, so a tour can be checked as its sequence of screens.
// When the Console needs a key and none is left to deliver, the run stops with `OutOfInput`,
// leaving the screen as it stood at that prompt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/backend.h"

namespace norvalix {

/// Thrown when the Console waits for a key that the test never scheduled.
struct OutOfInput {};

class HeadlessBackend final : public Backend {
public:
    /// Starts the virtual clock at `hundredths` since midnight.
    explicit HeadlessBackend(std::int64_t start_hundredths = 10 * 360000);
    /// Starts over as a new backend would, with the clock at `start_hundredths`, keeping only
    /// the memory already taken (a fuzz target runs millions of times on one backend).
    void restart(std::int64_t start_hundredths = 10 * 360000);

    /// Schedules text to be typed, byte by byte, once the virtual clock reaches `at`
    /// (hundredths since the clock's start). Byte 28 is Ctrl-Break, byte 16 Ctrl-P.
    void type_at(std::int64_t at, std::string_view text);
    /// Types text now (at the current virtual time).
    void type(std::string_view text) { type_at(elapsed(), text); }
    /// Schedules a key without a character: character 0 and its scan code.
    void press_extended_at(std::int64_t at, unsigned char scan_code);
    void press_extended(unsigned char scan_code) { press_extended_at(elapsed(), scan_code); }
    /// Schedules a SIGTERM-like end of the run.
    void terminate_at(std::int64_t at);

    /// Hundredths elapsed on the virtual clock since it started.
    std::int64_t elapsed() const { return now_ - start_; }
    /// Sets the clock, keeping the elapsed time; schedule keys after setting it.
    void set_clock(std::int64_t hundredths_since_midnight) {
        start_ += hundredths_since_midnight - now_;
        now_ = hundredths_since_midnight;
    }

    /// The distinct images presented so far, oldest first, and when each was first shown
    /// (hundredths elapsed).
    const std::vector<ScreenImage>& presented() const { return presented_; }
    const std::vector<std::int64_t>& presented_at() const { return presented_at_; }
    void forget_presented() {
        presented_.clear();
        presented_at_.clear();
    }
    /// With `false`, no image is kept nor compared with the one before: each goes only to
    /// `on_present` (the Console presents an image only when it changed). For runs that look
    /// at each image as it is shown and need no record of them, such as fuzz targets.
    void keep_presented(bool all) { keep_presented_ = all; }
    /// Called with every distinct image as it is presented.
    void on_present(std::function<void(const ScreenImage&)> hook) { on_present_ = std::move(hook); }
    /// Called at the start of every wait for input, before keys are delivered: lets a test
    /// change the world (a file appears) while the program waits.
    void on_wait(std::function<void(HeadlessBackend&)> hook) { on_wait_ = std::move(hook); }
    /// Whether the wait under way needs a key to go on (a prompt), rather than passing time.
    bool waiting_for_key() const { return waiting_for_key_; }
    int bells() const { return bells_; }
    const std::string& printed() const { return printer_; }
    void attach_printer(bool present) { printer_present_ = present; }
    void fail_printer_writes(int count, PrinterStatus status);
    /// Forgets every key not yet delivered.
    void clear_schedule() {
        schedule_.clear();
        next_ = 0;
    }
    /// Whether a key remains to be delivered.
    bool keys_pending() const { return next_ < schedule_.size(); }

    void present(const ScreenImage& image) override;
    void collect_input(int timeout_ms, bool for_key, std::vector<InputEvent>& out) override;
    void glance_input(std::vector<InputEvent>& out) override;
    std::int64_t hundredths_since_midnight() override;
    void bell() override { ++bells_; }
    bool open_printer() override { return printer_present_; }
    PrinterStatus write_printer(std::string_view bytes) override;

private:
    struct Scheduled {
        // Built in place field by field: a copy of the whole would be a call to the address
        // sanitizer's memcpy.
        Scheduled(std::int64_t when, InputEvent what) : at(when), event(what) {}
        std::int64_t at;  // absolute hundredths since midnight
        InputEvent event;
    };
    void deliver_due(std::vector<InputEvent>& out);
    void schedule(std::int64_t at, InputEvent event);

    std::int64_t start_;
    std::int64_t now_;
    std::int64_t milliseconds_carry_ = 0;  // waits shorter than a hundredth add up
    // Ordered by time; the events before `next_` were delivered. Emptied in place once all
    // are delivered, so that keys scheduled later reuse its memory.
    std::vector<Scheduled> schedule_;
    std::size_t next_ = 0;
    std::vector<ScreenImage> presented_;
    std::vector<std::int64_t> presented_at_;
    std::function<void(HeadlessBackend&)> on_wait_;
    std::function<void(const ScreenImage&)> on_present_;
    bool keep_presented_ = true;
    bool waiting_for_key_ = false;
    int bells_ = 0;
    bool printer_present_ = false;
    std::string printer_;
    int printer_failures_left_ = 0;
    PrinterStatus printer_failure_ = PrinterStatus::ok;
};

/// The screen as 25 rows of UTF-8 text, code page 437 glyphs, trailing blanks removed.
std::vector<std::string> screen_text(const ScreenImage& image);
std::vector<std::string> screen_text();

}  // namespace norvalix
