// The site that --html writes: the refusal of a directory that is not the program's, the same
// bytes from the same tree, no byte of data reaching a page unescaped or as a control
// character, and a long file split into parts whose every link and anchor resolves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "web/site_writer.h"

namespace norvalix {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_all(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file under `dir`, by its path from there, with its bytes.
std::map<std::string, std::string> files_under(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), dir).string()] = read_all(entry.path());
        }
    }
    return files;
}

class WebSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "norvalix-web-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        work_ = pattern;
        data_ = work_ / "data";
        fs::copy(NORVALIX_DATA_DIR, data_, fs::copy_options::recursive);
        errors_ = std::tmpfile();
    }
    void TearDown() override {
        std::fclose(errors_);
        fs::remove_all(work_);
    }

    int write(const fs::path& site) { return web::write_site(data_, site, errors_); }

    std::string errors() {
        std::rewind(errors_);
        std::string text;
        for (int c; (c = std::fgetc(errors_)) != EOF;) text += static_cast<char>(c);
        return text;
    }

    fs::path work_;
    fs::path data_;
    std::FILE* errors_ = nullptr;
};

TEST_F(WebSiteTest, RefusesADirectoryOfOtherFilesAndRewritesItsOwn) {
    const fs::path foreign = work_ / "foreign";
    write_all(foreign / "notes.txt", "mine");
    EXPECT_EQ(write(foreign), 2);
    EXPECT_NE(errors().find("did not write"), std::string::npos);
    EXPECT_EQ(files_under(foreign), (std::map<std::string, std::string>{{"notes.txt", "mine"}}));

    const fs::path plain_file = work_ / "plain";
    write_all(plain_file, "x");
    EXPECT_EQ(write(plain_file), 2);

    const fs::path site = work_ / "new" / "site";
    ASSERT_EQ(write(site), 0) << errors();
    EXPECT_TRUE(fs::exists(site / "index.html"));
    EXPECT_TRUE(fs::exists(site / web::site_marker));
    EXPECT_EQ(write(site), 0) << errors();
}

TEST_F(WebSiteTest, TheSameTreeGivesTheSameBytes) {
    ASSERT_EQ(write(work_ / "one"), 0) << errors();
    ASSERT_EQ(write(work_ / "two"), 0) << errors();
    const auto one = files_under(work_ / "one");
    EXPECT_GT(one.size(), 50U);
    EXPECT_EQ(one, files_under(work_ / "two"));
}

TEST_F(WebSiteTest, DataBytesReachNoPageAsControlCharactersOrMarkup) {
    // Control bytes, markup and quotes in a line of a file the Notes menu shows.
    const fs::path intro = data_ / "qavlin/notes/intro";
    std::string bytes = read_all(intro);
    const std::string hostile = "<script>alert(\"x\")</script> & 'q' \x1b[2J\x07\x01\x7f";
    bytes.insert(bytes.find("\r\n", bytes.find("\r\n") + 2) + 2, hostile + "\r\n");
    write_all(intro, bytes);
    const fs::path site = work_ / "site";
    ASSERT_EQ(write(site), 0) << errors();
    for (const auto& [name, text] : files_under(site)) {
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            ASSERT_TRUE(byte >= 0x20 || c == '\n') << name << " holds byte " << int(byte);
            ASSERT_NE(byte, 0x7F) << name;
        }
    }
    const std::string page = read_all(site / "qavlin/notes/intro.html");
    EXPECT_EQ(page.find("<script>alert"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; &#39;q&#39; "
                        "\u2190[2J\u2022\u263A\u2302"),
              std::string::npos);
}

TEST_F(WebSiteTest, ALongFileIsSplitIntoPartsWhoseLinksAndAnchorsResolve) {
    // Family 57.41 grown to some thousands of entries, each pointing at the one after it.
    std::string entries;
    for (int n = 1; n <= 1500; ++n) {
        char id[16];
        std::snprintf(id, sizeof id, "57.41.%03d", n % 1000);
        const std::string number = (n >= 1000 ? "58.41." : "57.41.") + std::string(id + 6);
        char next[16];
        std::snprintf(next, sizeof next, "%03d", (n + 1) % 1000);
        entries += number + " Agrotis species " + std::to_string(n) + "\r\n\r\n*1\r\n";
        entries += "  See also " + std::string(n + 1 >= 1000 ? "58.41." : "57.41.") + next +
                   ".\r\n  A line of text.\r\n";
    }
    write_all(data_ / "qavlin/ord57/5741", entries);
    const fs::path site = work_ / "site";
    ASSERT_EQ(write(site), 0) << errors();
    EXPECT_TRUE(fs::exists(site / "qavlin/ord57/5741-part-2.html"));

    // Every link between pages goes to a page that exists, to an anchor that page has.
    const std::regex link("href=\"([^\"#]*)(#([^\"]*))?\"");
    const std::regex anchor("id=\"([^\"]*)\"");
    std::map<std::string, std::set<std::string>> anchors;
    const auto pages = files_under(site);
    for (const auto& [name, text] : pages) {
        for (std::sregex_iterator a(text.begin(), text.end(), anchor), end; a != end; ++a) {
            anchors[fs::path(name).lexically_normal().string()].insert((*a)[1]);
        }
    }
    int checked = 0;
    for (const auto& [name, text] : pages) {
        if (!name.ends_with(".html")) continue;
        for (std::sregex_iterator l(text.begin(), text.end(), link), end; l != end; ++l) {
            const std::string target = (*l)[1].str().empty()
                                           ? name
                                           : (fs::path(name).parent_path() / (*l)[1].str())
                                                 .lexically_normal()
                                                 .string();
            ASSERT_TRUE(pages.contains(target)) << name << " links to " << target;
            if ((*l)[3].matched) {
                EXPECT_TRUE(anchors[target].contains((*l)[3])) << name << " -> " << (*l)[0];
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
    // A cross-reference into the second part is a link there.
    EXPECT_NE(read_all(site / "qavlin/ord57/5741.html").find("5741-part-2.html#57.41."),
              std::string::npos);
}

}  // namespace
}  // namespace norvalix
