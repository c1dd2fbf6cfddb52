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
