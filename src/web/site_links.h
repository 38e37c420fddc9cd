// Where everything of the work stands in the site: the pages of each file (a long file is
// split into parts) and the part that holds each anchor, found by a first pass over the files
// that keeps a few numbers a part and one bit an anchor, so that the memory stays flat.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/data_files.h"
#include "web/file_blocks.h"

namespace norvalix::web {

/// The lines of a part of a file page past which the next block begins a new part; a block
/// twice as long is cut.
inline constexpr std::uint64_t part_lines = 2000;

struct FileLayout {
    AnchorKind kind = AnchorKind::none;
    std::vector<std::uint64_t> first_line;  ///< per part: the first file line it shows
    std::vector<std::int64_t> first_key;    ///< per part: the first anchor key at or before it
    std::vector<bool> keys;                 ///< the anchors the file has, by key
    std::optional<std::string> error;       ///< why it could not be read

    std::size_t parts() const { return first_line.empty() ? 1 : first_line.size(); }
    bool has(const Anchor& anchor) const;
    std::size_t part_of_key(std::int64_t key) const;
    std::size_t part_of_line(std::uint64_t line) const;
};

/// Records a file's layout as its blocks are told, with the splitting rule of the pages.
class PartSplitter : public BlockSink {
public:
    void begin(const Anchor& anchor, std::uint64_t title_line, std::string_view title,
               bool heading) final;
    void line(std::uint64_t number, std::string_view text, const LineTarget& target) final;
    void end() final;

protected:
    virtual void on_new_part(std::size_t part) = 0;
    virtual void on_begin(const Anchor& anchor, std::uint64_t title_line, std::string_view title,
                          bool heading, bool continued) = 0;
    virtual void on_line(std::uint64_t number, std::string_view text, const LineTarget& target) = 0;
    virtual void on_end() = 0;

    std::size_t part_ = 0;

private:
    void count(std::uint64_t number);
    bool started_ = false;
    std::uint64_t lines_in_part_ = 0;
    Anchor anchor_;
    std::string title_;
    bool heading_ = false;
};

class SiteLinks {
public:
    FileLayout& layout(DataFileId file) { return layouts_[static_cast<std::size_t>(file)]; }
    const FileLayout& layout(DataFileId file) const {
        return layouts_[static_cast<std::size_t>(file)];
    }

    /// The page of a part, from the site's root: "qavlin/ord57/5741.html", then
    /// "qavlin/ord57/5741-part-2.html" and on.
    static std::string page(DataFileId file, std::size_t part);
    /// The way to an anchor from the site's root, when the file has it.
    std::optional<std::string> href(DataFileId file, const Anchor& anchor) const;
    /// The way to a line of a file, from the site's root.
    std::string line_href(DataFileId file, std::uint64_t line) const;
    /// The way to the entry of an ID number, or to its family's file for a family's number
    /// ("57.41.000"), when the work has it.
    std::optional<std::string> id_href(std::int64_t key) const;

private:
    std::array<FileLayout, static_cast<std::size_t>(DataFileId::count_)> layouts_;
};

/// Reads every catalogued file once for its layout. `shown_titles` as for tell_blocks.
void lay_out(const std::filesystem::path& data_dir, SiteLinks& links);

}  // namespace norvalix::web
