#pragma once
// What the browser build's standard library (emscripten's libc++ 13) lacks of the C++20 the
// game is written in, given in its std names so the sources stay the same everywhere. Each is
// defined only where the library has none (force-included by the web build, see
// cmake/WebBuild.cmake): std::bit_cast, and to_chars / from_chars of floating-point numbers.

#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

namespace slingfall_compat {

// The shortest "%.Ng" that reads back as the same value: the round-trip digits of to_chars.
template <class F>
to_chars_result ShortestFloat(char* first, char* last, F value) {
    char text[64];
    int n = 0;
    constexpr int kMaxDigits = is_same_v<F, float> ? 9 : 17;
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        n = snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        const double back = strtod(text, nullptr);
        if (static_cast<F>(back) == value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    memcpy(first, text, static_cast<size_t>(n));
    return {first + n, errc{}};
}

// strtod on a copy (the range need not end in a NUL), in the "general" format from_chars
// reads: no leading '+', no leading spaces, no hex prefix.
template <class F>
from_chars_result ParseFloat(const char* first, const char* last, F& value) {
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n') return {first, errc::invalid_argument};
    const char* digits = *first == '-' ? first + 1 : first;
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        // "0x..." reads as 0 followed by the rest, as from_chars does.
        last = digits + 1;
    }
    string copy(first, last);
    char* end = nullptr;
    errno = 0;
    const double d = strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = static_cast<F>(d);
    return {stop, errc{}};
}

}  // namespace slingfall_compat

inline to_chars_result to_chars(char* first, char* last, float value) { return slingfall_compat::ShortestFloat(first, last, value); }
inline to_chars_result to_chars(char* first, char* last, double value) { return slingfall_compat::ShortestFloat(first, last, value); }
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return slingfall_compat::ParseFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return slingfall_compat::ParseFloat(first, last, value);
}

}  // namespace std
#endif
