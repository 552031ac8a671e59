set(TEV_TIME_BENCH_SOURCES
    time/plate_bench.cpp
    time/family_bench.cpp
)
