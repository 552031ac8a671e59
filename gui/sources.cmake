# Editor, look, panel drawing and the equalisers' spectrum view, added to tev_plugin.
set(TEV_GUI_SOURCES
    gui/editor.cpp
    gui/look.cpp
    gui/panel_texture.cpp
    gui/panel_layout.cpp
    gui/panel_drawing.cpp
    gui/panel_keyboard.cpp
    gui/panel_readings.cpp
    gui/illustrations.cpp
    gui/spectrum_view.cpp
    gui/preset_bar.cpp
)
