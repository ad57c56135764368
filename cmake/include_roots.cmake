# Each library exports only its own headers. Its include root is a folder in the build tree
# holding a link named after the library's source folder, so that "config/x.h" is found by the
# configuration library and by the libraries that link it, and by nothing else.

set(TQ58N_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

function(tq58n_export_scope target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(${out} INTERFACE PARENT_SCOPE)
  else()
    set(${out} PUBLIC PARENT_SCOPE)
  endif()
endfunction()

# tq58n_include_root(TARGET FOLDER): TARGET exports the whole of src/FOLDER as "FOLDER/...".
function(tq58n_include_root target folder)
  set(root ${TQ58N_INCLUDE_ROOTS}/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  tq58n_export_scope(${target} scope)
  target_include_directories(${target} ${scope} ${root})
endfunction()

# tq58n_include_files(TARGET FOLDER FILE...): TARGET exports only the listed files of
# src/FOLDER, each as "FOLDER/FILE", for a folder whose parts are separate libraries.
function(tq58n_include_files target folder)
  set(root ${TQ58N_INCLUDE_ROOTS}/${target})
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS ARGN)
    get_filename_component(directory ${root}/${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${directory})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder}/${header} ${root}/${folder}/${header}
         SYMBOLIC)
  endforeach()
  tq58n_export_scope(${target} scope)
  target_include_directories(${target} ${scope} ${root})
endfunction()
