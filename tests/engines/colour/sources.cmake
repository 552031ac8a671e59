# Tests of the colour family: plain engine tests link tev_dsp; tests through the processor
# (inside if(TEV_BUILD_PLUGIN)) link tev_plugin. Paths are relative to tests/.
