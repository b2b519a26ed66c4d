# Makes the documents as they are installed, in OUT (run as cmake -P, with
# SOURCE and OUT set): OUT/doc for the package's documentation folder and
# OUT/man for the manual pages, each made afresh.
#
# The Markdown pages get their links to files of the source tree pointed at
# where those files are installed (all beside the README, the licence in the
# package's copyright file); the README leaves out its quick start, whose
# scripts live in the source tree alone. The copyright file is in Debian's
# machine-readable format around the licence's text. As Debian's packaging
# helpers do, every page over 4 kB, the NEWS and the Debian changelog are
# compressed (links to a page follow it to its .gz), and so are the manual
# pages, with gzip -9n: no name or time stamp, so the bytes depend on the
# text alone.
file(REMOVE_RECURSE ${OUT}/doc ${OUT}/man)
file(MAKE_DIRECTORY ${OUT}/doc ${OUT}/man)
set(pages README.md NEWS.md src/data/FORMATS.md doc/developing.md doc/terminal-output.md doc/benchmarks.md)
set(names "")
foreach(page ${pages})
  file(READ ${SOURCE}/${page} text)
  # All of them go into one folder, so links into doc/ and out of it (../)
  # lose their folder.
  string(REPLACE "](../src/data/" "](" text "${text}")
  string(REPLACE "](src/data/" "](" text "${text}")
  string(REPLACE "](../" "](" text "${text}")
  string(REPLACE "](doc/" "](" text "${text}")
  string(REPLACE "](LICENSE)" "](copyright)" text "${text}")
  get_filename_component(name ${page} NAME)
  if(name STREQUAL "README.md")
    string(FIND "${text}" "\n## Quick start" start)
    if(start GREATER_EQUAL 0)
      string(SUBSTRING "${text}" ${start} -1 rest)
      string(SUBSTRING "${rest}" 1 -1 rest)
      string(FIND "${rest}" "\n## " next)
      string(SUBSTRING "${text}" 0 ${start} before)
      string(SUBSTRING "${rest}" ${next} -1 after)
      set(text "${before}${after}")
    endif()
  endif()
  set(text_${name} "${text}")
  list(APPEND names ${name})
endforeach()

set(compressed "")
foreach(name ${names})
  string(LENGTH "${text_${name}}" bytes)
  if(bytes GREATER 4096 OR name MATCHES "^NEWS")
    list(APPEND compressed ${name})
  endif()
endforeach()
foreach(name ${names})
  set(text "${text_${name}}")
  foreach(target ${compressed})
    string(REPLACE "](${target})" "](${target}.gz)" text "${text}")
    string(REPLACE "](${target}#" "](${target}.gz#" text "${text}")
  endforeach()
  file(WRITE ${OUT}/doc/${name} "${text}")
endforeach()
file(GLOB pictures ${SOURCE}/doc/*.svg)
file(COPY ${pictures} DESTINATION ${OUT}/doc)

# The licence's text, from the line after its copyright notice on, as the
# indented paragraph a License field holds (an empty line is written " .").
file(READ ${SOURCE}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)\n" notice "${licence}")
set(holder ${CMAKE_MATCH_1})
string(FIND "${licence}" "Permission is hereby granted" start)
string(SUBSTRING "${licence}" ${start} -1 terms)
string(STRIP "${terms}" terms)
string(REGEX REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REGEX REPLACE "\n" "\n " terms "${terms}")
file(WRITE ${OUT}/doc/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tillwright-config

Files: *
Copyright: ${holder}
License: Expat

License: Expat
 ${terms}
")

function(gzip_to from to)
  execute_process(COMMAND gzip -9nc ${from} OUTPUT_FILE ${to} COMMAND_ERROR_IS_FATAL ANY)
endfunction()
gzip_to(${SOURCE}/cmake/debian/changelog ${OUT}/doc/changelog.Debian.gz)
foreach(name ${compressed})
  gzip_to(${OUT}/doc/${name} ${OUT}/doc/${name}.gz)
  file(REMOVE ${OUT}/doc/${name})
endforeach()
foreach(page tlwcfg.1 tlw10-11.1 tlwtrxcv.1)
  gzip_to(${SOURCE}/man/${page} ${OUT}/man/${page}.gz)
endforeach()
file(TOUCH ${OUT}/made)
