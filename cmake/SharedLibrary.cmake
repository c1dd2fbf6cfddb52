# The app's layers reach its programs as shared libraries.
#
# Each layer is a static archive (VarnelCore, VarnelScreens, ...), compiled
# against the layers below it only. A shared library (VarnelViews, the file
# libvarnel.so) holds the layers whole; the app, every test program and every
# bench load that one file instead of carrying a copy of the whole app each.
# A program (or a library outside the layers) that names a layer in its link
# line is given the library that holds the layer instead, so a link line
# such as `target_link_libraries(bench_x PRIVATE VarnelScreens)` keeps
# working and never links a second copy of a layer beside the library: two
# copies would register the QML modules, the resources and every singleton
# twice.

# In the build folder the programs find the libraries in its lib/ by the
# folder's own path, so a test may copy or link its program elsewhere and
# start it there. The installed app finds them relative to itself
# (VarnelApp/CMakeLists.txt).
set(VARNEL_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# `target` (a SHARED library, built into lib/ as lib<output_name>.so) holds
# the static archives `layers` whole, and offers their headers and
# definitions to whoever links it.
function(varnel_shared_library target output_name)
  set(layers ${ARGN})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${output_name}
    LIBRARY_OUTPUT_DIRECTORY ${VARNEL_LIBRARY_OUTPUT_DIRECTORY}
    # Its sibling libraries lie beside it, in the build and installed: the
    # same run path in both (a rewrite at install would need padding, empty
    # entries the loader takes for the working folder).
    INSTALL_RPATH "$ORIGIN"
    BUILD_WITH_INSTALL_RPATH ON)
  # Calls from the library into its own functions are bound when it is
  # linked, not looked up by the loader at every start: the app's start and
  # every test program's stay as quick as with the layers linked in. (All the
  # app's code is compiled position-independent, as Qt requires of the
  # programs that use it, so a function's address is the same seen from a
  # program and from the library.)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  if(layers)
    # Each archive whole, once, ahead of everything else; the plain links
    # after it (the layers also reach the link through each other, and with
    # them their resources and the libraries they need) find nothing left
    # to take.
    target_link_libraries(${target} PRIVATE ${layers})
    set(whole -Wl,--whole-archive)
    foreach(layer IN LISTS layers)
      list(APPEND whole $<TARGET_FILE:${layer}>)
    endforeach()
    target_link_options(${target} PRIVATE ${whole} -Wl,--no-whole-archive)
    foreach(layer IN LISTS layers)
      target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${layer},INTERFACE_INCLUDE_DIRECTORIES>)
      target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${layer},INTERFACE_COMPILE_DEFINITIONS>)
      set_property(GLOBAL PROPERTY VARNEL_LAYER_LIBRARY_${layer} ${target})
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY VARNEL_SHARED_LIBRARIES ${target})
  set_property(GLOBAL APPEND PROPERTY VARNEL_LAYERS ${layers})
endfunction()

function(_varnel_targets_of directory out)
  get_property(found DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    _varnel_targets_of(${subdirectory} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Called once every target exists (the end of the top folder's list): every
# link to a layer outside the layers and their libraries becomes a link to
# the library that holds it.
function(varnel_link_layers_through_libraries)
  get_property(layers GLOBAL PROPERTY VARNEL_LAYERS)
  get_property(libraries GLOBAL PROPERTY VARNEL_SHARED_LIBRARIES)
  # Qt's own helper targets of a layer or a library (its resources, its
  # plugin's initialiser, its type registrations) are named after it.
  set(own_prefixes ${layers} ${libraries})
  list(TRANSFORM own_prefixes APPEND "_")
  _varnel_targets_of(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    if(target IN_LIST layers)
      continue()
    endif()
    set(own FALSE)
    foreach(prefix IN LISTS own_prefixes)
      string(FIND "${target}" "${prefix}" at)
      if(at EQUAL 0)
        set(own TRUE)
        break()
      endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(own OR NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|STATIC_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(items ${target} ${property})
      if(NOT items)
        continue()
      endif()
      set(changed FALSE)
      set(rewritten "")
      foreach(item IN LISTS items)
        set(name "${item}")
        set(link_only FALSE)
        if(name MATCHES "^\\$<LINK_ONLY:([A-Za-z0-9_]+)>$")
          set(name "${CMAKE_MATCH_1}")
          set(link_only TRUE)
        endif()
        get_property(library GLOBAL PROPERTY VARNEL_LAYER_LIBRARY_${name})
        if(library AND NOT library STREQUAL target)
          if(link_only)
            set(item "$<LINK_ONLY:${library}>")
          else()
            set(item "${library}")
          endif()
          set(changed TRUE)
        endif()
        list(APPEND rewritten "${item}")
      endforeach()
      if(changed)
        set_property(TARGET ${target} PROPERTY ${property} "${rewritten}")
      endif()
    endforeach()
  endforeach()
endfunction()
