#pragma once
// ConfigConst: where the tables live. The game reads only ConfigLoadPath; the others are the
// authoring locations that the table tool works with.

#include <string_view>

struct ConfigConst {
    // Resource path of a table, formatted with the record class's simple name ("Config/BallSkin").
    static constexpr std::string_view ConfigLoadPath = "Config/{0}";
    static constexpr std::string_view DestinationPath = "assets/Config";  // generated .bytes files
    static constexpr std::string_view ExcelPath = "data/tables";          // the CSV sources
    static constexpr std::string_view ConfigScriptPath = "game/config";   // the record classes
    static constexpr std::string_view Namespace = "Assets.Config";        // of the stored classes
};
