# tev-render: the offline renderer. Everything but main() is in tev_render_core, which the
# renderer's tests link as well.
add_library(tev_render_core STATIC
    tools/render/options.cpp
    tools/render/catalog_text.cpp
    tools/render/preset_text.cpp
    tools/render/manual_pages.cpp
    tools/render/parameter_settings.cpp
    tools/render/file_checks.cpp
    tools/render/input_audio.cpp
    tools/render/output_file.cpp
    tools/render/midi_schedule.cpp
    tools/render/demo_signal.cpp
    tools/render/processor_setup.cpp
    tools/render/render_loop.cpp
    tools/render/progress_bar.cpp
    tools/render/render_job.cpp
    tools/render/help_text.cpp
)
target_link_libraries(tev_render_core PUBLIC tev_plugin)
target_compile_options(tev_render_core PRIVATE -Wall -Wextra)
set_target_properties(tev_render_core PROPERTIES VISIBILITY_INLINES_HIDDEN TRUE CXX_VISIBILITY_PRESET hidden)

add_executable(tev-render tools/render/main.cpp)
target_link_libraries(tev-render PRIVATE tev_render_core)
target_compile_definitions(tev-render PRIVATE TEV_PRODUCT_ID=${TEV_PRODUCT_ID} TEV_VERSION="${PROJECT_VERSION}")
target_compile_options(tev-render PRIVATE -Wall -Wextra)
if(TEV_LEAN_BUILD)
    # Every render starts a process: with the C++ runtime linked in, the dynamic loader has one
    # large library fewer to map and bind, which took 0.8 of the 3.7 ms a short render costs.
    # Nothing else the renderer loads is C++.
    target_link_options(tev-render PRIVATE -static-libstdc++ -static-libgcc)
endif()

# docs/presets.md is generated from the preset tables; the render tests hold the committed page
# to what this target writes.
add_custom_target(presets-page
    COMMAND sh -c "\"$<TARGET_FILE:tev-render>\" --presets-page > \"${PROJECT_SOURCE_DIR}/docs/presets.md\""
    DEPENDS tev-render
    COMMENT "Writing docs/presets.md from the factory preset tables"
    VERBATIM)
