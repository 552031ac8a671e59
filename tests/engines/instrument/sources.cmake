# Tests of the instrument family: plain engine tests link tev_dsp; tests through the processor
# (inside if(TEV_BUILD_PLUGIN)) link tev_plugin. Paths are relative to tests/.
tev_add_test(instrument_tests
    engines/instrument/frame_test.cpp
    engines/instrument/models_test.cpp
    engines/instrument/reference_test.cpp
    engines/instrument/presets_test.cpp
    engines/instrument/fm_wide_test.cpp
)
target_link_libraries(instrument_tests PRIVATE tev_dsp)

if(TEV_BUILD_PLUGIN)
    # Through the processor. The allocator and lock counting of realtime_watch.cpp replaces the
    # global allocator of this binary.
    tev_add_test(instrument_processor_tests
        engines/instrument/processor_test.cpp
        reliability/realtime_watch.cpp
    )
    target_link_libraries(instrument_processor_tests PRIVATE tev_plugin ${CMAKE_DL_LIBS})
endif()

if(TEV_BUILD_PLUGIN AND NOT WIN32)
    # Each model rendered from a MIDI file by the built tev-render.
    tev_add_test(instrument_render_tests engines/instrument/render_test.cpp)
    target_link_libraries(instrument_render_tests PRIVATE tev_render_core)
    target_compile_definitions(instrument_render_tests PRIVATE TEV_RENDER_BINARY="$<TARGET_FILE:tev-render>")
    add_dependencies(instrument_render_tests tev-render)
endif()
