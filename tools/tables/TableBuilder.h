#pragma once
// TableBuilder: the table sources (data/tables/*.csv) to the game's table files
// (assets/Config/*.bytes), and the checks of `slingfall-tables check`.
//
// One CSV per table, named after its record class (BallSkin.csv). The header names the stored
// fields; the fields that the game recomputes after loading (GetSkinWay, IsFreeRoll, BallCount)
// are not columns: the builder runs the same fix-up and stores its result, as the game's own
// tables do. A column whose name starts with '#' is a note and is not stored.

#include "engine/core/Result.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

class TableBuilder {
public:
    struct Output {
        std::string name;  // "BallSkin"
        std::size_t records = 0;
        std::vector<std::byte> bytes;
    };

    // Every table of `sourceDir`, built and checked together (the default skins exist, the
    // big levels run 0..N-1 with ball counts, the parameters have record 1).
    static engine::Result<std::vector<Output>> BuildAll(const std::filesystem::path& sourceDir);
    // One table from its CSV text; `file` names it in messages.
    static engine::Result<Output> Build(const std::string& name, std::string_view csv, std::string_view file);

    // Writes each output as OUT_DIR/NAME.bytes when its content differs (atomically: a reader
    // never sees half a file). Answers one line per file.
    static engine::Result<std::vector<std::string>> WriteAll(const std::vector<Output>& outputs,
                                                             const std::filesystem::path& outDir);

    // Whether `bytes` are a valid table of one of the game's four kinds: "a valid
    // Assets.Config.BallSkinConfig with 20 records", or the reason it is not.
    static engine::Result<std::string> Check(const std::vector<std::byte>& bytes, std::string_view file);

    // The JSON view (TableDump) of a table file whose root is one of the game's table classes
    // (the four and ConstStringDataConfig), or the reason it is not one.
    static engine::Result<std::string> Dump(const std::vector<std::byte>& bytes, std::string_view file);
};
