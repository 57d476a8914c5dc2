#pragma once
// A host that records every call and answers from a table (method -> answer), for the tests of
// the host bridge and of what goes through it.

#include "engine/host/IHost.h"

#include <map>
#include <string>
#include <vector>

namespace platform_test {

struct HostCall {
    std::string method;
    std::vector<engine::HostValue> args;
    friend bool operator==(const HostCall&, const HostCall&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const HostCall& c) {
    os << c.method << "(";
    for (std::size_t i = 0; i < c.args.size(); ++i) {
        if (i) os << ", ";
        const auto& a = c.args[i];
        if (std::holds_alternative<std::string>(a)) os << '"' << std::get<std::string>(a) << '"';
        else if (std::holds_alternative<int>(a)) os << std::get<int>(a);
        else if (std::holds_alternative<bool>(a)) os << (std::get<bool>(a) ? "true" : "false");
        else os << "nothing";
    }
    return os << ")";
}

class RecordingHost : public engine::IHost {
public:
    std::map<std::string, engine::HostValue, std::less<>> answers;
    std::vector<HostCall> calls;

    engine::HostValue Call(std::string_view method, const std::vector<engine::HostValue>& args) override {
        calls.push_back({std::string(method), args});
        auto it = answers.find(method);
        return it == answers.end() ? engine::HostValue{} : it->second;
    }
};

}  // namespace platform_test
