// The site's line reader against the reader's own line rule, over the bytes where the rule is
// subtle, and over the edges of its blocks: lines that go on past a block, a carriage return
// that ends one block and its line feed that begins the next, and a line longer than is kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/line_rule.h"
#include "web/line_reader.h"

namespace norvalix {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> by_the_rule(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; !line_rule::nothing_left(bytes, at);) {
        std::string line = line_rule::next_line(bytes, at).text;
        if (line.size() > web::longest_line) line.resize(web::longest_line);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<std::string> by_the_reader(const std::string& bytes) {
    std::string name = (fs::temp_directory_path() / "norvalix-lines-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    EXPECT_GE(fd, 0);
    ::close(fd);
    std::ofstream(name, std::ios::binary) << bytes;
    std::vector<std::string> lines;
    {
        web::LineReader reader(name);
        EXPECT_FALSE(reader.error().has_value());
        while (const auto line = reader.next()) {
            lines.emplace_back(*line);
            EXPECT_EQ(reader.number(), lines.size());
        }
    }
    fs::remove(name);
    return lines;
}

TEST(WebLineReader, SplitsLinesAsTheReaderDoes) {
    const std::string block(std::size_t{1} << 16, 'x');
    const std::string cases[] = {
        "",
        "one",
        "one\r\ntwo\r\n",
        "bare\rcarriage\r\rreturns",
        "a line feed\n\rkeeps its carriage return\r\n",
        "line feed, NULs\n\0\0\rthen the end\r\n",
        std::string("NULs \0dropped\r\n", 15),
        "a Ctrl-Z\x1a ends the text\r\nunread",
        "\x1a",
        "two\r\n\r\nempty\r\n\r\n",
        // The edges of the blocks.
        block.substr(1) + "\r\nnext\r\n",
        block.substr(2) + "\n\rstill the line\r\n",
        block + block + "\r\nafter three blocks",
        block.substr(3) + "ab\r\n" + block,
        std::string(200000, 'y') + "\r\nshort\r\n",
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(by_the_reader(bytes), by_the_rule(bytes)) << bytes.substr(0, 40);
    }
}

}  // namespace
}  // namespace norvalix
