# The tools that edit what JUCE's LV2 helper writes into a bundle, POST_BUILD steps of each
# <target>_LV2 (cmake/plugin.cmake): tev-lv2-units adds the catalog units to dsp.ttl, and
# tev-lv2-metadata mends the bundle's metadata. Plain C++ on the catalog, so the plain build's
# tests have them too.
if(TARGET tev-lv2-units)
    return()
endif()
add_library(tev_lv2_ttl STATIC
    ${PROJECT_SOURCE_DIR}/tools/lv2/lv2_units.cpp
    ${PROJECT_SOURCE_DIR}/tools/lv2/lv2_metadata.cpp
    ${PROJECT_SOURCE_DIR}/tools/lv2/ttl_text.cpp
    ${PROJECT_SOURCE_DIR}/tools/lv2/ttl_file.cpp)
target_link_libraries(tev_lv2_ttl PUBLIC tev_dsp)
target_compile_options(tev_lv2_ttl PRIVATE -Wall -Wextra)

add_executable(tev-lv2-units ${PROJECT_SOURCE_DIR}/tools/lv2/main.cpp)
target_link_libraries(tev-lv2-units PRIVATE tev_lv2_ttl)
target_compile_options(tev-lv2-units PRIVATE -Wall -Wextra)

add_executable(tev-lv2-metadata ${PROJECT_SOURCE_DIR}/tools/lv2/metadata_main.cpp)
target_link_libraries(tev-lv2-metadata PRIVATE tev_lv2_ttl)
target_compile_options(tev-lv2-metadata PRIVATE -Wall -Wextra)
