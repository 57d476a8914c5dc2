#pragma once
// TableDump: the JSON view of a table file's object graph, the stored data as the .NET
// deserializer sees it (no post-load fix-up):
//
//   {
//     "root_type": "Assets.Config.BallSkinConfig",
//     "library": "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
//     "records": [
//       {"key": 1, "fields": {"FreeRoll": 0, ..., "GetSkinWay": 1, ...}},
//       ...
//     ]
//   }
//
// Records in file order, members under their exact names in the file, enums as integers,
// `List<int>` as an array of its Count elements, null as null, strings raw UTF-8.
// `slingfall-tables dump` prints it; the tests compare it with the reference files.

#include "engine/core/Result.h"
#include "nrbf/Graph.h"

#include <cstddef>
#include <string>
#include <string_view>

class TableDump {
public:
    static engine::Result<std::string> ToJson(const nrbf::Graph& graph);
};

// Where the records of a table graph are: shared by the dump and the loader.
struct TableLayout {
    const nrbf::Object* root = nullptr;
    const nrbf::Object* dictionary = nullptr;
    const nrbf::Object* pairs = nullptr;  // the KeyValuePairs array; null for a table never filled
};

// Finds the root's `m_Datas` dictionary (plain or `ConfigBase`1+m_Datas`) and its pairs, or
// says why the graph is not a table.
engine::Result<TableLayout> FindTableLayout(const nrbf::Graph& graph);

// The member of a class object named `name` or `Declaring+name`; the index of the first one
// found, or npos.
std::size_t FindMember(const nrbf::ClassInfo& ci, std::string_view name);
// Whether a member name is `name` or `Something+name`.
bool MemberNameIs(std::string_view member, std::string_view name);
