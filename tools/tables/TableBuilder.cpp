/*
 * Turns CSV text into serialized table bytes and reads such bytes back to describe or validate
 * them. On the way in, text is parsed to rows, each row becomes a typed record that computes its
 * derived fields, the records go into a keyed table, and the table is mapped to an object graph
 * and serialized. Building a whole folder adds checks between tables, which need the loaded tables
 * and not just their bytes. Building only returns bytes in memory; writing them is a separate
 * call, so a source error leaves the output folder untouched. Failures travel as Result values,
 * and the first one ends the work.
 */
#include "tools/tables/TableBuilder.h"

#include "engine/core/InputFile.h"

#include "game/config/BallSkinConfig.h"
#include "game/config/BigLvIDDataConfig.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/ConstStringDataConfig.h"
#include "game/config/GameParamsConfig.h"
#include "game/config/TableDump.h"
#include "game/config/TableMapper.h"
#include "game/config/TailSkinConfig.h"
#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "tools/common/WriteIfChanged.h"
#include "tools/tables/CsvTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Stored, but recomputed from other fields after loading: never a column.
bool IsDerived(std::string_view field) { return field == "GetSkinWay" || field == "IsFreeRoll" || field == "BallCount"; }

// Accepts s only if the whole of it is one number that fits I. from_chars takes no leading space
// or '+', so " 7" and "+7" fail, as does "-1" for an unsigned I.
template <typename I>
bool ParseInteger(std::string_view s, I& out) {
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops quietly at the first character it cannot use: "12x" gives 12 with no error,
    // and only the end check rejects it. Overflow is reported through ec.
    return ec == std::errc() && end == s.data() + s.size();
}

// The field's kind decides how the text is read. Errors carry only the cell and the reason;
// FromCsv puts the file, line and column in front.
engine::Result<FieldValue> ParseCell(const std::string& cell, FieldKind kind) {
    using R = engine::Result<FieldValue>;
    switch (kind) {
        case FieldKind::Byte: {
            unsigned v = 0;
            // Read into a wider type first, so "256" parses and is then refused by the range check
            // instead of being cut to 0 by the cast.
            if (!ParseInteger(cell, v) || v > 255) return R::Fail(fmt::format("\"{}\" is not a number from 0 to 255", cell));
            return FieldValue(static_cast<std::uint8_t>(v));
        }
        case FieldKind::UInt32: {
            std::uint32_t v = 0;
            if (!ParseInteger(cell, v)) return R::Fail(fmt::format("\"{}\" is not a number from 0 to 4294967295", cell));
            return FieldValue(v);
        }
        case FieldKind::Int32: {
            std::int32_t v = 0;
            if (!ParseInteger(cell, v)) return R::Fail(fmt::format("\"{}\" is not a 32-bit integer", cell));
            return FieldValue(v);
        }
        // Exactly four spellings pass; "TRUE", "yes" and an empty cell are errors, not false.
        case FieldKind::Boolean:
            if (cell == "1" || cell == "true") return FieldValue(true);
            if (cell == "0" || cell == "false") return FieldValue(false);
            return R::Fail(fmt::format("\"{}\" is not 0 or 1", cell));
        // Text is taken as it is, so an empty cell is a valid empty string, while for the other
        // kinds it is an error.
        case FieldKind::String: return FieldValue(cell);
        default: return R::Fail("this field cannot come from a CSV cell");
    }
}

