// The catalogue of the data tree: every file that a screen reads, with its data path, its
// format, the screen that reads it, the way a reader reaches it from the main menu and what a
// tour asks of it. Screens, viewers and the data checker take these facts from here and from
// nowhere else, so that a file or a tour is described once.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "catalogue/formats.h"

namespace norvalix {

/// Every data file that a screen reads, in the order of the catalogue's table.
enum class DataFileId : std::uint8_t {
    // The Notes and Expanding menus
    disclaimer,
    introduction,
    conventions,
    major_references,
    general_advice,
    adding_new_text,
    adding_new_data,
    cross_referencing,
    file_names_and_format,
    // Insects and their kin
    scientific_names_index,
    common_names_index,
    order_list,
    family_list,
    family_entries,
    second_tour_entries,
    // Environmental impact
    improving_the_soil,
    infecting_plants,
    direct_effects,
    vectors_of_pathogens,
    vectors_of_worms,
    // Plants as foods and hosts
    plants_letter_list,
    botanical_groups_list,
    rose_family,
    woody_plants,
    // Animals as prey and hosts
    swine_hosts,
    // Biological controls
    insect_parasites_predators,
    prey_of_birds,
    viruses,
    bacteria,
    fungi,
    protozoans,
    worms,
    commercial_notes,
    supplier_list,
    organisms_vs_stored_product_pests,
    organisms_vs_various_pests,
    organisms_vs_caterpillars,
    organisms_vs_filth_soil_water_pests,
    organisms_vs_weeds,
    organism_reference_list,
    supplier_entries,
    organism_entries,

    count_  // not a file: the number of files
};

/// What a tour asks of a file: what the screen searches the file for.
enum class Asks : std::uint8_t {
    nothing,         ///< no search: the file is shown from its start
    section_number,  ///< the numbered-section viewer's section
    id_number,       ///< the ID-number entry display's entry
    family_line,     ///< the family search's line, by its family ID
    entry_number,    ///< the commercial entry display's entry
};

/// The facts about one data file.
struct FileFacts {
    DataFileId id;
    std::string_view data_path;  ///< with backslashes, as the screens open it
    Format format;
    std::string_view opened_by;  ///< the menu choice or tour that opens it
    std::string_view screen;     ///< the screen that reads it
    /// The ways a reader reaches, from the main menu, the screens that show it (the whole file,
    /// or of a file of sections or entries the one a tour asks for), as the menu item texts
    /// chosen or toured through, joined by " > "; empty where there are fewer ways.
    std::array<std::string_view, 2> menu_paths;
    Asks asks = Asks::nothing;
    std::string_view wanted = {};    ///< what the tour asks for, as the screen is given it
    std::string_view asked_by = {};  ///< the tour that asks, as the subject of "asks for"
    /// Commercial entry files: their reference list; count_ for the other files.
    DataFileId references = DataFileId::count_;
    std::string_view id_prefix = {};  ///< how the ID numbers of the file begin
    bool family_listed = false;       ///< the family entry list lists its numbered lines
    std::string_view list_title = {};  ///< what a list display shows over it of its own
};

/// Every catalogued file, in the order of DataFileId.
std::span<const FileFacts> data_files();

/// The facts of one file.
const FileFacts& facts(DataFileId id);

/// The data path of one file ("qavlin\notes\intro").
std::string_view data_path(DataFileId id);

/// What a tour asks of one file ("75", "57.41.001"); empty when it asks nothing.
std::string_view wanted(DataFileId id);

/// The file whose data path is `path`, if it is catalogued; null otherwise.
const FileFacts* find_data_file(std::string_view path);

}  // namespace norvalix
