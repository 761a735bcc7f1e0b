# SPDX-License-Identifier: MIT
# tavisk_install_program(<target>): installs a program into the binary folder. A stripped
# install (the default, and every package) also drops the .comment section, in which each
# compiler and C library object names its own version: the program does not need it, and it
# differs with nothing but the build machine.
include(GNUInstallDirs)

function(tavisk_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "objcopy was not found, to drop the .comment section of ${target}")
  endif()
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      set(program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\")
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment \"\${program}\"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"objcopy could not drop the .comment section of \${program}\")
      endif()
    endif()")
endfunction()
