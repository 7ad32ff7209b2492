# Makes the copy of CSDP's static archive (INPUT) that the reliability library links (OUTPUT): its
# calls of malloc, free, exit and of the functions it prints with go to the solver's own functions
# in src/reliability/glb.cpp instead, so that running out of memory inside CSDP comes back to the
# caller, nothing of CSDP ends the program, and nothing is printed. A CSDP that calls any other
# function of the kind stops the build here, naming it, until glb.cpp covers it too.
#   cmake -DOBJCOPY=... -DNM=... -DINPUT=libsdp.a -DOUTPUT=... -P contain_csdp.cmake
cmake_minimum_required(VERSION 3.25)
set(renamed malloc free exit puts __printf_chk)
set(refused calloc realloc reallocarray aligned_alloc posix_memalign memalign valloc strdup strndup
            abort _exit _Exit quick_exit atexit printf vprintf __vprintf_chk putchar perror)
set(arguments)
foreach(symbol ${renamed})
  string(REGEX REPLACE "^_+" "" name ${symbol})
  list(APPEND arguments --redefine-sym ${symbol}=alphacalc_csdp_${name})
endforeach()
execute_process(COMMAND ${OBJCOPY} ${arguments} ${INPUT} ${OUTPUT}.new RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objcopy could not copy ${INPUT}")
endif()
execute_process(COMMAND ${NM} --undefined-only --format=just-symbols ${OUTPUT}.new
                OUTPUT_VARIABLE undefined RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm could not read ${OUTPUT}.new")
endif()
string(REPLACE "\n" ";" undefined "${undefined}")
foreach(symbol ${renamed} ${refused})
  if(symbol IN_LIST undefined)
    message(FATAL_ERROR "CSDP (${INPUT}) calls ${symbol}, which src/reliability/glb.cpp does not take over")
  endif()
endforeach()
file(RENAME ${OUTPUT}.new ${OUTPUT})
