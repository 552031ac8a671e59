# Sources of the colour family, added to tev_dsp.
set(TEV_COLOUR_SOURCES
    engines/colour/colour_engine.cpp
    engines/colour/tape_saturation.cpp
    engines/colour/vocal_amp_cabinet.cpp
    engines/colour/pitch.cpp
    engines/colour/wavefold.cpp
    engines/colour/wide_curves.cpp
)
