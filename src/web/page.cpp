#include "web/page.h"

#include <cerrno>
#include <cstring>

#include "web/html_text.h"

namespace norvalix::web {
namespace {
constexpr std::size_t spill_size = std::size_t{1} << 16;
constexpr std::string_view title_end = " · Norvalix";
constexpr std::size_t longest_title = 70;  // characters a browser's tab or a result shows

std::size_t characters(std::string_view utf8) {
    std::size_t count = 0;
    for (const char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// The page's title, cut at a word to fit with the site's name after it.
std::string page_title(std::string_view title) {
    const std::size_t room = longest_title - characters(title_end);
    if (characters(title) <= room) return std::string(title) + std::string(title_end);
    std::string_view cut = title.substr(0, room - 1);
    while (!cut.empty() && (static_cast<unsigned char>(title[cut.size()]) & 0xC0) == 0x80) {
        cut.remove_suffix(1);  // not inside a character
    }
    if (const std::size_t blank = cut.rfind(' '); blank != std::string_view::npos && blank > room / 2) {
        cut = cut.substr(0, blank);
    }
    return std::string(cut) + "\u2026" + std::string(title_end);
}
}

std::string attribute(std::string_view name, std::string_view value) {
    std::string out = " ";
    out += name;
    out += "=\"";
    append_escaped(out, value);
    out += '"';
    return out;
}

Page::Page(const std::filesystem::path& path, const PageFrame& frame) : path_(path.string()) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) error_ = path_ + ": " + std::strerror(errno);
    text_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    append_escaped(text_, page_title(frame.title));
    text_ += "</title>\n<link rel=\"stylesheet\"" + attribute("href", frame.root + "style.css") +
             ">\n";
    if (frame.search) {
        text_ += "<script" + attribute("src", frame.root + "search-index.js") + " defer></script>\n";
    }
    if (frame.script) {
        text_ += "<script" + attribute("src", frame.root + "site.js") + " defer></script>\n";
    }
    text_ += "</head>\n<body" + frame.body_attributes + ">\n";
    text_ += "<a class=\"skip\" href=\"#main\">Skip to the text</a>\n";
    text_ += "<header class=\"site\"><nav aria-label=\"Site\"><ul>"
             "<li><a" + attribute("href", frame.root + "index.html") +
             ">Norvalix: main menu</a></li>"
             "<li><a" + attribute("href", frame.root + "search.html") +
             ">Search the work</a></li></ul></nav></header>\n";
    open("main", " id=\"main\"");
    text_ += '\n';
}

Page::~Page() {
    if (!finished_) finish();
}

void Page::spill() {
    if (file_ != nullptr && !text_.empty()) {
        if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size() && !error_) {
            error_ = path_ + ": " + std::strerror(errno);
        }
    }
    text_.clear();
}

void Page::open(std::string_view tag, std::string_view attributes) {
    text_ += '<';
    text_ += tag;
    text_ += attributes;
    text_ += '>';
    open_.emplace_back(tag);
}

void Page::close() {
    if (open_.size() <= 1) return;  // main is closed by finish
    text_ += "</" + open_.back() + ">";
    open_.pop_back();
    if (text_.size() >= spill_size) spill();
}

void Page::element(std::string_view tag, std::string_view attributes, std::string_view text) {
    open(tag, attributes);
    append_escaped(text_, text);
    close();
}

std::optional<std::string> Page::finish() {
    if (finished_) return error_;
    finished_ = true;
    while (open_.size() > 1) close();
    text_ += "</main>\n<footer class=\"site\"><p>Norvalix, the demonstration edition of a "
             "reference work on the feeding relations of insects and their kin, as its "
             "screens show it.</p></footer>\n</body>\n</html>\n";
    open_.clear();
    spill();
    if (file_ != nullptr) {
        if (std::fclose(file_) != 0 && !error_) error_ = path_ + ": " + std::strerror(errno);
        file_ = nullptr;
    }
    return error_;
}

}  // namespace norvalix::web
