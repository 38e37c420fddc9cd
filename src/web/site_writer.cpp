// The pages of the site, kind by kind: menus (index.html is the main menu), tours, file pages
// (in parts), the search page with its index, and the stylesheet and script they share.
#include "web/site_writer.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/data_files.h"
#include "program/screen_table.h"
#include "web/assets.h"
#include "web/file_blocks.h"
#include "web/html_text.h"
#include "web/page.h"
#include "web/program_walk.h"
#include "web/search_index.h"
#include "web/site_links.h"

namespace norvalix::web {
namespace {

constexpr std::size_t most_tour_screens = 400;
constexpr unsigned char double_rule_byte = 205;
constexpr unsigned char single_rule_byte = 196;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The way from a page at `page` (from the root) back to the root.
std::string root_of(std::string_view page) {
    std::string root;
    for (const char c : page) {
        if (c == '/') root += "../";
    }
    return root;
}

// A row of the screen made of one rule glyph, 80 times.
bool is_rule(std::string_view row, unsigned char glyph) {
    if (row.size() != 80) return false;
    for (const char c : row) {
        if (static_cast<unsigned char>(c) != glyph) return false;
    }
    return true;
}

// A rule of the screen: its 80 glyphs are drawn by the stylesheet, once for the whole site,
// and it is hidden from screen readers.
std::string rule_markup(unsigned char glyph) {
    return glyph == double_rule_byte ? "<div class=\"rule double\" aria-hidden=\"true\"></div>"
                                     : "<div class=\"rule single\" aria-hidden=\"true\"></div>";
}

// Code page 437 text with every ID number that the work has an entry (or a family file) for
// made a link to it.
void append_linked(std::string& out, std::string_view text, const SiteLinks& links,
                   const std::string& root) {
    std::size_t done = 0;
    for (std::size_t i = 0; i + id_length <= text.size(); ++i) {
        if (!is_digit(text[i]) || (i > 0 && (is_digit(text[i - 1]) || text[i - 1] == '.'))) continue;
        if (i + id_length < text.size() && is_digit(text[i + id_length])) continue;
        const auto key = id_key(text.substr(i, id_length));
        if (!key) continue;
        const auto href = links.id_href(*key);
        if (!href) continue;
        append_cp437(out, text.substr(done, i - done));
        out += "<a" + attribute("href", root + *href) + ">";
        append_cp437(out, text.substr(i, id_length));
        out += "</a>";
        done = i + id_length;
        i = done - 1;
    }
    append_cp437(out, text.substr(done));
}

std::string last_step(std::string_view way) {
    const std::size_t at = way.rfind(" > ");
    return std::string(at == std::string_view::npos ? way : way.substr(at + 3));
}

// What a file's page is called: the last menu item on the way to it.
std::string file_label(const FileFacts& file) {
    if (!file.menu_paths[0].empty()) return last_step(file.menu_paths[0]);
    return slashed(file.data_path);
}

struct Way {
    std::string href;  // from the root
    std::string text;  // UTF-8
};

std::string menu_page(ScreenId id) {
    return id == ScreenId::main_menu ? "index.html" : std::string("menu-") + screen_name(id) + ".html";
}

std::string tour_page(const Tour& tour, std::size_t screen) {
    return std::string("tour-") + screen_name(tour.menu) + "-" + std::to_string(tour.choice) +
           "-" + std::to_string(screen + 1) + ".html";
}

// The menu's title: its first row.
std::string menu_title(const Menu& menu) {
    return menu.rows.empty() ? std::string() : utf8_of(menu.rows[0]);
}

class Site {
public:
    Site(const std::filesystem::path& data_dir, const std::filesystem::path& site_dir,
         std::FILE* errors)
        : data_dir_(data_dir), site_dir_(site_dir), errors_(errors) {}

