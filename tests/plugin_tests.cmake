# Tests of the JUCE processor, block loop, state and editor.
tev_add_test(processor_tests plugin/processor_test.cpp plugin/block_loop_test.cpp plugin/block_loop_run_test.cpp
    plugin/parameter_glide_test.cpp plugin/idle_test.cpp plugin/program_test.cpp plugin/preset_session_test.cpp)
target_link_libraries(processor_tests PRIVATE tev_plugin)

include(state/sources.cmake OPTIONAL)
include(gui/sources.cmake OPTIONAL)
include(host/sources.cmake OPTIONAL)
include(render/sources.cmake OPTIONAL)
include(reliability/sources.cmake OPTIONAL)
include(package/sources.cmake OPTIONAL)
include(suite_app/sources.cmake OPTIONAL)
