// The leading parts of data paths by which return routing and the commercial entry display
// tell files apart: a folder of the tree, or the first characters of a family of file names.
#pragma once

#include <string_view>

namespace norvalix::folder {

inline constexpr std::string_view tree = "qavlin";  ///< the directory that holds the data tree

inline constexpr std::string_view notes = "qavlin\\notes";
inline constexpr std::string_view expanding = "qavlin\\expand";
inline constexpr std::string_view scientific_names = "qavlin\\azsci";
inline constexpr std::string_view common_names = "qavlin\\azcom";
inline constexpr std::string_view families = "qavlin\\fams";
inline constexpr std::string_view impact_on_materials = "qavlin\\eimat";
inline constexpr std::string_view impact_on_plants = "qavlin\\eipl";
inline constexpr std::string_view impact_on_animals = "qavlin\\eian";
inline constexpr std::string_view mammal_hosts = "qavlin\\preyhost\\mamhst";
inline constexpr std::string_view bird_predators = "qavlin\\parapred\\bird";
inline constexpr std::string_view plant_families = "qavlin\\plfams";
inline constexpr std::string_view pathogens_and_worms = "qavlin\\pathworm";
inline constexpr std::string_view suppliers = "qavlin\\bctrade\\bcsups";

}  // namespace norvalix::folder