    int write() {
        walk_ = walk_program(data_dir_, most_tour_screens);
        lay_out(data_dir_, links_);
        for (const FileFacts& file : data_files()) {
            if (const auto& error = links_.layout(file.id).error) {
                report(slashed(file.data_path) + ": " + *error);
            }
        }
        gather_ways();
        for (const Menu& menu : walk_.menus) write_menu(menu);
        for (const Tour& tour : walk_.tours) write_tour(tour);
        for (const FileFacts& file : data_files()) write_file(file);
        write_search();
        write_asset("style.css", stylesheet());
        write_asset("site.js", script());
        write_marker();
        return failed_ ? 1 : 0;
    }

private:
    void report(const std::string& problem) {
        std::fprintf(errors_, "norvalix: %s\n", problem.c_str());
        failed_ = true;
    }

    std::filesystem::path place(const std::string& page) {
        const std::filesystem::path path = site_dir_ / page;
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        written_.insert(page);
        return path;
    }

    void done(Page& page) {
        if (const auto error = page.finish()) report(*error);
    }

    // The menu items and tour screens that lead to each file.
    void gather_ways() {
        for (const Menu& menu : walk_.menus) {
            for (const MenuItem& item : menu.items) {
                if (item.leads != Leads::file) continue;
                const FileFacts* file = find_data_file(item.file);
                if (file == nullptr) continue;
                ways_[file->id].push_back(
                    {menu_page(menu.id), menu_title(menu) + ", item " + std::to_string(item.number)});
            }
        }
        for (const Tour& tour : walk_.tours) {
            std::set<DataFileId> seen;
            for (std::size_t i = 0; i < tour.screens.size(); ++i) {
                const FileFacts* file = find_data_file(tour.screens[i].file);
                if (file == nullptr || !seen.insert(file->id).second) continue;
                if (shown_titles_.find(file->id) == shown_titles_.end() &&
                    !tour.screens[i].rows.empty()) {
                    shown_titles_[file->id] = tour.screens[i].rows[0];
                }
                ways_[file->id].push_back({tour_page(tour, i), tour_name(tour) + ", screen " +
                                                                   std::to_string(i + 1)});
            }
        }
    }

    std::string item_text(ScreenId menu, int choice) const {
        for (const Menu& m : walk_.menus) {
            if (m.id != menu) continue;
            for (const MenuItem& item : m.items) {
                if (item.number != choice) continue;
                std::string text = utf8_of(m.rows[item.row]);
                const std::size_t paren = text.find(") ");
                return paren == std::string::npos ? text : text.substr(paren + 2);
            }
        }
        return {};
    }

    std::string tour_name(const Tour& tour) const {
        return "The tour of " + item_text(tour.menu, tour.choice);
    }

    // ---- Menus ----

    void write_menu(const Menu& menu) {
        const std::string page_name = menu_page(menu.id);
        const bool main = menu.id == ScreenId::main_menu;
        Page page(place(page_name), {menu_title(menu), "", false, false, {}});
        page.open("div", " class=\"screen menu\"");
        std::string& out = page.raw();
        std::size_t rows = menu.rows.size();
        while (rows > 0 && menu.rows[rows - 1].empty()) --rows;
        if (rows > 0) --rows;  // the prompt on the last row is the terminal's, not the page's
        bool in_list = false;
        for (std::size_t row = 0; row < rows; ++row) {
            const std::string& text = menu.rows[row];
            const MenuItem* item = nullptr;
            for (const MenuItem& candidate : menu.items) {
                if (candidate.row == row) item = &candidate;
            }
            if (item != nullptr && !in_list) {
                out += "<ul class=\"items\">";
                in_list = true;
            } else if (item == nullptr && in_list) {
                out += "</ul>";
                in_list = false;
            }
            if (row == 0) {
                out += "<h1 class=\"title\">";
                append_cp437(out, text);
                out += "</h1>";
            } else if (is_rule(text, double_rule_byte) || is_rule(text, single_rule_byte)) {
                out += rule_markup(static_cast<unsigned char>(text[0]));
            } else if (item != nullptr) {
                out += "<li>";
                const std::string href = item_href(*item);
                if (href.empty()) {
                    append_cp437(out, text);
                } else {
                    out += "<a" + attribute("href", href) + ">";
                    append_cp437(out, text);
                    out += "</a>";
                }
                out += "</li>";
            } else if (text.empty()) {
                // Rows left blank stand as one gap: the page has no 25 rows to fill.
                if (row > 0 && menu.rows[row - 1].empty()) continue;
                out += "<div class=\"gap\"></div>";
            } else {
                out += "<p class=\"row\">";
                append_cp437(out, text);
                out += "</p>";
            }
            out += '\n';
        }
        if (in_list) out += "</ul>";
        page.close();
        if (main) write_contents(page);
        done(page);
    }

