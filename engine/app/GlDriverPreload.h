#pragma once
// GlDriverPreload: loads the system's GL libraries on a thread of its own while the engine
// sets up, so that opening the window later finds them in memory. Mesa's drivers are large
// (the software rasteriser brings LLVM: tens of milliseconds of loading and relocating), and
// the window's context cannot be made before they are in.
//
// Best effort: a library that is not there is skipped (another vendor's GL, no Mesa), and
// nothing is called in what was loaded; the window code loads what it needs as before. The
// destructor waits for the thread (the handles stay open: the window uses the libraries).

#include <thread>

namespace engine {

class GlDriverPreload {
public:
    // Through GLX under an X display (SDL makes desktop and ES contexts there with it), else
    // through EGL (SDL's offscreen driver).
    GlDriverPreload();
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

private:
    std::thread _thread;
};

}  // namespace engine
