/*
 * Lists the stored fields of a tail skin as name and member pointer pairs, whose order fixes the
 * table's field order.
 */
#include "game/config/TailSkin.h"

std::span<const TableField<TailSkin>> TailSkin::Fields() {
    using T = TailSkin;
    // Static, because the returned span only points at this array.
    static const TableField<T> kFields[] = {
        {"ID", &T::ID},
        {"Icon", &T::Icon},
        {"SourceName", &T::SourceName},
        {"Name", &T::Name},
        {"mType", &T::mType},
        {"Priority", &T::Priority},
        {"GetSkinWay", &T::GetSkinWay},
        {"InSurprise", &T::InSurprise},
        {"InLuckey", &T::InLuckey},
        {"InSkinShop", &T::InSkinShop},
        {"InChallenge", &T::InChallenge},
    };
    return kFields;
}
