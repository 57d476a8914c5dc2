#pragma once
// Result<T>: a value or an error message, for expected failures (bad outside input, missing
// files). Never thrown; the caller decides.

#include <optional>
#include <string>
#include <utility>

namespace engine {

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : _value(std::move(value)) {}  // NOLINT: implicit for `return value;`
    static Result Fail(std::string error) {
        Result r;
        r._error = std::move(error);
        return r;
    }
    bool Ok() const { return _value.has_value(); }
    explicit operator bool() const { return Ok(); }
    T& Value() { return *_value; }
    const T& Value() const { return *_value; }
    T* operator->() { return &*_value; }
    const std::string& Error() const { return _error; }

private:
    Result() = default;
    std::optional<T> _value;
    std::string _error;
};

// For operations with nothing to return.
class [[nodiscard]] Status {
public:
    Status() = default;
    static Status Fail(std::string error) {
        Status s;
        s._error = std::move(error);
        s._failed = true;
        return s;
    }
    bool Ok() const { return !_failed; }
    explicit operator bool() const { return Ok(); }
    const std::string& Error() const { return _error; }

private:
    std::string _error;
    bool _failed = false;
};

}  // namespace engine
