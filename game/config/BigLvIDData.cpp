/*
 * Turns the comma-separated ball counts into a list after loading, and maps stored names to
 * members.
 */
#include "game/config/BigLvIDData.h"

#include "game/config/ConfigParse.h"

#include <fmt/format.h>

engine::Status BigLvIDData::DeserializeMember() {
    auto counts = ConfigParse::ToIntList(BallCountStr, ',');
    // On a bad piece the function leaves before BallCount is assigned, so the stored list stays
    // unchanged.
    if (!counts) return engine::Status::Fail(fmt::format("BallCountStr \"{}\": {}", BallCountStr, counts.Error()));
    BallCount = std::move(counts.Value());
    return {};
}

std::span<const TableField<BigLvIDData>> BigLvIDData::Fields() {
    using B = BigLvIDData;
    // Static because the returned span only points at the array.
    static const TableField<B> kFields[] = {
        {"ID", &B::ID},
        {"BigLvID", &B::BigLvID},
        {"BallCountStr", &B::BallCountStr},
        {"BallCount", &B::BallCount},
    };
    return kFields;
}