// T is the table and F its record type. The header is matched against F's stored fields in both
// directions before any row is read, so an unknown or a missing column fails even when there are
// no rows.
template <typename T, typename F>
engine::Result<std::unique_ptr<T>> FromCsv(const CsvTable& csv, std::string_view file) {
    using R = engine::Result<std::unique_ptr<T>>;
    const auto fields = F::Fields();
    // For each CSV column, the index of its field in fields, or -1 for a note column. With stored
    // fields A and B, the header "B,#x,A" gives 1, -1, 0, so column order is free.
    std::vector<int> columnField(csv.header.size(), -1);
    for (std::size_t c = 0; c < csv.header.size(); ++c) {
        const std::string& h = csv.header[c];
        if (h.starts_with('#')) continue;
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (fields[f].name == h && !IsDerived(h)) columnField[c] = static_cast<int>(f);
        // Still -1 after the search means the name is unknown or derived; note columns have
        // already been passed over.
        if (columnField[c] < 0)
            return R::Fail(fmt::format("{}:1: column '{}' is no stored field of {}{}", file, h, F::kClassName,
                                       IsDerived(h) ? " that is set by hand (it is computed)" : ""));
    }
    // The reverse check: each field that is not derived needs a column, otherwise its value would
    // silently stay at the record's default.
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (IsDerived(fields[f].name)) continue;
        bool found = false;
        for (int cf : columnField) found = found || cf == static_cast<int>(f);
        if (!found) return R::Fail(fmt::format("{}:1: no column '{}'", file, fields[f].name));
    }
    auto table = std::make_unique<T>();
    for (const auto& row : csv.rows) {
        auto record = std::make_unique<F>();
        for (std::size_t c = 0; c < row.cells.size(); ++c) {
            // columnField is indexed by cell position, so this relies on a row having no more
            // cells than the header.
            if (columnField[c] < 0) continue;
            const auto& field = fields[static_cast<std::size_t>(columnField[c])];
            auto v = ParseCell(row.cells[c], field.Kind());
            if (!v) return R::Fail(fmt::format("{}:{}: column '{}': {}", file, row.line, field.name, v.Error()));
            field.Set(*record, std::move(v.Value()));
        }
        // Has to follow the cell loop, because the derived fields are computed from the values
        // just set, and precede AddData, which takes the record away.
        if (auto s = record->DeserializeMember(); !s) return R::Fail(fmt::format("{}:{}: {}", file, row.line, s.Error()));
        // Read before the move below, since the error message needs the key when record can no
        // longer be used.
        const auto key = record->Key();
        if (!table->AddData(std::move(record)))
            return R::Fail(fmt::format("{}:{}: key {} appears twice", file, row.line, key));
    }
    return table;
}

// Runs one table through parse, load, mapping and serialization. A caller that passes keep also
// receives the loaded table for later checks; on failure *keep is left alone.
template <typename T, typename F>
engine::Result<TableBuilder::Output> BuildOne(const std::string& name, std::string_view text, std::string_view file,
                                              std::unique_ptr<T>* keep = nullptr) {
    using R = engine::Result<TableBuilder::Output>;
    auto csv = CsvTable::Parse(text, file);
    if (!csv) return R::Fail(csv.Error());
    auto table = FromCsv<T, F>(csv.Value(), file);
    if (!table) return R::Fail(table.Error());
    auto bytes = nrbf::Writer::Write(TableMapper::ToGraph<T, F>(*table.Value()));
    // Writer errors get the file name added here, while those of Parse and FromCsv are passed on
    // as they are because both were given the name.
    if (!bytes) return R::Fail(fmt::format("{}: {}", file, bytes.Error()));
    // The record count must be taken before the next line moves the table out.
    TableBuilder::Output out{name, table.Value()->Count(), std::move(bytes.Value())};
    if (keep) *keep = std::move(table.Value());
    return out;
}

}  // namespace

// Each name is tied to its pair of table and record types. Only checks within the one table apply
// here; those between tables belong to BuildAll.
engine::Result<TableBuilder::Output> TableBuilder::Build(const std::string& name, std::string_view csv, std::string_view file) {
    if (name == "BallSkin") return BuildOne<BallSkinConfig, BallSkin>(name, csv, file);
    if (name == "TailSkin") return BuildOne<TailSkinConfig, TailSkin>(name, csv, file);
    if (name == "BigLvIDData") return BuildOne<BigLvIDDataConfig, BigLvIDData>(name, csv, file);
    if (name == "GameParams") return BuildOne<GameParamsConfig, GameParams>(name, csv, file);
    if (name == "ConstStringData") return BuildOne<ConstStringDataConfig, ConstStringData>(name, csv, file);
    return engine::Result<Output>::Fail(fmt::format(
        "{}: no table is named {} (BallSkin, TailSkin, BigLvIDData, GameParams, ConstStringData)", file, name));
}

