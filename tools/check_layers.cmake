# Checks that every #include in src/ runs from a layer to the same layer or a
# lower one, and lists the ones that do not. Run it by itself with
#
#     cmake -P tools/check_layers.cmake
#
# ctest runs it as the test "layers"; it fails on an include that runs upwards.
#
# The layers, lowest first. A lower layer never names a higher one: when it
# needs something of a higher layer, it declares it (a hook, an interface, a
# struct it takes as an argument) and the higher layer provides it, or the
# piece of state moves down to the layer that owns it.
#
#   Logic, plain C++ without Qt (taleron_core):
#     base          strings, messages, settings, paths, hooks
#     document      the program document, its files and the shell's own state
#     blocks        the function blocks' parameters, dialog rules, Parameters rows
#     softtext      the soft text messages, which embed block values
#     compiler      the checks and the compiled network over ladder and blocks
#     editor        the ladder editor: places the elements whose data are
#                   blocks and soft texts; the checks run after its edits
#     print         the printouts: document, finder, numbering, soft texts
#     comm          the device link; it transfers the program document
#     sim           the PC simulation, and the simulation with the device, which
#                   drives the link
#     maintenance   firmware update, device clock and utilities over the link
#   Windows (taleron_ui):
#     platform      the Qt services behind the interfaces the logic declares
#     frame         the main window and its placement, the language, the
#                   fitting to the screen, the windows' frames, the splash and
#                   model windows: every window docks into the main window and
#                   sets its commands
#     compiler/ui   the Program Errors list, the main window's child window
#     editor/ui     the ladder editor and the toolbox, which the error list
#                   selects in
#     blocks/ui, softtext/ui
#                   the dialogs the editor's Properties command opens: they
#                   fill the editor's table of property windows and host their
#                   boxes in the editor's window, so among the windows they
#                   sit above the editor's
#     print/ui, comm/ui, sim/ui, maintenance/ui
#                   windows that build on the editor and the dialogs
#     app           start-up and the wiring that connects the windows
#
# Every window may use the logic of any subsystem. The emulator library stands
# apart: it includes nothing of Taleron, and Taleron includes only its public
# header, emulator/include/.

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SRC)
  get_filename_component(SRC "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
endif()

set(LAYERS
  base document blocks softtext compiler editor print comm sim maintenance
  platform frame compiler/ui editor/ui blocks/ui softtext/ui print/ui comm/ui sim/ui maintenance/ui
  app main)

# Upward includes that are known and have a reason to stay for now, as
# "file -> included file". An entry that no longer occurs fails the check, so
# the list only shrinks.
set(KNOWN_UPWARD)

# The layer of a path below src/: its folder (a subsystem's ui/ folder is a
# layer of its own); main.cpp, the one file outside a folder, is "main".
function(layer_of path out)
  string(REPLACE "/" ";" parts "${path}")
  list(GET parts 0 top)
  list(LENGTH parts depth)
  if(depth EQUAL 1)
    set(${out} main PARENT_SCOPE)
    return()
  endif()
  if(depth GREATER 2)
    list(GET parts 1 second)
    if(second STREQUAL "ui")
      set(${out} "${top}/ui" PARENT_SCOPE)
      return()
    endif()
  endif()
  set(${out} "${top}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
list(SORT files)
set(upward)
set(problems)
foreach(file IN LISTS files)
  layer_of("${file}" from)
  list(FIND LAYERS "${from}" from_rank)
  file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
    if(from STREQUAL "emulator")
      # The library's own headers, named without a folder.
      if(target MATCHES "/")
        list(APPEND problems "${file} -> ${target}: the emulator library includes nothing of Taleron")
      endif()
      continue()
    endif()
    if(NOT target MATCHES "/")
      list(APPEND problems "${file} -> ${target}: name the folder below src/")
      continue()
    endif()
    if(target MATCHES "^emulator/")
      if(NOT target MATCHES "^emulator/include/")
        list(APPEND problems "${file} -> ${target}: only the emulator's public header")
      endif()
      continue()
    endif()
    layer_of("${target}" to)
    list(FIND LAYERS "${to}" to_rank)
    if(from_rank LESS 0 OR to_rank LESS 0)
      list(APPEND problems "${file} -> ${target}: no layer for ${from} or ${to}")
    elseif(to_rank GREATER from_rank)
      list(APPEND upward "${file} -> ${target}")
    endif()
  endforeach()
endforeach()

list(LENGTH upward count)
message("Upward includes: ${count}")
foreach(entry IN LISTS upward)
  if(entry IN_LIST KNOWN_UPWARD)
    message("  ${entry}   (known)")
  else()
    message("  ${entry}")
    list(APPEND problems "${entry}: runs from a lower layer to a higher one")
  endif()
endforeach()
foreach(entry IN LISTS KNOWN_UPWARD)
  if(NOT entry IN_LIST upward)
    list(APPEND problems "${entry}: listed as known but gone; remove it from KNOWN_UPWARD")
  endif()
endforeach()

if(problems)
  foreach(p IN LISTS problems)
    message("${p}")
  endforeach()
  message(FATAL_ERROR "Includes that break the layering: see above (tools/check_layers.cmake).")
endif()
