// The headless backend: virtual time, scheduled keys and a record of the screens shown.
#include "console/headless_backend.h"

#include <algorithm>

#include "console/console.h"
#include "console/cp437.h"

namespace norvalix {
namespace {
// One virtual day, 8,640,000 hundredths. The clock itself runs on past midnight so that the
// schedule stays in order; only the reading is wrapped.
constexpr std::int64_t hundredths_per_day = 24LL * 60 * 60 * 100;
}

HeadlessBackend::HeadlessBackend(std::int64_t start_hundredths)
    : start_(start_hundredths), now_(start_hundredths) {}

// Hooks and scheduled events are dropped too, so they have to be set up again after each restart.
void HeadlessBackend::restart(std::int64_t start_hundredths) {
    start_ = start_hundredths;
    now_ = start_hundredths;
    milliseconds_carry_ = 0;
    clear_schedule();
    forget_presented();
    on_wait_ = nullptr;
    on_present_ = nullptr;
    keep_presented_ = true;
    waiting_for_key_ = false;
    bells_ = 0;
    printer_present_ = false;
    printer_.clear();
    printer_failures_left_ = 0;
    printer_failure_ = PrinterStatus::ok;
}

void HeadlessBackend::schedule(std::int64_t at, InputEvent event) {
    // `at` counts from the start, not from the present moment: with a start of 1000 and the clock
    // at 1500, 200 means 1200, which is due at the next look.
    const std::int64_t when = start_ + at;
    // Keys are mostly scheduled in the order they come: those go to the end without a search.
    if (!keys_pending() || schedule_.back().at <= when) {
        schedule_.emplace_back(when, event);
        return;
    }
    // Stable: events for the same moment keep the order in which they were scheduled.
    const auto first = schedule_.begin() + static_cast<std::ptrdiff_t>(next_);
    // Only events not yet delivered are searched, so one dated earlier than those already taken
    // still lands where it will be delivered.
    auto place = std::upper_bound(first, schedule_.end(), when,
                                  [](std::int64_t t, const Scheduled& s) { return t < s.at; });
    schedule_.insert(place, Scheduled{when, event});
}

// All characters share one moment and rely on `schedule` to keep them in order.
void HeadlessBackend::type_at(std::int64_t at, std::string_view text) {
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        InputEvent event{InputEvent::Kind::character, code};
        if (code == 28) event.kind = InputEvent::Kind::break_request;
        if (code == 16) event.kind = InputEvent::Kind::printer_toggle;
        schedule(at, event);
    }
}

void HeadlessBackend::press_extended_at(std::int64_t at, unsigned char scan_code) {
    schedule(at, InputEvent{InputEvent::Kind::extended, scan_code});
}

void HeadlessBackend::terminate_at(std::int64_t at) {
    schedule(at, InputEvent{InputEvent::Kind::terminate, 0});
}

void HeadlessBackend::fail_printer_writes(int count, PrinterStatus status) {
    printer_failures_left_ = count;
    printer_failure_ = status;
}

void HeadlessBackend::present(const ScreenImage& image) {
    // Without a record there is nothing to compare with, so the hook then sees unchanged images as
    // well.
    if (!keep_presented_) {
        if (on_present_) on_present_(image);
        return;
    }
    if (!presented_.empty()) {
        const ScreenImage& last = presented_.back();
        if (last.cells == image.cells && last.cursor_row == image.cursor_row &&
            last.cursor_column == image.cursor_column &&
            last.cursor_visible == image.cursor_visible) {
            return;
        }
    }
    presented_.push_back(image);
    // Pushed in step with `presented_`: one index gives an image and its time.
    presented_at_.push_back(elapsed());
    if (on_present_) on_present_(image);
}

// Stops at the first event still to come, which is enough because the schedule is sorted by time.
void HeadlessBackend::deliver_due(std::vector<InputEvent>& out) {
    const std::size_t count = schedule_.size();
    std::size_t next = next_;
    while (next < count && schedule_[next].at <= now_) out.push_back(schedule_[next++].event);
    next_ = next;
    if (next == count) clear_schedule();
}

void HeadlessBackend::collect_input(int timeout_ms, bool for_key, std::vector<InputEvent>& out) {
    waiting_for_key_ = for_key;
    // The hook runs before delivery, so an event it schedules for the present moment ends this
    // same wait.
    if (on_wait_) on_wait_(*this);
    const std::size_t before = out.size();
    deliver_due(out);
    if (out.size() > before) return;
    // With no event left, a wait that needs a key could never be satisfied; throwing ends the run
    // instead of letting it wait forever.
    if (for_key && !keys_pending()) throw OutOfInput{};
    // Time moves on by exactly the wait, or up to the next scheduled key if that comes first.
    milliseconds_carry_ += timeout_ms;
    // Milliseconds short of a hundredth are carried over: two waits of 25 move the clock by 2 and
    // then 3 hundredths.
    std::int64_t later = now_ + milliseconds_carry_ / 10;
    milliseconds_carry_ %= 10;
    // From 100, a wait of 1000 ms with a key at 130 stops at 130. Pending events lie after `now_`,
    // so time never runs backwards.
    if (keys_pending() && schedule_[next_].at < later) {
        later = schedule_[next_].at;
        milliseconds_carry_ = 0;
    }
    now_ = later;
    deliver_due(out);
}

// Takes no virtual time, so break checks do not shift the schedule.
void HeadlessBackend::glance_input(std::vector<InputEvent>& out) { deliver_due(out); }

std::int64_t HeadlessBackend::hundredths_since_midnight() { return now_ % hundredths_per_day; }

PrinterStatus HeadlessBackend::write_printer(std::string_view bytes) {
    if (printer_failures_left_ > 0) {
        --printer_failures_left_;
        return printer_failure_;
    }
    printer_.append(bytes);
    return PrinterStatus::ok;
}

std::vector<std::string> screen_text(const ScreenImage& image) {
    std::vector<std::string> rows;
    rows.reserve(screen_rows);
    for (const ScreenRow& row : image.cells) {
        // Trailing blanks and zero bytes are cut, so an empty row gives an empty string but keeps
        // its place.
        std::size_t used = row.size();
        while (used > 0 && (row[used - 1] == ' ' || row[used - 1] == 0)) --used;
        std::string text;
        for (std::size_t i = 0; i < used; ++i) text += cp437_utf8(row[i]);
        rows.push_back(std::move(text));
    }
    return rows;
}

std::vector<std::string> screen_text() { return screen_text(screen_image()); }

}  // namespace norvalix
