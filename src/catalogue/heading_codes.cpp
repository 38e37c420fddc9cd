/*
 * Turns code lines of entry bodies into the heading text that a screen shows in their place. Two
 * tables hold the codes, one for ID-number entries and one for commercial entries, and each lookup
 * walks its own table from the top and returns the first hit. The two match differently: the
 * ID-number lookup compares leading characters, so the order of its table decides the result,
 * while the commercial lookup compares the whole line. The headings returned are views of string
 * literals and stay valid for the whole run.
 */
#include "catalogue/heading_codes.h"

namespace norvalix {
namespace {

struct HeadingCode {
    std::string_view code;
    std::string_view heading;
};

// In the order they are tried: a line matches when its first characters, as many as the
// code has, are the code.
constexpr HeadingCode entry_codes[] = {
    {"*36", "MAMMALS AS PREDATORS"},
    {"*35", "BIRDS AS PREDATORS"},
    {"*34", "REPTILES AS PREDATORS"},
    {"*33", "AMPHIBIANS AS PREDATORS"},
    {"*32", "FISH AS PREDATORS"},
    {"*31", "INSECTS AND THEIR KIN AS PARASITES/PREDATORS"},
    {"*30", "NEMATODES/OTHER WORMS AS PARASITES"},
    {"*29", "PROTOZOANS AS PATHOGENS"},
    {"*28", "FUNGI AS PATHOGENS"},
    {"*27", "BACTERIA/RICKETTSIAS/ETC. AS PATHOGENS"},
    {"*26", "VIRUSES AS PATHOGENS"},
    {"*25", "MAMMALS AS PREY/HOSTS"},
    {"*24", "BIRDS AS PREY/HOSTS"},
    {"*23", "REPTILES AS PREY/HOSTS"},
    {"*22", "AMPHIBIANS AS PREY/HOSTS"},
    {"*21", "FISH AS PREY/HOSTS"},
    {"*20", "INSECTS AND THEIR KIN AS PREY/HOSTS"},
    {"*19", "MISCELLANEOUS INVERTEBRATES AS PREY/HOSTS"},
    {"*18", "ENVIRONMENTAL IMPACT ON ANIMALS"},
    {"*17", "WEEDS AS FOODS/HOSTS"},
    {"*16", "SEEDLINGS AS FOODS/HOSTS"},
    {"*15", "NURSERYSTOCK AS FOODS/HOSTS"},
    {"*14", "NUT CROPS AS FOODS/HOSTS"},
    {"*13", "FRUIT CROPS AS FOODS/HOSTS"},
    {"*12", "SHRUBS/TREES AS FOODS/HOSTS"},
    {"*11", "FLOWER/FOLIAGE PLANTS AS FOODS/HOSTS"},
    {"*10", "VEGETABLE CROPS AS FOODS/HOSTS"},
    {"*9", "LAWNS/TURF AS FOODS/HOSTS"},
    {"*8", "AGRONOMIC CROPS AS FOODS/HOSTS"},
    {"*7", "ENVIRONMENTAL IMPACT ON PLANTS"},
    {"*6", "FOODSTUFFS AS FOODS"},
    {"*5", "HOUSEHOLD GOODS AS FOODS"},
    {"*4", "STRUCTURAL MATERIALS AS FOODS"},
    {"*3", "ORGANIC MATTER AS FOOD"},
    {"*2", "ENVIRONMENTAL IMPACT ON MATERIALS"},
    {"*1", "SYNONYMS"},
};

constexpr HeadingCode commercial_codes[] = {
    {"*bc1", "C O N T A C T   I N F O R M A T I O N   F O R   1 9 9 2"},
    {"*bc2", "B I O L O G I C A L   C O N T R O L   O R G A N I S M S   A V A I L A B L E"},
    {"*bc3", "VS. WEEDS"},
    {"*bc4", "VS. INSECT PESTS IN FILTH/SOIL/WATER"},
    {"*bc5", "VS. CATERPILLARS ON/IN CROPS"},
    {"*bc6", "VS. VARIOUS PESTS ON/IN CROPS"},
    {"*bc7", "VS. PESTS IN STORED PRODUCTS"},
    {"*bc8", "S U P P L I E R S"},
};

}  // namespace

// With "*3" ahead of "*36", the line "*36" would come out as ORGANIC MATTER AS FOOD. Text after a
// code does not prevent a match: "*40" fails every three-character code and then matches "*4".
std::optional<std::string_view> entry_heading(std::string_view line) {
    if (line.starts_with('*')) {
        for (const HeadingCode& code : entry_codes) {
            if (line.starts_with(code.code)) return code.heading;
        }
        // A "*" line that begins with no code, such as "*x" or a lone "*", ends here; the "#1"
        // test below could not match it.
        return std::nullopt;
    }
    if (line.starts_with("#1")) return "Controlling Other Invertebrates";
    return std::nullopt;
}

std::optional<std::string_view> commercial_heading(std::string_view line) {
    // Equality, not a prefix test: "*bc1" with a blank after it gives nothing.
    for (const HeadingCode& code : commercial_codes) {
        if (line == code.code) return code.heading;
    }
    return std::nullopt;
}

}  // namespace norvalix
