# The Debian package is built with Debian's own compiler and linker flags, hardening
# included (stack protector, _FORTIFY_SOURCE, read-only relocations), as dpkg-buildflags
# gives them. dpkg-buildflags honours DEB_BUILD_OPTIONS and DEB_BUILD_MAINT_OPTIONS.
find_program(LEVRADO_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT LEVRADO_DPKG_BUILDFLAGS)
  message(FATAL_ERROR "Für das Debian-Paket fehlt dpkg-buildflags (Paket dpkg-dev).")
endif()

function(levrado_dpkg_buildflags flag out)
  # Run in the source folder: the flags that map build paths away name the folder they run in.
  execute_process(COMMAND ${LEVRADO_DPKG_BUILDFLAGS} --get ${flag}
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${flag} ist gescheitert.")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

levrado_dpkg_buildflags(CPPFLAGS LEVRADO_DEB_CPPFLAGS)
levrado_dpkg_buildflags(CXXFLAGS LEVRADO_DEB_CXXFLAGS)
levrado_dpkg_buildflags(LDFLAGS LEVRADO_DEB_LDFLAGS)
# Ahead of the build type's own flags, so that Release keeps its optimisation level.
string(APPEND CMAKE_CXX_FLAGS " ${LEVRADO_DEB_CPPFLAGS} ${LEVRADO_DEB_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${LEVRADO_DEB_LDFLAGS}")
