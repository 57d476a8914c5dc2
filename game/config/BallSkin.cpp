/*
 * Derives the free-roll flag after loading and lists the stored names with the members they fill.
 */
#include "game/config/BallSkin.h"

engine::Status BallSkin::DeserializeMember() {
    auto status = SkinDataBase::DeserializeMember();
    // Exactly 1 means free roll; 0, 2 or 255 give false. The flag is set even when the base step
    // failed, and that failure is still returned.
    IsFreeRoll = FreeRoll == 1;
    return status;
}

std::span<const TableField<BallSkin>> BallSkin::Fields() {
    using B = BallSkin;
    static const TableField<B> kFields[] = {
        {"FreeRoll", &B::FreeRoll},     {"IsFreeRoll", &B::IsFreeRoll}, {"ID", &B::ID},
        {"Icon", &B::Icon},             {"SourceName", &B::SourceName}, {"Name", &B::Name},
        {"mType", &B::mType},           {"Priority", &B::Priority},     {"GetSkinWay", &B::GetSkinWay},
        {"InSurprise", &B::InSurprise}, {"InLuckey", &B::InLuckey},     {"InSkinShop", &B::InSkinShop},
        {"InChallenge", &B::InChallenge},
    };
    return kFields;
}
