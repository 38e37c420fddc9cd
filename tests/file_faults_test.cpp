// Files that change under the program while it waits: a section list that vanishes between the
// two passes of the numbered-section viewer, a directory that stands where an entry file
// should be until the user puts the file there, and a data directory deeper than PATH_MAX,
// removed and put back. The world changes from the backend's wait hook.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "program_fixture.h"

namespace norvalix::test {
namespace {

constexpr const char* disk_prompt = "Insert proper disk, and then Press ENTER to resume:";

// The error numbers the handler was given, in order; the real handler then acts on each.
inline std::vector<int>* errors_seen = nullptr;
void recording_handler(int error_number) {
    errors_seen->push_back(error_number);
    handle_error(error_number);
}

class FileFaultsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        use_own_tree();
        errors_seen = &errors;
        set_error_handler(recording_handler);
    }
    void TearDown() override {
        backend.on_wait(nullptr);
        errors_seen = nullptr;
        ProgramTest::TearDown();
    }

    std::vector<int> errors;
};

// Sections 1 to 25 with two text lines each: a list of two pages, so that the list pass pauses
// with the file still open.
std::vector<std::string> section_list() {
    std::vector<std::string> lines{"@9", "not shown", "SECTIONS", "not shown either"};
    for (int i = 1; i <= 25; ++i) {
        const std::string n = std::to_string(i);
        lines.push_back((i < 10 ? " " : "") + n + ") heading " + n);
        lines.push_back("text " + n + " a");
        lines.push_back("text " + n + " b");
    }
    return lines;
}

TEST_F(FileFaultsTest, SectionListVanishingBetweenThePassesIsAskedForThenShown) {
    const std::string file = "qavlin\\eipl\\sample";
    write_file(file, section_list());
    current_file = file;
    answer = "22";
    enum class Phase { listing, deleted, recreated } phase = Phase::listing;
    int waits_after_deletion = 0;
    backend.on_wait([&](HeadlessBackend& b) {
        const auto shown = screen_text();
        switch (phase) {
        case Phase::listing:  // the first page end of the list: the file is open
            if (shown[0] == "SECTIONS" && shown[24] == notice) {
                std::filesystem::remove(platform_path(file));
                phase = Phase::deleted;
            }
            break;
        case Phase::deleted:  // the list goes on; at the prompt the file comes back, ENTER
            if (shown[0] == "SECTIONS") ++waits_after_deletion;
            if (shown[23] == disk_prompt) {
                write_file(file, section_list());
                b.type("\r");
                phase = Phase::recreated;
            }
            break;
        case Phase::recreated:
            break;
        }
    });
    run_one(ScreenId::numbered_section_viewer);
    ASSERT_EQ(phase, Phase::recreated);
    EXPECT_EQ(errors, std::vector<int>{error::file_not_found});
    EXPECT_GT(waits_after_deletion, 0);

    // The list went on to its end from the file opened before it vanished.
    bool listed_to_the_end = false;
    for (const auto& shown : presented_rows()) {
        if (shown[0] == "SECTIONS" &&
            std::find(shown.begin(), shown.end(), "25) heading 25") != shown.end())
            listed_to_the_end = true;
    }
    EXPECT_TRUE(listed_to_the_end);
    // The second pass asked for the disk where its open failed, under its own rows.
    const auto asked = find_presented(24, disk_prompt);
    ASSERT_TRUE(asked.has_value());
    const auto prompt_screen = presented_rows()[*asked];
    std::vector<std::string> expected = grid({searching, double_rule_text});
    expected[22] = double_rule_text;
    expected[23] = disk_prompt;
    EXPECT_EQ(prompt_screen, expected);
    // After ENTER the whole screen was cleared and the retried open went on: the section.
    expected = grid({"HEADING 22", "", "", "text 22 a", "text 22 b"});
    expected[24] = notice;
    EXPECT_EQ(rows(), expected);
}

TEST_F(FileFaultsTest, DirectoryInPlaceOfTheFileIsAskedForUntilTheFileIsThere) {
    const std::string file = "qavlin\\notes\\intro";
    std::filesystem::create_directories(platform_path(file));
    current_file = file;
    int prompts = 0;
    backend.on_wait([&](HeadlessBackend& b) {
        const auto shown = screen_text();
        // Each prompt is answered once; the second time the directory has made way for the file.
        if (!shown[0].starts_with(disk_prompt) || b.keys_pending() || queued_key_count() > 0)
            return;
        if (++prompts == 2) {
            std::filesystem::remove(platform_path(file));
            write_file(file, {"THE ENTRY", "not shown", "first line", "second line"});
        }
        b.type("\r");
    });
    run(ScreenId::interactive_viewer);
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(errors, (std::vector<int>{error::path_file_access_error,
                                        error::path_file_access_error}));
    std::vector<std::string> expected = grid(
        {"THE ENTRY", double_rule_text, "", "first line", "second line"});
    expected[22] = double_rule_text;
    expected[24] = "ENTER (0) to return:";
    EXPECT_EQ(rows(), expected);
}