    std::string item_href(const MenuItem& item) const {
        switch (item.leads) {
        case Leads::menu: return menu_page(item.menu);
        case Leads::tour: return tour_page(walk_.tours[item.tour], 0);
        case Leads::file: {
            const FileFacts* file = find_data_file(item.file);
            return file == nullptr ? std::string() : SiteLinks::page(file->id, 0);
        }
        case Leads::end: return {};
        }
        return {};
    }

    // Under the main menu: every file of the work, for a reader who knows what is wanted.
    void write_contents(Page& page) {
        page.open("nav", " class=\"contents\" aria-labelledby=\"contents\"");
        page.element("h2", " id=\"contents\"", "Every file of the work");
        page.open("ul");
        for (const FileFacts& file : data_files()) {
            page.open("li");
            std::string& out = page.raw();
            out += "<a" + attribute("href", SiteLinks::page(file.id, 0)) + ">";
            append_escaped(out, file_label(file) + " (" + slashed(file.data_path) + ")");
            out += "</a>";
            page.close();
        }
        page.close();
        page.close();
    }

    // ---- Tours ----

    void write_tour(const Tour& tour) {
        const std::size_t count = tour.screens.size();
        const std::string back_menu = menu_page(tour.menu);
        for (std::size_t i = 0; i < count; ++i) {
            const TourScreen& screen = tour.screens[i];
            const std::string previous = i == 0 ? back_menu : tour_page(tour, i - 1);
            const std::string next = i + 1 == count ? menu_page(tour.returns_to) : tour_page(tour, i + 1);
            const std::string title = tour_name(tour) + ", screen " + std::to_string(i + 1) +
                                      " of " + std::to_string(count);
            Page page(place(tour_page(tour, i)),
                      {title, "", true, false,
                       attribute("data-tour-next", next) + attribute("data-tour-pause", "5")});
            page.element("h1", "", title);
            write_tour_controls(page, previous, next, i == 0, i + 1 == count);
            write_screen_rows(page, screen.rows);
            if (const FileFacts* file = find_data_file(screen.file)) {
                page.open("p", " class=\"shows\"");
                std::string href = SiteLinks::page(file->id, 0);
                const Anchor anchor = anchor_named(screen.anchor);
                std::string what = "Read the whole file " + slashed(file->data_path);
                if (const auto to = links_.href(file->id, anchor)) {
                    href = *to;
                    what += ", at " + describe(anchor);
                }
                page.raw() += "<a" + attribute("href", href) + ">";
                append_escaped(page.raw(), what);
                page.raw() += "</a>";
                page.close();
            }
            if (i + 1 == count && tour.cut_short) {
                page.element("p", " class=\"note\"",
                             "The tour goes on through the rest of the file; its page shows "
                             "all of it.");
            }
            done(page);
        }
    }

    static std::string describe(const Anchor& anchor) {
        switch (anchor.kind) {
        case AnchorKind::id: return "entry " + anchor_name(anchor);
        case AnchorKind::section: return "section " + std::to_string(anchor.key);
        case AnchorKind::supplier: return "supplier " + std::to_string(anchor.key);
        case AnchorKind::organism: return "organism " + std::to_string(anchor.key);
        case AnchorKind::none: return {};
        }
        return {};
    }

