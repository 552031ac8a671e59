# What the build writes into the LV2 bundles after JUCE's LV2 helper, the catalog units and the
# mended metadata: the tools and their functions (plain C++), and the bundles this build wraps.
include(${PROJECT_SOURCE_DIR}/tools/lv2/sources.cmake)

tev_add_test(lv2_units_tests lv2/lv2_units_test.cpp)
target_link_libraries(lv2_units_tests PRIVATE tev_lv2_ttl)
target_compile_definitions(lv2_units_tests PRIVATE
    TEV_LV2_UNITS_TOOL="$<TARGET_FILE:tev-lv2-units>"
    TEV_LV2_FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/lv2")
add_dependencies(lv2_units_tests tev-lv2-units)

tev_add_test(lv2_metadata_tests lv2/lv2_metadata_test.cpp)
target_link_libraries(lv2_metadata_tests PRIVATE tev_lv2_ttl)
target_compile_definitions(lv2_metadata_tests PRIVATE
    TEV_LV2_METADATA_TOOL="$<TARGET_FILE:tev-lv2-metadata>"
    TEV_LV2_FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/lv2"
    TEV_COMPANY_EMAIL="${TEV_COMPANY_EMAIL}")
add_dependencies(lv2_metadata_tests tev-lv2-metadata)

# Two runs per LV2 bundle of this build, on the files its build steps wrote: the units, and the
# bundle in lv2_validate and lv2info.
if(TEV_BUILD_PLUGIN)
    add_executable(lv2_bundle_tests lv2/lv2_bundle_test.cpp)
    target_link_libraries(lv2_bundle_tests PRIVATE tev_lv2_ttl GTest::gtest)
    target_compile_options(lv2_bundle_tests PRIVATE -Wall -Wextra)
    target_compile_definitions(lv2_bundle_tests PRIVATE TEV_COMPANY_EMAIL="${TEV_COMPANY_EMAIL}")
    foreach(product IN LISTS TEV_HOSTED_PRODUCTS)
        string(MAKE_C_IDENTIFIER "Tev${product}" product_target)
        if(TARGET ${product_target}_LV2)
            add_dependencies(lv2_bundle_tests ${product_target}_LV2)
            set(bundle_ttl "$<TARGET_FILE_DIR:${product_target}_LV2>/dsp.ttl")
            add_test(NAME lv2_units_product_${product}
                     COMMAND lv2_bundle_tests --product ${product} --ttl "${bundle_ttl}" --gtest_filter=Lv2Bundle.*)
            add_test(NAME lv2_validate_product_${product}
                     COMMAND lv2_bundle_tests --product ${product} --ttl "${bundle_ttl}" --gtest_filter=Lv2BundleMetadata.*)
        endif()
    endforeach()
endif()
