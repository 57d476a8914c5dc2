// The real binary with a GL context (a hidden one for screenshots, a window when there is a
// display) loads the GL driver ahead and leaves the context to the process's exit: the run still
// ends with exit code 0, its store saved and its files written.

#include "tests/support/EngineFixture.h"
#include "tests/support/RunProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct GlRunCase {
    const char* name;
    const char* args;
    bool needsDisplay;
};

TEST(GlExitScenarioTest, ARunWithAGlContextSavesItsStoreAndFilesAtExit) {
    const GlRunCase cases[] = {
        {"hidden context for a screenshot", "--headless --size 270x480 --screenshot shot.png --at-frame 2", false},
        {"GL ES context for a screenshot", "--headless --gles --size 270x480 --screenshot shot.png --at-frame 2", false},
        {"window", "--size 270x480 --frames 2", true},
    };
    const char* display = std::getenv("DISPLAY");
    for (const GlRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsDisplay && !(display && *display)) continue;  // no X server to open it on
        testing_support::TempDir dir;
        const std::string data = dir.Path().string();
        testing_support::ProcessResult run;
        {
            testing_support::NoDriverLeakCheck guard;
            run = testing_support::RunSlingfall("--data-dir " + data + " --prefs-set Render.ExitCheck=int:7 --trace " + data +
                                                    "/trace.jsonl " + c.args,
                                                data);
        }
        if (run.exitCode == 1 && run.err.find("none could be made") != std::string::npos) {
            GTEST_SKIP() << "no GL context on this machine: " << run.err;
        }
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // Nothing on the way to the context reads as a failure (a display server that is not
        // there is no error of the run's).
        EXPECT_EQ(run.err.find("error"), std::string::npos) << run.err;
        EXPECT_EQ(testing_support::ReadJsonLines(dir.Path() / "trace.jsonl").size(), 2u) << "one trace line per frame";
        const auto dump = testing_support::RunSlingfall("--headless --frames 1 --data-dir " + data + " --prefs-dump", data);
        ASSERT_EQ(dump.exitCode, 0) << dump.err;
        const auto store = nlohmann::json::parse(dump.out, nullptr, false);
        EXPECT_EQ(store.value("/Render.ExitCheck/value"_json_pointer, 0), 7) << dump.out;
    }
}

}  // namespace