    void write_tour_controls(Page& page, const std::string& previous, const std::string& next,
                             bool first, bool last) {
        page.open("nav", " class=\"tour\" aria-label=\"Tour\"");
        page.open("ul");
        page.open("li");
        page.raw() += "<a rel=\"prev\"" + attribute("href", previous) + ">";
        page.raw() += first ? "Back to the menu" : "Back: the screen before";
        page.raw() += "</a>";
        page.close();
        page.open("li");
        page.raw() += "<a rel=\"next\"" + attribute("href", next) + ">";
        page.raw() += last ? "Next: the menu after the tour" : "Next: the screen after";
        page.raw() += "</a>";
        page.close();
        page.open("li");
        page.raw() += "<button type=\"button\" class=\"pause\" hidden>Pause the tour</button>";
        page.close();
        page.close();
        page.close();
    }

    // A screen as its rows: text rows in monospace, rules as decoration.
    void write_screen_rows(Page& page, const ScreenRows& rows) {
        page.open("div", " class=\"screen tour-screen\"");
        std::string& out = page.raw();
        bool in_text = false;
        for (const std::string& row : rows) {
            const bool rule = is_rule(row, double_rule_byte) || is_rule(row, single_rule_byte);
            if (rule) {
                if (in_text) out += "</pre>";
                in_text = false;
                out += rule_markup(static_cast<unsigned char>(row[0]));
                continue;
            }
            if (!in_text) out += "<pre class=\"rows\">\n";  // the parser drops a first line end
            in_text = true;
            append_linked(out, row, links_, "");
            out += '\n';
        }
        if (in_text) out += "</pre>";
        page.close();
    }

    // ---- Files ----

    class FilePages final : public PartSplitter {
    public:
        FilePages(Site& site, const FileFacts& file, std::string_view shown_title)
            : site_(site), file_(file) {
            parts_ = site.links_.layout(file.id).parts();
            // A file shown whole under its title row has that row for its page's heading.
            switch (file.format) {
            case Format::entry_file:
            case Format::list_file:
            case Format::family_list:
            case Format::section_list: titled_ = true; break;
            case Format::untitled_list:
            case Format::supplier_list:
            case Format::reference_list: titled_ = !shown_title.empty(); break;
            default: titled_ = false;
            }
            anchored_.assign(site.links_.layout(file.id).keys.size(), false);
            open_part();
        }
        void finish() {
            close_part();
        }

    private:
        void on_new_part(std::size_t) override {
            close_part();
            open_part();
        }
        void on_begin(const Anchor& anchor, std::uint64_t title_line, std::string_view title,
                      bool heading, bool continued) override {
            std::string& out = page_->raw();
            std::string id;
            if (!continued && anchor.kind != AnchorKind::none && anchor.key >= 0 &&
                static_cast<std::size_t>(anchor.key) < anchored_.size() &&
                !anchored_[static_cast<std::size_t>(anchor.key)]) {
                anchored_[static_cast<std::size_t>(anchor.key)] = true;
                id = attribute("id", anchor_name(anchor));
            }
            if (title.empty()) write_heading();
            page_->open(id.empty() ? "div" : "section", " class=\"screen\"" + id);
            if (!title.empty()) {
                const char* tag = heading ? "h2" : "p";
                if (!heading_written_) {
                    tag = "h1";
                    heading_written_ = true;
                }
                std::string attributes = " class=\"title\"";
                if (title_line != 0 && !continued) {
                    attributes += attribute("id", "line-" + std::to_string(title_line));
                }
                page_->open(tag, attributes);
                append_cp437(out, title);
                if (continued) out += " (continued)";
                page_->close();
            }
            out += rule_markup(double_rule_byte);
            open_lines();
        }
        void open_lines() {
            page_->open("pre", " class=\"lines\"");
            page_->raw() += '\n';  // the parser drops a first line end: an empty line stays
        }
        void on_line(std::uint64_t number, std::string_view text, const LineTarget& target) override {
            std::string& out = page_->raw();
            const std::string id = number != 0 && !text.empty()
                                       ? attribute("id", "line-" + std::to_string(number))
                                       : std::string();
            const auto href = target.any() ? site_.links_.href(target.file, target.anchor)
                                           : std::nullopt;
            if (href) {
                out += "<a" + id + attribute("href", root_ + *href) + ">";
                append_cp437(out, text);
                out += "</a>";
            } else if (!id.empty()) {
                out += "<span" + id + ">";
                append_linked(out, text, site_.links_, root_);
                out += "</span>";
            } else {
                append_linked(out, text, site_.links_, root_);
            }
            out += '\n';
            if (out.size() >= (std::size_t{1} << 16)) {
                page_->close();  // the pre: what was written goes to the file
                open_lines();
            }
        }
        void on_end() override {
            page_->close();  // pre
            page_->raw() += rule_markup(double_rule_byte);
            page_->close();  // the screen
        }

