# tev-suite: one application that plays any model on this computer's audio and MIDI devices.
# Everything but main() is in tev_suite_app_core, which its tests link as well.
add_library(tev_suite_app_core STATIC
    tools/suite_app/model_menu.cpp
    tools/suite_app/command_line.cpp
    tools/suite_app/suite_settings.cpp
    tools/suite_app/audio_host.cpp
    tools/suite_app/status_strip.cpp
    tools/suite_app/suite_window.cpp
)
target_link_libraries(tev_suite_app_core PUBLIC tev_render_core tev_plugin)
target_compile_options(tev_suite_app_core PRIVATE -Wall -Wextra)
set_target_properties(tev_suite_app_core PROPERTIES VISIBILITY_INLINES_HIDDEN TRUE CXX_VISIBILITY_PRESET hidden)

add_executable(tev-suite tools/suite_app/main.cpp)
target_link_libraries(tev-suite PRIVATE tev_suite_app_core)
target_compile_definitions(tev-suite PRIVATE TEV_VERSION="${PROJECT_VERSION}")
target_compile_options(tev-suite PRIVATE -Wall -Wextra)
