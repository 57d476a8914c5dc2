// Trace field providers: registration order, replacement, and a provider that fails.

#include "game/platform/TraceFields.h"

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class TraceFieldsTest : public testing_support::EngineTest {};

TEST_F(TraceFieldsTest, FieldsInRegistrationOrderReplacedByNameAndRemoved) {
    auto& fields = TraceFields::Instance();
    fields.Register("state", [] { return nlohmann::json("None"); });
    fields.Register("life", [] { return nlohmann::json(3); });
    // The same name again replaces the provider but keeps its place, so "state" still comes before
    // "life".
    fields.Register("state", [] { return nlohmann::json("Playing"); });
    // The ordered type keeps insertion order; plain json would sort the keys and hide it. Fill
    // adds behind the "frame" already there.
    nlohmann::ordered_json line = {{"frame", 1}};
    fields.Fill(line);
    EXPECT_EQ(line.dump(), R"({"frame":1,"state":"Playing","life":3})");

    fields.Unregister("state");
    EXPECT_FALSE(fields.Has("state"));
    nlohmann::ordered_json next;
    fields.Fill(next);
    EXPECT_EQ(next.dump(), R"({"life":3})");
}

TEST_F(TraceFieldsTest, AFailingProviderIsLeftOutAndLoggedOnce) {
    auto& fields = TraceFields::Instance();
    // The exception has to stay inside Fill, or one bad provider would cost the line its other
    // fields.
    fields.Register("ball", []() -> nlohmann::json { throw std::runtime_error("no ball yet"); });
    fields.Register("life", [] { return nlohmann::json(1); });
    nlohmann::ordered_json a, b;
    fields.Fill(a);
    // The second Fill meets the same failure and must not log it again.
    fields.Fill(b);
    EXPECT_EQ(a.dump(), R"({"life":1})");
    EXPECT_EQ(b, a);
    EXPECT_TRUE(engine->GetLog().Contains("Trace field 'ball' left out: no ball yet", engine::LogLevel::Error));
    std::size_t count = 0;
    // Each comparison adds 1 for a matching line and 0 otherwise.
    for (const auto& l : engine->GetLog().Lines()) count += l.text.find("Trace field 'ball'") != std::string::npos;
    EXPECT_EQ(count, 1u);
}

}  // namespace
