# tev-lv2-units: adds the catalog units to the dsp.ttl of an LV2 bundle (a POST_BUILD step of each
# <target>_LV2, cmake/plugin.cmake). Plain C++ on the catalog, so the plain build's tests have it too.
if(TARGET tev-lv2-units)
    return()
endif()
add_library(tev_lv2_units STATIC ${PROJECT_SOURCE_DIR}/tools/lv2/lv2_units.cpp)
target_link_libraries(tev_lv2_units PUBLIC tev_dsp)
target_compile_options(tev_lv2_units PRIVATE -Wall -Wextra)

add_executable(tev-lv2-units ${PROJECT_SOURCE_DIR}/tools/lv2/main.cpp)
target_link_libraries(tev-lv2-units PRIVATE tev_lv2_units)
target_compile_options(tev-lv2-units PRIVATE -Wall -Wextra)