// Works in three stages: collect the CSV names, build the known tables while ticking their names
// off, then check the tables against each other. The outputs are returned only if all of it
// succeeds.
engine::Result<std::vector<TableBuilder::Output>> TableBuilder::BuildAll(const fs::path& sourceDir) {
    using R = engine::Result<std::vector<Output>>;
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) return R::Fail(fmt::format("{}: not a folder", sourceDir.string()));
    std::set<std::string> found;
    // Looks at this folder only, not at subfolders, and ignores files with another extension.
    for (const auto& entry : fs::directory_iterator(sourceDir, ec))
        if (entry.path().extension() == ".csv") found.insert(entry.path().stem().string());
    if (ec) return R::Fail(fmt::format("{}: {}", sourceDir.string(), ec.message()));

    std::unique_ptr<BallSkinConfig> ballSkin;
    std::unique_ptr<TailSkinConfig> tailSkin;
    std::unique_ptr<BigLvIDDataConfig> bigLv;
    std::unique_ptr<GameParamsConfig> params;
    std::vector<Output> outputs;
    // The fixed list, not the directory order, sets the order of the outputs, so it is the same on
    // each run.
    for (const std::string name : {"BallSkin", "TailSkin", "BigLvIDData", "GameParams", "ConstStringData"}) {
        const fs::path file = sourceDir / (name + ".csv");
        const bool required = name != "ConstStringData";
        // erase returns 0 when the name was not there, so one call both tests for the file and
        // removes it from the set. What remains after the loop are names that no table has.
        if (!found.erase(name)) {
            if (required) return R::Fail(fmt::format("{}: missing (every one of the four tables is required)", file.string()));
            continue;
        }
        auto text = engine::ReadInputFile(file);
        if (!text) return R::Fail(text.Error());
        // Only a starting value for the variable; one of the branches below replaces it. The four
        // required tables are kept for the later checks, ConstStringData is not.
        engine::Result<Output> out = engine::Result<Output>::Fail("");
        if (name == "BallSkin") out = BuildOne<BallSkinConfig, BallSkin>(name, text.Value(), file.string(), &ballSkin);
        else if (name == "TailSkin") out = BuildOne<TailSkinConfig, TailSkin>(name, text.Value(), file.string(), &tailSkin);
        else if (name == "BigLvIDData") out = BuildOne<BigLvIDDataConfig, BigLvIDData>(name, text.Value(), file.string(), &bigLv);
        else if (name == "GameParams") out = BuildOne<GameParamsConfig, GameParams>(name, text.Value(), file.string(), &params);
        else out = Build(name, text.Value(), file.string());
        if (!out) return R::Fail(out.Error());
        outputs.push_back(std::move(out.Value()));
    }
    // Catches a misspelt file name that would otherwise be ignored. The set is sorted, so the
    // alphabetically first stray name is reported.
    if (!found.empty())
        return R::Fail(fmt::format("{}: no table is named {}", (sourceDir / (*found.begin() + ".csv")).string(), *found.begin()));

    // What the game relies on across the tables.
    const std::string paramsFile = (sourceDir / "GameParams.csv").string();
    // The kept pointers can be used without a null test: a required table that was missing or
    // failed to build has already returned.
    const GameParams* p = params->Find(1);
    if (!p) return R::Fail(fmt::format("{}: no record with ID 1 (the game reads record 1)", paramsFile));
    if (!ballSkin->Find(p->DefaultBallSkin))
        return R::Fail(fmt::format("{}: DefaultBallSkin {} is not in BallSkin.csv", paramsFile, p->DefaultBallSkin));
    if (!tailSkin->Find(p->DefaultTailSkin))
        return R::Fail(fmt::format("{}: DefaultTailSkin {} is not in TailSkin.csv", paramsFile, p->DefaultTailSkin));
    const std::string bigFile = (sourceDir / "BigLvIDData.csv").string();
    // An empty table needs its own check, as the loop below would run zero times and pass.
    if (bigLv->Count() == 0) return R::Fail(fmt::format("{}: no big levels", bigFile));
    // Keys are unique because FromCsv refuses duplicates, so finding all of 0..Count-1 proves
    // there are no others. IDs 0, 1, 3 give a count of 3, and the loop reports 2 as missing from
    // 0..2.
    for (std::uint32_t id = 0; id < bigLv->Count(); ++id) {
        const BigLvIDData* b = bigLv->Find(id);
        if (!b) return R::Fail(fmt::format("{}: the IDs must run 0..{} without a gap; {} is missing", bigFile, bigLv->Count() - 1, id));
        if (b->BallCount.empty()) return R::Fail(fmt::format("{}: big level {} has no ball counts", bigFile, id));
    }
    return outputs;
}

