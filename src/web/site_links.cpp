#include "web/site_links.h"

#include <algorithm>
#include <cstdint>

namespace norvalix::web {
namespace {

constexpr std::int64_t id_keys = 10'000'000;  // nine characters, seven of them digits
constexpr std::int64_t number_keys = 1 << 15;  // section and entry numbers are 16-bit

std::int64_t key_count(AnchorKind kind) {
    if (kind == AnchorKind::none) return 0;
    return kind == AnchorKind::id ? id_keys : number_keys;
}

class LayoutRecorder final : public PartSplitter {
public:
    explicit LayoutRecorder(FileLayout& layout) : layout_(layout) {
        layout_.keys.assign(static_cast<std::size_t>(key_count(layout.kind)), false);
        layout_.first_line.assign(1, 0);
        layout_.first_key.assign(1, -1);
    }

private:
    void on_new_part(std::size_t) override {
        layout_.first_line.push_back(0);
        layout_.first_key.push_back(layout_.first_key.back());
        key_seen_ = false;
    }
    void on_begin(const Anchor& anchor, std::uint64_t title_line, std::string_view, bool,
                  bool continued) override {
        seen(title_line);
        if (continued || anchor.kind == AnchorKind::none) return;
        if (anchor.key < 0 || anchor.key >= key_count(layout_.kind)) return;
        if (!key_seen_) {
            layout_.first_key.back() = anchor.key;
            key_seen_ = true;
        }
        layout_.keys[static_cast<std::size_t>(anchor.key)] = true;
    }
    void on_line(std::uint64_t number, std::string_view, const LineTarget&) override {
        seen(number);
    }
    void on_end() override {}
    void seen(std::uint64_t number) {
        if (number != 0 && layout_.first_line.back() == 0) layout_.first_line.back() = number;
    }

    FileLayout& layout_;
    bool key_seen_ = false;
};

}  // namespace

bool FileLayout::has(const Anchor& anchor) const {
    if (anchor.kind != kind || anchor.key < 0) return false;
    const auto key = static_cast<std::size_t>(anchor.key);
    return key < keys.size() && keys[key];
}

std::size_t FileLayout::part_of_key(std::int64_t key) const {
    const auto after = std::upper_bound(first_key.begin(), first_key.end(), key);
    return after == first_key.begin() ? 0 : static_cast<std::size_t>(after - first_key.begin() - 1);
}

std::size_t FileLayout::part_of_line(std::uint64_t line) const {
    const auto after = std::upper_bound(first_line.begin(), first_line.end(), line);
    return after == first_line.begin() ? 0 : static_cast<std::size_t>(after - first_line.begin() - 1);
}

void PartSplitter::count(std::uint64_t number) {
    if (number != 0 || !started_) ++lines_in_part_;
    started_ = true;
}

void PartSplitter::begin(const Anchor& anchor, std::uint64_t title_line, std::string_view title,
                         bool heading) {
    if (lines_in_part_ >= part_lines) {
        on_new_part(++part_);
        lines_in_part_ = 0;
    }
    anchor_ = anchor;
    title_ = title;
    heading_ = heading;
    count(title_line);
    on_begin(anchor, title_line, title, heading, false);
}

void PartSplitter::line(std::uint64_t number, std::string_view text, const LineTarget& target) {
    if (lines_in_part_ >= 2 * part_lines) {
        on_end();
        on_new_part(++part_);
        lines_in_part_ = 0;
        on_begin(anchor_, 0, title_, heading_, true);
    }
    ++lines_in_part_;
    on_line(number, text, target);
}

void PartSplitter::end() { on_end(); }

std::string SiteLinks::page(DataFileId file, std::size_t part) {
    std::string page = slashed(data_path(file));
    if (part > 0) page += "-part-" + std::to_string(part + 1);
    return page + ".html";
}

std::optional<std::string> SiteLinks::href(DataFileId file, const Anchor& anchor) const {
    if (file == DataFileId::count_) return std::nullopt;
    const FileLayout& layout = this->layout(file);
    if (!layout.has(anchor)) return std::nullopt;
    return page(file, layout.part_of_key(anchor.key)) + "#" + anchor_name(anchor);
}

std::string SiteLinks::line_href(DataFileId file, std::uint64_t line) const {
    return page(file, layout(file).part_of_line(line)) + "#line-" + std::to_string(line);
}

std::optional<std::string> SiteLinks::id_href(std::int64_t key) const {
    const std::string name = anchor_name({AnchorKind::id, key});
    for (const FileFacts& file : data_files()) {
        if (file.format != Format::id_entries || file.id_prefix.empty()) continue;
        if (!name.starts_with(file.id_prefix)) continue;
        if (auto found = href(file.id, {AnchorKind::id, key})) return found;
        if (name.ends_with(".000") && !layout(file.id).error) return page(file.id, 0);
    }
    return std::nullopt;
}

void lay_out(const std::filesystem::path& data_dir, SiteLinks& links) {
    for (const FileFacts& file : data_files()) {
        FileLayout& layout = links.layout(file.id);
        layout.kind = anchors_of(file);
        LayoutRecorder recorder(layout);
        layout.error = tell_blocks(data_dir, file, {}, recorder);
        // A part that shows no line of its own is looked up as the one after it.
        std::uint64_t after = UINT64_MAX;
        for (auto line = layout.first_line.rbegin(); line != layout.first_line.rend(); ++line) {
            if (*line == 0) *line = after;
            after = *line;
        }
        if (!layout.first_line.empty()) layout.first_line.front() = 0;
    }
}

}  // namespace norvalix::web
