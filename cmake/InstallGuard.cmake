# Run by `cmake --install` before it writes anything (see Install.cmake): what stands at each
# of LEVRADO_GUARDED_FILES (paths below the install prefix) must be nothing or a file of
# Levrado's, one that carries Levrado's file mark in its place, as the program
# LEVRADO_MARK_CHECK tells.
# Anything else stops the install, and the message names it; nothing has been written then.
# A link to a file of Levrado's (levrado-einrichten puts one into a game directory) is
# removed first, so that the install writes a file in its place, never through the link.
set(problems "")
set(problem_count 0)
set(links "")
foreach(relative IN LISTS LEVRADO_GUARDED_FILES)
  set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${relative}")
  if(NOT EXISTS "${path}" AND NOT IS_SYMLINK "${path}")
    continue()
  endif()
  set(looked_at "${path}")
  if(IS_SYMLINK "${path}")
    file(REAL_PATH "${path}" looked_at)
  endif()
  # The mark is looked for in its place only (common/fs/LevradoFileMark.h), by the helper
  # built with the project: a text that merely mentions it makes no file Levrado's. Only a
  # regular file is read (a FIFO would block the install).
  execute_process(COMMAND "${LEVRADO_MARK_CHECK}" "${looked_at}" RESULT_VARIABLE mark_status OUTPUT_QUIET)
  if(mark_status EQUAL 0)
    set(marked TRUE)
  elseif(mark_status EQUAL 1)
    set(marked FALSE)
  else()
    message(FATAL_ERROR "Die Installation hält an: ${LEVRADO_MARK_CHECK} fehlt oder läuft nicht "
                        "(${mark_status}). Bauen Sie zuerst das Projekt (cmake --build).")
  endif()
  if(NOT marked)
    if(problem_count GREATER 0)
      string(APPEND problems ", ")
    endif()
    string(APPEND problems "${path}")
    math(EXPR problem_count "${problem_count} + 1")
  elseif(IS_SYMLINK "${path}")
    list(APPEND links "${path}")
  endif()
endforeach()
# The message goes out on its own, before CMake's error: the install code that includes this
# file stops when LEVRADO_INSTALL_STOPPED is set (an error raised here would come with a call
# stack that buries it).
set(LEVRADO_INSTALL_STOPPED FALSE)
if(problem_count EQUAL 1)
  message(NOTICE
    "Die Installation hält an, bevor sie etwas schreibt: ${problems} ist nicht von Levrado und wird "
    "nicht überschrieben. Benennen Sie es um oder verschieben Sie es, und installieren Sie dann noch einmal.")
  set(LEVRADO_INSTALL_STOPPED TRUE)
elseif(problem_count GREATER 1)
  message(NOTICE
    "Die Installation hält an, bevor sie etwas schreibt: ${problems} sind nicht von Levrado und werden "
    "nicht überschrieben. Benennen Sie sie um oder verschieben Sie sie, und installieren Sie dann noch einmal.")
  set(LEVRADO_INSTALL_STOPPED TRUE)
endif()
if(LEVRADO_INSTALL_STOPPED)
  return()
endif()
foreach(link IN LISTS links)
  file(REMOVE "${link}")
endforeach()