        void open_part() {
            const std::string name = SiteLinks::page(file_.id, part_);
            root_ = root_of(name);
            std::string title = file_label(file_);
            if (parts_ > 1) title += ", part " + std::to_string(part_ + 1) + " of " + std::to_string(parts_);
            page_.emplace(site_.place(name), PageFrame{title, root_, false, false, {}});
            label_ = title;
            heading_written_ = false;
            if (!titled_ || part_ > 0) write_heading();
            page_->element("p", " class=\"path\"", slashed(file_.data_path));
            site_.write_ways(*page_, file_, root_);
            write_parts_nav();
        }
        // The page's heading, where no title row of the file is it.
        void write_heading() {
            if (heading_written_) return;
            page_->element("h1", "", label_);
            heading_written_ = true;
        }
        void close_part() {
            if (!page_) return;
            write_heading();
            write_parts_nav();
            site_.done(*page_);
            page_.reset();
        }
        void write_parts_nav() {
            if (parts_ <= 1) return;
            page_->open("nav", " class=\"parts\" aria-label=\"Parts of the file\"");
            page_->open("ul");
            if (part_ > 0) {
                page_->open("li");
                page_->raw() += "<a rel=\"prev\"" +
                                attribute("href", root_ + SiteLinks::page(file_.id, part_ - 1)) +
                                ">Part " + std::to_string(part_) + ", before this one</a>";
                page_->close();
            }
            if (part_ + 1 < parts_) {
                page_->open("li");
                page_->raw() += "<a rel=\"next\"" +
                                attribute("href", root_ + SiteLinks::page(file_.id, part_ + 1)) +
                                ">Part " + std::to_string(part_ + 2) + ", after this one</a>";
                page_->close();
            }
            page_->close();
            page_->close();
        }

        Site& site_;
        const FileFacts& file_;
        std::size_t parts_ = 1;
        std::string root_;
        std::optional<Page> page_;
        std::vector<bool> anchored_;
        bool titled_ = false;
        bool heading_written_ = false;
        std::string label_;
    };

    void write_ways(Page& page, const FileFacts& file, const std::string& root) {
        const auto found = ways_.find(file.id);
        if (found == ways_.end()) return;
        page.open("nav", " class=\"ways\" aria-label=\"Where the screens show this file\"");
        page.element("p", "", "Shown by:");
        page.open("ul");
        for (const Way& way : found->second) {
            page.open("li");
            page.raw() += "<a" + attribute("href", root + way.href) + ">";
            append_escaped(page.raw(), way.text);
            page.raw() += "</a>";
            page.close();
        }
        page.close();
        page.close();
    }

    void write_file(const FileFacts& file) {
        const auto title = shown_titles_.find(file.id);
        const std::string_view shown =
            title == shown_titles_.end() ? std::string_view() : std::string_view(title->second);
        FilePages pages(*this, file, shown);
        const auto& error = links_.layout(file.id).error;
        if (error) {
            pages.begin({}, 0, "This file could not be read.", false);
            pages.end();
        } else {
            tell_blocks(data_dir_, file, shown, pages);
        }
        pages.finish();
    }

