# tev-snapshot: renders an editor to a PNG without a display.
add_executable(tev-snapshot tools/snapshot.cpp)
target_link_libraries(tev-snapshot PRIVATE tev_plugin)
target_compile_options(tev-snapshot PRIVATE -Wall -Wextra)
target_compile_definitions(tev-snapshot PRIVATE TEV_VERSION="${PROJECT_VERSION}")
include(tools/render/sources.cmake)
include(tools/suite_app/sources.cmake)
