# Sources of the instrument family, added to tev_dsp.
set(TEV_INSTRUMENT_SOURCES
    engines/instrument/instrument_engine.cpp
)
