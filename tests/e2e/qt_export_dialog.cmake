# Dialog 122 of the export in the real Qt front on a virtual display under a
# window manager (openbox): every caption and the title whole; a screenshot
# of the dialog in its frame goes into the build folder.
tessivar_window_program(qt_export_dialog)
tessivar_window_run(qt_export_dialog PROGRAM qt_export_dialog TIMEOUT 120 SKIP_RETURN_CODE 77
  ENVIRONMENT TESSIVAR_WINDOW_MANAGER=openbox
  ARGS ${CMAKE_BINARY_DIR}/screenshot_export_dialog.png)
