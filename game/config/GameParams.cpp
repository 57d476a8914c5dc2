/*
 * Ties the stored name of each game parameter to the member that holds it, so generic table code
 * can read and write the record.
 */
#include "game/config/GameParams.h"

std::span<const TableField<GameParams>> GameParams::Fields() {
    using G = GameParams;
    // The array is static because the returned span only points at it. The order is the file
    // order, and a name must match the file's member name or loading fails.
    static const TableField<G> kFields[] = {
        {"ID", &G::ID},
        {"PlayerReviveLife", &G::PlayerReviveLife},
        {"PlayerDefaultLife", &G::PlayerDefaultLife},
        {"ChaPlayerReviveLife", &G::ChaPlayerReviveLife},
        {"ChaPlayerDefaultLife", &G::ChaPlayerDefaultLife},
        {"MinLevel", &G::MinLevel},
        {"LevelCount", &G::LevelCount},
        {"ChaMinLevel", &G::ChaMinLevel},
        {"ChaLevelCount", &G::ChaLevelCount},
        {"ResetCountPerLv", &G::ResetCountPerLv},
        {"SkillSpawnBallCount", &G::SkillSpawnBallCount},
        {"CollectEnergySpeed", &G::CollectEnergySpeed},
        {"FullEnergyCount", &G::FullEnergyCount},
        {"DefaultResetCount", &G::DefaultResetCount},
        {"ADGiveResetCount", &G::ADGiveResetCount},
        {"ReviveDiamondCount", &G::ReviveDiamondCount},
        {"DefaultBallSkin", &G::DefaultBallSkin},
        {"DefaultTailSkin", &G::DefaultTailSkin},
        {"SeeADDiamond", &G::SeeADDiamond},
        {"GMLineTime", &G::GMLineTime},
    };
    return kFields;
}
