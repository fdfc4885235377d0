# Small helpers shared by the folders of the build.

function(vela_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Common Qt headers compiled once per library.
set(VELA_PCH_CORE
  <QObject> <QString> <QStringList> <QByteArray> <QVariant> <QList> <QMap>
  <QHash> <QVector> <QPointer> <QSharedPointer> <QDebug> <QTimer> <QThread>
  <QMutex> <QDateTime> <QJsonDocument> <QJsonObject> <QJsonArray> <QJsonValue>
  <QUrl> <QFile> <QDir> <QFileInfo> <QCoreApplication> <QEventLoop>
  <memory> <functional> <vector> <string>)
set(VELA_PCH_WIDGETS ${VELA_PCH_CORE}
  <QWidget> <QDialog> <QLabel> <QPushButton> <QToolButton> <QLayout>
  <QBoxLayout> <QGridLayout> <QPainter> <QPixmap> <QIcon> <QFont>
  <QFontMetrics> <QApplication> <QEvent> <QMouseEvent> <QPaintEvent>
  <QLineEdit> <QComboBox> <QCheckBox> <QStackedWidget> <QMenu> <QAction>)

# A shared library made of every source in the given folders (relative to
# the current source folder). Forms (.ui) are found beside their classes.
function(vela_glob_library name)
  cmake_parse_arguments(ARG "" "PCH" "FOLDERS;LIBS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.ui)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    set(VELA_HAVE_${name} OFF PARENT_SCOPE)
    return()
  endif()
  add_library(${name} SHARED ${sources})
  set(uidirs)
  foreach(dir IN LISTS ARG_FOLDERS)
    list(APPEND uidirs ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS "${uidirs}")
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(ARG_PCH STREQUAL "WIDGETS")
    target_precompile_headers(${name} PRIVATE ${VELA_PCH_WIDGETS})
  elseif(ARG_PCH STREQUAL "CORE")
    target_precompile_headers(${name} PRIVATE ${VELA_PCH_CORE})
  endif()
  set(VELA_HAVE_${name} ON PARENT_SCOPE)
endfunction()

# vela_add_sanitized_twin(<library> <suffix> <folder> <sanitizers>): <library><suffix>,
# the same library built with -fsanitize=<sanitizers> into the program folder's
# <folder> with its own file name, linked to the twins of its libraries with
# the same suffix where those exist. Called where the library is made
# (imported targets are seen there); built only when something needs it.
function(vela_add_sanitized_twin target suffix folder sanitizers)
  set(folder ${VELA_PROGRAM_DIR}/${folder})
  get_target_property(type ${target} TYPE)
  string(REPLACE "_LIBRARY" "" kind ${type})
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  list(TRANSFORM sources PREPEND ${dir}/ REGEX "^[^/]")
  set(name ${target}${suffix})
  add_library(${name} ${kind} EXCLUDE_FROM_ALL ${sources})
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES COMPILE_DEFINITIONS
                   CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN PREFIX POSITION_INDEPENDENT_CODE)
    get_target_property(value ${target} ${property})
    if(NOT value MATCHES "-NOTFOUND$")
      set_property(TARGET ${name} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(libraries ${target} LINK_LIBRARIES)
  if(NOT libraries)
    set(libraries)
  endif()
  set(linked)
  foreach(library IN LISTS libraries)
    if(TARGET ${library}${suffix})
      list(APPEND linked ${library}${suffix})
    else()
      list(APPEND linked ${library})
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE ${linked})
  set_target_properties(${name} PROPERTIES OUTPUT_NAME ${target}
    LIBRARY_OUTPUT_DIRECTORY ${folder} ARCHIVE_OUTPUT_DIRECTORY ${folder}
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_compile_options(${name} PRIVATE -fsanitize=${sanitizers} -fno-omit-frame-pointer)
  target_link_options(${name} PUBLIC -fsanitize=${sanitizers})
endfunction()

# vela_add_sanitized(<library>): <library>Sanitized, under AddressSanitizer
# and UBSan, in the program folder's "sanitized" folder.
function(vela_add_sanitized target)
  vela_add_sanitized_twin(${target} Sanitized sanitized address,undefined)
endfunction()

# vela_add_thread_sanitized(<library>): <library>Tsan, under ThreadSanitizer,
# in the program folder's "tsan" folder.
function(vela_add_thread_sanitized target)
  vela_add_sanitized_twin(${target} Tsan tsan thread)
endfunction()
