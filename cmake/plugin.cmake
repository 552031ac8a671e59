# JUCE side of the build: the JUCE modules compiled once into tev_juce, the processor, state
# and editor in tev_plugin, and the wrapper of one product (VST3, LV2, Standalone).

find_package(JUCE CONFIG REQUIRED)
if(MINGW)
    # Windows cross build (cmake/mingw-w64-x86_64.cmake): Debian's JUCE leaves PNG, JPEG and zlib
    # to libraries of the target, here static libpng and libjpeg cross-built into
    # TEV_WINDOWS_SYSROOT by tools/build-windows.sh, and MinGW-w64's static zlib. FLAC and Ogg
    # Vorbis are off: the Windows build reads WAV and AIFF.
    find_path(TEV_PNG_INCLUDE_DIR png.h REQUIRED)
    find_path(TEV_JPEG_INCLUDE_DIR jpeglib.h REQUIRED)
    find_path(TEV_ZLIB_INCLUDE_DIR zlib.h REQUIRED)
    find_library(TEV_PNG_LIBRARY NAMES libpng16.a libpng.a REQUIRED)
    find_library(TEV_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
    find_library(TEV_ZLIB_LIBRARY NAMES libz.a REQUIRED)
    add_library(tev_codecs INTERFACE)
    target_include_directories(tev_codecs INTERFACE
        ${TEV_PNG_INCLUDE_DIR} ${TEV_JPEG_INCLUDE_DIR} ${TEV_ZLIB_INCLUDE_DIR})
    target_link_libraries(tev_codecs INTERFACE ${TEV_PNG_LIBRARY} ${TEV_JPEG_LIBRARY} ${TEV_ZLIB_LIBRARY})
    set(TEV_CODECS_TARGET tev_codecs)
    set(TEV_CODEC_DEFINITIONS JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)
else()
    find_package(PkgConfig REQUIRED)
    # Debian's JUCE leaves these codecs to the system libraries. The suite reads WAV, AIFF and
    # FLAC (the cabinet's impulse import and tev-render's input) and never Ogg Vorbis.
    pkg_check_modules(TEV_CODECS REQUIRED IMPORTED_TARGET flac libpng libjpeg zlib)
    set(TEV_CODECS_TARGET PkgConfig::TEV_CODECS)
    set(TEV_CODEC_DEFINITIONS JUCE_USE_FLAC=1 JUCE_USE_OGGVORBIS=0)
endif()

set(TEV_JUCE_MODULES
    juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
    juce::juce_audio_processors juce::juce_audio_utils juce::juce_core
    juce::juce_data_structures juce::juce_dsp juce::juce_events juce::juce_graphics
    juce::juce_gui_basics juce::juce_gui_extra)

# One static library of JUCE modules per configuration. Every target that uses JUCE links one of
# these instead of compiling the modules again.
function(tev_add_juce_library name modules)
    add_library(${name} STATIC)
    target_link_libraries(${name}
        PRIVATE ${modules}
        PUBLIC juce::juce_recommended_config_flags ${TEV_CODECS_TARGET})
    target_compile_definitions(${name} PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        ${TEV_CODEC_DEFINITIONS}
        JUCE_MODAL_LOOPS_PERMITTED=0
        ${ARGN})
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE TRUE
        VISIBILITY_INLINES_HIDDEN TRUE
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden)
    if(MINGW)
        # Everything a module or test links, the C and C++ runtimes, winpthread and zlib
        # included, goes into it statically: it needs Windows system DLLs only. JUCE's module
        # sources outgrow the default COFF section count.
        target_link_options(${name} PUBLIC -static -static-libgcc -static-libstdc++)
        target_compile_options(${name} PUBLIC -Wa,-mbig-obj)
    endif()
endfunction()

tev_add_juce_library(tev_juce "${TEV_JUCE_MODULES}")

# Processor, block loop, state and editor: the same code for every product.
add_library(tev_plugin STATIC
    plugin/processor.cpp
    plugin/block_loop.cpp
    plugin/state.cpp
    plugin/file_actions.cpp
    plugin/preset_session.cpp
    plugin/audio_file_reader.cpp
)
include(gui/sources.cmake)
target_sources(tev_plugin PRIVATE ${TEV_GUI_SOURCES})
target_link_libraries(tev_plugin PUBLIC tev_dsp tev_juce)
target_compile_options(tev_plugin PRIVATE -Wall -Wextra)
set_target_properties(tev_plugin PROPERTIES VISIBILITY_INLINES_HIDDEN TRUE CXX_VISIBILITY_PRESET hidden)
tev_optimise_for_size_off_audio_thread()

# The product of this build: its name and kind come from the catalog.
function(tev_query_catalog product_id out_name out_kind)
    list(TRANSFORM TEV_CATALOG_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE catalog_sources)
    if(CMAKE_CROSSCOMPILING)
        tev_query_catalog_on_build_machine(${product_id} name)
    else()
        tev_query_catalog_by_try_run(${product_id} name)
    endif()
    if(product_id GREATER_EQUAL 55)
        set(kind instrument)
    else()
        set(kind effect)
    endif()
    set(${out_name} "${name}" PARENT_SCOPE)
    set(${out_kind} ${kind} PARENT_SCOPE)
