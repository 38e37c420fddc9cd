// The one stylesheet and the one script of the site, written beside its pages.
#pragma once

#include <string_view>

namespace norvalix::web {

std::string_view stylesheet();
std::string_view script();

}  // namespace norvalix::web
