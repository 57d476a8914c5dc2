/*
 * Finds the records in a deserialized .NET object graph and prints them as JSON. FindTableLayout
 * checks the path from the root through the m_Datas dictionary to its array of pairs; ToJson
 * relies on those checks and dereferences the pairs without repeating them. AppendValue and
 * AppendObject call each other to walk nested values, adding to one output string. The member
 * lookup also accepts names prefixed with their declaring type, and the loader shares it.
 */
#include "game/config/TableDump.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

using nrbf::Graph;
using nrbf::Object;
using nrbf::ObjectKind;
using nrbf::PrimitiveType;
using nrbf::Value;

// Escapes a text as a JSON string. Non-ASCII characters stay raw UTF-8, and invalid bytes become
// the replacement character, where the library's default would throw.
std::string Quote(std::string_view s) {
    return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Encodes a code point in one to four bytes, with six bits in each byte after the first. For
// example 0xE9 gives C3 A9: 0xC0 | 3, then 0x80 | 0x29.
std::string Utf8(std::uint32_t cp) {
    std::string s;
    if (cp < 0x80) s += static_cast<char>(cp);
    else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

bool IsListClass(std::string_view name) { return name.starts_with("System.Collections.Generic.List`1"); }

void AppendValue(const Graph& g, const Value& v, std::string& out);

// Tries the special class forms, enum and list, before the general one, which prints an object's
// members by name.
void AppendObject(const Graph& g, const Object& o, std::string& out) {
    switch (o.kind) {
        case ObjectKind::String: out += Quote(o.text); return;
        case ObjectKind::Array: {
            out += '[';
            for (std::size_t i = 0; i < o.values.size(); ++i) {
                if (i) out += ", ";
                AppendValue(g, o.values[i], out);
            }
            out += ']';
            return;
        }
        case ObjectKind::Class: break;
    }
    const auto& ci = g.ClassOf(o);
    // An enum is an object with one member "value__": show its number.
    if (ci.memberNames.size() == 1 && ci.memberNames[0] == "value__") {
        AppendValue(g, o.values[0], out);
        return;
    }
    // List<T>: its first _size slots of _items.
    if (IsListClass(ci.name)) {
        const std::size_t items = FindMember(ci, "_items");
        const std::size_t size = FindMember(ci, "_size");
        // A list that lacks the expected members, or whose _size does not fit its array, is not an
        // error here: it falls through and is printed as a plain object with its raw members.
        if (items != std::string::npos && size != std::string::npos && o.values[size].IsPrimitive()) {
            const Object* arr = g.Deref(o.values[items]);
            const std::int64_t n = o.values[size].AsInt64();
            // The array may have spare slots beyond the list's end: with _size 3 and four slots,
            // three elements are printed.
            if (arr && arr->kind == ObjectKind::Array && n >= 0 && static_cast<std::size_t>(n) <= arr->values.size()) {
                out += '[';
                for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
                    if (i) out += ", ";
                    AppendValue(g, arr->values[i], out);
                }
                out += ']';
                return;
            }
        }
    }
    out += '{';
    for (std::size_t i = 0; i < ci.memberNames.size(); ++i) {
        if (i) out += ", ";
        out += Quote(ci.memberNames[i]);
        out += ": ";
        AppendValue(g, o.values[i], out);
    }
    out += '}';
}

// Null is handled first, then references, so the switch sees only values stored directly.
void AppendValue(const Graph& g, const Value& v, std::string& out) {
    if (v.IsNull()) {
        out += "null";
        return;
    }
    if (const Object* o = g.Deref(v)) {
        AppendObject(g, *o, out);
        return;
    }
    switch (v.type) {
        case PrimitiveType::Boolean: out += v.bits ? "true" : "false"; break;
        case PrimitiveType::Byte:
        case PrimitiveType::UInt16:
        case PrimitiveType::UInt32:
        case PrimitiveType::UInt64:
        // Dates print as their raw stored number, not as calendar text.
        case PrimitiveType::DateTime: out += fmt::format("{}", v.AsUInt64()); break;
        case PrimitiveType::SByte:
        case PrimitiveType::Int16:
        case PrimitiveType::Int32:
        case PrimitiveType::Int64:
        case PrimitiveType::TimeSpan: out += fmt::format("{}", v.AsInt64()); break;
        case PrimitiveType::Single:
        // The JSON library writes NaN and infinity as null, since JSON has no number for them.
        case PrimitiveType::Double: out += nlohmann::json(v.AsDouble()).dump(); break;
        case PrimitiveType::Char: out += Quote(Utf8(static_cast<std::uint32_t>(v.bits))); break;
        case PrimitiveType::Decimal:
            // A decimal is kept as text in the graph's side table and printed as a string, which
            // keeps its digits exact.
            out += v.Index() < g.decimals.size() ? Quote(g.decimals[v.Index()]) : std::string("null");
            break;
        default: out += "null"; break;
    }
}

}  // namespace

