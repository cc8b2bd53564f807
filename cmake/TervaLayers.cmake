# The core is built as one library per layer (static, or shared for the tests), lowest first. Each layer
# links only the layers below it; cmake/CheckLayers.cmake fails the build when
# a file includes a header of a higher layer.
#
# TERVA_LAYERS lists the layers in order. Each layer is one folder, src/<name>/,
# whose subfolders are its parts. A layer whose folder does not exist yet is
# skipped, so a new area only has to be listed here.
set(TERVA_LAYERS
  base      # the old runtime's basics: variants, Format, dates, numbers, text, errors, message box, trace
  platform  # our stand-ins for platform services: settings files, database, spelling
  runtime   # runtime services: settings, trace file, files, units, language, window and control routines
  options   # global, graph and system options
  db        # database routines over the platform database
  formulas  # the formula language
  lookups   # lookup tables, which formulas read through an interface of their own
  draw      # drawing toolkit: device, printer, canvas, scales, axes, pictures
  layouts   # operation codes, field lists and screen layouts
  seasons   # season register, site sets and sites
  readings  # readings store, update engine, water use, gains
  forecast  # weather scenarios
  predict   # irrigation predictions
  editors   # crops, farms, groups, site editor, comments
  graphs    # graph reports and the graph engine
  schedule
  reports
  comms     # mail, transfer services, web pages
  intake
  transfer
  gps
  windows   # the main window's sequences
  app       # the program's top: the program-wide objects and the wiring between layers
)
# Core sources of a folder: everything but ui/ folders, Qt devices (qt_*) and
# the program's entry.
function(terva_core_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${dir}/*.cpp)
  list(FILTER found EXCLUDE REGEX "/ui/|/qt_[^/]*\\.cpp$|/src/app/main\\.cpp$")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(TERVA_BUILT_LAYERS "")
set(previous "")
foreach(layer ${TERVA_LAYERS})
  terva_core_sources(sources ${layer})
  if(NOT sources)
    continue()
  endif()
  add_library(terva_${layer} ${TERVA_LIBRARY_KIND} ${sources})
  target_include_directories(terva_${layer} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # No <target>_EXPORTS macro: the layers share one set of precompiled headers.
  set_target_properties(terva_${layer} PROPERTIES DEFINE_SYMBOL "")
  target_compile_options(terva_${layer} PRIVATE ${TERVA_WARNINGS})
  if(previous)
    target_link_libraries(terva_${layer} PUBLIC terva_${previous})
  endif()
  add_dependencies(terva_${layer} terva_check_layers)
  # The standard headers every layer uses, compiled once per layer.
  if(previous)
    target_precompile_headers(terva_${layer} REUSE_FROM terva_base)
  else()
    target_precompile_headers(terva_${layer} PRIVATE
      <string> <string_view> <vector> <memory> <functional> <map> <algorithm> <cstdint>)
  endif()
  set(previous ${layer})
  list(APPEND TERVA_BUILT_LAYERS ${layer})
endforeach()
set(TERVA_TOP_LAYER ${previous})

target_link_libraries(terva_base PUBLIC fmt::fmt)
target_compile_definitions(terva_base PUBLIC
  TERVA_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
  TERVA_VERSION_MINOR=${PROJECT_VERSION_MINOR}
  TERVA_VERSION_REVISION=${PROJECT_VERSION_PATCH}
  TERVA_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
target_link_libraries(terva_platform PUBLIC PkgConfig::HUNSPELL SQLite::SQLite3)
# Only src/platform/zip/ includes zip.h.
target_link_libraries(terva_platform PRIVATE PkgConfig::LIBZIP)
target_link_libraries(terva_comms PUBLIC CURL::libcurl)
target_link_libraries(terva_comms PRIVATE nlohmann_json::nlohmann_json)
target_link_libraries(terva_gps PUBLIC pugixml::pugixml)

# The whole core, for the program and the Qt side.
add_library(terva_core INTERFACE)
target_link_libraries(terva_core INTERFACE terva_${TERVA_TOP_LAYER})

# The include check runs before any layer compiles.
string(REPLACE ";" "|" layer_list "${TERVA_LAYERS}")
add_custom_target(terva_check_layers
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} "-DLAYERS=${layer_list}"
          -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayers.cmake
  COMMENT "Checking that no file includes a header of a higher layer"
  VERBATIM)

# The program's top wires every layer at start, in order (layers that register
# hooks name their wiring routine in TERVA_LAYER_<name>_WIRING).
set(TERVA_LAYER_options_WIRING WireOptionsLayer)
set(TERVA_LAYER_formulas_WIRING WireFormulasLayer)
set(TERVA_LAYER_lookups_WIRING WireLookupsLayer)
set(TERVA_LAYER_draw_WIRING WireDrawLayer)
set(TERVA_LAYER_layouts_WIRING WireLayoutsLayer)
set(TERVA_LAYER_seasons_WIRING WireSeasonsLayer)
set(TERVA_LAYER_forecast_WIRING WireForecastLayer)
set(TERVA_LAYER_readings_WIRING WireReadingsLayer)
set(TERVA_LAYER_predict_WIRING WirePredictLayer)
set(TERVA_LAYER_editors_WIRING WireEditorsLayer)
set(TERVA_LAYER_graphs_WIRING WireGraphsLayer)
set(TERVA_LAYER_schedule_WIRING WireScheduleLayer)
set(TERVA_LAYER_reports_WIRING WireReportsLayer)
set(TERVA_LAYER_comms_WIRING WireCommsLayer)
set(TERVA_LAYER_intake_WIRING WireIntakeLayer)
set(TERVA_LAYER_transfer_WIRING WireTransferLayer)
set(TERVA_LAYER_windows_WIRING WireWindowsLayer)
set(TERVA_LAYER_gps_WIRING WireGpsLayer)
set(declarations "")
set(calls "")
foreach(layer ${TERVA_BUILT_LAYERS})
  if(DEFINED TERVA_LAYER_${layer}_WIRING)
    string(APPEND declarations "void ${TERVA_LAYER_${layer}_WIRING}();\n")
    string(APPEND calls "    ${TERVA_LAYER_${layer}_WIRING}();\n")
  endif()
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/wiring/wire_all_layers.cpp CONTENT
"// Made by the build: the wiring of every layer, lowest first.
namespace terva {
${declarations}
void WireAllLayers() {
${calls}}
}  // namespace terva
")
target_sources(terva_${TERVA_TOP_LAYER} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/wiring/wire_all_layers.cpp)
