# Tests of the dynamics family: plain engine tests link tev_dsp; tests through the processor
# (inside if(TEV_BUILD_PLUGIN)) link tev_plugin. Paths are relative to tests/.
tev_add_test(dynamics_tests
    engines/dynamics/frame_test.cpp
    engines/dynamics/equalisers_test.cpp
    engines/dynamics/compressors_test.cpp
    engines/dynamics/shaper_gate_deesser_test.cpp
    engines/dynamics/limiter_test.cpp
    engines/dynamics/ladder_vowel_test.cpp
    engines/dynamics/dynamics_presets_test.cpp
)
target_link_libraries(dynamics_tests PRIVATE tev_dsp)

if(TEV_BUILD_PLUGIN)
    tev_add_test(dynamics_processor_tests engines/dynamics/equaliser_processor_test.cpp engines/dynamics/models_processor_test.cpp)
    target_link_libraries(dynamics_processor_tests PRIVATE tev_plugin)
endif()
