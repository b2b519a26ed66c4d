# Makes the documents as they are installed, in OUT (run as cmake -P, with
# SOURCE and OUT set): the Markdown pages with their links to files of the
# source tree pointed at where those files are installed (all beside the
# README, the licence in the package's copyright file), the copyright
# file in Debian's machine-readable format around the licence's text, and the
# Debian changelog and the manual pages compressed as Debian wants them
# (gzip -9n: no name or time stamp, so the bytes depend on the text alone).
# All of them go into one folder, so links into doc/ and out of it (../)
# lose their folder.
foreach(page README.md NEWS.md src/data/FORMATS.md doc/developing.md doc/terminal-output.md doc/benchmarks.md)
  file(READ ${SOURCE}/${page} text)
  string(REPLACE "](../src/data/" "](" text "${text}")
  string(REPLACE "](src/data/" "](" text "${text}")
  string(REPLACE "](../" "](" text "${text}")
  string(REPLACE "](doc/" "](" text "${text}")
  string(REPLACE "](LICENSE)" "](copyright)" text "${text}")
  get_filename_component(installed ${page} NAME)
  file(WRITE ${OUT}/${installed} "${text}")
endforeach()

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
file(WRITE ${OUT}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tillwright-config

Files: *
Copyright: ${holder}
License: Expat

License: Expat
 ${terms}
")

execute_process(COMMAND gzip -9nc ${SOURCE}/cmake/debian/changelog
                OUTPUT_FILE ${OUT}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)
foreach(page tlwcfg.1 tlw10-11.1 tlwtrxcv.1)
  execute_process(COMMAND gzip -9nc ${SOURCE}/man/${page} OUTPUT_FILE ${OUT}/${page}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()
