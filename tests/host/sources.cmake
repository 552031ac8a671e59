# Loads the built VST3 bundle through JUCE's VST3 hosting, as a host would. It links a JUCE
# library of its own with hosting enabled, and never the processor itself.
tev_add_juce_library(tev_juce_host
    "juce::juce_audio_basics;juce::juce_audio_processors;juce::juce_core;juce::juce_data_structures;juce::juce_events;juce::juce_graphics;juce::juce_gui_basics;juce::juce_gui_extra"
    JUCE_PLUGINHOST_VST3=1)

add_executable(host_tests host/host_test.cpp)
if(NOT WIN32)
    add_dependencies(host_tests tev-render)
endif()
target_link_libraries(host_tests PRIVATE tev_juce_host tev_dsp GTest::gtest)
target_compile_options(host_tests PRIVATE -Wall -Wextra)
target_compile_definitions(host_tests PRIVATE TEV_COMPANY_EMAIL="${TEV_COMPANY_EMAIL}")

# One run per product wrapped by this build; each gets the bundle of its own VST3 target. The
# Windows build's runs go through wine in tools/test-windows.sh instead.
foreach(product IN LISTS TEV_HOSTED_PRODUCTS)
    string(MAKE_C_IDENTIFIER "Tev${product}" product_target)
    add_dependencies(host_tests ${product_target}_VST3)
    if(NOT WIN32)
        add_test(NAME host_product_${product}
                 COMMAND host_tests --plugin "$<TARGET_FILE:${product_target}_VST3>" --product ${product}
                         --render-tool "$<TARGET_FILE:tev-render>")
    endif()
endforeach()

# The cabinet importing a WAV impulse and playing through it, linked with the processor itself:
# the Linux build writes the impulse and a render, the Windows build compares under wine
# (tools/test-windows.sh); here the Linux build checks its own render.
add_executable(cabinet_check host/cabinet_check.cpp)
target_link_libraries(cabinet_check PRIVATE tev_plugin)
target_compile_options(cabinet_check PRIVATE -Wall -Wextra)
if(NOT WIN32)
    add_test(NAME cabinet_import_write
             COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_CURRENT_BINARY_DIR} $<TARGET_FILE:cabinet_check>
                     --write cabinet_check_impulse.wav cabinet_check_render.f32)
    add_test(NAME cabinet_import_compare
             COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_CURRENT_BINARY_DIR} $<TARGET_FILE:cabinet_check>
                     --compare cabinet_check_impulse.wav cabinet_check_render.f32)
    set_tests_properties(cabinet_import_write PROPERTIES FIXTURES_SETUP cabinet_render)
    set_tests_properties(cabinet_import_compare PROPERTIES FIXTURES_REQUIRED cabinet_render)
endif()
