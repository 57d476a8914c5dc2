#pragma once
// What the browser build's standard library (emscripten's libc++ 13) lacks of the C++20 the
// game is written in, given in its std names so the sources stay the same everywhere. Each is
// defined only where the library has none (force-included by the web build, see
// cmake/WebBuild.cmake): std::bit_cast, and to_chars / from_chars of floating-point numbers.

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstddef>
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

// The floating-point conversions, on the C library. Always compiled, so the native tests can
// hold them against the standard library's own.
namespace slingfall_compat {

// The shortest text that reads back as the same value, as to_chars writes it: the fewest
// digits in scientific and in fixed notation, and the shorter of the two (fixed on a tie). A
// fixed text of a large number shows all its integer digits.
template <class F>
std::to_chars_result ShortestFloat(char* first, char* last, F value) {
    constexpr int kMaxDigits = std::is_same_v<F, float> ? 9 : 17;
    const auto readsBack = [value](const char* text) { return static_cast<F>(std::strtod(text, nullptr)) == value; };
    char sci[64], fixed[400];
    int nSci = 0, nFixed = 0;
    for (int digits = 1; digits <= kMaxDigits; ++digits) {
        nSci = std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        if (readsBack(sci)) break;
    }
    // Decimals in fixed notation: as few as read back (none for a whole number).
    for (int decimals = 0; decimals <= 400 - 8; ++decimals) {
        nFixed = std::snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
        if (nFixed < 0 || nFixed >= static_cast<int>(sizeof fixed)) { nFixed = -1; break; }
        if (readsBack(fixed)) break;
        if (nFixed > nSci) break;  // longer than the scientific text already: never chosen
    }
    const bool useFixed = nFixed >= 0 && readsBack(fixed) && nFixed <= nSci;
    const char* text = useFixed ? fixed : sci;
    const int n = useFixed ? nFixed : nSci;
    if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(n));
    return {first + n, std::errc{}};
}

// strtod on a copy (the range need not end in a NUL), read as from_chars reads the "general"
// format: no leading '+' or spaces, no hex prefix ("0x1" is 0 followed by "x1").
template <class F>
std::from_chars_result ParseFloat(const char* first, const char* last, F& value) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    if (first == last || *first == '+' || isSpace(*first)) return {first, std::errc::invalid_argument};
    const char* digits = *first == '-' ? first + 1 : first;
    if (digits == last || *digits == '+' || *digits == '-' || isSpace(*digits)) return {first, std::errc::invalid_argument};
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) last = digits + 1;
    const std::string copy(first, last);
    char* end = nullptr;
    errno = 0;
    const double d = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    const F narrowed = static_cast<F>(d);
    // Too large or too small for F (as strtof would say of a float).
    if (errno == ERANGE || (std::isinf(narrowed) && !std::isinf(d)) || (narrowed == 0 && d != 0))
        return {stop, std::errc::result_out_of_range};
    value = narrowed;
    return {stop, std::errc{}};
}

}  // namespace slingfall_compat

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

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
