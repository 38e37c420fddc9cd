// The line mode: the grid at each wait as plain lines, and keys typed a line at a time.
//
// The walks run the real screens twice over the same data: once headless, where every wait is
// recorded with its grid, and once through the line mode's backend on files standing for
// standard input and output. The transcript must be what the headless grids at those waits
// read as, computed here from their UTF-8 rows: rules, box edges and shading blanked, only
// changed rows, a run of blank or unchanged rows one empty line, the prompt last.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless_backend.h"
#include "console/lines/line_text.h"
#include "console/lines/lines_backend.h"
#include "console/text_file.h"
#include "program/screen_table.h"
#include "screens/error_handler.h"
#include "screens/pace.h"
#include "screens/startup.h"
#include "screens/state.h"

namespace norvalix {
namespace {

// ---- The reference: the text of headless grids at their waits ----

// A row of screen_text with what is drawn only to be seen blanked: the box drawing block
// (U+2500 to U+257F) and the block elements and shades (U+2580 to U+259F).
std::string without_decorations(const std::string& row) {
    std::string out;
    for (std::size_t i = 0; i < row.size();) {
        const auto lead = static_cast<unsigned char>(row[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string glyph = row.substr(i, length);
        const bool drawn = length == 3 && static_cast<unsigned char>(glyph[0]) == 0xE2 &&
                           (static_cast<unsigned char>(glyph[1]) == 0x94 ||
                            static_cast<unsigned char>(glyph[1]) == 0x95 ||
                            static_cast<unsigned char>(glyph[1]) == 0x96);
        const bool no_break_space = glyph == "\u00A0";
        out += drawn || no_break_space ? " " : glyph;
        i += length;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

struct Wait {
    std::vector<std::string> rows;  // screen_text of the grid
    bool for_key = false;
    int cursor_row = 1;
    int cursor_column = 1;
    std::string typed;  // the line typed there (for_key only)
    bool input_ended = false;
};

std::string reference_transcript(const std::vector<Wait>& waits,
                                 const std::vector<std::string>& final_rows) {
    std::string text;
    bool inside_line = false;
    std::vector<std::string> before(25, "\x01");  // nothing shown yet: every row differs
    auto emit = [&](const std::vector<std::string>& rows, const Wait* wait) {
        std::string part;
        bool gap = false;
        bool written = false;
        auto line = [&](const std::string& t) {
            if (gap && written) part += '\n';
            part += t;
            written = true;
            gap = false;
        };
        const int prompt = wait != nullptr && wait->for_key ? wait->cursor_row - 1 : -1;
        for (int r = 0; r < 25; ++r) {
            if (r == prompt) continue;
            const std::string shown = without_decorations(rows[r]);
            if (rows[r] == before[r] || shown.empty()) {
                gap = true;
                continue;
            }
            line(shown);
            part += '\n';
        }
        if (prompt >= 0) {
            // The prompt row up to the cursor, its blanks kept (the rows are plain ASCII
            // there).
            std::string p = rows[prompt];
            p.resize(static_cast<std::size_t>(std::min(wait->cursor_column, 81) - 1), ' ');
            if (p.find_first_not_of(' ') != std::string::npos) line(p);
        }
        before = rows;
        if (!part.empty()) {
            if (inside_line) part.insert(part.begin(), '\n');
            inside_line = part.back() != '\n';
        }
        text += part;
    };
    for (const Wait& wait : waits) {
        emit(wait.rows, &wait);
        if (!wait.for_key) continue;
        if (wait.input_ended) {
            if (inside_line) text += '\n';
        } else {
            text += wait.typed + "\n";
        }
        inside_line = false;
    }
    emit(final_rows, nullptr);
    if (inside_line) text += '\n';
    return text;
}

// A headless run that records its waits and types the next line of a script at each wait
// for a key; at the script's end it types Ctrl-Break, then ENTER.
class RecordingWaits final : public Backend {
public:
    explicit RecordingWaits(std::vector<std::string> script) : script_(std::move(script)) {}

    void present(const ScreenImage& image) override {
        image_ = image;
        inner.present(image);
    }
    void collect_input(int timeout_ms, bool for_key, std::vector<InputEvent>& out) override {
        if (for_key || timeout_ms > 0) {
            Wait wait;
            wait.rows = screen_text(image_);
            wait.for_key = for_key;
            wait.cursor_row = image_.cursor_row;
            wait.cursor_column = image_.cursor_column;
            if (for_key && !inner.keys_pending()) {
                if (next_ < script_.size()) {
                    wait.typed = script_[next_++];
                    inner.type(wait.typed + "\r");
                } else {
                    wait.input_ended = true;
                    inner.type(ended_ ? "\r" : "\x1c");
                    ended_ = true;
                }
            }
            waits.push_back(std::move(wait));
        }
        inner.collect_input(timeout_ms, for_key, out);
    }
    void glance_input(std::vector<InputEvent>& out) override { inner.glance_input(out); }
    std::int64_t hundredths_since_midnight() override { return inner.hundredths_since_midnight(); }
    void bell() override {}
    bool open_printer() override { return false; }
    PrinterStatus write_printer(std::string_view) override { return PrinterStatus::ok; }

    HeadlessBackend inner{10 * 360000};
    std::vector<Wait> waits;

private:
    std::vector<std::string> script_;
    std::size_t next_ = 0;
    bool ended_ = false;
    ScreenImage image_{};
};

// ---- Running the program ----

struct LinesRun {
    int status = -1;
    std::string output;
};

void start_program(Backend& backend) {
    attach_backend(backend);
    reset_program_state();
    make_shared_strings();
    set_error_handler(handle_error);
}

int run_program() {
    try {
        run_screens(ScreenId::start_up);
    } catch (const ProgramEnd& end) {
        return end.status;
    }
    return -1;
}

class LinesModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        original_directory_ = std::filesystem::current_path();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "norvalix-lines-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        pace = Pace{};
    }
    void TearDown() override {
        close_all_files();
        pace = Pace{};
        std::filesystem::current_path(original_directory_);
        std::filesystem::remove_all(scratch_);
    }

    void use_shipped_tree() { std::filesystem::current_path(NORVALIX_DATA_DIR); }
    void use_own_tree() {
        std::filesystem::create_directories(scratch_ / "tree");
        std::filesystem::current_path(scratch_ / "tree");
    }
    void write_file(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    // Runs the program in line mode with `input` as its standard input.
    LinesRun run_lines(const std::string& input, bool utf8 = true) {
        const auto in_path = scratch_ / "input";
        const auto out_path = scratch_ / "output";
        std::ofstream(in_path, std::ios::binary) << input;
        std::FILE* in = std::fopen(in_path.c_str(), "rb");
        std::FILE* out = std::fopen(out_path.c_str(), "wb");
        LinesRun run;
        {
            LinesSettings settings;
            settings.input_fd = ::fileno(in);
            settings.output_fd = ::fileno(out);
            settings.utf8 = utf8;
            settings.virtual_clock_start = 10 * 360000;
            LinesBackend lines(settings);
            start_program(lines);
            run.status = run_program();
            lines.shut_down(screen_image());
        }
        std::fclose(in);
        std::fclose(out);
        std::ifstream written(out_path, std::ios::binary);
        std::ostringstream bytes;
        bytes << written.rdbuf();
        run.output = bytes.str();
        return run;
    }

    // The same walk headless: the transcript its grids give, and its status.
    LinesRun run_reference(const std::vector<std::string>& script) {
        RecordingWaits recorder(script);
        start_program(recorder);
        LinesRun run;
        run.status = run_program();
        run.output = reference_transcript(recorder.waits, screen_text());
        return run;
    }

    // Runs `script` both ways and expects the same status and transcript; returns the latter.
    std::string expect_same_as_headless(const std::vector<std::string>& script) {
        std::string input;
        for (const std::string& line : script) input += line + "\n";
        const LinesRun reference = run_reference(script);
        const LinesRun lines = run_lines(input);
        EXPECT_EQ(lines.status, reference.status);
        EXPECT_EQ(lines.output, reference.output);
        return lines.output;
    }

    std::filesystem::path scratch_;

private:
    std::filesystem::path original_directory_;
};

// ---- The presentation of one grid ----

ScreenImage blank_image() {
    ScreenImage image;
    for (ScreenRow& row : image.cells) row.fill(' ');
    return image;
}

void put(ScreenImage& image, int row, int column, std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        image.cells[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1) + i] =
            static_cast<unsigned char>(bytes[i]);
    }
}

TEST(LinePresenterTest, DrawnThingsAreLeftOutAndThePromptComesLast) {
    ScreenImage image = blank_image();
    put(image, 1, 1, "Introduction");
    put(image, 2, 1, std::string(80, '\xCD'));                 // a double rule
    put(image, 4, 1, "\xC9\xCD\xCD\xCD\xBB");                  // a box's top edge
    put(image, 5, 1, "\xBA Hi \xBA");                           // its text between edges
    put(image, 6, 1, "\xB0\xB1\xB2 shaded \xDB\xDB");           // shades and blocks
    put(image, 23, 1, std::string(80, '\xC4'));                // a single rule
    put(image, 25, 1, "ENTER choice (number):  ");
    image.cursor_row = 25;
    image.cursor_column = 25;
    lines::LinePresenter presenter(true);
    EXPECT_EQ(presenter.at_wait(image, true),
              "Introduction\n\n  Hi\n    shaded\n\nENTER choice (number):  ");
    EXPECT_TRUE(presenter.inside_line());

    // The next wait writes only what changed; the line left open by the prompt is ended.
    put(image, 5, 3, "Ho");
    EXPECT_EQ(presenter.at_wait(image, false), "\n  Ho\n");
    EXPECT_EQ(presenter.at_wait(image, false), "");
}

TEST(LinePresenterTest, EveryByteBecomesAGlyphOrAStandIn) {
    struct Case {
        std::string bytes;
        bool utf8;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"caf\x82", true, "café"},
        {"caf\x82", false, "cafe"},
        {"\x1B]0;x\x07", true, "←]0;x•"},
        {"\x1B]0;x\x07", false, "<]0;x*"},
        {std::string("a\0b\xFF" "c\x7F", 6), true, "a b c⌂"},
        {"\x9B\x9C", true, "¢£"},
    };
    for (const Case& c : cases) {
        ScreenImage image = blank_image();
        put(image, 1, 1, c.bytes);
        EXPECT_EQ(lines::row_line(image, 0, c.utf8, static_cast<int>(c.bytes.size())), c.line)
            << c.line;
    }
}

// ---- Walks through the program ----

TEST_F(LinesModeTest, NotesAndAFilesPagesReadAsTheirGrids) {
    use_shipped_tree();
    pace.step = true;
    // The intro's ENTER, Notes, the Introduction and its pages, back, back, the last item.
    const std::string transcript = expect_same_as_headless({"", "6", "2", "", "", "0", "6", "7"});
    EXPECT_NE(transcript.find("INTRODUCTION"), std::string::npos);
}

TEST_F(LinesModeTest, AWholeTourWithStepReadsAsItsGrids) {
    use_shipped_tree();
    pace.step = true;
    // Environmental impact, then the tour of the impact on materials, pause by pause, and on
    // past its end until the input ends.
    std::vector<std::string> script = {"", "2", "1"};
    script.resize(script.size() + 40, "");
    const std::string transcript = expect_same_as_headless(script);
    EXPECT_NE(transcript.find("IMPROVING THE SOIL/RECYCLING WASTES"), std::string::npos);
    EXPECT_NE(transcript.find("AUTOMATED ROUTINE FOR DEMO"), std::string::npos);
}

TEST_F(LinesModeTest, TheEndOfInputActsAsABreak) {
    use_shipped_tree();
    for (const bool step : {false, true}) {
        pace.step = step;
        SCOPED_TRACE(step ? "at a pause waiting for ENTER" : "at the main menu");
        // With --step the main menu's Environmental impact tour pauses for ENTER; without, the
        // input ends at the main menu's prompt.
        const std::vector<std::string> script =
            step ? std::vector<std::string>{"", "2", "3"} : std::vector<std::string>{""};
        std::string input;
        for (const std::string& line : script) input += line + "\n";
        const LinesRun reference = run_reference(script);
        const LinesRun lines = run_lines(input);
        EXPECT_EQ(lines.status, exit_status::broken);
        EXPECT_EQ(lines.output, reference.output);
        // The break's own prompt is the last line, ended as the run ends.
        const std::string last = "Hit any key to return to system\n";
        ASSERT_GE(lines.output.size(), last.size());
        EXPECT_EQ(lines.output.substr(lines.output.size() - last.size()), last);
    }
}

TEST_F(LinesModeTest, AMissingFileAsksForItsDisk) {
    use_own_tree();
    // No notes file at all: the viewer's open fails and the error handler asks for the disk;
    // the answer 0 there is no cure, so the run ends as its prompt says.
    std::filesystem::create_directories("qavlin/notes");
    const LinesRun lines = run_lines("\n6\n2\n\n");
    EXPECT_NE(lines.output.find("Insert proper disk"), std::string::npos) << lines.output;
    const LinesRun reference = run_reference({"", "6", "2", ""});
    EXPECT_EQ(lines.output, reference.output);
    EXPECT_EQ(lines.status, reference.status);
}

TEST_F(LinesModeTest, AFatalEndShowsItsMessage) {
    use_own_tree();
    // A Conventions file of its title alone: the viewer reads past its end, which no prompt
    // can cure.
    write_file("qavlin/notes/convens", "CONVENTIONS\r\n");
    const LinesRun lines = run_lines("\n6\n3\n");
    const LinesRun reference = run_reference({"", "6", "3"});
    EXPECT_EQ(lines.status, exit_status::failed);
    EXPECT_EQ(lines.output, reference.output);
    EXPECT_NE(lines.output.find("Unknown source of error"), std::string::npos) << lines.output;
}

TEST_F(LinesModeTest, NoControlByteOfTheDataReachesTheOutput) {
    use_own_tree();
    std::string hostile = "\x1B]0;PWN\x07\x1B[2J\x9B" "31m\r\n";
    std::string body;
    for (int c = 1; c < 32; ++c) {
        if (c != '\r' && c != '\n' && c != 26) body += static_cast<char>(c);
    }
    body += "\x7F\x80\x9F\r\n";
    write_file("qavlin/notes/intro", hostile + body + body + "The end\r\n");
    for (const bool utf8 : {true, false}) {
        const LinesRun lines = run_lines("\n6\n2\n0\n6\n7\n", utf8);
        EXPECT_EQ(lines.status, exit_status::normal);
        EXPECT_NE(lines.output.find("The end"), std::string::npos);
        for (std::size_t i = 0; i < lines.output.size(); ++i) {
            const auto byte = static_cast<unsigned char>(lines.output[i]);
            ASSERT_TRUE(byte >= 32 || byte == '\n') << "byte " << int(byte) << " at " << i;
            ASSERT_NE(byte, 127);
            if (!utf8) {
                ASSERT_LT(byte, 128);
            }
            // No C1 control as UTF-8 (U+0080 to U+009F is C2 80 to C2 9F).
            if (utf8 && byte == 0xC2 && i + 1 < lines.output.size()) {
                const auto next = static_cast<unsigned char>(lines.output[i + 1]);
                ASSERT_FALSE(next >= 0x80 && next <= 0x9F) << "C1 at " << i;
            }
        }
    }
}

}  // namespace
}  // namespace norvalix
