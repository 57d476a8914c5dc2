#pragma once
// TableMapper: between a table file's object graph and a table of records.
//
// Reading checks everything the game relies on and names the place of the first fault: the
// root's class is the table asked for, m_Datas is a dictionary from UInt32 to the record class,
// every record is of that class, carries every stored field (under its plain name or its
// declaring-type form "SkinDataBase+ID"; both, when present, agree) with the stored type and
// nothing else, and its key field equals its dictionary key; no key appears twice.
//
// Writing builds the graph the .NET BinaryFormatter would walk for the same table objects (the
// dictionary with its comparer, version and bucket count, key-value pairs, enums, List<int>
// with its backing array), which nrbf::Writer then serializes.

#include "engine/core/Result.h"
#include "game/config/TableField.h"
#include "game/config/nrbf/Graph.h"

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

struct TableShape {
    std::string_view tableClass;   // "Assets.Config.BallSkinConfig"
    std::string_view recordClass;  // "Assets.Config.BallSkin"
    std::vector<std::pair<std::string_view, FieldKind>> fields;  // in file order
};

class TableMapper {
public:
    // The records of a table graph, checked as above; fix-ups not yet run.
    template <typename T, typename F>
    static engine::Result<std::unique_ptr<T>> FromGraph(const nrbf::Graph& graph);
    // The graph of a table's records, in their order.
    template <typename T, typename F>
    static nrbf::Graph ToGraph(const T& table);

    template <typename T, typename F>
    static TableShape ShapeOf() {
        TableShape shape{T::kClassName, F::kClassName, {}};
        for (const auto& f : F::Fields()) shape.fields.emplace_back(f.name, f.Kind());
        return shape;
    }

    // Calls `sink` for each record in file order with its key, the byte offset of its record
    // and its field values in the shape's order. A failure of `sink` ends the walk.
    using RecordSink = std::function<engine::Status(std::uint32_t key, std::uint32_t offset, std::vector<FieldValue>& values)>;
    static engine::Status ReadRecords(const nrbf::Graph& graph, const TableShape& shape, const RecordSink& sink);

    struct RecordValues {
        std::uint32_t key = 0;
        std::vector<FieldValue> values;
    };
    static nrbf::Graph BuildGraph(const TableShape& shape, const std::vector<RecordValues>& records);

    // The bucket count .NET's Dictionary has after `count` additions (0 for none).
    static std::int32_t DictionaryHashSize(std::size_t count);
    // The backing array length of a List<int> after `count` additions.
    static std::size_t ListCapacity(std::size_t count);
};

template <typename T, typename F>
engine::Result<std::unique_ptr<T>> TableMapper::FromGraph(const nrbf::Graph& graph) {
    using R = engine::Result<std::unique_ptr<T>>;
    auto table = std::make_unique<T>();
    const auto fields = F::Fields();
    auto status = ReadRecords(graph, ShapeOf<T, F>(),
                              [&](std::uint32_t key, std::uint32_t offset, std::vector<FieldValue>& values) -> engine::Status {
                                  auto record = std::make_unique<F>();
                                  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].Set(*record, std::move(values[i]));
                                  if (record->Key() != key)
                                      return engine::Status::Fail(fmt::format(
                                          "record with key {} (byte {}): its key field holds {}", key, offset, record->Key()));
                                  if (!table->AddData(std::move(record)))
                                      return engine::Status::Fail(fmt::format("record with key {} (byte {}): the key appears twice", key, offset));
                                  return {};
                              });
    if (!status) return R::Fail(status.Error());
    return table;
}

template <typename T, typename F>
nrbf::Graph TableMapper::ToGraph(const T& table) {
    std::vector<RecordValues> records;
    records.reserve(table.Count());
    const auto fields = F::Fields();
    for (const auto& r : table.Records()) {
        RecordValues rv{r->Key(), {}};
        rv.values.reserve(fields.size());
        for (const auto& f : fields) rv.values.push_back(f.Get(*r));
        records.push_back(std::move(rv));
    }
    return BuildGraph(ShapeOf<T, F>(), records);
}
