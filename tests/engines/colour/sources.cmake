# Tests of the colour family: plain engine tests link tev_dsp; tests through the processor
# (inside if(TEV_BUILD_PLUGIN)) link tev_plugin. Paths are relative to tests/.
tev_add_test(colour_tests
    engines/colour/colour_engine_test.cpp
    engines/colour/tape_saturation_test.cpp
    engines/colour/vocal_amp_cabinet_test.cpp
    engines/colour/pitch_test.cpp
    engines/colour/colour_robustness_test.cpp
    engines/colour/colour_presets_test.cpp
    engines/colour/colour_run_test.cpp
)
target_link_libraries(colour_tests PRIVATE tev_dsp)

if(TEV_BUILD_PLUGIN)
    tev_add_test(colour_processor_tests engines/colour/colour_processor_test.cpp)
    target_link_libraries(colour_processor_tests PRIVATE tev_plugin tev_render_core)
endif()
