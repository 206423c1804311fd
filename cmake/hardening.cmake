# Hardening of the optimised builds (Release, RelWithDebInfo, MinSizeRel),
# as Debian builds its packages: the stack protector, _FORTIFY_SOURCE=2 and
# format checks at compile time; relocations read-only after start (relro)
# and bound at start (BIND_NOW) at link time; position-independent
# executables. The flags come from dpkg-buildflags with every hardening
# feature on; without dpkg-buildflags (another distribution), the same
# flags are used as written below. Debug builds and the sanitizer builds go
# without: _FORTIFY_SOURCE needs the optimiser.
option(KARVO_HARDENING "Build Release programs with the hardening flags of dpkg-buildflags" ON)

if(KARVO_HARDENING AND NOT KARVO_SANITIZE AND NOT KARVO_FUZZ)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags)
  set(hardening_compile "")
  set(hardening_link "")
  if(DPKG_BUILDFLAGS)
    # Debian's optimisation and debugging flags are stripped, the build
    # type has its own; the build's own DEB_BUILD_MAINT_OPTIONS come after
    # hardening=+all, so they may turn a feature off. Run in the source
    # tree, so that -ffile-prefix-map writes its paths relative to it.
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}"
                "DEB_${kind}_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
      endif()
      separate_arguments(flags UNIX_COMMAND "${flags}")
      if(kind STREQUAL "LDFLAGS")
        list(APPEND hardening_link ${flags})
      else()
        list(APPEND hardening_compile ${flags})
      endif()
    endforeach()
  else()
    set(hardening_compile -fstack-protector-strong -Wformat -Werror=format-security -D_FORTIFY_SOURCE=2)
    set(hardening_link -Wl,-z,relro -Wl,-z,now)
  endif()
  list(REMOVE_DUPLICATES hardening_compile)
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  add_compile_options("$<${optimised}:${hardening_compile}>")
  add_link_options("$<${optimised}:${hardening_link}>")
  # Position-independent executables, whatever the compiler's default.
  # Static programs are linked -static-pie, position-independent in
  # itself; the -pie that comes with CMAKE_POSITION_INDEPENDENT_CODE would
  # make them dynamic again, so they only need their code compiled so.
  if(KARVO_STATIC_PROGRAMS)
    add_compile_options(-fPIE)
  else()
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  endif()
endif()