endfunction()

function(tev_query_catalog_by_try_run product_id out_name)
    try_run(run_result compile_result
        ${CMAKE_BINARY_DIR}/catalog_query
        SOURCES ${PROJECT_SOURCE_DIR}/tools/catalog_query.cpp ${catalog_sources}
        CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}"
        CXX_STANDARD 20
        COMPILE_OUTPUT_VARIABLE compile_log
        RUN_OUTPUT_VARIABLE name
        ARGS ${product_id})
    if(NOT compile_result OR NOT run_result EQUAL 0)
        message(FATAL_ERROR "Cannot read the catalog name of product ${product_id}:\n${compile_log}")
    endif()
    set(${out_name} "${name}" PARENT_SCOPE)
endfunction()

# A cross build cannot run what try_run builds for the target, so the query is compiled with the
# build machine's C++ compiler (TEV_HOST_CXX) and run here, once per change of its sources.
function(tev_query_catalog_on_build_machine product_id out_name)
    find_program(TEV_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
    set(sources ${PROJECT_SOURCE_DIR}/tools/catalog_query.cpp ${catalog_sources})
    set(query ${CMAKE_BINARY_DIR}/catalog_query_host)
    set(stale FALSE)
    if(NOT EXISTS ${query})
        set(stale TRUE)
    endif()
    file(GLOB headers ${PROJECT_SOURCE_DIR}/catalog/catalog*.h)
    foreach(source IN LISTS sources headers)
        if(${source} IS_NEWER_THAN ${query})
            set(stale TRUE)
        endif()
    endforeach()
    if(stale)
        execute_process(
            COMMAND ${TEV_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR} ${sources} -o ${query}
            RESULT_VARIABLE compile_result
            OUTPUT_VARIABLE compile_log
            ERROR_VARIABLE compile_log)
        if(NOT compile_result EQUAL 0)
            file(REMOVE ${query})
            message(FATAL_ERROR "Cannot build the catalog query with ${TEV_HOST_CXX}:\n${compile_log}")
        endif()
    endif()
    execute_process(COMMAND ${query} ${product_id} RESULT_VARIABLE run_result OUTPUT_VARIABLE name)
    if(NOT run_result EQUAL 0)
        message(FATAL_ERROR "Cannot read the catalog name of product ${product_id}")
    endif()
    set(${out_name} "${name}" PARENT_SCOPE)
endfunction()

if(NOT WIN32)
    include(tools/lv2/sources.cmake)
endif()

# The whole suite: every catalog model in every plug-in format, and tev-suite (tools/suite_app/)
# as the one application that plays them all.
option(TEV_BUILD_SUITE "Wrap every catalog model (ids 2 to 62), not only TEV_PRODUCT_ID" OFF)
# A standalone application per product, JUCE's Standalone format. The suite's build leaves them
# out unless asked for: tev-suite opens every model.
if(TEV_BUILD_SUITE)
    set(standalone_default OFF)
else()
    set(standalone_default ON)
endif()
option(TEV_STANDALONE_APPS "Build each product's own standalone application as well" ${standalone_default})

# Adds the wrapper targets of one product: <target>_VST3, <target>_LV2 and, with
# TEV_STANDALONE_APPS, <target>_Standalone (or only the formats given after the id).
function(tev_add_product product_id)
    set(formats ${ARGN})
    if(NOT formats AND WIN32)
        # The Windows build makes the VST3 module only.
        set(formats VST3)
    elseif(NOT formats)
        set(formats VST3 LV2)
        if(TEV_STANDALONE_APPS)
            list(APPEND formats Standalone)
        endif()
    endif()
    tev_query_catalog(${product_id} model_name kind)
    set(product_name "Tev ${model_name}")
    # The bundle's file name cannot hold a path separator ("Dynamics / EQ"); hosts still see the
    # catalog name through the plug-in name.
    string(REGEX REPLACE "[/\\\\:*?\"<>|]" "-" file_name "${product_name}")
    string(MAKE_C_IDENTIFIER "Tev${product_id}" target)
    if(product_id LESS 0)
        math(EXPR magnitude "-(${product_id})")
        set(code_prefix "N")
    else()
        set(magnitude ${product_id})
        set(code_prefix "T")
    endif()
    math(EXPR code_number "${magnitude} % 1000")
    string(LENGTH "${code_number}" digits)
    if(digits EQUAL 1)
        set(code_number "00${code_number}")
    elseif(digits EQUAL 2)
        set(code_number "0${code_number}")
    endif()
    string(TOLOWER "${model_name}" uri_name)
    string(REGEX REPLACE "[^a-z0-9]+" "-" uri_name "${uri_name}")

    if(kind STREQUAL "instrument")
        set(kind_args IS_SYNTH TRUE NEEDS_MIDI_INPUT TRUE VST3_CATEGORIES Instrument Synth)
    else()
        set(kind_args IS_SYNTH FALSE NEEDS_MIDI_INPUT FALSE VST3_CATEGORIES Fx)
    endif()

    juce_add_plugin(${target}
        PRODUCT_NAME "${file_name}"
        PLUGIN_NAME "${product_name}"
        COMPANY_NAME "Tev Audio"
        COMPANY_WEBSITE "https://tev-audio.example"
        COMPANY_EMAIL "${TEV_COMPANY_EMAIL}"
        VERSION ${PROJECT_VERSION}
        PLUGIN_MANUFACTURER_CODE Tevs
        PLUGIN_CODE ${code_prefix}${code_number}
        FORMATS ${formats}
        ${kind_args}
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        COPY_PLUGIN_AFTER_BUILD FALSE
        LV2URI "https://tev-audio.example/plugins/${uri_name}")
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/plugin/plugin_entry.cpp)
    target_compile_definitions(${target} PRIVATE
        TEV_PRODUCT_ID=${product_id}
        JucePlugin_LV2URI="https://tev-audio.example/plugins/${uri_name}")
    target_link_libraries(${target} PRIVATE tev_plugin tev_juce)
    if(LV2 IN_LIST formats)
        # JUCE's LV2 helper, a POST_BUILD step that juce_add_plugin added above and so runs first,
        # writes dsp.ttl without units, and metadata that its vocabularies do not allow; these
        # add the catalog's units and mend the metadata. A new tool relinks the module, so that
        # all three steps run again.
        add_custom_command(TARGET ${target}_LV2 POST_BUILD
            COMMAND tev-lv2-units ${product_id} "$<TARGET_FILE_DIR:${target}_LV2>/dsp.ttl"
            COMMAND tev-lv2-metadata "$<TARGET_FILE_DIR:${target}_LV2>"
            VERBATIM)
        set_property(TARGET ${target}_LV2 APPEND PROPERTY LINK_DEPENDS
            $<TARGET_FILE:tev-lv2-units> $<TARGET_FILE:tev-lv2-metadata>)
    endif()
    if(MINGW)
        # The wrappers link tev_juce through the shared code library, which does not hand its
        # link options on: static runtimes here too (see tev_add_juce_library). A release
        # module ships without its symbol table.
        foreach(format IN LISTS formats)
            target_link_options(${target}_${format} PRIVATE
                -static -static-libgcc -static-libstdc++ $<$<CONFIG:Release,MinSizeRel>:-s>)
        endforeach()
    endif()
    if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
        # JUCE links plug-in modules with --no-undefined; a sanitized module takes the
        # sanitizer runtime from the executable that loads it, as clang intends.
        foreach(format IN LISTS formats)
            target_link_options(${target}_${format} PRIVATE -Wl,-z,undefs)
        endforeach()
    endif()
    set(TEV_PRODUCT_TARGET ${target} PARENT_SCOPE)
    set(TEV_PRODUCT_NAME "${product_name}" PARENT_SCOPE)
