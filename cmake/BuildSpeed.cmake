# What keeps a clean build short.

# Qt's QML compiler writes one C++ file per QML file, and each of them spends
# most of its compile time reading the same Qt QML headers before its own few
# functions. They are compiled in batches instead: every batch file includes
# `size` of them and is one compile. The generated code keeps each file's
# names in a namespace of its own, so the files go together unchanged. The
# batch files name their parts relative to themselves, so two clones of the
# same commit write the same batch files and the compiler cache serves both.
function(varnel_batch_qml_cache target size)
  get_target_property(sources ${target} SOURCES)
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "/\\.rcc/qmlcache/${target}_.*_(qml|js|mjs)\\.cpp$")
  if(NOT compiled)
    return()
  endif()
  list(SORT compiled)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/.rcc/qmlcache)
  set_source_files_properties(${compiled} PROPERTIES HEADER_FILE_ONLY ON)
  list(LENGTH compiled count)
  set(batch 0)
  set(content "")
  set(in_batch 0)
  foreach(file IN LISTS compiled)
    file(RELATIVE_PATH relative ${folder} ${file})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    math(EXPR count "${count} - 1")
    if(in_batch EQUAL size OR count EQUAL 0)
      set(batch_file ${folder}/${target}_qml_batch_${batch}.cpp)
      file(CONFIGURE OUTPUT ${batch_file}
        CONTENT "// Compiled QML of ${target}, several files in one compile.\n${content}" @ONLY)
      set_source_files_properties(${batch_file} PROPERTIES SKIP_AUTOGEN ON)
      target_sources(${target} PRIVATE ${batch_file})
      math(EXPR batch "${batch} + 1")
      set(content "")
      set(in_batch 0)
    endif()
  endforeach()
endfunction()

# The Qt, coroutine and standard headers nearly every file of the app's
# libraries reads, parsed once per library into a precompiled header (made
# with that library's own flags) instead of once per file. ccache caches the
# header and the files compiled with it (its sloppiness in the top folder's
# list allows it).
set(VARNEL_PCH_CORE_HEADERS
  <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
  <QJsonArray> <QJsonDocument> <QJsonObject> <QJsonValue> <QList> <QMap> <QMetaType>
  <QObject> <QPointer> <QRegularExpression> <QSet> <QString> <QStringList> <QTimer>
  <QUrl> <QUuid> <QVariant> <QCoroTask>
  <algorithm> <functional> <memory> <optional> <utility> <vector>)
# The views' libraries read Qt Quick and QML besides.
set(VARNEL_PCH_VIEW_HEADERS ${VARNEL_PCH_CORE_HEADERS}
  <QAbstractListModel> <QColor> <QImage> <QPainter> <QQmlEngine> <QQuickItem>
  <QQuickPaintedItem> <QQuickWindow> <QtQml/qqmlregistration.h> <QtQml/qqmlprivate.h>
  <cmath>)

# The app's own sources are compiled several to a file: with the
# precompiled header the headers no longer cost much, but each file still
# instantiated and optimised the same Qt templates and coroutine frames
# again; compiled together they are made once per batch. A batch is rebuilt
# whole when one of its files changes (a few seconds more than the file
# alone), and the batches change only when files come or go. The batches
# are written here rather than by CMake's own unity build, whose batch
# files name their parts by absolute path: these name them relative to
# themselves, so two clones of one commit write the same batch files and
# the compiler cache serves both. A source with settings of its own, or
# that includes its own moc output, keeps its own compile.
set(VARNEL_UNITY_BATCH_SIZE 10)
function(varnel_unity_build target)
  set_property(GLOBAL APPEND PROPERTY VARNEL_UNITY_TARGETS ${target})
endfunction()

# Called once every target is complete (the end of the top folder's list,
# when each source's settings are known).
function(varnel_write_unity_batches)
  get_property(targets GLOBAL PROPERTY VARNEL_UNITY_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(folder ${binary_dir}/unity)
    set(batched "")
    set(content "")
    set(in_batch 0)
    set(batch 0)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
        continue()
      endif()
      if(NOT IS_ABSOLUTE "${source}")
        set(source ${source_dir}/${source})
      endif()
      string(FIND "${source}" "${CMAKE_SOURCE_DIR}/" in_tree)
      string(FIND "${source}" "${CMAKE_BINARY_DIR}/" in_build)
      if(NOT in_tree EQUAL 0 OR in_build EQUAL 0)
        continue()
      endif()
      set(own "")
      foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES
          SKIP_UNITY_BUILD_INCLUSION SKIP_PRECOMPILE_HEADERS HEADER_FILE_ONLY)
        get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(own TRUE)
        endif()
      endforeach()
      file(STRINGS ${source} includes_moc REGEX "^#include \"[^\"]*\\.moc\"")
      if(own OR includes_moc)
        continue()
      endif()
      file(RELATIVE_PATH relative ${folder} ${source})
      string(APPEND content "#include \"${relative}\"\n")
      list(APPEND batched ${source})
      math(EXPR in_batch "${in_batch} + 1")
      if(in_batch EQUAL VARNEL_UNITY_BATCH_SIZE)
        _varnel_write_unity_batch(${target} ${folder} ${batch} "${content}")
        math(EXPR batch "${batch} + 1")
        set(content "")
        set(in_batch 0)
      endif()
    endforeach()
    if(in_batch GREATER 0)
      _varnel_write_unity_batch(${target} ${folder} ${batch} "${content}")
    endif()
    if(batched)
      set_source_files_properties(${batched} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
  endforeach()
endfunction()

function(_varnel_write_unity_batch target folder batch content)
  set(batch_file ${folder}/${target}_${batch}.cpp)
  file(CONFIGURE OUTPUT ${batch_file}
    CONTENT "// Sources of ${target}, several files in one compile.\n${content}" @ONLY)
  # GCC warns of a file-local type inside a type with linkage unless the
  # local type comes from the file being compiled: here every part is an
  # included file, though each is included once only.
  set_source_files_properties(${batch_file} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON
    COMPILE_OPTIONS -Wno-subobject-linkage)
  target_sources(${target} PRIVATE ${batch_file})
endfunction()
