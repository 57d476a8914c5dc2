/*
 * Turns the line-break marks in a loaded text into real line breaks and maps stored field names to
 * members.
 */
#include "game/config/ConstStringData.h"

#include "game/config/ConfigParse.h"

engine::Status ConstStringData::DeserializeMember() {
    Content = ConfigParse::ReplaceNewLineSymbol(Content);
    return {};
}

std::span<const TableField<ConstStringData>> ConstStringData::Fields() {
    using C = ConstStringData;
    static const TableField<C> kFields[] = {
        {"ID", &C::ID},
        {"Content", &C::Content},
    };
    return kFields;
}
