# libyaml and expat for a cross-compiled program (Windows, Linux on ARM),
# built by this build from Debian's source packages, which scripts/sources
# lays out under build/sources: the same code as Debian's own packages.
file(GLOB yaml_source LIST_DIRECTORIES true "${RATIOGEN_SOURCES_DIR}/libyaml-*")
file(GLOB expat_source LIST_DIRECTORIES true "${RATIOGEN_SOURCES_DIR}/expat-*")
if(NOT yaml_source OR NOT expat_source)
  message(FATAL_ERROR "no sources of libyaml and expat in ${RATIOGEN_SOURCES_DIR}: run scripts/sources")
endif()

# Static libraries, and nothing else of theirs: no tools, tests or docs.
set(BUILD_SHARED_LIBS OFF)
set(saved_testing ${BUILD_TESTING})
set(BUILD_TESTING OFF)
add_subdirectory("${yaml_source}" libyaml EXCLUDE_FROM_ALL)
foreach(option EXPAT_BUILD_TOOLS EXPAT_BUILD_EXAMPLES EXPAT_BUILD_TESTS EXPAT_SHARED_LIBS EXPAT_BUILD_DOCS
               EXPAT_BUILD_PKGCONFIG EXPAT_ENABLE_INSTALL)
  set(${option} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory("${expat_source}/expat" expat EXCLUDE_FROM_ALL)
# Debian's fixes test XML_DTD and XML_NS as numbers, as its autotools build
# defines them, where expat's own CMake build defines them empty.
set(expat_config "${CMAKE_CURRENT_BINARY_DIR}/expat/expat_config.h")
file(READ "${expat_config}" config)
string(REGEX REPLACE "#define (XML_DTD|XML_NS)\n" "#define \\1 1\n" config "${config}")
file(WRITE "${expat_config}" "${config}")
set(BUILD_TESTING ${saved_testing})

foreach(library yaml expat)
  # Their own code, built as its authors build it, without this project's
  # warnings as errors; no build path in what they compile.
  set_target_properties(${library} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  target_compile_options(${library} PRIVATE "-ffile-prefix-map=${RATIOGEN_SOURCES_DIR}/=")
endforeach()
# expat's header declares its functions for a DLL unless told.
target_compile_definitions(expat INTERFACE XML_STATIC)
