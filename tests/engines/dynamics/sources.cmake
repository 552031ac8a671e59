# Tests of the dynamics family: plain engine tests link tev_dsp; tests through the processor
# (inside if(TEV_BUILD_PLUGIN)) link tev_plugin. Paths are relative to tests/.
tev_add_test(dynamics_tests
    engines/dynamics/frame_test.cpp
    engines/dynamics/equalisers_test.cpp
)
target_link_libraries(dynamics_tests PRIVATE tev_dsp)
