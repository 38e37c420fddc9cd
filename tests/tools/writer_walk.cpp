// A walk of random screens through the real terminal backend, for a terminal emulator to check
// that what it shows is the grid after every step (tests/e2e/writer_walk.py).
//
//     norvalix_writer_walk SEED STEPS FD [ascii]
//
// Each step changes the last screen at random (rows of a range scrolled up or down with new
// rows coming in, cells changed, the bottom-right cell, the cursor moved, shown or hidden, or
// nothing at all), presents it, writes the step's number, the cursor (row, column, 1 when seen)
// and the 25 rows as UTF-8 to FD, and waits for a key. With "ascii" the cells are printable
// ASCII, rules, boxes and shades only: the bytes a terminal outside UTF-8 can show as such.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/terminal_backend.h"

namespace {

using norvalix::ScreenImage;
using norvalix::screen_columns;
using norvalix::screen_rows;

// Rules, boxes (single and double) and the shades: drawn from the terminal's line-drawing set
// or in ASCII outside UTF-8.
constexpr unsigned char drawing_bytes[] = {196, 179, 218, 191, 192, 217, 195, 180, 194, 193,
                                           197, 205, 186, 201, 187, 200, 188, 176, 177, 178, 219};

class Walk {
public:
    Walk(unsigned seed, bool ascii) : random_(seed), ascii_(ascii) {
        for (auto& row : image_.cells) row.fill(' ');
    }

    const ScreenImage& next() {
        switch (pick(9)) {
            case 0: case 1: scroll(true); break;
            case 2: scroll(false); break;
            case 3: for (int n = pick(40); n >= 0; --n) cell(pick(screen_rows), pick(screen_columns)) = byte(); break;
            case 4: cell(screen_rows - 1, screen_columns - 1) = byte(); break;
            case 5: image_.cursor_row = 1 + pick(screen_rows); image_.cursor_column = 1 + pick(screen_columns + 1); break;
            case 6: image_.cursor_visible = !image_.cursor_visible; break;
            case 7: fill_row(pick(screen_rows)); break;
            default: break;  // nothing changed
        }
        return image_;
    }

private:
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

    unsigned char byte() {
        const int kind = pick(4);
        if (kind == 0) return drawing_bytes[pick(sizeof drawing_bytes)];
        if (kind == 1) return ' ';
        if (!ascii_ && pick(3) == 0) return static_cast<unsigned char>(pick(256));
        return static_cast<unsigned char>(33 + pick(94));
    }

    unsigned char& cell(int row, int column) {
        return image_.cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }

    // A line of text with blanks after it, or a blank row.
    void fill_row(int row) {
        const int length = pick(3) == 0 ? 0 : 1 + pick(screen_columns);
        for (int c = 0; c < screen_columns; ++c) cell(row, c) = c < length ? byte() : ' ';
    }

    void scroll(bool up) {
        const int top = pick(screen_rows - 1);
        const int bottom = top + 1 + pick(screen_rows - 1 - top);
        const int count = 1 + pick(std::min(3, bottom - top));
        auto& rows = image_.cells;
        for (int i = 0; i < count; ++i) {
            if (up) {
                for (int r = top; r < bottom; ++r) rows[static_cast<std::size_t>(r)] = rows[static_cast<std::size_t>(r + 1)];
                fill_row(bottom);
            } else {
                for (int r = bottom; r > top; --r) rows[static_cast<std::size_t>(r)] = rows[static_cast<std::size_t>(r - 1)];
                fill_row(top);
            }
        }
    }

    std::mt19937 random_;
    bool ascii_;
    ScreenImage image_{};
};

void report(int fd, int step, const ScreenImage& image) {
    std::string out = "step " + std::to_string(step) + "\n" + std::to_string(image.cursor_row) +
                      " " + std::to_string(std::min(image.cursor_column, screen_columns)) + " " +
                      (image.cursor_visible ? "1" : "0") + "\n";
    for (const auto& row : image.cells) {
        for (unsigned char b : row) out += norvalix::cp437_utf8(b);
        out += '\n';
    }
    for (std::size_t done = 0; done < out.size();) {
        const ssize_t n = write(fd, out.data() + done, out.size() - done);
        if (n <= 0) std::exit(1);
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SEED STEPS FD [ascii]\n", argv[0]);
        return 2;
    }
    const auto seed = static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10));
    const int steps = std::atoi(argv[2]);
    const int fd = std::atoi(argv[3]);
    Walk walk(seed, argc > 4 && std::string(argv[4]) == "ascii");
    norvalix::TerminalBackend terminal;
    for (int step = 1; step <= steps; ++step) {
        const ScreenImage& image = walk.next();
        terminal.present(image);
        report(fd, step, image);
        std::vector<norvalix::InputEvent> keys;
        while (keys.empty()) terminal.collect_input(10'000, true, keys);
    }
    terminal.shut_down(walk.next());
    return 0;
}
