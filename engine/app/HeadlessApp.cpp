/*
 * Steps the engine through frames on the calling thread, then shuts it down, even when zero frames
 * were asked for.
 */
#include "engine/app/HeadlessApp.h"

#include "engine/Engine.h"

namespace engine {

std::uint64_t HeadlessApp::Run(const HeadlessRunOptions& options) {
    std::uint64_t frame = 0;
    // The sign is tested first because -1 cast to unsigned would be a huge limit.
    while (options.frames < 0 || frame < static_cast<std::uint64_t>(options.frames)) {
        ++frame;
        if (options.beforeFrame) options.beforeFrame(frame);
        _engine.RunFrame(options.frameTime);
        if (options.afterFrame) options.afterFrame(frame);
        if (_engine.QuitRequested()) break;
    }
    _engine.Shutdown();
    return frame;
}

}  // namespace engine
