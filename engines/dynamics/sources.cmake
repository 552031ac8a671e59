# Sources of the dynamics family, added to tev_dsp.
set(TEV_DYNAMICS_SOURCES
    engines/dynamics/dynamics_engine.cpp
)
