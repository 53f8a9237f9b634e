# How every library and program of the project is compiled.

add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
add_compile_definitions(QT_NO_KEYWORDS)

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        "${CMAKE_COMMAND}" -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        "${CCACHE}")
    add_compile_options("$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# Each set of precompiled headers is built once and reused by every target of its kind.
function(zq_precompiled kind)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS;HEADERS")
    file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/precompiled.cpp" CONTENT "")
    add_library(precompiled_${kind} OBJECT "${PROJECT_BINARY_DIR}/precompiled.cpp")
    target_link_libraries(precompiled_${kind} PUBLIC ${arg_LINKS})
    target_precompile_headers(precompiled_${kind} PRIVATE ${arg_HEADERS})
endfunction()

set(ZQ_CORE_HEADERS
    <algorithm> <chrono> <functional> <map> <memory> <optional> <ranges> <set> <span> <variant> <vector>
    <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QObject> <QRegularExpression> <QSet> <QStringList> <QVariant>)
set(ZQ_GUI_HEADERS ${ZQ_CORE_HEADERS} <QImage> <QPainter> <QTextBlock> <QTextCursor> <QTextDocument> <QTextTable>)
set(ZQ_WIDGET_HEADERS ${ZQ_GUI_HEADERS}
    <QAction> <QApplication> <QBoxLayout> <QCheckBox> <QComboBox> <QDateEdit> <QDialog> <QFormLayout> <QGroupBox>
    <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPointer> <QPushButton> <QRadioButton> <QTableView> <QTextEdit>
    <QTreeView>)

zq_precompiled(core LINKS Qt6::Core HEADERS ${ZQ_CORE_HEADERS})
zq_precompiled(gui LINKS Qt6::Gui HEADERS ${ZQ_GUI_HEADERS})
zq_precompiled(widgets LINKS Qt6::Widgets HEADERS ${ZQ_WIDGET_HEADERS})

# zq_library(<name> <core|gui|widgets> [USES <library>...] [HIDES <library>...])
# Makes one library of the sources in the current folder and below it. USES names the libraries that show
# in its headers, HIDES those that only its sources see.
function(zq_library name kind)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "USES;HIDES")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp *.h)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC Qt6::Core ${arg_USES} PRIVATE ${arg_HIDES})
    target_precompile_headers(${name} REUSE_FROM precompiled_${kind})
    set_property(GLOBAL APPEND PROPERTY ZQ_LIBRARIES ${name})
    if(kind STREQUAL "widgets")
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
endfunction()

# zq_resources(<library> <pattern>...)
# Compiles the matching files of resources/ into a library: resources/a/b.txt is opened as ":/a/b.txt".
function(zq_resources library)
    list(TRANSFORM ARGN PREPEND "${PROJECT_SOURCE_DIR}/resources/")
    file(GLOB files CONFIGURE_DEPENDS ${ARGN})
    qt_add_resources(${library} ${library} PREFIX / BASE "${PROJECT_SOURCE_DIR}/resources" FILES ${files})
endfunction()
