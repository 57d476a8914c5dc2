// The browser build's stand-ins for the floating-point to_chars / from_chars its standard
// library lacks (web/compat/LibcxxCompat.h), held against the real ones of this build's.

#include "web/compat/LibcxxCompat.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The value a to_chars text reads back as.
double ReadBack(const char* first, const char* last) {
    // strtod needs a terminated string and a to_chars range has no terminator, so the range is
    // copied into a std::string first.
    return std::strtod(std::string(first, last).c_str(), nullptr);
}

// Holds for finite values only: a NaN would fail the equality checks because it never equals
// itself. An ASSERT leaves just this helper, so the caller's loop goes on to its next value.
template <class F>
void ExpectShortestLikeTheLibrary(F value) {
    char ours[64], theirs[64];
    const auto a = slingfall_compat::ShortestFloat(ours, ours + sizeof ours, value);
    const auto b = std::to_chars(theirs, theirs + sizeof theirs, value);
    ASSERT_EQ(a.ec, std::errc{});
    ASSERT_EQ(b.ec, std::errc{});
    const std::string_view mine(ours, static_cast<std::size_t>(a.ptr - ours)), lib(theirs, static_cast<std::size_t>(b.ptr - theirs));
    // The same decimal: the same value read back, and no more significant digits.
    EXPECT_EQ(ReadBack(ours, a.ptr), ReadBack(theirs, b.ptr)) << mine << " vs " << lib;
    // A float's text is read as a double and then narrowed. "0.1" as a double is not 0.1f, but it
    // narrows to exactly that float.
    EXPECT_EQ(static_cast<F>(ReadBack(ours, a.ptr)), value) << mine;
    EXPECT_LE(mine.size(), lib.size() + 1) << mine << " vs " << lib;  // printf's exponent keeps two digits
}

TEST(LibcxxCompatTest, ShortestFloatGivesTheLibrarysRoundTripDecimal) {
    // Among these are both zeros, the largest float, the smallest normal one and the smallest
    // subnormal one.
    for (float f : {0.0f, -0.0f, 1.0f, 0.1f, 0.2f, 1.0f / 3.0f, 100000.0f, 1e-7f, 3.4028235e38f, 1.17549435e-38f,
                    1.4e-45f, 0.02f, 1.0f / 60.0f, 123456.789f, -2.5f})
        ExpectShortestLikeTheLibrary(f);
    // The fixed seed makes each run test the same numbers.
    std::mt19937 gen(22);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, unlike random numbers in a range, reach every exponent. They also give
        // infinities and NaNs, which isfinite drops.
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
        if (std::isfinite(f)) ExpectShortestLikeTheLibrary(f);
    }
    for (int i = 0; i < 5000; ++i) {
        const double d = std::bit_cast<double>((static_cast<std::uint64_t>(gen()) << 32) | gen());
        if (std::isfinite(d)) ExpectShortestLikeTheLibrary(d);
    }
}

TEST(LibcxxCompatTest, ShortestFloatSaysWhenTheBufferIsTooSmall) {
    char small[3];
    // 0.125 cannot be written in three characters, so the call must report value_too_large and, as
    // to_chars does, return the end of the buffer.
    const auto r = slingfall_compat::ShortestFloat(small, small + sizeof small, 0.125f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, small + sizeof small);
}

TEST(LibcxxCompatTest, ParseFloatReadsWhatFromCharsReads) {
    const std::vector<std::string> texts = {"1.5", "-2.25e3", "0", "-0", "1e-300", "1e400", "-1e400", "abc", "", "+1", " 1",
                                            "-", "--1", "- 1", "1.5xyz", "0x10", "-0x1p3", "inf", "-infinity", "nan", "1e",
                                            "1e+", ".5", "5.", "3.4028236e38", "1e-50", "00012.5", "1.2.3"};
    for (const std::string& t : texts) {
        // Both start from the same odd value, so the last check can tell that a failed parse left
        // its output alone.
        double ours = 42, theirs = 42;
        const auto a = slingfall_compat::ParseFloat(t.data(), t.data() + t.size(), ours);
        const auto b = std::from_chars(t.data(), t.data() + t.size(), theirs);
        EXPECT_EQ(a.ec, b.ec) << '"' << t << '"';
        EXPECT_EQ(a.ptr - t.data(), b.ptr - t.data()) << '"' << t << '"';
        // NaN is left out because it compares unequal to itself.
        if (a.ec == std::errc{} && !std::isnan(theirs)) {
            EXPECT_EQ(ours, theirs) << '"' << t << '"';
        }
        if (a.ec != std::errc{}) {
            EXPECT_EQ(ours, 42) << "a failed read leaves the value: \"" << t << '"';
        }
    }
    // These all fit a double, so 1e39 and -3.5e38 test the float's own upper limit of about
    // 3.4e38, and 1e-50 its lower one.
    for (const std::string& t : {std::string("1e39"), std::string("0.5"), std::string("1e-50"), std::string("-3.5e38")}) {
        float ours = 7, theirs = 7;
        const auto a = slingfall_compat::ParseFloat(t.data(), t.data() + t.size(), ours);
        const auto b = std::from_chars(t.data(), t.data() + t.size(), theirs);
        EXPECT_EQ(a.ec, b.ec) << '"' << t << '"';
        if (a.ec == std::errc{}) {
            EXPECT_EQ(ours, theirs) << '"' << t << '"';
        }
    }
}

}  // namespace
