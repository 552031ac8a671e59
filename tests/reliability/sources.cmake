# Reliability: real-time safety of the block loop, stress with hostile hosts and input, and
# the audio and message threads together (the ThreadSanitizer suite).

# Its own binary: it replaces the global allocator and the pthread lock calls.
tev_add_test(realtime_tests reliability/realtime_watch.cpp reliability/realtime_test.cpp)
target_link_libraries(realtime_tests PRIVATE tev_plugin ${CMAKE_DL_LIBS})

tev_add_test(stress_tests reliability/stress_test.cpp reliability/bad_input_test.cpp reliability/recovery_test.cpp)
target_link_libraries(stress_tests PRIVATE tev_plugin)

tev_add_test(concurrency_tests reliability/concurrency_test.cpp)
target_link_libraries(concurrency_tests PRIVATE tev_plugin)