    // ---- Search ----

    void write_search() {
        if (const auto error = write_search_index(data_dir_, place("search-index.js"), links_)) {
            report(*error);
        }
        Page page(place("search.html"), {"Search the work", "", true, true, {}});
        page.element("h1", "", "Search the work");
        page.element("p", "",
                     "Every line of the work that holds all the words, whatever their case, "
                     "as path:line: text, and under it the ways a reader comes to it.");
        page.raw() +=
            "<form class=\"search\" role=\"search\" action=\"search.html\" method=\"get\">"
            "<label for=\"words\">Words</label> "
            "<input id=\"words\" name=\"words\" type=\"search\" autocomplete=\"off\"> "
            "<button type=\"submit\">Search</button></form>\n"
            "<noscript><p>The search needs JavaScript; every file of the work is listed under "
            "the main menu.</p></noscript>\n"
            "<p id=\"summary\" role=\"status\"></p>\n<ol id=\"results\" class=\"results\"></ol>\n";
        done(page);
    }

    void write_asset(const std::string& name, std::string_view text) {
        std::FILE* file = std::fopen(place(name).c_str(), "wb");
        if (file == nullptr || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
            report(name + ": " + std::strerror(errno));
        }
        if (file != nullptr && std::fclose(file) != 0) report(name + ": " + std::strerror(errno));
    }

    void write_marker() {
        std::string text = "A site written by norvalix --html; these are its files:\n";
        for (const std::string& name : written_) text += name + "\n";
        written_.erase(site_marker);
        write_asset(site_marker, text);
    }

    std::filesystem::path data_dir_;
    std::filesystem::path site_dir_;
    std::FILE* errors_;
    bool failed_ = false;
    Walk walk_;
    SiteLinks links_;
    std::map<DataFileId, std::vector<Way>> ways_;
    std::map<DataFileId, std::string> shown_titles_;
    std::set<std::string> written_;
};

// Whether `dir` may be written: missing, empty, or written by the program before.
bool may_write(const std::filesystem::path& dir, std::string& why) {
    std::error_code error;
    if (!std::filesystem::exists(dir, error)) return true;
    if (!std::filesystem::is_directory(dir, error)) {
        why = "'" + dir.string() + "' is not a directory";
        return false;
    }
    if (std::filesystem::exists(dir / site_marker, error)) return true;
    if (std::filesystem::directory_iterator(dir, error) == std::filesystem::directory_iterator()) {
        if (!error) return true;
        why = "cannot read '" + dir.string() + "': " + error.message();
        return false;
    }
    why = "'" + dir.string() +
          "' holds files that norvalix did not write; give a new or empty directory";
    return false;
}

// The files an earlier site listed in its marker, removed so that none is left over.
void remove_earlier_site(const std::filesystem::path& dir) {
    std::ifstream marker(dir / site_marker);
    std::string name;
    std::getline(marker, name);  // the heading
    while (std::getline(marker, name)) {
        if (name.empty() || name.find("..") != std::string::npos || name[0] == '/') continue;
        std::error_code error;
        std::filesystem::remove(dir / name, error);
    }
}

}  // namespace

int write_site(const std::filesystem::path& data_dir, const std::filesystem::path& site_dir,
               std::FILE* errors) {
    std::string why;
    if (!may_write(site_dir, why)) {
        std::fprintf(errors, "norvalix: %s\n", why.c_str());
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(site_dir, error);
    if (error) {
        std::fprintf(errors, "norvalix: cannot make '%s': %s\n", site_dir.string().c_str(),
                     error.message().c_str());
        return 2;
    }
    remove_earlier_site(site_dir);
    return Site(data_dir, site_dir, errors).write();
}

}  // namespace norvalix::web
