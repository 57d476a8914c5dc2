#include "engine/app/GlDriverPreload.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include <dlfcn.h>

namespace engine {

namespace {

// The folder of a loaded library (from the address of one of its symbols), or "".
std::string FolderOf(void* handle, const char* symbol) {
    void* address = handle ? dlsym(handle, symbol) : nullptr;
    Dl_info info{};
    if (!address || !dladdr(address, &info) || !info.dli_fname) return {};
    const std::string_view file(info.dli_fname);
    const auto slash = file.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(file.substr(0, slash));
}

void Preload() {
    const char* display = std::getenv("DISPLAY");
    const bool egl = !display || !*display;
    // The same flags the window code opens them with, so nothing is exported earlier than it
    // would be; loading twice only takes a reference.
    constexpr int kFlags = RTLD_NOW | RTLD_LOCAL;
    // The dispatch library the window asks for, then Mesa's vendor library behind it.
    void* dispatch = dlopen(egl ? "libEGL.so.1" : "libGL.so.1", kFlags);
    void* vendor = dlopen(egl ? "libEGL_mesa.so.0" : "libGLX_mesa.so.0", kFlags);
    if (!dispatch || !vendor) return;  // not Mesa: its driver is not ours to guess
    // Mesa's drivers are one file under several names in its "dri" folder next to the vendor
    // library (or where LIBGL_DRIVERS_PATH points); the software one is always there.
    std::string folder;
    if (const char* path = std::getenv("LIBGL_DRIVERS_PATH"); path && *path) {
        folder = path;
        folder = folder.substr(0, folder.find(':'));
    } else {
        folder = FolderOf(vendor, egl ? "__egl_Main" : "__glx_Main");
        if (folder.empty()) return;
        folder += "/dri";
    }
    (void)dlopen((folder + "/swrast_dri.so").c_str(), kFlags);
}

}  // namespace

GlDriverPreload::GlDriverPreload() : _thread(Preload) {}

GlDriverPreload::~GlDriverPreload() {
    if (_thread.joinable()) _thread.join();
}

}  // namespace engine
