# Sources of the colour family, added to tev_dsp.
set(TEV_COLOUR_SOURCES
    engines/colour/colour_engine.cpp
)