// Removes the directory `name` in the directory `parent` with all it holds, through directory
// descriptors, so that no path longer than the system takes is ever named.
void remove_all_at(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        DIR* directory = ::fdopendir(fd);
        std::vector<std::string> entries;
        while (const dirent* entry = ::readdir(directory)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                entries.emplace_back(entry->d_name);
        }
        for (const std::string& entry : entries) {
            if (::unlinkat(fd, entry.c_str(), 0) != 0) remove_all_at(fd, entry.c_str());
        }
        ::closedir(directory);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// A chain of directories under the current one, whose absolute path is longer than PATH_MAX;
// the process stands in the deepest. Removed whole when it goes.
class DeepDirectory {
public:
    DeepDirectory() : top_(std::filesystem::current_path()), path_(top_.string()) {
        while (path_.size() <= PATH_MAX) {
            EXPECT_EQ(::mkdir(name.c_str(), 0700), 0);
            EXPECT_EQ(::chdir(name.c_str()), 0);
            path_ += "/" + name;
        }
    }
    ~DeepDirectory() {
        std::filesystem::current_path(top_);
        remove_all_at(AT_FDCWD, name.c_str());
    }
    DeepDirectory(const DeepDirectory&) = delete;
    DeepDirectory& operator=(const DeepDirectory&) = delete;

    const std::string& path() const { return path_; }

    static inline const std::string name = std::string(200, 'd');

private:
    std::filesystem::path top_;
    std::string path_;
};

const std::vector<std::string> intro = {"THE ENTRY", "not shown", "first line", "second line"};

std::vector<std::string> intro_screen() {
    std::vector<std::string> expected =
        grid({"THE ENTRY", double_rule_text, "", "first line", "second line"});
    expected[22] = double_rule_text;
    expected[24] = "ENTER (0) to return:";
    return expected;
}

class DeepDataDirectoryTest : public FileFaultsTest {
protected:
    void TearDown() override {
        use_data_directory("");
        FileFaultsTest::TearDown();
    }
};

TEST_F(DeepDataDirectoryTest, AnEntryIsShownFromADataDirectoryDeeperThanPathMax) {
    const DeepDirectory deep;
    write_file("qavlin\\notes\\intro", intro);
    use_data_directory(std::filesystem::current_path().string());  // as the program starts
    ASSERT_GT(deep.path().size(), std::size_t{PATH_MAX});
    current_file = "qavlin\\notes\\intro";
    run(ScreenId::interactive_viewer);
    EXPECT_EQ(errors, std::vector<int>{});
    EXPECT_EQ(rows(), intro_screen());
}

TEST_F(DeepDataDirectoryTest, ADeepDataDirectoryRemovedAndPutBackIsFoundAgain) {
    const DeepDirectory deep;
    use_data_directory(deep.path());
    // The process goes on standing in the directory removed, as it would.
    const int removed = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int parent = ::open("..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(removed, 0);
    ASSERT_GE(parent, 0);
    remove_all_at(parent, DeepDirectory::name.c_str());
    current_file = "qavlin\\notes\\intro";
    int prompts = 0;
    backend.on_wait([&](HeadlessBackend& b) {
        if (!screen_text()[0].starts_with(disk_prompt) || b.keys_pending() ||
            queued_key_count() > 0)
            return;
        if (++prompts == 1) {  // put back a new directory of the same name, then stand again
            EXPECT_EQ(::fchdir(parent), 0);          // in the one removed
            EXPECT_EQ(::mkdir(DeepDirectory::name.c_str(), 0700), 0);
            EXPECT_EQ(::chdir(DeepDirectory::name.c_str()), 0);
            write_file("qavlin\\notes\\intro", intro);
            EXPECT_EQ(::fchdir(removed), 0);
        }
        b.type("\r");
    });
    run(ScreenId::interactive_viewer);
    ::close(removed);
    ::close(parent);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(errors, std::vector<int>{error::path_not_found});
    EXPECT_EQ(rows(), intro_screen());
}

}  // namespace
}  // namespace norvalix::test
