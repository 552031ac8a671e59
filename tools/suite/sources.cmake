# tev-suite: the Tev Suite app, every model in one window with the audio and MIDI device
# settings, in place of a standalone app per product (which a build still gets with the
# Standalone format of tev_add_product).
add_library(tev_suite_options STATIC ${PROJECT_SOURCE_DIR}/tools/suite/suite_options.cpp)
target_link_libraries(tev_suite_options PUBLIC tev_dsp)
target_compile_options(tev_suite_options PRIVATE -Wall -Wextra)

add_executable(tev-suite ${PROJECT_SOURCE_DIR}/tools/suite/suite_main.cpp ${PROJECT_SOURCE_DIR}/tools/suite/suite_window.cpp)
target_link_libraries(tev-suite PRIVATE tev_suite_options tev_plugin)
target_compile_definitions(tev-suite PRIVATE TEV_VERSION="${PROJECT_VERSION}")
target_compile_options(tev-suite PRIVATE -Wall -Wextra)
