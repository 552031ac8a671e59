# Editor, look and panel drawing, added to tev_plugin.
set(TEV_GUI_SOURCES
    gui/editor.cpp
)
