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
#include "nrbf/Graph.h"

#include <fmt/format.h>

#include <cstdint>
#include <memory>
#include <span>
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

    // Receives the records of a table in file order: `Begin` makes a fresh record and says
    // where each of the shape's fields goes (in the shape's order); the walk fills them in
    // place, then `End` gets the record's key and the byte offset of its record. A failure of
    // `End` ends the walk.
    class RecordSink {
    public:
        virtual ~RecordSink() = default;
        virtual void Reserve(std::size_t records) = 0;
        virtual std::span<const FieldTarget> Begin() = 0;
        virtual engine::Status End(std::uint32_t key, std::uint32_t offset) = 0;
    };
    static engine::Status ReadRecords(const nrbf::Graph& graph, const TableShape& shape, RecordSink& sink);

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
    class Sink final : public RecordSink {
    public:
        explicit Sink(T& table) : _table(table), _fields(F::Fields()), _targets(_fields.size()) {}
        void Reserve(std::size_t records) override { _table.Reserve(records); }
        std::span<const FieldTarget> Begin() override {
            _record = std::make_unique<F>();
            for (std::size_t i = 0; i < _fields.size(); ++i) _targets[i] = _fields[i].Target(*_record);
            return _targets;
        }
        engine::Status End(std::uint32_t key, std::uint32_t offset) override {
            if (_record->Key() != key)
                return engine::Status::Fail(
                    fmt::format("record with key {} (byte {}): its key field holds {}", key, offset, _record->Key()));
            if (!_table.AddData(std::move(_record)))
                return engine::Status::Fail(fmt::format("record with key {} (byte {}): the key appears twice", key, offset));
            return {};
        }

    private:
        T& _table;
        std::span<const TableField<F>> _fields;
        std::vector<FieldTarget> _targets;
        std::unique_ptr<F> _record;
    };
    auto table = std::make_unique<T>();
    Sink sink(*table);
    if (auto status = ReadRecords(graph, ShapeOf<T, F>(), sink); !status) return R::Fail(status.Error());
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
