# Sources of the dynamics family, added to tev_dsp.
set(TEV_DYNAMICS_SOURCES
    engines/dynamics/dynamics_engine.cpp
    engines/dynamics/compressors.cpp
    engines/dynamics/shaper_gate_deesser.cpp
    engines/dynamics/limiter.cpp
    engines/dynamics/equalisers.cpp
    engines/dynamics/ladder_vowel.cpp
)
