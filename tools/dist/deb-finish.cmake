# Finishes the staged install for the Debian package (run by cpack between
# staging and packing): the copyright file in Debian's form instead of the
# plain LICENSE, a changelog, and manual pages compressed, as Debian's policy
# asks of every package.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/${CPACK_ZENTIL_DOCDIR})
if(NOT EXISTS ${doc}/LICENSE)
  message(FATAL_ERROR "deb-finish: the staged install has no ${CPACK_ZENTIL_DOCDIR}/LICENSE")
endif()

# gzip -n leaves out the name and time, so the same files give the same package.
function(compress file)
  execute_process(COMMAND gzip -9nf ${file} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "deb-finish: gzip ${file} failed")
  endif()
endfunction()

# The copyright file: the licence's own copyright line and text, in the
# machine-readable format (text lines indented, blank lines as " .").
file(STRINGS ${CPACK_ZENTIL_LICENSE} licence_lines)
set(copyright "")
set(text "")
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(copyright ${CMAKE_MATCH_1})
  elseif(copyright AND NOT text AND line STREQUAL "")
    # the blank line between the copyright line and the text
  elseif(copyright)
    if(line STREQUAL "")
      string(APPEND text " .\n")
    else()
      string(APPEND text " ${line}\n")
    endif()
  endif()
endforeach()
if(NOT copyright OR NOT text)
  message(FATAL_ERROR "deb-finish: ${CPACK_ZENTIL_LICENSE} has no 'Copyright (c) ...' line followed by the licence")
endif()
file(WRITE ${doc}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${CPACK_PACKAGE_NAME}
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${copyright}
License: Expat
${text}")
file(REMOVE ${doc}/LICENSE)

# A native package's changelog: one entry, for this version.
file(WRITE ${doc}/changelog
"${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium

  * Release ${CPACK_PACKAGE_VERSION}.

 -- ${CPACK_PACKAGE_CONTACT}  ${CPACK_ZENTIL_DATE}
")
compress(${doc}/changelog)

file(GLOB_RECURSE pages ${root}/${CPACK_ZENTIL_MANDIR}/*)
foreach(page IN LISTS pages)
  if(NOT page MATCHES "\\.gz$")
    compress(${page})
  endif()
endforeach()
