# Builds the template database anew: velmor-dbtool create <DB>.
get_filename_component(dir "${DB}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
file(REMOVE "${DB}")
execute_process(COMMAND "${TOOL}" create "${DB}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "template database not built (${rc})")
endif()
