# The built-in import name tables: the module table, its lookup and the names
# of each module family.
add_library(nepeek_builtin_names STATIC
  ${CMAKE_CURRENT_LIST_DIR}/builtin_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtin_names_os2.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtin_names_pm.cpp
  ${CMAKE_CURRENT_LIST_DIR}/builtin_names_windows.cpp
)
target_include_directories(nepeek_builtin_names PUBLIC ${PROJECT_SOURCE_DIR})
