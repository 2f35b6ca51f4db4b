# cmake -DZIP=q3edit-windows-x64.zip -DOUT=FILE.msi -DVERSION=X.Y[.Z] -DICON=FILE.ico
#       -DHOMEPAGE=URL [-DWORK=DIR] -P msi.cmake
# Builds the Windows installer from the Windows zip: every file of the zip's folder is installed,
# in the same place under the install folder. wixl writes the MSI from q3edit.wxs.in; the tables
# wixl has no element for (the PATH entry, the registry searches, the components' conditions) and
# the actions they need are added afterwards with msibuild. WORK (default: OUT.work) is
# emptied and holds the unpacked zip, the WiX source and the tables.
cmake_minimum_required(VERSION 3.25)
foreach(var ZIP OUT VERSION ICON HOMEPAGE)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "msi.cmake: -D${var}= missing")
  endif()
endforeach()
find_program(WIXL wixl)
find_program(MSIBUILD msibuild)
find_program(MSIINFO msiinfo)
if(NOT WIXL OR NOT MSIBUILD OR NOT MSIINFO)
  message(FATAL_ERROR "msi.cmake: wixl, msibuild and msiinfo are needed (Debian: wixl, msitools)")
endif()
get_filename_component(OUT ${OUT} ABSOLUTE)
if(NOT DEFINED WORK)
  set(WORK ${OUT}.work)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${WORK}/files)
