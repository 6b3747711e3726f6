# The user's import names (-IMPORT) and the import names file written by
# -impmake, as a library that nepeek links.
add_library(nepeek_import_names STATIC
  ${CMAKE_CURRENT_LIST_DIR}/import_switch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/import_file.cpp
)
target_include_directories(nepeek_import_names PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(nepeek_import_names PUBLIC common neformat ne_io)
