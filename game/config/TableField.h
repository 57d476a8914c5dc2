#pragma once
// TableField<R>: one stored field of a record class R, by its name in the table file, in file
// order. The loader and the table writer both work from a record class's list of fields.

#include "game/config/EGetSkinWay.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The field kinds, in this order everywhere (TableField::member and FieldValue share it):
// Byte, Boolean, UInt32, Int32, String, an EGetSkinWay enum, List<int>.
enum class FieldKind : std::uint8_t { Byte, Boolean, UInt32, Int32, String, SkinWay, IntList };

using FieldValue = std::variant<std::uint8_t, bool, std::uint32_t, std::int32_t, std::string, EGetSkinWay, std::vector<int>>;
// Where one field of one record lives, for filling it in place.
using FieldTarget = std::variant<std::uint8_t*, bool*, std::uint32_t*, std::int32_t*, std::string*, EGetSkinWay*, std::vector<int>*>;

template <typename R>
struct TableField {
    using Member = std::variant<std::uint8_t R::*, bool R::*, std::uint32_t R::*, std::int32_t R::*, std::string R::*,
                                EGetSkinWay R::*, std::vector<int> R::*>;

    std::string_view name;
    Member member;

    FieldKind Kind() const { return static_cast<FieldKind>(member.index()); }

    FieldTarget Target(R& r) const {
        return std::visit([&](auto m) -> FieldTarget { return &(r.*m); }, member);
    }
    FieldValue Get(const R& r) const {
        return std::visit([&](auto m) -> FieldValue { return r.*m; }, member);
    }
    void Set(R& r, FieldValue v) const {
        std::visit(
            [&](auto m) {
                using T = std::remove_reference_t<decltype(r.*m)>;
                r.*m = std::move(std::get<T>(v));
            },
            member);
    }
};

// "Byte", "Int32", "EGetSkinWay", ... for messages.
std::string_view FieldKindName(FieldKind kind);
