# Every outside library comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# tweeny ships headers only and no CMake config.
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(tweeny INTERFACE)
target_include_directories(tweeny SYSTEM INTERFACE ${TWEENY_INCLUDE_DIR})

# Project-wide warnings, applied per target so outside headers stay quiet.
function(slingfall_warnings target)
  target_compile_options(${target} PRIVATE ${SLINGFALL_WARNINGS})
endfunction()
