# Sources of the time and space family, added to tev_dsp.
set(TEV_TIME_SOURCES
    engines/time/time_engine.cpp
    engines/time/plate.cpp
    engines/time/reverbs.cpp
    engines/time/echoes.cpp
    engines/time/modulation.cpp
    engines/time/filters_amplitude.cpp
    engines/time/time_idle.cpp
)
