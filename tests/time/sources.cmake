set(TEV_TIME_TEST_SOURCES
    time/primitives_test.cpp
    time/time_engine_test.cpp
    time/plate_test.cpp
    time/reverbs_test.cpp
    time/echoes_test.cpp
    time/modulation_test.cpp
)