bool MemberNameIs(std::string_view member, std::string_view name) {
    if (member == name) return true;
    // The character before the name must be a plus with something in front of it.
    // "ConfigBase`1+m_Datas" matches "m_Datas", while "Xm_Datas" and "+m_Datas" do not.
    return member.size() > name.size() + 1 && member.ends_with(name) && member[member.size() - name.size() - 1] == '+';
}

std::size_t FindMember(const nrbf::ClassInfo& ci, std::string_view name) {
    for (std::size_t i = 0; i < ci.memberNames.size(); ++i)
        if (MemberNameIs(ci.memberNames[i], name)) return i;
    return std::string::npos;
}

// Fails with a reason at the first thing that does not fit. On success the root and dictionary are
// set, and each entry of a non-null pairs array is a class object with a key and a value member.
engine::Result<TableLayout> FindTableLayout(const nrbf::Graph& g) {
    using R = engine::Result<TableLayout>;
    TableLayout layout;
    layout.root = &g.Root();
    if (layout.root->kind != ObjectKind::Class) return R::Fail("the root object is not a class object");
    const auto& rci = g.ClassOf(*layout.root);
    const Object* dict = nullptr;
    for (std::size_t i = 0; i < rci.memberNames.size(); ++i) {
        if (!MemberNameIs(rci.memberNames[i], "m_Datas")) continue;
        const Object* d = g.Deref(layout.root->values[i]);
        if (!d) return R::Fail(fmt::format("{}: member '{}' is null", rci.name, rci.memberNames[i]));
        // The field may be stored under its plain and its prefixed name at once. That is accepted
        // only when the members refer to the same object, so there is no doubt which records
        // count.
        if (dict && d != dict) return R::Fail(fmt::format("{}: the members named m_Datas hold different objects", rci.name));
        dict = d;
    }
    if (!dict) return R::Fail(fmt::format("{}: no member m_Datas", rci.name));
    if (dict->kind != ObjectKind::Class || !g.ClassOf(*dict).name.starts_with("System.Collections.Generic.Dictionary`2["))
        return R::Fail(fmt::format("{}: m_Datas is not a dictionary", rci.name));
    layout.dictionary = dict;
    const auto& dci = g.ClassOf(*dict);
    const std::size_t pairsAt = FindMember(dci, "KeyValuePairs");
    // A dictionary without this member is a valid empty table and leaves pairs null; a member that
    // is present but null is an error.
    if (pairsAt != std::string::npos) {
        const Object* pairs = g.Deref(dict->values[pairsAt]);
        if (!pairs || pairs->kind != ObjectKind::Array)
            return R::Fail("m_Datas: KeyValuePairs is not an array of key-value pairs");
        std::size_t pairClass = std::string::npos;  // the class last seen to be a pair
        for (std::size_t i = 0; i < pairs->values.size(); ++i) {
            const Object* kv = g.Deref(pairs->values[i]);
            // Entries usually share a class, so the two name lookups are skipped while the class
            // stays the same.
            if (kv && kv->kind == ObjectKind::Class && kv->classIndex == pairClass) continue;
            if (!kv || kv->kind != ObjectKind::Class || FindMember(g.ClassOf(*kv), "key") == std::string::npos ||
                FindMember(g.ClassOf(*kv), "value") == std::string::npos)
                return R::Fail(fmt::format("m_Datas: entry {} is not a key-value pair", i));
            pairClass = kv->classIndex;
        }
        layout.pairs = pairs;
    }
    return layout;
}

// The frame is written by hand to keep one record on each line; names and texts still go through
// Quote for escaping.
engine::Result<std::string> TableDump::ToJson(const nrbf::Graph& g) {
    auto layout = FindTableLayout(g);
    if (!layout) return engine::Result<std::string>::Fail(layout.Error());
    const auto& rci = g.ClassOf(*layout->root);
    std::string out = "{\n  \"root_type\": " + Quote(rci.name) + ",\n  \"library\": ";
    out += rci.system ? std::string("null") : Quote(g.LibraryName(rci.libraryId));
    out += ",\n  \"records\": [";
    if (layout->pairs && !layout->pairs->values.empty()) {
        out += '\n';
        const auto& pairs = layout->pairs->values;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // The dereference and both lookups need no check, because FindTableLayout has already
            // verified each entry.
            const Object& kv = *g.Deref(pairs[i]);
            const auto& kci = g.ClassOf(kv);
            out += "    {\"key\": ";
            AppendValue(g, kv.values[FindMember(kci, "key")], out);
            out += ", \"fields\": ";
            AppendValue(g, kv.values[FindMember(kci, "value")], out);
            out += i + 1 < pairs.size() ? "},\n" : "}\n";
        }
        out += "  ]\n}\n";
    } else {
        out += "]\n}\n";
    }
    return out;
}
