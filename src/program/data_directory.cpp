// The places of the data tree.
#include "program/data_directory.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "catalogue/folders.h"

namespace norvalix {

bool holds_data_tree(const std::string& dir) {
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::path(dir) / folder::tree, error);
}

std::string checkout_data_dir(std::string_view program) {
    const std::filesystem::path build = std::filesystem::path(program).parent_path();
    if (!build.has_parent_path() || build.parent_path() == build) return {};
    return (build.parent_path() / "data").string();
}

std::string running_program() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    return path;
}

std::vector<std::string> data_tree_places(std::string_view program, std::string_view installed) {
    std::vector<std::string> places{"."};
    if (std::string checkout = checkout_data_dir(program); !checkout.empty()) {
        places.push_back(std::move(checkout));
    }
    places.emplace_back(installed);
    return places;
}

}  // namespace norvalix
