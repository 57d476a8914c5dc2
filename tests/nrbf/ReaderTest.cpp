// The codec on the reference files (what the .NET BinaryFormatter wrote) and on streams made
// wrong one way at a time.

#include "nrbf/Reader.h"
#include "nrbf/Writer.h"
#include "tests/nrbf/NrbfFixtures.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using nrbf_test::Fixture;

class NrbfFixtureTest : public ::testing::TestWithParam<const char*> {};

// The writer, given what the reader made of a BinaryFormatter file, writes that file again,
// byte for byte: ids, record kinds, metadata sharing, strings, null runs and the order.
TEST_P(NrbfFixtureTest, WritesTheSameBytesAgain) {
    const auto bytes = Fixture(GetParam());
    ASSERT_FALSE(bytes.empty());
    auto graph = nrbf::Reader::Read(bytes);
    ASSERT_TRUE(graph) << graph.Error();
    auto written = nrbf::Writer::Write(graph.Value());
    ASSERT_TRUE(written) << written.Error();
    ASSERT_EQ(written.Value().size(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        ASSERT_EQ(written.Value()[i], bytes[i]) << "first difference at byte " << i;
}

// Objects view their values and texts in pools their graph owns: a copy must see its own
// pools, whole, after the original (and its pools) are gone; so must a graph moved away. The
// writer reads every value and text through those views, so its bytes show them whole.
TEST_P(NrbfFixtureTest, CopiesAndMovesKeepTheirValuesAndTexts) {
    const auto bytes = Fixture(GetParam());
    std::optional<nrbf::Graph> original;
    {
        auto graph = nrbf::Reader::Read(bytes);
        ASSERT_TRUE(graph) << graph.Error();
        original.emplace(std::move(graph.Value()));
    }
    nrbf::Graph copy(*original);
    nrbf::Graph assigned;
    assigned = *original;
    original.reset();
    for (const nrbf::Graph* g : {&copy, &assigned}) {
        auto written = nrbf::Writer::Write(*g);
        ASSERT_TRUE(written) << written.Error();
        EXPECT_TRUE(written.Value() == bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NrbfFixtureTest, ::testing::ValuesIn(nrbf_test::kFixtures));

}  // namespace

namespace {

std::vector<std::byte> Bytes(std::initializer_list<int> values) {
    std::vector<std::byte> b;
    for (int v : values) b.push_back(static_cast<std::byte>(v));
    return b;
}

// A minimal valid stream: header (root 1), one string object, MessageEnd.
std::vector<std::byte> Header(int rootId = 1) {
    return Bytes({0, rootId, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0});
}
std::vector<std::byte> Cat(std::vector<std::byte> a, const std::vector<std::byte>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct BadStream {
    const char* what;
    std::vector<std::byte> bytes;
    const char* message;
};

// Each stream is wrong in one way; the reader names the place and the reason.
TEST(NrbfReaderTest, RejectsMalformedStreamsWithPlaceAndReason) {
    const auto str1 = Bytes({6, 1, 0, 0, 0, 1, 'a'});
    const auto end = Bytes({11});
    const BadStream cases[] = {
        {"empty", {}, "the stream is empty"},
        {"no header", Bytes({6, 1, 0, 0, 0}), "instead of SerializedStreamHeader"},
        {"version 2.0", Bytes({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0, 0, 0, 0}), "format version 2.0"},
        {"no MessageEnd", Cat(Header(), str1), "the stream ends inside a record type"},
        {"trailing bytes", Cat(Cat(Cat(Header(), str1), end), Bytes({0})), "1 bytes after the MessageEnd record"},
        {"unknown record", Cat(Header(), Bytes({42})), "byte 17 (0x11): unknown record type 42"},
        {"remoting", Cat(Header(), Bytes({21})), "MethodCall records (remoting calls) are not supported"},
        {"stray reference", Cat(Header(), Bytes({9, 1, 0, 0, 0})), "unexpected MemberReference record at the top level"},
        {"missing root", Cat(Cat(Header(7), str1), end), "the root object 7 is not in the stream"},
        {"string too long", Cat(Header(), Bytes({6, 1, 0, 0, 0, 0x7F, 'a'})), "longer than the 1 bytes left"},
        {"length over 2^31", Cat(Header(), Bytes({6, 1, 0, 0, 0, 0x80, 0x80, 0x80, 0x80, 0x80})), "larger than 2^31 - 1"},
        {"bad UTF-8", Cat(Cat(Header(), Bytes({6, 1, 0, 0, 0, 2, 0xC3, 0x28})), end), "not valid UTF-8"},
        {"overlong UTF-8", Cat(Cat(Header(), Bytes({6, 1, 0, 0, 0, 2, 0xC0, 0x80})), end), "not valid UTF-8"},
        {"duplicate id", Cat(Cat(Cat(Header(), str1), str1), end), "object id 1 defined twice"},
        {"object id 0", Cat(Cat(Header(), Bytes({6, 0, 0, 0, 0, 0})), end), "object id 0"},
        // ClassWithMembersAndTypes "C", one String member referring to object 9 (absent).
        {"dangling reference",
         Cat(Cat(Header(), Bytes({12, 2, 0, 0, 0, 1, 'L', 5, 1, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'm', 1, 2, 0, 0, 0, 9, 9, 0, 0, 0})), end),
         "reference to object 9, which is not in the stream"},
        // The class's only Object member refers to the class object itself.
        {"cycle",
         Cat(Cat(Header(), Bytes({12, 2, 0, 0, 0, 1, 'L', 5, 1, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'm', 2, 2, 0, 0, 0, 9, 1, 0, 0, 0})), end),
         "reference cycle: object 1 refers back to object 1"},
        {"undefined library", Cat(Cat(Header(), Bytes({5, 1, 0, 0, 0, 1, 'C', 0, 0, 0, 0, 3, 0, 0, 0})), end),
         "library 3 is not defined in the stream"},
        {"metadata of nothing", Cat(Cat(Header(), Bytes({1, 1, 0, 0, 0, 5, 0, 0, 0})), end),
         "refers to metadata of object 5, which is no class object read before"},
        {"member count past the end", Cat(Header(), Bytes({4, 1, 0, 0, 0, 1, 'C', 0xFF, 0xFF, 0xFF, 0x7F})),
         "member count 2147483647 is larger than the 0 bytes left"},
        {"primitive array past the end", Cat(Header(), Bytes({15, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 8})),
         "an array of 65535 Int32 values does not fit"},
        {"negative length", Cat(Header(), Bytes({16, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})), "negative array length -1"},
        {"null run too long", Cat(Header(), Bytes({16, 1, 0, 0, 0, 2, 0, 0, 0, 13, 3})), "a null run of 3 is longer than the 2 elements left"},
        {"bad boolean", Cat(Header(), Bytes({15, 1, 0, 0, 0, 1, 0, 0, 0, 1, 7})), "Boolean byte 7 is neither 0 nor 1"},
        {"null primitive type", Cat(Header(), Bytes({15, 1, 0, 0, 0, 1, 0, 0, 0, 17})), "names primitive Null"},
        {"string where an array belongs",
         Cat(Cat(Header(), Bytes({4, 1, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'm', 7, 8, 6, 2, 0, 0, 0, 0})), end),
         "a string where the type PrimitiveArray(Int32) belongs"},
    };
    for (const auto& c : cases) {
        auto r = nrbf::Reader::Read(c.bytes);
        ASSERT_FALSE(r) << c.what;
        EXPECT_NE(r.Error().find(c.message), std::string::npos) << c.what << ": " << r.Error();
        EXPECT_EQ(r.Error().rfind("byte ", 0), 0u) << c.what << ": " << r.Error();
    }
}

TEST(NrbfReaderTest, BoundsNestingDepth) {
    // 40 value types nested inline: class C { Object m; } holding the next C inline.
    auto bytes = Header();
    const auto first = Bytes({4, 1, 0, 0, 0, 1, 'C', 1, 0, 0, 0, 1, 'm', 2});
    bytes = Cat(bytes, first);
    for (int i = 2; i <= 40; ++i) bytes = Cat(bytes, Bytes({1, i, 0, 0, 0, 1, 0, 0, 0}));
    bytes = Cat(Cat(bytes, Bytes({10})), Bytes({11}));
    auto r = nrbf::Reader::Read(bytes);
    ASSERT_FALSE(r);
    EXPECT_NE(r.Error().find("nested more than 32 levels deep"), std::string::npos) << r.Error();
}

TEST(NrbfReaderTest, ReadsRecordsTheTablesDoNotUse) {
    // SystemClassWithMembers (untyped): members arrive as records; MemberPrimitiveTyped, an
    // ArraySingleString with a null run and a repeated string, and an ArraySingleObject.
    auto bytes = Cat(Header(), Bytes({2, 1, 0, 0, 0, 1, 'C', 3, 0, 0, 0, 1, 'a', 1, 'b', 1, 'c',
                                      8, 8, 5, 0, 0, 0,       // a = (Int32) 5
                                      9, 2, 0, 0, 0,          // b -> 2
                                      9, 3, 0, 0, 0,          // c -> 3
                                      17, 2, 0, 0, 0, 4, 0, 0, 0, 6, 4, 0, 0, 0, 1, 'x', 13, 2, 9, 4, 0, 0, 0,
                                      16, 3, 0, 0, 0, 2, 0, 0, 0, 8, 3, 'z', 10, 11}));
    auto r = nrbf::Reader::Read(bytes);
    ASSERT_TRUE(r) << r.Error();
    const auto& g = r.Value();
    const auto& root = g.Root();
    ASSERT_EQ(root.values.size(), 3u);
    EXPECT_EQ(root.values[0].AsInt64(), 5);
    const auto* strings = g.Deref(root.values[1]);
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->values.size(), 4u);
    EXPECT_EQ(g.Deref(strings->values[0])->text, "x");
    EXPECT_TRUE(strings->values[1].IsNull());
    EXPECT_TRUE(strings->values[2].IsNull());
    EXPECT_EQ(g.Deref(strings->values[3]), g.Deref(strings->values[0]));  // one shared string
    const auto* objects = g.Deref(root.values[2]);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->values[0].type, nrbf::PrimitiveType::Char);
    EXPECT_EQ(objects->values[0].bits, static_cast<std::uint64_t>('z'));
    EXPECT_TRUE(objects->values[1].IsNull());
}

// Every prefix of a real file and every third single-byte change of it: an answer, never a
// crash, whether it reads or writes what it read.
TEST(NrbfReaderTest, TruncatedAndFlippedFilesAreAnswered) {
    const auto bytes = Fixture("BigLvIDData");
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::byte> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        auto r = nrbf::Reader::Read(cut);
        ASSERT_FALSE(r) << "prefix of " << n << " bytes accepted";
        ASSERT_EQ(r.Error().rfind("byte ", 0), 0u) << r.Error();
    }
    std::size_t rejected = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        auto flipped = bytes;
        flipped[i] ^= std::byte{0x5A};
        auto r = nrbf::Reader::Read(flipped);
        if (r) (void)nrbf::Writer::Write(r.Value());
        else ++rejected;
    }
    EXPECT_GT(rejected, 0u);
}

}  // namespace
