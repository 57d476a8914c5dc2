/*
 * Reduces a run-time type to its bare class name, starting from the mangled name when demangling
 * fails.
 */
#include "engine/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string full = status == 0 && name ? name.get() : type.name();
    // Arguments go first, as their own "::" would mislead rfind: a::B<c::D> gives B.
    if (auto lt = full.find('<'); lt != std::string::npos) full.resize(lt);
    if (auto colon = full.rfind("::"); colon != std::string::npos) full = full.substr(colon + 2);
    return full;
}

}  // namespace engine
