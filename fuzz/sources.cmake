# libFuzzer targets (clang only). The rest of the build should carry -fsanitize=fuzzer-no-link
# (and the sanitizers) so that libFuzzer sees coverage inside JUCE's parsers too;
# tools/sanitize.sh asan configures exactly that. Each target also becomes a ctest that replays
# its seed corpus, which holds the inputs that once failed.
foreach(fuzzer state preset impulse audio_file)
    add_executable(${fuzzer}_fuzzer ${CMAKE_CURRENT_LIST_DIR}/${fuzzer}_fuzzer.cpp)
    target_link_libraries(${fuzzer}_fuzzer PRIVATE tev_plugin)
    target_compile_options(${fuzzer}_fuzzer PRIVATE -fsanitize=fuzzer -Wall -Wextra)
    target_link_options(${fuzzer}_fuzzer PRIVATE -fsanitize=fuzzer)
    if(TEV_BUILD_TESTS)
        add_test(NAME fuzz_corpus_${fuzzer}
                 COMMAND ${fuzzer}_fuzzer -runs=0 ${CMAKE_CURRENT_LIST_DIR}/corpus/${fuzzer})
    endif()
endforeach()