file(GLOB top LIST_DIRECTORIES true ${WORK}/files/*)
list(LENGTH top count)
if(NOT count EQUAL 1 OR NOT IS_DIRECTORY "${top}")
  message(FATAL_ERROR "msi.cmake: ${ZIP} does not hold one folder")
endif()
get_filename_component(top_name ${top} NAME)
set(STAGE ${top})
# wixl takes sources relative to the folder it runs in only: it runs in WORK, with a copy of
# the icon.
file(COPY_FILE ${ICON} ${WORK}/q3edit.ico)

# Component GUIDs are derived from the file's place, so each file keeps its GUID from one
# version to the next, as Windows Installer expects of a component.
set(guid_namespace 29FE26F1-5F3A-479D-814B-4EE500AF346E)

# An identifier from a relative path: MSI takes letters, digits, _ and . only.
function(msi_id prefix path out)
  string(REGEX REPLACE "[^A-Za-z0-9_.]" "_" id "${path}")
  set(${out} "${prefix}${id}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
# Installed apps shows the size (KiB) of what is installed.
set(size 0)
foreach(f ${files})
  file(SIZE ${STAGE}/${f} bytes)
  math(EXPR size "${size} + ${bytes}")
endforeach()
math(EXPR Q3_MSI_SIZE_KB "(${size} + 1023) / 1024")
if(NOT "q3edit.exe" IN_LIST files OR NOT "q3save.exe" IN_LIST files)
  message(FATAL_ERROR "msi.cmake: q3edit.exe and q3save.exe must be in ${ZIP}")
endif()

set(refs "")
set(ids "")
# The XML of one folder's files and, nested, of its subfolders.
function(msi_folder dir indent out)
  set(xml "")
  set(subdirs "")
  foreach(f ${files})
    get_filename_component(parent "${f}" DIRECTORY)
    if(parent STREQUAL dir)
      get_filename_component(name "${f}" NAME)
      if(f STREQUAL "q3edit.exe")
        set(file_id q3edit.exe)  # the shortcut and the registry entries name it
      else()
        msi_id(f_ "${f}" file_id)
      endif()
      if(file_id IN_LIST ids)
        message(FATAL_ERROR "msi.cmake: two files make the identifier ${file_id}")
      endif()
      list(APPEND ids ${file_id})
      string(UUID guid NAMESPACE ${guid_namespace} NAME "${f}" TYPE SHA1 UPPER)
      string(APPEND xml "${indent}<Component Id=\"c_${file_id}\" Guid=\"${guid}\" Win64=\"yes\">\n")
      string(APPEND xml "${indent}  <File Id=\"${file_id}\" Name=\"${name}\" Source=\"files/${top_name}/${f}\" KeyPath=\"yes\" />\n")
      if(f STREQUAL "q3edit.exe")
        string(APPEND xml "${indent}  <Shortcut Id=\"StartMenuShortcut\" Directory=\"ProgramMenuFolder\" Name=\"Quorvane 3 Savegame Editor\"\n")
        string(APPEND xml "${indent}            Description=\"Edit Quorvane 3 savegames\" Target=\"[#q3edit.exe]\"\n")
        string(APPEND xml "${indent}            WorkingDirectory=\"INSTALLDIR\" Icon=\"q3edit.ico\" IconIndex=\"0\" />\n")
      endif()
      string(APPEND xml "${indent}</Component>\n")
      string(APPEND refs "      <ComponentRef Id=\"c_${file_id}\" />\n")
    elseif(dir STREQUAL "" AND NOT parent STREQUAL "")
      string(REGEX REPLACE "/.*" "" top "${parent}")
      list(APPEND subdirs "${top}")
    elseif(NOT dir STREQUAL "" AND parent MATCHES "^${dir}/")
      string(REGEX REPLACE "^${dir}/([^/]*).*" "${dir}/\\1" sub "${parent}")
      list(APPEND subdirs "${sub}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES subdirs)
  foreach(sub ${subdirs})
    get_filename_component(name "${sub}" NAME)
    msi_id(d_ "${sub}" dir_id)
    string(APPEND xml "${indent}<Directory Id=\"${dir_id}\" Name=\"${name}\">\n")
    msi_folder("${sub}" "${indent}  " sub_xml)
    string(APPEND xml "${sub_xml}")
    string(APPEND xml "${indent}</Directory>\n")
  endforeach()
  set(${out} "${xml}" PARENT_SCOPE)
  set(refs "${refs}" PARENT_SCOPE)
  set(ids "${ids}" PARENT_SCOPE)
endfunction()

msi_folder("" "          " Q3_MSI_FILES)
string(REGEX REPLACE "\n$" "" Q3_MSI_FILES "${Q3_MSI_FILES}")
string(REGEX REPLACE "\n$" "" Q3_MSI_COMPONENT_REFS "${refs}")
set(Q3_MSI_VERSION ${VERSION})
set(Q3_MSI_ICON q3edit.ico)
set(Q3_HOMEPAGE ${HOMEPAGE})
configure_file(${CMAKE_CURRENT_LIST_DIR}/q3edit.wxs.in ${WORK}/q3edit.wxs @ONLY)

set(msi ${WORK}/q3edit.msi)
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "msi.cmake: ${cmd} failed (${rc}):\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run(${WIXL} -a x64 -o ${msi} ${WORK}/q3edit.wxs)

# The tables wixl cannot write, as text archives (.idt: names, types, keys, then rows).
# Environment: "=-*" sets the system variable and takes the part back out on uninstall; [~]
# keeps what PATH held before.
file(WRITE ${WORK}/Environment.idt
  "Environment\tName\tValue\tComponent_\n"
  "s72\tl255\tL255\ts72\n"
  "Environment\tEnvironment\n"
  "PathEntry\t=-*PATH\t[~];[INSTALLDIR]\tPathEntry\n")
# The registry values the conditions look at, read in the 64-bit registry (type 2 raw + 16):
# an extension's default program (the key's unnamed value) and the installed version's PATH
# choice; and the installed version's folder.
file(WRITE ${WORK}/RegLocator.idt
  "Signature_\tRoot\tKey\tName\tType\n"
  "s72\ti2\ts255\tS255\tI2\n"
  "RegLocator\tSignature_\n"
  "GamDefault\t2\tSoftware\\Classes\\.GAM\t\t18\n"
  "ShpDefault\t2\tSoftware\\Classes\\.SHP\t\t18\n"
  "AddToPathSaved\t2\tSoftware\\Quorvane 3 Savegame Editor\tAddToPath\t18\n"
  "InstallDirSaved\t2\tSoftware\\Quorvane 3 Savegame Editor\tInstallDir\t18\n")
file(WRITE ${WORK}/AppSearch.idt
  "Property\tSignature_\n"
  "s72\ts72\n"
  "AppSearch\tProperty\tSignature_\n"
  "GAM_DEFAULT\tGamDefault\n"
  "SHP_DEFAULT\tShpDefault\n"
  "ADDTOPATH_SAVED\tAddToPathSaved\n"
  "INSTALLDIR\tInstallDirSaved\n")
foreach(table Environment RegLocator AppSearch)
  run(${MSIBUILD} ${msi} -i ${WORK}/${table}.idt)
endforeach()

# The components installed only on a condition: the PATH entry on request (or when the version
# being replaced had it, unless ADDTOPATH=0 says otherwise), an extension's default program only
# where none is set or the editor's own is.
foreach(component_condition
    "PathEntry;ADDTOPATH=\"1\" OR (ADDTOPATH_SAVED=\"1\" AND ADDTOPATH<>\"0\")"
    "GamDefault;NOT GAM_DEFAULT OR GAM_DEFAULT=\"Quorvane3.Savegame\""
    "ShpDefault;NOT SHP_DEFAULT OR SHP_DEFAULT=\"Quorvane3.ShipDesign\"")
  list(GET component_condition 0 component)
  list(GET component_condition 1 condition)
  run(${MSIBUILD} ${msi} -q "UPDATE `Component` SET `Condition` = '${condition}' WHERE `Component` = '${component}'")
  # An UPDATE that matches no row says nothing: look.
  run(${MSIINFO} export ${msi} Component)
  string(FIND "${run_output}" "\n${component}\t" at)
  string(FIND "${run_output}" "\t${condition}\t" at_condition)
  if(at EQUAL -1 OR at_condition EQUAL -1)
    message(FATAL_ERROR "msi.cmake: no condition on the component ${component}")
  endif()
endforeach()

# The actions these tables need, where Windows Installer's own order puts them, unless wixl
# scheduled them already.
foreach(table_action_seq
    "InstallExecuteSequence;AppSearch;50" "InstallUISequence;AppSearch;50"
    "InstallExecuteSequence;RemoveEnvironmentStrings;3300"
    "InstallExecuteSequence;WriteEnvironmentStrings;5200")
  list(GET table_action_seq 0 table)
  list(GET table_action_seq 1 action)
  list(GET table_action_seq 2 seq)
  run(${MSIINFO} export ${msi} ${table})
  if(NOT run_output MATCHES "(^|\n)${action}\t")
    run(${MSIBUILD} ${msi} -q "INSERT INTO `${table}` (`Action`, `Sequence`) VALUES ('${action}', ${seq})")
  endif()
endforeach()

file(RENAME ${msi} ${OUT})
