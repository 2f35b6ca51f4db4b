# The application icon: drawn once as SVG, rendered at build time (rsvg-convert) to the PNG sizes
# the desktop's hicolor theme and the window icon take.
set(Q3_ICON_SVG ${CMAKE_CURRENT_LIST_DIR}/q3edit.svg)
set(Q3_ICON_SIZES 16 22 24 32 48 64 128 256)

# q3_render_icon_pngs(OUT_DIR PNGS_VAR): adds the rules that write OUT_DIR/<size>.png, in the
# calling folder (its targets may list the files as sources), and names the files in PNGS_VAR.
function(q3_render_icon_pngs out_dir pngs_var)
  # Without rsvg-convert the programs still build, without their rendered icons.
  find_program(RSVG_CONVERT rsvg-convert)
  set(pngs)
  if(NOT RSVG_CONVERT)
    message(STATUS "rsvg-convert not found: the icons are not rendered (librsvg2-bin has it)")
    set(${pngs_var} "" PARENT_SCOPE)
    return()
  endif()
  foreach(size ${Q3_ICON_SIZES})
    set(png ${out_dir}/${size}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${Q3_ICON_SVG}
      DEPENDS ${Q3_ICON_SVG}
      COMMENT "Rendering the ${size} px icon"
      VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  set(${pngs_var} ${pngs} PARENT_SCOPE)
endfunction()

# Where q3edit's build renders them; the Linux install takes them from there.
set(Q3_ICON_DIR ${PROJECT_BINARY_DIR}/icons)
