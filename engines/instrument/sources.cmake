# Sources of the instrument family, added to tev_dsp.
set(TEV_INSTRUMENT_SOURCES
    engines/instrument/instrument_engine.cpp
    engines/instrument/subtractive_bass.cpp
    engines/instrument/fm_wavetable.cpp
    engines/instrument/fm_wide.cpp
    engines/instrument/tine_wide.cpp
    engines/instrument/piano_organ.cpp
    engines/instrument/drums.cpp
)
