// The finger through the real binary, from the menu: the tap that starts the game sets the
// camera gliding to the play view, and the finger may still be down while it glides. A finger
// that stays still is no drag, however the view moves under it; a real drag made during the
// glide still aims and shoots, away from the drag.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

using testing_support::ReadJsonLines;
using testing_support::RunSlingfall;
using testing_support::TempDir;

namespace {

// Runs the game with the script's lines and answers its trace, one line a frame.
std::vector<nlohmann::json> Play(const TempDir& dir, const std::string& script, int frames, std::string& err) {
    const auto path = [&](const char* name) { return (dir.Path() / name).string(); };
    std::ofstream(path("s.jsonl")) << script;
    auto r = RunSlingfall("--headless --frames " + std::to_string(frames) + " --data-dir " + path("data") + " --script " +
                              path("s.jsonl") + " --trace " + path("trace.jsonl"),
                          dir.Path().string());
    err = r.err;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadJsonLines(path("trace.jsonl"));
}

double Distance(const nlohmann::json& a, const nlohmann::json& b) {
    double d = 0;
    for (int i = 0; i < 3; ++i) d += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(d);
}

TEST(TouchScenarioTest, AStillFingerFromTheMenuNeverShootsWhileTheCameraGlides) {
    TempDir dir;
    std::string err;
    // Down on the menu at frame 5, lifted at frame 45 on the very same pixel.
    const auto trace = Play(dir,
                            "{\"frame\": 5, \"pointer\": \"down\", \"x\": 540, \"y\": 1300}\n"
                            "{\"frame\": 45, \"pointer\": \"up\", \"x\": 540, \"y\": 1300}\n",
                            120, err);
    ASSERT_EQ(trace.size(), 120u);
    ASSERT_EQ(trace[4]["state"], "Playing") << "the tap starts the game";
    EXPECT_GT(Distance(trace[4]["camera"], trace[30]["camera"]), 1.0) << "the camera glided while the finger was down";
    for (std::size_t i = 4; i < 44; ++i) {  // frames 5 to 44: the finger is down
        EXPECT_TRUE(trace[i]["aim"]["touch"].get<bool>()) << "frame " << i + 1;
        EXPECT_LT(trace[i]["aim"]["strength"].get<double>(), 1e-3) << "frame " << i + 1 << ": a still finger drags nothing";
    }
    for (const auto& line : trace) ASSERT_FALSE(line["ball"]["shot"].get<bool>()) << "frame " << line["frame"];
    EXPECT_FALSE(trace.back()["aim"]["touch"].get<bool>());
    EXPECT_LT(Distance(trace.back()["ball"]["pos"], trace[4]["ball"]["pos"]), 1e-3);
    EXPECT_EQ(trace.back()["life"], trace[4]["life"]);
}

TEST(TouchScenarioTest, ADragFromTheMenuDuringTheGlideStillAimsAndShoots) {
    TempDir dir;
    // Down on the menu, then pulled 400 px towards the bottom over ten frames and let go at
    // frame 16, with the camera still on its way (the glide takes 18 frames).
    std::string script = "{\"frame\": 5, \"pointer\": \"down\", \"x\": 540, \"y\": 1100}\n";
    for (int i = 1; i <= 10; ++i)
        script += "{\"frame\": " + std::to_string(5 + i) + ", \"pointer\": \"move\", \"x\": 540, \"y\": " +
                  std::to_string(1100 + 40 * i) + "}\n";
    script += "{\"frame\": 16, \"pointer\": \"up\", \"x\": 540, \"y\": 1500}\n";
    std::string err;
    const auto trace = Play(dir, script, 40, err);
    ASSERT_EQ(trace.size(), 40u);
    EXPECT_GT(Distance(trace[15]["camera"], trace[30]["camera"]), 0.1) << "released while the camera still moved";
    // The strength grows with the pull, and the release shoots.
    EXPECT_LT(trace[5]["aim"]["strength"].get<double>(), trace[14]["aim"]["strength"].get<double>());
    EXPECT_GT(trace[14]["aim"]["strength"].get<double>(), 1.0);
    ASSERT_TRUE(trace[15]["ball"]["shot"].get<bool>()) << err;
    // Pulled towards the camera, so the ball flies away from it, straight.
    const auto& v = trace[17]["ball"]["vel"];
    EXPECT_GT(v[2].get<double>(), 3.0);
    EXPECT_NEAR(v[0].get<double>(), 0.0, 0.05);
}

}  // namespace
