# The Debian packages of this build (tools/build-deb.sh): contents, layout, lintian, and an
# upgrade and a purge with dpkg in a scratch root. Skipped without the packaging tools
# (tools/deps.sh installs them).
if(NOT WIN32)
    add_test(NAME package_check
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR})
    set_tests_properties(package_check PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
