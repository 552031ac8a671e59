# Lean modules, included by the top-level CMakeLists.txt before any target. Every function and
# object goes in a section of its own, so that the linker keeps only what a product's entry
# reaches (plugin/plugin_entry.cpp picks its family engine and, for the cabinet only, the audio
# file code); symbols stay inside a module unless exported. The Windows build and the sanitizer
# builds (tools/sanitize.sh) are left as they were.
option(TEV_SIZE_OPTIMISE_UI "Compile the code that never runs on the audio thread with -Os" ON)
if(WIN32 OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    set(TEV_LEAN_BUILD FALSE)
else()
    set(TEV_LEAN_BUILD TRUE)
endif()
if(TEV_LEAN_BUILD)
    add_compile_options(-ffunction-sections -fdata-sections)
    add_link_options(-Wl,--gc-sections)
    set(CMAKE_C_VISIBILITY_PRESET hidden)
    set(CMAKE_CXX_VISIBILITY_PRESET hidden)
    set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
endif()

# The code that never runs on the audio thread, optimised for size: the JUCE graphics, GUI, file
# and message-loop modules, the editor, presets, state and the file import. It measures smaller,
# and renders stay bit-identical (no flag that changes values). Release builds only: a debug
# build stays as it asked. cmake/plugin.cmake calls this once the sources of tev_juce and
# tev_plugin are known.
function(tev_optimise_for_size_off_audio_thread)
    if(NOT TEV_LEAN_BUILD OR NOT TEV_SIZE_OPTIMISE_UI)
        return()
    endif()
    set(sources ${TEV_GUI_SOURCES} plugin/file_actions.cpp plugin/audio_file_reader.cpp plugin/state.cpp)
    foreach(module juce_graphics juce_gui_basics juce_gui_extra juce_audio_formats juce_data_structures juce_events)
        list(APPEND sources ${JUCE_MODULES_DIR}/${module}/${module}.cpp)
    endforeach()
    set_source_files_properties(${sources} DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES COMPILE_OPTIONS $<$<CONFIG:Release,MinSizeRel>:-Os>)
endfunction()
