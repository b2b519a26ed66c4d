# The hardening Debian builds its packages with (dpkg-buildflags with
# hardening=+all): stack protector and stack clash protection, control-flow
# protection where the processor has it, fortified C library calls, format
# strings checked, position-independent executables, and the relocations
# made read-only after loading, all bound at start (RELRO, BIND_NOW).
# lintian checks the package's programs for them.
option(TLW_HARDENING "Build with the hardening flags Debian builds its packages with" ON)
if(TLW_HARDENING)
  include(CheckCXXCompilerFlag)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TLW_CXX_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_compile_options(-Wformat -Werror=format-security -Wdate-time)
  # Fortified calls need the optimiser: an unoptimised build only warns.
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
  # Where the linker has them (not that of macOS).
  include(CheckLinkerFlag)
  check_linker_flag(CXX "LINKER:-z,relro,-z,now" TLW_LINKER_HAS_RELRO_NOW)
  if(TLW_LINKER_HAS_RELRO_NOW)
    add_link_options(LINKER:-z,relro LINKER:-z,now)
  endif()
endif()
