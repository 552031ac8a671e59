# The offline renderer: its parts in-process, and the built tev-render as a subprocess.
tev_add_test(render_tests
    render/options_test.cpp
    render/catalog_text_test.cpp
    render/preset_text_test.cpp
    render/processor_setup_test.cpp
    render/render_output_test.cpp
    render/render_failure_test.cpp
    render/midi_render_test.cpp
    render/parameter_text_test.cpp
)
target_link_libraries(render_tests PRIVATE tev_render_core)
target_compile_definitions(render_tests PRIVATE TEV_RENDER_BINARY="$<TARGET_FILE:tev-render>"
                                               TEV_PRESETS_PAGE="${PROJECT_SOURCE_DIR}/docs/presets.md")
add_dependencies(render_tests tev-render)

# The manual's model pages in docs/models/ are what tev-render --manual writes from the catalog.
add_test(NAME manual_check COMMAND bash ${PROJECT_SOURCE_DIR}/tools/make-manual.sh ${CMAKE_BINARY_DIR} --check)