endfunction()

tev_add_product(${TEV_PRODUCT_ID})
if(TEV_STANDALONE_APPS AND NOT WIN32)
    message(STATUS "Product ${TEV_PRODUCT_ID}: ${TEV_PRODUCT_NAME} (targets ${TEV_PRODUCT_TARGET}_VST3, _LV2, _Standalone)")
else()
    message(STATUS "Product ${TEV_PRODUCT_ID}: ${TEV_PRODUCT_NAME} (targets ${TEV_PRODUCT_TARGET}_VST3, _LV2)")
endif()
set(TEV_HOSTED_PRODUCTS ${TEV_PRODUCT_ID})

# The whole suite (TEV_BUILD_SUITE, above). The JUCE modules and the processor are built once,
# so each further product costs only its wrappers.
if(TEV_BUILD_SUITE)
    foreach(product RANGE 2 62)
        if(NOT product EQUAL TEV_PRODUCT_ID)
            tev_add_product(${product})
            list(APPEND TEV_HOSTED_PRODUCTS ${product})
        endif()
    endforeach()
    if(TEV_STANDALONE_APPS)
        message(STATUS "Suite: all 61 models wrapped as VST3, LV2 and Standalone, and tev-suite")
    else()
        message(STATUS "Suite: all 61 models wrapped as VST3 and LV2, and tev-suite for all of them")
    endif()
endif()

# Further products wrapped as VST3 beside the main one, for the host test.
set(TEV_EXTRA_PRODUCTS "" CACHE STRING "Semicolon-separated product ids wrapped (VST3 only) in addition to TEV_PRODUCT_ID")
foreach(product IN LISTS TEV_EXTRA_PRODUCTS)
    if(NOT product IN_LIST TEV_HOSTED_PRODUCTS)
        tev_add_product(${product} VST3)
        message(STATUS "Product ${product}: ${TEV_PRODUCT_NAME}")
        list(APPEND TEV_HOSTED_PRODUCTS ${product})
    endif()
endforeach()
