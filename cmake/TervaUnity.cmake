# Unity builds (TERVA_UNITY): the sources of a folder are compiled up to
# eight to a unit, in the order of their names, so that the headers they
# share are read and their inline code compiled once per unit. A unit holds
# files of one folder only and a file keeps its place in its folder's order
# even when it is compiled alone: a new file changes the units of its own
# folder, never another's.
set(TERVA_UNITY_SIZE 8)

# Files compiled alone: each defines a name at file scope (in an anonymous
# namespace, static, a using-directive or a macro) that a file of its unit
# defines too. When a unity build fails with a redefinition, an ambiguous
# call or a name in the wrong namespace, add the file the error names here
# (or give the name a more particular one).
set(TERVA_UNITY_ALONE
  src/base/text/text_helpers.cpp
  src/base/vb/vb_number.cpp
  src/comms/messages/send_email.cpp
  src/db/quillon.cpp
  src/db/season_files.cpp
  src/db/table_procedures.cpp
  src/draw/axes/axis.cpp
  src/draw/styles/style_editor.cpp
  src/draw/ui/frm_graph_style.cpp
  src/editors/crops/frm_crops.cpp
  src/editors/crops/ui/frm_save_site_as_crop.cpp
  src/editors/farms/frm_farms.cpp
  src/editors/farms/ui/frm_test_sub_farms.cpp
  src/editors/groups/group_editor.cpp
  src/forecast/forecast_totals.cpp
  src/formulas/evaluate_files.cpp
  src/gps/gps_files.cpp
  src/gps/gps_window.cpp
  src/graphs/engine/wet_dry.cpp
  src/graphs/reports/graph_reports_window.cpp
  src/graphs/reports/report_coordinates.cpp
  src/graphs/reports/report_editing.cpp
  src/graphs/reports/report_editor.cpp
  src/graphs/reports/report_interpreter.cpp
  src/graphs/reports/report_items.cpp
  src/graphs/reports/report_runs.cpp
  src/graphs/ui/frm_graph_reports.cpp
  src/intake/upload/ui/frm_settings.cpp
  src/intake/upload/upload_settings.cpp
  src/predict/predictions/predictions_chart_edit.cpp
  src/predict/predictions/predictions_delivery.cpp
  src/platform/serial/free_rate.cpp
  src/predict/site_prediction_outputs.cpp
  src/readings/effective/effective_gains.cpp
  src/readings/gains/post_gains_run.cpp
  src/readings/ui/frm_season_files.cpp
  src/readings/ui/frm_update.cpp
  src/readings/update/water_balance.cpp
  src/readings/update_options.cpp
  src/readings/vcr_styles.cpp
  src/reports/allocation/allocation_print.cpp
  src/reports/allocation/allocation_text.cpp
  src/reports/allocation/allocation_web.cpp
  src/reports/designer/ui/frm_export_items.cpp
  src/reports/designer/ui/frm_export_settings.cpp
  src/reports/designer/ui/frm_export_sites.cpp
  src/reports/readings_export/readings_export.cpp
  src/reports/readings_export/readings_print.cpp
  src/reports/readings_export/ui/frm_readings_export.cpp
  src/reports/web/feed_files.cpp
  src/runtime/settings/window_state.cpp
  src/runtime/system/owner.cpp
  src/runtime/ui/qt_tooltip.cpp
  src/runtime/units/units.cpp
  src/runtime/units/value_formats.cpp
  src/schedule/schedule_diagram.cpp
  src/schedule/schedule_entry.cpp
  src/schedule/schedule_mouse.cpp
  src/schedule/schedule_print.cpp
  src/schedule/schedule_records.cpp
  src/schedule/schedule_rows.cpp
  src/schedule/schedule_totals.cpp
  src/schedule/schedule_web.cpp
  src/schedule/ui/frm_schedule_output.cpp
  src/seasons/batch_loop.cpp
  src/seasons/season_checks.cpp
  src/seasons/season_copy.cpp
  src/seasons/seasons.cpp
  src/seasons/site_lists.cpp
  src/seasons/sites_sort_where.cpp
  src/seasons/ui/frm_seasons.cpp
  src/transfer/ui/frm_transfer.cpp
  src/windows/graphs/ui/frm_stack.cpp
  src/windows/readings/readings_grid_store.cpp
  src/windows/readings/ui/frm_readings.cpp
  src/windows/readings/ui/frm_readings_options.cpp
  src/windows/readings/ui/qt_choice_panel.cpp
  src/windows/readings_graphs_menus_source.cpp
  tests/comms/outbox/web_validation_test.cpp
  tests/forecast/forecast_reports_test.cpp
  tests/gps/gps_files_test.cpp
  tests/intake/ui/frm_post_readings_file_test.cpp
  tests/intake/ui/posting_demo_season_test.cpp
  tests/predict/predict_gain_info_test.cpp
  tests/readings/gains/post_gains_window_test.cpp
  tests/reports/allocation/allocation_report_test.cpp
  tests/reports/allocation/allocation_text_test.cpp
  tests/runtime/controls/list_routines_test.cpp
  tests/windows/readings/column_forms_test.cpp
  tests/windows/season_site_menus_test.cpp
  tests/windows/ui/damaged_season_start_test.cpp
  tests/windows/ui/menu_walk_test.cpp
  tests/windows/ui/window_drive_test.cpp
)

function(terva_unity_groups)
  set(alone ${TERVA_UNITY_ALONE})
  list(TRANSFORM alone PREPEND ${PROJECT_SOURCE_DIR}/)
  get_property(targets DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  set(grouped "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    if(NOT unity)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      # Files the build makes are compiled alone.
      if(NOT source MATCHES "\\.cpp$" OR NOT source MATCHES "^${PROJECT_SOURCE_DIR}/"
         OR source MATCHES "^${PROJECT_BINARY_DIR}/" OR source IN_LIST alone OR source IN_LIST grouped)
        continue()
      endif()
      get_filename_component(dir ${source} DIRECTORY)
      file(GLOB siblings ${dir}/*.cpp)
      list(SORT siblings)
      list(FIND siblings ${source} place)
      math(EXPR unit "${place} / ${TERVA_UNITY_SIZE}")
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${dir})
      string(MAKE_C_IDENTIFIER "${name}_${unit}" group)
      set_source_files_properties(${source} PROPERTIES UNITY_GROUP ${group})
      list(APPEND grouped ${source})
    endforeach()
  endforeach()
endfunction()
terva_unity_groups()
