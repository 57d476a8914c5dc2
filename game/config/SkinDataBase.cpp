/*
 * Derives the skin's source and yes/no flags from the stored numbers, overwriting the stored
 * GetSkinWay.
 */
#include "game/config/SkinDataBase.h"

engine::Status SkinDataBase::DeserializeMember() {
    GetSkinWay = mType == 2 ? EGetSkinWay::Box : EGetSkinWay::Diamond;
    IsSurprise = InSurprise == 1;
    IsLuckey = InLuckey == 1;
    IsSkinShop = InSkinShop == 1;
    IsChallenge = InChallenge == 1;
    return {};
}
