# The browser build (emcmake cmake ... -DSLINGFALL_WEB_PREFIX=<libraries>): the engine, the game
# and the page's program, on the libraries scripts/web/build-libs.sh compiled from Debian's
# sources into SLINGFALL_WEB_PREFIX, and Debian's header-only libraries. No tests, tools or
# benchmarks: those stay native (scripts/web/build.sh drives this).
set(SLINGFALL_WEB_PREFIX "" CACHE PATH "Where scripts/web/build-libs.sh installed the web libraries")
if(NOT EXISTS "${SLINGFALL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "SLINGFALL_WEB_PREFIX (${SLINGFALL_WEB_PREFIX}) holds no web libraries: run scripts/web/build-libs.sh")
endif()
set(WEB_LIB "${SLINGFALL_WEB_PREFIX}/lib")
set(WEB_INCLUDE "${SLINGFALL_WEB_PREFIX}/include")

# Exceptions are part of the game's error handling (JSON parsing): wasm exceptions, which
# Chromium and every current browser run natively.
# Tail calls: clang makes the coroutines' symmetric transfer (engine/tasks/Routine.h) one, and
# WebAssembly has them since Chrome 112, Firefox 121 and Safari 18.2.
set(SLINGFALL_WEB_FLAGS -fwasm-exceptions -mtail-call)
add_compile_options(${SLINGFALL_WEB_FLAGS})
add_link_options(${SLINGFALL_WEB_FLAGS})
# What emscripten's libc++ 13 lacks of C++20 (web/compat): forced in, and a <coroutine> found
# after the system headers. EM_ASM's JavaScript names its arguments $0, $1.
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/web/compat/LibcxxCompat.h>"
                    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-idirafter ${PROJECT_SOURCE_DIR}/web/compat>")

function(slingfall_web_library name)
  cmake_parse_arguments(L "" "" "FILES;INCLUDES;DEPENDS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(f ${L_FILES})
    if(NOT EXISTS "${WEB_LIB}/${f}")
      message(FATAL_ERROR "${WEB_LIB}/${f} is missing: run scripts/web/build-libs.sh")
    endif()
    list(APPEND files "${WEB_LIB}/${f}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${files};${L_DEPENDS}"
                                           INTERFACE_INCLUDE_DIRECTORIES "${L_INCLUDES}")
endfunction()

slingfall_web_library(SDL2::SDL2 FILES libSDL2.a INCLUDES "${WEB_INCLUDE}/SDL2;${WEB_INCLUDE}")
slingfall_web_library(SDL2_ttf::SDL2_ttf FILES libSDL2_ttf.a libfreetype.a INCLUDES "${WEB_INCLUDE}/SDL2" DEPENDS SDL2::SDL2)
slingfall_web_library(SDL2_image::SDL2_image FILES libSDL2_image.a INCLUDES "${WEB_INCLUDE}/SDL2" DEPENDS SDL2::SDL2)
slingfall_web_library(SDL2_mixer::SDL2_mixer FILES libSDL2_mixer.a INCLUDES "${WEB_INCLUDE}/SDL2" DEPENDS SDL2::SDL2)
slingfall_web_library(SQLite::SQLite3 FILES libsqlite3.a INCLUDES "${WEB_INCLUDE}")
slingfall_web_library(PkgConfig::BULLET FILES libBulletDynamics.a libBulletCollision.a libLinearMath.a
                      INCLUDES "${WEB_INCLUDE}/bullet")

# Header-only libraries: Debian's headers. The host's include folder is searched after the
# web sysroot and after our libraries, so the system's own headers (libc, SDL) never win.
set(DEBIAN_INCLUDE /usr/include)
foreach(lib nlohmann_json::nlohmann_json glm::glm CLI11::CLI11 tweeny)
  add_library(${lib} INTERFACE IMPORTED GLOBAL)
endforeach()
foreach(h nlohmann/json.hpp glm/glm.hpp CLI/CLI.hpp tweeny/tweeny.h fmt/format.h stb/stb_image.h)
  if(NOT EXISTS "${DEBIAN_INCLUDE}/${h}")
    message(FATAL_ERROR "${DEBIAN_INCLUDE}/${h} is missing: run scripts/install-deps.sh")
  endif()
endforeach()
# Each header library gets a folder of its own holding only it (a link into /usr/include), so
# nothing else of the host's /usr/include can be picked up by accident.
set(WEB_HEADERS "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${WEB_HEADERS}")
foreach(d nlohmann glm CLI tweeny fmt spdlog)
  if(EXISTS "${DEBIAN_INCLUDE}/${d}" AND NOT EXISTS "${WEB_HEADERS}/${d}")
    file(CREATE_LINK "${DEBIAN_INCLUDE}/${d}" "${WEB_HEADERS}/${d}" SYMBOLIC)
  endif()
endforeach()
set_target_properties(nlohmann_json::nlohmann_json glm::glm CLI11::CLI11 tweeny PROPERTIES
                      INTERFACE_INCLUDE_DIRECTORIES "${WEB_HEADERS}")
# fmt as header-only (Debian's libfmt.so is a host library).
add_library(fmt::fmt INTERFACE IMPORTED GLOBAL)
set_target_properties(fmt::fmt PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${WEB_HEADERS}"
                                          INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
# stb: the headers, and their implementations compiled once here (Debian's -lstb is a host library).
add_library(slingfall_web_stb STATIC ${PROJECT_SOURCE_DIR}/web/StbImplementation.c)
target_include_directories(slingfall_web_stb SYSTEM PUBLIC "${DEBIAN_INCLUDE}/stb")
target_compile_options(slingfall_web_stb PRIVATE -O2 -w)
add_library(PkgConfig::STB ALIAS slingfall_web_stb)

function(slingfall_warnings target)
  target_compile_options(${target} PRIVATE ${SLINGFALL_WARNINGS} -Wno-dollar-in-identifier-extension)
endfunction()

set(SLINGFALL_FONT_SOURCE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)

add_subdirectory(engine)
add_subdirectory(nrbf)
add_subdirectory(game)
add_subdirectory(web)
