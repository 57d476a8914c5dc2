// Host messages reach the addressed object's components on the main thread, at the start of
// the next frame.

#include "engine/Engine.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;
using testing_support::EngineTest;

namespace {

class Bridge : public Component {
public:
    using Component::Component;
    std::vector<std::string> got;
    void OnMessage(std::string_view method, std::string_view text) override {
        got.push_back(std::string(method) + ":" + std::string(text));
    }
};

class HostMessageTest : public EngineTest {};

TEST_F(HostMessageTest, PostedFromAnyThreadDeliveredNextFrameInOrder) {
    auto* bridge = Scene().CreateObject("InlandSdk")->AddComponent<Bridge>();
    std::thread([&] { engine->GetHost().Post({"ShowAwardVideoCallBack", "revive"}); }).join();
    engine->GetHost().Post({"Second", ""});
    engine->GetHost().Post({"ToNobody", "", "Missing"});
    EXPECT_TRUE(bridge->got.empty()) << "nothing is delivered between frames";
    RunFrames(1);
    EXPECT_EQ(bridge->got, (std::vector<std::string>{"ShowAwardVideoCallBack:revive", "Second:"}));
    EXPECT_TRUE(engine->GetLog().Contains("ToNobody", LogLevel::Warning));

    // The offline host answers nothing, so callers' defaults apply.
    EXPECT_EQ(HostInt(engine->GetHost().Call("getConfigInt", {std::string("adReviveLag")}), 3), 3);
}

}  // namespace
