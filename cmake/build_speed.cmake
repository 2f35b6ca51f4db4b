# What makes a build of this project quick on a small machine. Each piece was measured; the
# README's build section gives the figures.

# A faster linker where the toolchain has one: lld links the test suites several times quicker
# than ld.bfd, and a build links about forty programs.
if(NOT CMAKE_CROSSCOMPILING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  find_program(Q3_LLD ld.lld)
  if(Q3_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Precompiled headers: what nearly every file of a target includes, parsed once per target.
# q3_precompile(TARGET KIND) gives TARGET the headers of KIND (core, gui, cli, test, gui_test);
# the test suites of one kind share one precompiled header (same flags, REUSE_FROM).
option(Q3_PCH "Precompile the headers most files include" ON)
set(Q3_PCH_core <algorithm> <array> <cstdint> <functional> <map> <memory> <optional> <span> <string>
    <string_view> <vector>)
set(Q3_PCH_gui ${Q3_PCH_core} <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDialogButtonBox> <QHBoxLayout>
    <QLabel> <QLineEdit> <QListWidget> <QPushButton> <QString> <QVBoxLayout> <QWidget>)
set(Q3_PCH_cli ${Q3_PCH_core} <CLI/CLI.hpp> <nlohmann/json.hpp>)
set(Q3_PCH_test ${Q3_PCH_core} <gtest/gtest.h>)
set(Q3_PCH_gui_test ${Q3_PCH_gui} <gtest/gtest.h> <QTest>)
set(Q3_PCH_cli_test ${Q3_PCH_test} <nlohmann/json.hpp>)
# g++ 12 checks the standard library's inlined string copies once they come from a precompiled
# header as if they were our code, and warns falsely about their bounds (array-bounds,
# stringop-overflow, restrict on std::string's operator+); the same code compiled without a
# precompiled header gives no warning.
if(Q3_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-array-bounds -Wno-stringop-overflow -Wno-restrict)
endif()
function(q3_precompile target kind)
  if(NOT Q3_PCH)
    return()
  endif()
  get_property(first GLOBAL PROPERTY Q3_PCH_FIRST_${kind})
  if(first AND kind STREQUAL "test")
    target_precompile_headers(${target} REUSE_FROM ${first})
  else()
    target_precompile_headers(${target} PRIVATE ${Q3_PCH_${kind}})
    set_property(GLOBAL PROPERTY Q3_PCH_FIRST_${kind} ${target})
  endif()
endfunction()
