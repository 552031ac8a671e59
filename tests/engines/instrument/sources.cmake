# Tests of the instrument family: plain engine tests link tev_dsp; tests through the processor
# (inside if(TEV_BUILD_PLUGIN)) link tev_plugin. Paths are relative to tests/.
tev_add_test(instrument_tests
    engines/instrument/frame_test.cpp
)
target_link_libraries(instrument_tests PRIVATE tev_dsp)
