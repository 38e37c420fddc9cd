// A backend that records what another one shows: every image presented is passed on to the
// backend beneath and written to the recording (console/recording.h) as the terminal output
// that draws it on an 80 by 25 terminal: cursor moves and UTF-8 glyphs for the cells that
// changed since the image before, then the cursor. Input, the clock, the bell and the printer
// go straight to the backend beneath.
#pragma once

#include <optional>
#include <string>

#include "console/backend.h"

namespace norvalix {

/// The terminal output that turns a terminal showing `before` (nothing: a terminal in an
/// unknown state) into one showing `now`: light grey on black, no control byte of the grid.
std::string frame_output(const std::optional<ScreenImage>& before, const ScreenImage& now);

class RecordingBackend final : public Backend {
public:
    explicit RecordingBackend(Backend& beneath) : beneath_(beneath) {}

    /// Records `image` as the last screen of the run (the terminal shows it when it is let
    /// go), without presenting it: the backend beneath draws its own final screen.
    void record_final(const ScreenImage& image);

    void present(const ScreenImage& image) override;
    void collect_input(int timeout_ms, bool for_key, std::vector<InputEvent>& out) override {
        beneath_.collect_input(timeout_ms, for_key, out);
    }
    void glance_input(std::vector<InputEvent>& out) override { beneath_.glance_input(out); }
    bool frame_due() override { return beneath_.frame_due(); }
    std::int64_t hundredths_since_midnight() override {
        return beneath_.hundredths_since_midnight();
    }
    void bell() override;
    bool open_printer() override { return beneath_.open_printer(); }
    PrinterStatus write_printer(std::string_view bytes) override {
        return beneath_.write_printer(bytes);
    }

private:
    void record(const ScreenImage& image);

    Backend& beneath_;
    std::optional<ScreenImage> recorded_;
};

}  // namespace norvalix
