#pragma once
// TypeName<T>(): the unqualified name of a class ("LevelManager" for ::LevelManager or
// game::LevelManager), taken from the compiler at compile time. Used to name objects that
// singletons create for themselves.

#include <string_view>

namespace engine {

template <typename T>
constexpr std::string_view TypeName() {
    std::string_view p = __PRETTY_FUNCTION__;
    // g++: "... TypeName() [with T = Foo; std::string_view = ...]"; clang: "... [T = Foo]".
    const auto start = p.find("T = ") + 4;
    auto end = p.find_first_of(";]", start);
    std::string_view name = p.substr(start, end - start);
    // Drop template arguments and namespace qualification.
    if (auto lt = name.find('<'); lt != std::string_view::npos) name = name.substr(0, lt);
    if (auto colon = name.rfind("::"); colon != std::string_view::npos) name = name.substr(colon + 2);
    return name;
}

}  // namespace engine

#include <string>
#include <typeinfo>

namespace engine {

// The readable name of a run-time type ("LevelManager"), for log lines.
std::string DemangledName(const std::type_info& type);

}  // namespace engine
