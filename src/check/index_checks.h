// The alphabetical indexes against the entries: every name that an ID-number entry gives
// itself, scientific and common, on its ID line and among its synonyms, is listed in the index
// of its first letter with the entry's ID number, so that a reader who looks a name up finds
// the entry; and every ID number an index gives, in a family whose entries the tree holds,
// has its entry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_report.h"

namespace norvalix::checking {

enum class NameKind { scientific, common };

/// What the checker keeps of the names of the entries and the indexes at most, in bytes:
/// bounded by the tree's own size, and past it a warning says that the rest was not compared.
inline constexpr std::size_t kept_name_bytes = 16 * 1024 * 1024;

/// Takes the lines of the entry files and of the indexes as they are read, one file after the
/// other, and compares them when all are read.
class NameIndexCheck {
public:
    /// The lines that follow are those of the entry file `shown_path`, whose ID numbers begin
    /// with `id_prefix` ("57.41.").
    void begin_entries(std::string_view shown_path, std::string_view id_prefix);
    /// The lines that follow are those of the index file `shown_path` (its data path's file
    /// name gives the letter: "asci" holds the scientific names that begin with A).
    void begin_index(std::string_view shown_path, std::string_view data_path, NameKind kind);
    /// Line `number` (1 on) of the file begun last.
    void line(int number, std::string_view text);
    /// Ends the file begun last.
    void end_file();

    /// Warns at every name missing from the index of its letter or listed there with another
    /// ID number, at every index line whose ID number has no entry in a family of the tree,
    /// and at the title of an index whose title ends in another letter (": C") than its file
    /// name gives.
    void report(Report& report);

private:
    struct Name {
        std::string name;
        NameKind kind;
        std::string id;
        std::size_t file;  // of files_
        int line;
        bool synonym;
    };
    struct IndexLine {
        std::string text;
        std::string id;
        int line;
    };
    struct Index {
        std::size_t file;  // of files_
        NameKind kind;
        char letter;
        std::string title;
        std::vector<IndexLine> lines;  // sorted by text when all are read
        bool whole;                    // every line of it was kept
    };
    struct EntryFile {
        std::size_t file;  // of files_
        std::string id_prefix;
    };
    enum class Reading { nothing, entries, index };

    bool keep(std::size_t bytes);
    void entry_line(int number, std::string_view text);
    void end_synonyms();
    void index_line(int number, std::string_view text);

    std::vector<std::string> files_;
    std::vector<EntryFile> entry_files_;
    std::vector<Name> names_;
    std::vector<std::string> entry_ids_;  // sorted when all are read
    std::vector<Index> indexes_;
    Reading reading_ = Reading::nothing;
    std::size_t kept_bytes_ = 0;
    bool overflowed_ = false;
    std::string overflow_file_;
    int overflow_line_ = 0;
    // The entry being read: its ID number, whether the next line is the one never shown, and
    // the text of its synonyms (*1) so far with the line each piece began on.
    std::string entry_id_;
    bool second_line_ = false;
    bool in_synonyms_ = false;
    std::string synonyms_;
    std::vector<std::pair<std::size_t, int>> synonym_lines_;
};

}  // namespace norvalix::checking