// Stops at the first file that fails; files written before it stay in place. Returns a line for
// unchanged files too, so the report covers all the outputs.
engine::Result<std::vector<std::string>> TableBuilder::WriteAll(const std::vector<Output>& outputs, const fs::path& outDir) {
    using R = engine::Result<std::vector<std::string>>;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    // A folder that already exists is not an error for create_directories, so repeated builds pass
    // here.
    if (ec) return R::Fail(fmt::format("{}: {}", outDir.string(), ec.message()));
    std::vector<std::string> lines;
    for (const auto& out : outputs) {
        const fs::path file = outDir / (out.name + ".bytes");
        // A view of the output's own bytes, not a copy; it may contain zero bytes, so its length
        // is given explicitly.
        const std::string_view content(reinterpret_cast<const char*>(out.bytes.data()), out.bytes.size());
        const auto r = tools::WriteIfChanged(file, content);
        if (!r) return R::Fail(r.Error());
        if (r.Value() == tools::WriteOutcome::Unchanged)
            lines.push_back(fmt::format("{}: unchanged ({} records)", file.string(), out.records));
        else
            lines.push_back(fmt::format("{}: written ({} records, {} bytes)", file.string(), out.records, content.size()));
    }
    return lines;
}

// Renders the stored graph without loading it into table classes, so a successful dump does not
// mean that Check would accept the file.
engine::Result<std::string> TableBuilder::Dump(const std::vector<std::byte>& bytes, std::string_view file) {
    using R = engine::Result<std::string>;
    auto graph = nrbf::Reader::Read(bytes);
    if (!graph) return R::Fail(fmt::format("{}: {}", file, graph.Error()));
    const auto& root = graph.Value().Root();
    static constexpr std::string_view kTables[] = {BallSkinConfig::kClassName, TailSkinConfig::kClassName,
                                                   BigLvIDDataConfig::kClassName, GameParamsConfig::kClassName,
                                                   ConstStringDataConfig::kClassName};
    // Must come before ClassOf, because a string or array root has no class to look up.
    if (root.kind != nrbf::ObjectKind::Class)
        return R::Fail(fmt::format("{}: the root object is {}, not a table", file,
                                   root.kind == nrbf::ObjectKind::String ? "a string" : "an array"));
    const std::string& rootName = graph.Value().ClassOf(root).name;
    if (std::find(std::begin(kTables), std::end(kTables), rootName) == std::end(kTables)) {
        std::string known;
        for (auto t : kTables) known += (known.empty() ? "" : ", ") + std::string(t);
        return R::Fail(fmt::format("{}: the root object is a {}, which is none of the game's tables ({})", file, rootName, known));
    }
    auto json = TableDump::ToJson(graph.Value());
    if (!json) return R::Fail(fmt::format("{}: {}", file, json.Error()));
    return std::move(json.Value());
}

// The bytes are read here only to learn the root class, which selects the types for LoadConfig;
// that call gets the raw bytes again and does the real validation.
engine::Result<std::string> TableBuilder::Check(const std::vector<std::byte>& bytes, std::string_view file) {
    using R = engine::Result<std::string>;
    auto graph = nrbf::Reader::Read(bytes);
    if (!graph) return R::Fail(fmt::format("{}: {}", file, graph.Error()));
    const auto& root = graph.Value().Root();
    const std::string rootName = root.kind == nrbf::ObjectKind::Class ? graph.Value().ClassOf(root).name : std::string("not a class");
    // Generic because each LoadConfig call returns a Result of a different table type.
    auto report = [&](auto loaded) -> R {
        if (!loaded) return R::Fail(loaded.Error());
        return fmt::format("{}: a valid {} with {} records", file, rootName, loaded.Value()->Count());
    };
    if (rootName == BallSkinConfig::kClassName) return report(ConfigLoadTool::LoadConfig<BallSkinConfig, BallSkin>(bytes, file));
    if (rootName == TailSkinConfig::kClassName) return report(ConfigLoadTool::LoadConfig<TailSkinConfig, TailSkin>(bytes, file));
    if (rootName == BigLvIDDataConfig::kClassName)
        return report(ConfigLoadTool::LoadConfig<BigLvIDDataConfig, BigLvIDData>(bytes, file));
    if (rootName == GameParamsConfig::kClassName) return report(ConfigLoadTool::LoadConfig<GameParamsConfig, GameParams>(bytes, file));
    // A ConstStringDataConfig root also ends here, although Dump accepts it.
    return R::Fail(fmt::format("{}: the root object is a {}, which is none of the game's four tables", file, rootName));
}
