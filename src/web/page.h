// A page of the site as it is written: the frame every page shares (language, title, the
// one stylesheet, a skip link, the site's navigation, the main landmark) and a stack of the
// elements open in it, so that whatever is written, every element opened is closed. The text
// is written out in pieces as it grows, so that a page of any length takes little memory.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvalix::web {

struct PageFrame {
    std::string title;     ///< UTF-8, escaped here
    std::string root;      ///< the way from the page to the site's root: "", "../../"
    bool script = false;   ///< the page uses the site's script
    bool search = false;   ///< and the search index before it
    std::string body_attributes;  ///< written as they are (escaped by the caller)
};

class Page {
public:
    /// Opens `path` and writes the frame up to the start of the main text.
    Page(const std::filesystem::path& path, const PageFrame& frame);
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    /// Opens an element; `attributes` are written as they are (escaped by the caller).
    void open(std::string_view tag, std::string_view attributes = {});
    /// Closes the innermost open element.
    void close();
    /// An element with escaped UTF-8 text in it.
    void element(std::string_view tag, std::string_view attributes, std::string_view text);
    /// Markup or escaped text as it is, in the element open now.
    std::string& raw() { return text_; }
    /// Writes the end of the page and closes the file. Returns why it failed, if it did.
    std::optional<std::string> finish();

private:
    void spill();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string text_;
    std::vector<std::string> open_;
    std::optional<std::string> error_;
    bool finished_ = false;
};

/// An attribute, its value escaped: ` name="value"`.
std::string attribute(std::string_view name, std::string_view value);

}  // namespace norvalix::web
