// The table of the catalogue. A row's menu paths are the texts of the menu items that lead to
// the screens that show the file, without their numbers, from the main menu on; the steps of a
// tour that are no menu item are left out. A reference list that no list display shows has
// none: its lines are met in the entries whose references resolve to them.
#include "catalogue/data_files.h"

#include <algorithm>

namespace norvalix {
namespace {

using enum DataFileId;

constexpr std::string_view interactive_viewer = "the interactive viewer";
constexpr std::string_view automated_viewer = "the automated viewer";
constexpr std::string_view section_viewer = "the numbered-section viewer";
constexpr std::string_view list_display = "the commercial list display";
constexpr std::string_view entry_display = "the commercial entry display";
constexpr std::string_view taxonomic_tour = "the taxonomic index tour";
constexpr std::string_view pathogens_menu = "the pathogens/commensals and parasitic worms menu";
constexpr std::string_view commercial_tours = "the suppliers and organisms tours";
constexpr std::string_view medical_tour = "the medical/veterinary tour";
constexpr std::string_view medical_tour_asks = "the medical/veterinary tour asks";
constexpr std::string_view organisms_tour = "the organisms tour";

// The menu paths, with the items of the menus above them.
#define NOTES "Notes (Please read first.)"
#define EXPANDING NOTES " > Expanding \"Norvalix\""
#define INSECTS "Insects and their kin"
#define IMPACT "Environmental Impact (qualitative)"
#define MEDICAL_THREAT                                                                        \
    IMPACT " > Environmental Impact on Animals (including Homo sapiens sapiens) > Posing a " \
           "Medical/Veterinary Threat (specified)"
#define PLANTS "Plants as Foods/Hosts"
#define CONTROLS "Biological Controls"
#define PATHOGENS CONTROLS " > Pathogens/Commensals & Parasitic Worms (specified)"
#define COMMERCIAL CONTROLS " > Commercially Available Organisms & their North American Suppliers"
#define SUPPLIERS COMMERCIAL " > North American Suppliers of Biological Control Organisms"
#define ORGANISMS COMMERCIAL " > Biological Control Organisms Commercially Available"

constexpr FileFacts table[] = {
    {disclaimer, "qavlin\\notes\\disclaim", Format::entry_file, "the Notes menu, choice 1",
     interactive_viewer, {NOTES " > Disclaimer (Please read first.)"}},
    {introduction, "qavlin\\notes\\intro", Format::entry_file, "the Notes menu, choice 2",
     interactive_viewer, {NOTES " > Introduction"}},
    {conventions, "qavlin\\notes\\convens", Format::entry_file, "the Notes menu, choice 3",
     interactive_viewer, {NOTES " > Conventions"}},
    {major_references, "qavlin\\notes\\majrefs", Format::entry_file, "the Notes menu, choice 5",
     interactive_viewer, {NOTES " > Major References"}},
    {general_advice, "qavlin\\expand\\genadv", Format::entry_file,
     "the Expanding menu, choice 1", interactive_viewer,
     {EXPANDING " > General Advice (with disclaimer)"}},
    {adding_new_text, "qavlin\\expand\\newtext", Format::entry_file,
     "the Expanding menu, choice 2", interactive_viewer, {EXPANDING " > Adding New Text Entries"}},
    {adding_new_data, "qavlin\\expand\\newdata", Format::entry_file,
     "the Expanding menu, choice 3", interactive_viewer, {EXPANDING " > Adding New Data"}},
    {cross_referencing, "qavlin\\expand\\crossref", Format::entry_file,
     "the Expanding menu, choice 4", interactive_viewer,
     {EXPANDING " > Cross-Referencing & Indexing"}},
    {file_names_and_format, "qavlin\\expand\\formindx", Format::entry_file,
     "the Expanding menu, choice 5", interactive_viewer,
     {EXPANDING " > Filenames of Indexes & Format of Text Entries"}},

    {scientific_names_index, "qavlin\\azsci\\asci", Format::entry_file,
     "the alphabetical index to scientific names", automated_viewer,
     {INSECTS " > Alphabetical Index to Scientific Names"}},
    {common_names_index, "qavlin\\azcom\\acom", Format::entry_file,
     "the alphabetical index to common names", automated_viewer,
     {INSECTS " > Alphabetical Index to Common Names"}},
    {order_list, "qavlin\\fams\\ords", Format::list_file, taxonomic_tour, "the order list",
     {INSECTS " > Taxonomic Index"}},
    {family_list, "qavlin\\fams\\57fams", Format::family_list, taxonomic_tour, "the family list",
     {INSECTS " > Taxonomic Index"}, Asks::family_line, "57.41.000",
     "the taxonomic index tour asks", count_, "57."},
    {family_entries, "qavlin\\ord57\\5741", Format::id_entries, taxonomic_tour,
     "the family entry list", {INSECTS " > Taxonomic Index"}, Asks::id_number, "57.41.001",
     "the taxonomic index tour asks", count_, "57.41.", true},
    {second_tour_entries, "qavlin\\ord61\\6119", Format::id_entries, taxonomic_tour,
     "the ID-number entry display", {INSECTS " > Taxonomic Index"}, Asks::id_number,
     "61.19.056", "the taxonomic index tour asks", count_, "61.19."},

    {improving_the_soil, "qavlin\\eimat\\eimat1", Format::entry_file,
     "the impact-on-materials tour", automated_viewer,
     {IMPACT " > Environmental Impact on Materials > Improving the Soil/Recycling Wastes"}},
    {infecting_plants, "qavlin\\eipl\\eipl9", Format::section_list, "the impact-on-plants tour",
     section_viewer,
     {IMPACT " > Environmental Impact on Plants > Infecting Plants with Disease (specified)"},
     Asks::section_number, "75", "the impact-on-plants tour asks"},
    {direct_effects, "qavlin\\eian\\medvet1", Format::section_list, medical_tour, section_viewer,
     {MEDICAL_THREAT " > Causing Direct Effects (specified)"}, Asks::section_number, "8",
     medical_tour_asks},
    {vectors_of_pathogens, "qavlin\\eian\\medvet2", Format::section_list, medical_tour,
     section_viewer, {MEDICAL_THREAT " > Serving as Vectors of Pathogens (specified)"},
     Asks::section_number, "60", medical_tour_asks},
    {vectors_of_worms, "qavlin\\eian\\medvet3", Format::section_list, medical_tour,
     section_viewer, {MEDICAL_THREAT " > Serving as Vectors of Parasitic Worms (specified)"},
     Asks::section_number, "14", medical_tour_asks},

    {plants_letter_list, "qavlin\\azpl\\rpl", Format::untitled_list,
     "the alphabetical index to plants", "the letter list", {PLANTS " > Alphabetical Index"}},
    {botanical_groups_list, "qavlin\\plfams\\plfams.lst", Format::list_file,
     "the botanical groups tour", "the botanical groups list", {PLANTS " > Botanical Groups"}},
    {rose_family, "qavlin\\plfams\\plfam115", Format::entry_file,
     "the alphabetical index to plants and the botanical groups tour", automated_viewer,
     {PLANTS " > Alphabetical Index", PLANTS " > Botanical Groups"}},
    {woody_plants, "qavlin\\aggrps\\aggrp149", Format::entry_file,
     "the agricultural-groups screen", automated_viewer,
     {PLANTS " > Agricultural Groups (plants in general) > Shrubs/Trees [Woody Plants] (in "
             "general)"}},

    {swine_hosts, "qavlin\\preyhost\\mamhst8", Format::entry_file, "the mammals menu",
     automated_viewer,
     {"Animals (other than insects and their kin) as Prey/Hosts > Mammals [Class Mammalia] "
      "(specified) > Swine [Suborder Suina, of Order Artiodactyla]"}},

    {insect_parasites_predators, "qavlin\\parapred\\insctpp0", Format::entry_file,
     "the biological-controls menu, choice 2", interactive_viewer,
     {CONTROLS " > Insects and their kin as Parasites/Predators"}},
    {prey_of_birds, "qavlin\\parapred\\birdprd1", Format::entry_file,
     "the birds-as-predators menu", automated_viewer,
     {CONTROLS " > Vertebrates as Predators (specified) > Birds as Predators (specified) > "
               "Insects and their Terrestrial/Freshwater Kin as Notable Prey of Birds"}},
    {viruses, "qavlin\\pathworm\\viruses", Format::section_list, pathogens_menu, section_viewer,
     {PATHOGENS " > Viruses"}, Asks::section_number, "16",
     "choice 1 of the pathogens/commensals and parasitic worms menu asks"},
    {bacteria, "qavlin\\pathworm\\bactrick", Format::section_list, pathogens_menu,
     section_viewer, {PATHOGENS " > Bacteria, Rickettsias, etc."}, Asks::section_number, "22",
     "choice 2 of the pathogens/commensals and parasitic worms menu asks"},
    {fungi, "qavlin\\pathworm\\fungi", Format::section_list, pathogens_menu, section_viewer,
     {PATHOGENS " > Fungi"}, Asks::section_number, "14",
     "choice 3 of the pathogens/commensals and parasitic worms menu asks"},
    {protozoans, "qavlin\\pathworm\\protozoa", Format::section_list, pathogens_menu,
     section_viewer, {PATHOGENS " > Protozoans"}, Asks::section_number, "53",
     "choice 4 of the pathogens/commensals and parasitic worms menu asks"},
    {worms, "qavlin\\pathworm\\worms", Format::section_list, pathogens_menu, section_viewer,
     {PATHOGENS " > Nematodes & Other Worms"}, Asks::section_number, "37",
     "choice 5 of the pathogens/commensals and parasitic worms menu asks"},
    {commercial_notes, "qavlin\\bctrade\\bctrade.gen", Format::entry_file,
     "the commercial organisms and suppliers menu, choice 3", interactive_viewer,
     {COMMERCIAL " > Notes (Please read first.)"}},
    {supplier_list, "qavlin\\bctrade\\bcsups.lst", Format::supplier_list,
     "the suppliers tour, and the organism entries as their reference list", list_display,
     {SUPPLIERS}, Asks::nothing, {}, {}, count_, {}, false,
     "NORTH AMERICAN SUPPLIERS OF BIOLOGICAL CONTROL ORGANISMS"},
    {organisms_vs_stored_product_pests, "qavlin\\bctrade\\bcorgs5.lst", Format::untitled_list,
     organisms_tour, list_display, {ORGANISMS " > Vs. Pests in Stored Products"}, Asks::nothing,
     {}, {}, count_, {}, false, "VS. PESTS IN STORED PRODUCTS"},
    {organisms_vs_various_pests, "qavlin\\bctrade\\bcorgs4.lst", Format::untitled_list,
     organisms_tour, list_display, {ORGANISMS " > Vs. Various (Other) Pests on/in Crops"},
     Asks::nothing, {}, {}, count_, {}, false, "VS. VARIOUS PESTS ON/IN CROPS"},
    {organisms_vs_caterpillars, "qavlin\\bctrade\\bcorgs3.lst", Format::untitled_list,
     organisms_tour, list_display, {ORGANISMS " > Vs. Caterpillars on/in Crops"}, Asks::nothing,
     {}, {}, count_, {}, false, "VS. CATERPILLARS ON/IN CROPS"},
    {organisms_vs_filth_soil_water_pests, "qavlin\\bctrade\\bcorgs2.lst", Format::untitled_list,
     organisms_tour, list_display, {ORGANISMS " > Vs. Insect Pests in Filth/Soil/Water"},
     Asks::nothing, {}, {}, count_, {}, false, "VS. INSECT PESTS IN FILTH/SOIL/WATER"},
    {organisms_vs_weeds, "qavlin\\bctrade\\bcorgs1.lst", Format::untitled_list, organisms_tour,
     list_display, {ORGANISMS " > Vs. Weeds"}, Asks::nothing, {}, {}, count_, {}, false,
     "VS. WEEDS"},
    {organism_reference_list, "qavlin\\bctrade\\bcorgs.lst", Format::reference_list,
     "the supplier entries, as their reference list", entry_display, {}},
    {supplier_entries, "qavlin\\bctrade\\bcsups1", Format::supplier_entries, commercial_tours,
     entry_display, {SUPPLIERS, ORGANISMS " > Vs. Weeds"}, Asks::entry_number, "20",
     "the suppliers and organisms tours ask", organism_reference_list},
    {organism_entries, "qavlin\\bctrade\\bcorgs1", Format::organism_entries, commercial_tours,
     entry_display, {ORGANISMS " > Vs. Weeds", SUPPLIERS}, Asks::entry_number, "20",
     "the suppliers and organisms tours ask", supplier_list},
};

#undef NOTES
#undef EXPANDING
#undef INSECTS
#undef IMPACT
#undef MEDICAL_THREAT
#undef PLANTS
#undef CONTROLS
#undef PATHOGENS
#undef COMMERCIAL
#undef SUPPLIERS
#undef ORGANISMS

constexpr bool table_in_order() {
    for (std::size_t i = 0; i < std::size(table); ++i) {
        if (static_cast<std::size_t>(table[i].id) != i) return false;
    }
    return std::size(table) == static_cast<std::size_t>(count_);
}
static_assert(table_in_order(), "the catalogue must list every file in DataFileId order");

}  // namespace

std::span<const FileFacts> data_files() { return table; }

const FileFacts& facts(DataFileId id) { return table[static_cast<std::size_t>(id)]; }

std::string_view data_path(DataFileId id) { return facts(id).data_path; }

std::string_view wanted(DataFileId id) { return facts(id).wanted; }

const FileFacts* find_data_file(std::string_view path) {
    const auto is_it = [path](const FileFacts& file) { return file.data_path == path; };
    const auto found = std::find_if(std::begin(table), std::end(table), is_it);
    return found == std::end(table) ? nullptr : &*found;
}

}  // namespace norvalix
