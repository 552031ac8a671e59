set(TEV_TIME_BENCH_SOURCES
    time/plate_bench.cpp
)
