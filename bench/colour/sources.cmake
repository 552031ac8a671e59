# Benchmarks of the colour family. Paths are relative to bench/.
add_executable(colour_bench colour/colour_bench.cpp)
target_link_libraries(colour_bench PRIVATE tev_dsp benchmark::benchmark benchmark::benchmark_main)

# The cabinet's FFT beside KissFFT, only where KissFFT is installed (the engines do not use it).
# Debian's CMake package of KissFFT does not load for the float type: the header and library are
# found directly, with the definitions its pkg-config file gives.
find_path(TEV_KISSFFT_INCLUDE kiss_fft.h PATH_SUFFIXES kissfft)
find_library(TEV_KISSFFT_LIBRARY kissfft-float)
if(TEV_KISSFFT_INCLUDE AND TEV_KISSFFT_LIBRARY)
    add_executable(fft_bench colour/fft_bench.cpp)
    target_include_directories(fft_bench PRIVATE ${TEV_KISSFFT_INCLUDE})
    target_compile_definitions(fft_bench PRIVATE kiss_fft_scalar=float KISS_FFT_SHARED)
    target_link_libraries(fft_bench PRIVATE tev_dsp ${TEV_KISSFFT_LIBRARY} benchmark::benchmark benchmark::benchmark_main)
endif()
